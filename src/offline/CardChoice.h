#pragma once
// The card a seat plays when the game plays for it (a computer seat, or the local seat whose online turn ran out):
// the card-play strategy first, asked again as the leader when it finds nothing or breaks follow suit, and the
// first legal card of the hand when that does not help either. The card returned is always held and legal.

#include <functional>
#include <optional>

#include "cards/core/Card.h"
#include "offline/PlayAI.h"

namespace offline {

// Which try gave the card.
enum class CardSource {
    FirstTrial,      // the strategy, with the trick's cards counted
    LeadTrial,       // the strategy as the leader, after the first trial found nothing
    RetryTrial,      // the strategy as the leader, after a choice broke follow suit
    FirstLegalCard,  // the first card of the hand, in its order, that follows suit
};

struct CardChoice {
    velmora::core::Card card;
    CardSource source = CardSource::FirstTrial;
};

// A card strategy: the seat's choice for the trick in the view, choosing as the leader when `count` is 0 and as
// a follower with `count` cards on the table otherwise; none when it finds nothing.
using CardStrategy = std::function<std::optional<velmora::core::Card>(const PlayView& view, int count)>;

// The seat's card for the trick in `view` by PlayAI; none only for an empty hand. Legality is judged against
// the suit of the trick's first card (any held card when the trick is empty).
std::optional<CardChoice> PlayRandomCard(const PlayView& view);

// The same tries over another strategy, whatever it answers.
std::optional<CardChoice> PlayRandomCard(const PlayView& view, const CardStrategy& strategy);

}  // namespace offline
