/*
 * Keeps one seat's hand as a vector of card views and copies its order into a container for
 * display. Both layouts sort first and then restack the container; the arc layout also starts one
 * slide per card towards its x. The ids of those slides are kept with the tweener that issued
 * them, so that the next layout or the destructor can end them. Removing a card changes the vector
 * alone, so restacking has to cope with views in the container that no longer belong to the hand.
 */
#include "cards/visual/PlayerDeck.h"

#include <algorithm>

#include "cards/core/CardHand.h"
#include "cards/visual/CardMotion.h"

namespace velmora::visual {

PlayerDeck::PlayerDeck(int spreadingDirection, int seatIndex)
    : container(std::make_shared<platform::Container>()),
      spreadingDirection_(spreadingDirection),
      seatIndex_(seatIndex) {}

PlayerDeck::~PlayerDeck() {
    stopSlides();
}

void PlayerDeck::addCard(std::shared_ptr<VisualCard> card) {
    if (card) cards.push_back(std::move(card));
}

// The flag is set even for an empty hand, so cards added after the first layout stay at the end,
// unsorted.
void PlayerDeck::sort() {
    if (sorted_) return;
    sorted_ = true;
    std::stable_sort(cards.begin(), cards.end(),
                     [](const auto& a, const auto& b) { return core::inHandOrder(a->card(), b->card()); });
}

// With 12 cards the first stands at 20 + 35 = 55 and the last at 55 + 11 * 60 = 715.
double PlayerDeck::rowX(int index, int count) {
    return kRowLeft + kCardStep * index + kShiftPerMissingCard * (kFullHand - count);
}

// The stored pointer is only compared until it proves to be the current facility, since an earlier
// one may be gone by now; in that case its ids are simply dropped.
void PlayerDeck::stopSlides() {
    if (slideTweener_ && slideTweener_ == CardMotion::tweener()) {
        for (platform::TweenId id : slides_) slideTweener_->kill(id);
    }
    slides_.clear();
    slideTweener_ = nullptr;
}

void PlayerDeck::arrangeCardsOnArc() {
    sort();
    stopSlides();
    platform::Tweener* tweener = CardMotion::tweener();
    const int count = static_cast<int>(cards.size());
    for (int i = 0; i < count; ++i) {
        const auto& card = cards[static_cast<std::size_t>(i)];
        const double x = rowX(i, count);
        // The delay follows the card's index, not the number of slides started: index 4 waits 0.2
        // s even if the cards left of it stay put.
        if (tweener) {
            // A card already in its place and not moving needs no slide.
            if (card->x() != x || tweener->isTweening(card.get()))
                slides_.push_back(tweener->to(card, kSlideSeconds, {.x = x},
                                              {.ease = platform::ease::quadOut, .delay = kSlideStagger * i}));
        } else {
            card->setX(x);
        }
    }
    stackCards();
    slideTweener_ = tweener;
}

void PlayerDeck::arrangeCardsOnLine() {
    sort();
    stackCards();
}

void PlayerDeck::stackCards() {
    // One pass counts the cards met in hand order. The count reaches the hand's size only if no
    // card is missing or out of order; otherwise all are added again.
    const auto& children = container->children();
    std::size_t matched = 0;
    for (const auto& child : children)
        if (matched < cards.size() && child == cards[matched]) ++matched;
    if (matched != cards.size()) {
        for (const auto& card : cards) container->addChild(card);
        return;
    }
    // Every card is in the container already, in hand order: moving what lies between them (a card just played)
    // below them gives the same order as adding each card again on top.
    int below = 0;
    matched = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (matched < cards.size() && children[i] == cards[matched]) {
            ++matched;
            continue;
        }
        // Moving a child down shifts only those between its new and old index, so the loop may go
        // on over the live list. With hand A, B, C, the children A, X, B, Y, C become X, A, B, Y,
        // C and then X, Y, A, B, C.
        container->setChildIndex(children[i].get(), below++);
    }
}

bool PlayerDeck::removeCard(const std::shared_ptr<VisualCard>& card) {
    return std::erase(cards, card) > 0;
}

void PlayerDeck::flipCards() {
    for (const auto& card : cards) card->setIsDown(false);
}

void PlayerDeck::unFlipCards() {
    for (const auto& card : cards) card->setIsDown(true);
}

void PlayerDeck::calculate_suit_cards() const {
    suitCounts_ = {};
    for (const auto& card : cards) {
        const int suit = card->card().suit;
        if (core::Suit::isCardSuit(suit)) ++suitCounts_[static_cast<std::size_t>(suit)];
    }
}

bool PlayerDeck::suitVoid(int suit) const {
    // Recounting first keeps the answer right after cards were played; the check below keeps other
    // codes from indexing past the four counts.
    calculate_suit_cards();
    if (!core::Suit::isCardSuit(suit)) return false;
    return suitCounts_[static_cast<std::size_t>(suit)] == 0;
}

}  // namespace velmora::visual
