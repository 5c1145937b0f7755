/*
 * Shows the cards of a trick, each flying in from its player's side of the table. A function given
 * at construction turns a chair into a side, which selects a start and a resting place. The latest
 * card of each chair is remembered, and clearing the trick goes by those four references.
 */
#include "cards/visual/TableDeck.h"

#include <stdexcept>
#include <string>

#include "cards/visual/CardMotion.h"

namespace velmora::visual {

TableDeck::TableDeck(SideOfChair sideOfChair) : sideOfChair_(std::move(sideOfChair)) {}

std::shared_ptr<VisualCard>& TableDeck::playerCardOf(int chair) {
    switch (chair) {
        case 0:
            return playerCard1;
        case 1:
            return playerCard2;
        case 2:
            return playerCard3;
        case 3:
            return playerCard4;
        default:
            throw std::out_of_range("Unknown chair (" + std::to_string(chair) + ")");
    }
}

platform::Point TableDeck::startPlace(TableSide side) const {
    switch (side) {
        case TableSide::Bottom:
            return {pos_down_initial_x, pos_down_initial_y};
        case TableSide::Right:
            return {pos_right_initial_x, pos_right_initial_y};
        case TableSide::Top:
            return {pos_top_initial_x, pos_top_initial_y};
        case TableSide::Left:
            return {pos_left_initial_x, pos_left_initial_y};
    }
    return {};
}

// Differs from the start place in one coordinate only: y for Bottom and Top, x for Right and Left.
// addCard moves a card along that single axis, so the two functions must change together.
platform::Point TableDeck::restingPlace(TableSide side) const {
    switch (side) {
        case TableSide::Bottom:
            return {pos_down_initial_x, pos_down_last_y};
        case TableSide::Right:
            return {pos_right_last_x, pos_right_initial_y};
        case TableSide::Top:
            return {pos_top_initial_x, pos_top_last_y};
        case TableSide::Left:
            return {pos_left_last_x, pos_left_initial_y};
    }
    return {};
}

void TableDeck::addCard(const std::shared_ptr<VisualCard>& card, int chair) {
    if (!card) return;
    card->setIsDown(false);
    card->setRotation(0);
    card->setButtonMode(false);
    // By now the card is face up, upright and no longer a button, even if it is refused here and
    // stays where it was.
    if (chair < 0 || chair > 3 || !sideOfChair_) return;
    const std::optional<int> side = sideOfChair_(chair);
    // Guards the cast to TableSide below, and comes before anything is stored or moved.
    if (!side || *side < 0 || *side > 3) return;

    // This replaces the chair's previous card, which reset() can then no longer find, so a
    // finished trick has to be cleared before the next one starts.
    playerCardOf(chair) = card;
    platform::Tweener* tweener = CardMotion::tweener();
    // The trick takes the card over: a slide of the hand's layout or a raise must not go on moving it.
    if (tweener) tweener->killTweensOf(card.get());
    const auto where = static_cast<TableSide>(*side);
    const platform::Point start = startPlace(where);
    const platform::Point rest = restingPlace(where);
    // Placed before it is added, so that it never shows here at its old coordinates from the hand.
    card->setPosition(start.x, start.y);
    addChild(card);
    const platform::TweenOptions options{.ease = platform::ease::expoInOut};
    const bool alongY = where == TableSide::Bottom || where == TableSide::Top;
    if (!tweener) {
        card->setPosition(rest.x, rest.y);
    } else if (alongY) {
        tweener->to(card, kFlySeconds, {.y = rest.y}, options);
    } else {
        tweener->to(card, kFlySeconds, {.x = rest.x}, options);
    }
}

void TableDeck::reset() {
    for (const auto* field : {&playerCard1, &playerCard2, &playerCard3, &playerCard4}) {
        // A card that has since moved to another parent is left alone. The references stay set,
        // and a second call finds nothing to remove.
        if (*field && (*field)->parent() == this) removeChild(field->get());
    }
}

}  // namespace velmora::visual
