#include "offline/TrickOffline.h"

#include <array>
#include <string>

#include "cards/visual/TableDeck.h"
#include "cards/visual/VisualCard.h"
#include "connection/Start_gsv.h"
#include "offline/AuctionRules.h"
#include "offline/StartGame.h"
#include "offline/TrickRules.h"
#include "platform/display/TextField.h"
#include "platform/tween/Tweener.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace offline {

namespace {

using velmora::visual::TableSide;

// How far past its side's start place a swept card goes: below the bottom, above the top, left of the left side.
constexpr double kSweepBeyondBottom = 120;
constexpr double kSweepBeyondTop = 120;
constexpr double kSweepBeyondLeft = 400;

connection::Start_gsv& gsvOf() {
    return *table::Table::app().gsv_class;
}

// Whether setting this text in this colour would leave the field as it is: the same text, in one run of the
// field's own format, which already has the colour.
bool showsAlready(const platform::TextField& field, const std::string& text, platform::Rgb color) {
    const auto& runs = field.runs();
    return field.format().color == color && field.text() == text && runs.size() == 1 && runs.front().text == text &&
           runs.front().format == field.format();
}

}  // namespace

TRICK_OFFLINE::TRICK_OFFLINE(StartGame& engine, table::Table& table) : engine_(engine), table_(table) {}

// [SECTION] The trick's end

bool TRICK_OFFLINE::CheckTrickWinnerOFFLINE() {
    connection::Start_gsv& gsv = gsvOf();
    std::array<velmora::core::Card, kSeats> bySeat{};
    for (int chair = 0; chair < kSeats; ++chair) {
        const auto at = static_cast<std::size_t>(chair);
        if (at >= gsv.array_trick_cards.size() || !gsv.array_trick_cards[at]) {
            table::Table::app().dtrace("offline: chair " + std::to_string(chair) + " has no card in the trick");
            return false;
        }
        bySeat[at] = gsv.array_trick_cards[at]->card();
    }
    const std::optional<int> winner = trickWinner(bySeat, gsv.trick_suit, gsv.final_suit);
    if (!winner) {
        table::Table::app().dtrace("offline: no card of the trick is of the suit led or trump");
        return false;
    }
    gsv.trick_winner = *winner;
    gsv.trick_winner_new = *winner;
    return true;
}

platform::Point TRICK_OFFLINE::sweepTarget(const velmora::visual::TableDeck& deck, int side) {
    switch (static_cast<TableSide>(side)) {
        case TableSide::Bottom:
            return {deck.pos_down_initial_x, deck.pos_down_initial_y + kSweepBeyondBottom};
        case TableSide::Right:
            return {deck.pos_right_initial_x, deck.pos_right_initial_y};
        case TableSide::Top:
            return {deck.pos_top_initial_x, deck.pos_top_initial_y - kSweepBeyondTop};
        case TableSide::Left:
            return {deck.pos_left_initial_x - kSweepBeyondLeft, deck.pos_left_initial_y};
    }
    return {deck.pos_down_initial_x, deck.pos_down_initial_y + kSweepBeyondBottom};
}

void TRICK_OFFLINE::finish_trick() {
    connection::Start_gsv& gsv = gsvOf();
    if (gsv.trick_count < kSeats) {
        // A second sweep of a trick already collected would collect the next, unfinished one.
        table::Table::app().dtrace("offline: no complete trick to sweep");
        return;
    }
    gsv.trick_ended = false;
    velmora::visual::TableDeck& deck = *gsv.tableDeck;
    int side = table_.panelForChair(gsv.trick_winner - 1);
    if (side < 0) side = static_cast<int>(TableSide::Bottom);
    sweepCards(table_.tweens(), lifetime_.token(), deck, sweepTarget(deck, side), kSweepSeconds, kSweepDelaySeconds,
               [this] { end_trick(); });
}

void TRICK_OFFLINE::sweepCards(platform::Tweener& tweens, const platform::Owner& owner,
                               velmora::visual::TableDeck& deck, platform::Point target, double seconds, double delay,
                               const std::function<void()>& ended) {
    int sweeping = 0;
    for (int chair = 0; chair < kSeats; ++chair) {
        const CardView& card = deck.playerCardOf(chair);
        if (!card || card->parent() != &deck) continue;
        const platform::Point from{card->x(), card->y()};
        std::weak_ptr<velmora::visual::VisualCard> weak = card;
        // A value tween owned by the caller: it stops, with its end, once the owner is gone, although the card
        // itself lives on in the dealt hands.
        tweens.value(owner, seconds, 0, 1,
                     [weak, from, target](double p) {
                         if (auto c = weak.lock())
                             c->setPosition(from.x + (target.x - from.x) * p, from.y + (target.y - from.y) * p);
                     },
                     {.ease = platform::ease::expoInOut, .delay = delay, .onComplete = ended});
        ++sweeping;
    }
    if (sweeping == 0) {
        // Nothing to move: the trick is collected when a sweep would have ended.
        table::Table::app().dtrace("offline: the trick to sweep has no card on the table");
        tweens.delayedCall(owner, delay + seconds, ended);
    }
}

void TRICK_OFFLINE::end_trick() {
    connection::Start_gsv& gsv = gsvOf();
    // Four sweeps end, in one frame or in consecutive ones; the first collects the trick.
    if (gsv.trick_ended) return;
    gsv.trick_ended = true;
    gsv.tableDeck->reset();
    engine_.reset_trick();
}

// [SECTION] Last trick

void TRICK_OFFLINE::UpdateLastTrick() {
    connection::Start_gsv& gsv = gsvOf();
    RemoveLastTrick();
    CardView* last[] = {&lastCard1, &lastCard2, &lastCard3, &lastCard4};
    for (std::size_t chair = 0; chair < 4; ++chair)
        *last[chair] = chair < gsv.array_trick_cards.size() ? gsv.array_trick_cards[chair] : nullptr;
    // The round's last trick is not shown: the layer stays empty until the next round's first trick.
    if (gsv.current_trick == kMostTricks) return;
    table_.tweens().delayedCall(lifetime_.token(), kLastTrickSeconds, [this] { AddLastTrick(); });
}

void TRICK_OFFLINE::AddLastTrick() {
    const CardView* last[] = {&lastCard1, &lastCard2, &lastCard3, &lastCard4};
    for (const CardView* card : last)
        if (!*card) return;
    const velmora::visual::TableDeck& deck = *gsvOf().tableDeck;
    for (int chair = 0; chair < kSeats; ++chair) {
        const CardView& card = *last[chair];
        int side = table_.panelForChair(chair);
        if (side < 0) side = chair;
        const platform::Point rest = deck.restingPlace(static_cast<TableSide>(side));
        card->setPosition(rest.x, rest.y);
        table_.LastTrickContainer->addChild(card);
    }
}

void TRICK_OFFLINE::RemoveLastTrick() {
    const CardView* last[] = {&lastCard1, &lastCard2, &lastCard3, &lastCard4};
    for (const CardView* card : last)
        if (!*card) return;
    platform::Container* layer = table_.LastTrickContainer.get();
    if (!layer || lastCard1->parent() != layer) return;
    for (const CardView* card : last)
        if ((*card)->parent() == layer) layer->removeChild(card->get());
}

// [SECTION] Tricks texts

platform::TextField* TRICK_OFFLINE::tricksText(int seat) {
    platform::Container* panel = table_.seatPanel(seat - 1);
    TricksText& known = tricksTexts_[static_cast<std::size_t>(seat - 1)];
    // A panel made anew, or a text taken out of its panel, is looked up again.
    if (auto text = known.text.lock(); text && panel && known.panel == panel && panel->contains(text.get()))
        return text.get();
    known = {};
    auto* text = panel ? dynamic_cast<platform::TextField*>(panel->find("panel_score.tricks")) : nullptr;
    if (!text) return nullptr;
    known.panel = panel;
    if (auto owned = text->weak_from_this().lock()) known.text = std::static_pointer_cast<platform::TextField>(owned);
    return text;
}

void TRICK_OFFLINE::UpdateTricksText() {
    connection::Start_gsv& gsv = gsvOf();
    for (int seat = 1; seat <= kSeats; ++seat) {
        platform::TextField* text = tricksText(seat);
        if (!text) {
            table::Table::app().dtrace("offline: panel " + std::to_string(seat - 1) + " has no tricks text");
            continue;
        }
        const int won = engine_.tricksWonOf(seat);
        const int call = gsv.finalCallOf(seat);
        const bool fixed = call >= 0;
        const platform::Rgb color = !fixed        ? kOpenCallColor
                                    : won == call ? kCallMadeColor
                                    : won > call  ? kOverCallColor
                                                  : kOpenCallColor;
        std::string shown = std::to_string(won) + "/" + (fixed ? std::to_string(call) : std::string("-"));
        // Most updates come after a trick that changed one seat's count: the other texts already say it, in their
        // colour and in one run of the field's format, and are left alone.
        if (showsAlready(*text, shown, color)) continue;
        platform::TextFormat format = text->format();
        format.color = color;
        text->setFormat(format);
        text->setText(std::move(shown));
    }
}

}  // namespace offline
