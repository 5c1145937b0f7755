#pragma once
// Plays the app's own seat at an online table as a player would: the offline game's local-seat driver, which
// reads the local chair, the trick and the tricks won from online trick play when the table is online, and
// answers only by taps on the Dash panel, the bid panel and the hand strip. Header-only, for the game's tests and
// benchmarks (which link the game); the owner moves the virtual clock and calls `act` between steps.

#include "offline/LocalSeatDriver.h"

namespace support {

using OnlineSeatDriver = offline_test::LocalSeatDriver;
using offline_test::LocalMove;

}  // namespace support
