/*
 * Answers the follow-suit question from a seat's void mark and the card's suit;
 * `offline::followsSuit` makes the decision.
 */
#include "rounds/TrickRole.h"

#include <string>

#include "offline/FollowSuit.h"
#include "platform/core/Trace.h"
#include "rounds/TableRequest.h"

namespace rounds {

bool TrickRole::validateCard(const connection::CardView& card, int playerIndex,
                             const std::vector<connection::SeatRecord>& players, int ledSuit) {
    // The range test comes first, so the indexing is reached only with an index inside the list.
    if (playerIndex < 0 || playerIndex >= static_cast<int>(players.size()) ||
        !players[static_cast<std::size_t>(playerIndex)]) {
        platform::debugTrace(kTraceArea, "validateCard: no seat record at index " + std::to_string(playerIndex));
        return false;
    }
    // A null card goes on as an empty suit.
    const bool voidInLed = players[static_cast<std::size_t>(playerIndex)]->suitVoid(ledSuit);
    return offline::followsSuit(card ? std::optional<int>(card->card().suit) : std::nullopt, voidInLed, ledSuit);
}

}  // namespace rounds
