/*
 * Runs one sequence of tries for both overloads, which differ only in the strategy they pass to
 * chooseCard. Each strategy answer is tested against the hand and the suit led before it is
 * returned.
 */
#include "offline/CardChoice.h"

#include "offline/TrickRules.h"

namespace offline {

using velmora::core::Card;

namespace {

template <class Strategy>
std::optional<CardChoice> chooseCard(const PlayView& view, const Strategy& strategy) {
    // Taken from the trick itself, not from view.trickSuit, which is out of date while the table
    // is empty.
    const std::optional<int> led =
        view.tableCards.empty() ? std::nullopt : std::optional<int>(view.tableCards.front().suit);
    const auto legal = [&](const std::optional<Card>& card) { return card && validateCard(*card, view.hand, led); };

    // On an empty table the size is 0, so this trial already asks as the leader.
    std::optional<Card> chosen = strategy(view, static_cast<int>(view.tableCards.size()));
    CardSource source = CardSource::FirstTrial;
    if (!chosen) {
        chosen = strategy(view, 0);
        source = CardSource::LeadTrial;
    }
    if (chosen) {
        if (legal(chosen)) return CardChoice{*chosen, source};
        const std::optional<Card> retry = strategy(view, 0);
        if (legal(retry)) return CardChoice{*retry, CardSource::RetryTrial};
    }
    if (auto at = firstLegalCard(view.hand, led)) return CardChoice{view.hand[*at], CardSource::FirstLegalCard};
    return std::nullopt;
}

}  // namespace

std::optional<CardChoice> PlayRandomCard(const PlayView& view) {
    return chooseCard(view, [](const PlayView& v, int count) { return PlayAI(v, count).validCard(); });
}

std::optional<CardChoice> PlayRandomCard(const PlayView& view, const CardStrategy& strategy) {
    return chooseCard(view, strategy);
}

}  // namespace offline
