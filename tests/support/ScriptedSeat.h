#pragma once
// A scripted player at a real zone in the test process (SeatClient.h), for the connection object's loopback tests;
// it needs the server library.

#include <gtest/gtest.h>

#include <string>

#include "support/SeatClient.h"

namespace support {

class ScriptedSeat : public SeatClient {
public:
    using SeatClient::SeatClient;
    // Every reply the seat met had the keys and types the app reads.
    ~ScriptedSeat() { EXPECT_EQ(bot().fault, "") << account(); }
};

}  // namespace support
