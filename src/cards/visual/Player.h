#pragma once
// The app's seat record: the model's record over a hand view, so that it takes and answers card views.

#include "cards/core/Player.h"
#include "cards/visual/PlayerDeck.h"

namespace velmora::visual {

static_assert(core::SeatHand<PlayerDeck>);

using Player = core::BasicPlayer<PlayerDeck>;

}  // namespace velmora::visual
