/*
 * Plays one card at a time for a computer seat. PlayRandomCard refreshes the seat's record, gives
 * the strategy plain copies of the hand and the trick, then looks up the card object behind the
 * answer. An answer it cannot use sends the turn to playerCPUcard, which goes by hand order alone.
 * Both paths end in playCard. tempCardsTableArray must hold the current trick before a seat is
 * asked, since the strategy sees the table only through it.
 */
#include "offline/CPU.h"

#include <optional>
#include <string>

#include "cards/core/CardText.h"
#include "cards/visual/VisualCard.h"
#include "connection/Start_gsv.h"
#include "offline/StartGame.h"
#include "offline/TrickRules.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace offline {

namespace {

using velmora::core::Card;

// The seat record at `chair` with a hand to play from; null, traced, for any other.
velmora::visual::Player* computerSeat(connection::Start_gsv& gsv, int chair) {
    if (chair < 1 || chair > 3 || static_cast<std::size_t>(chair) >= gsv.players.size()) {
        table::Table::app().dtrace("offline: chair " + std::to_string(chair) + " is no computer seat");
        return nullptr;
    }
    connection::SeatRecord& seat = gsv.players[static_cast<std::size_t>(chair)];
    if (!seat || !seat->playerDeck) {
        table::Table::app().dtrace("offline: the computer seat at chair " + std::to_string(chair) + " has no hand");
        return nullptr;
    }
    return seat.get();
}

std::vector<Card> cardsOf(const std::vector<CPU::CardView>& views) {
    std::vector<Card> cards;
    cards.reserve(views.size());
    for (const auto& view : views)
        if (view) cards.push_back(view->card());
    return cards;
}

}  // namespace

CPU::CPU(StartGame& engine) : engine_(engine) {}

void CPU::PlayRandomCard(int chair) {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    velmora::visual::Player* seat = computerSeat(gsv, chair);
    if (!seat) return;
    const int player = chair + 1;
    // The strategy reads the seat's standing from its record.
    seat->bids = gsv.finalCallOf(player);
    seat->tricks = engine_.tricksWonOf(player);

    const std::vector<CardView>& views = seat->playerDeck->cards;
    // The view below holds spans, so this vector and the next must stay alive and unchanged until
    // the choice is made.
    const std::vector<Card> hand = cardsOf(views);
    const std::vector<Card> table = cardsOf(tempCardsTableArray);
    PlayView view;
    view.hand = hand;
    view.bids = seat->bids;
    view.tricks = seat->tricks;
    view.trump = gsv.final_suit;
    view.tableCards = table;
    view.trickSuit = gsv.trick_suit;
    // An empty strategy_ tests false and must not be called, as an empty std::function throws. The
    // qualification is needed because the member of the same name hides the free functions.
    const std::optional<CardChoice> choice =
        strategy_ ? offline::PlayRandomCard(view, strategy_) : offline::PlayRandomCard(view);
    if (!choice) {
        table::Table::app().dtrace("offline: the computer seat at chair " + std::to_string(chair) + " has no card");
        return;
    }
    CpuChosenCardOFFLINE.reset();
    // A FirstLegalCard answer leaves the pointer null, so the test below hands the turn to
    // playerCPUcard.
    if (choice->source != CardSource::FirstLegalCard) {
        for (const auto& card : views)
            if (card && card->card() == choice->card) CpuChosenCardOFFLINE = card;
    }
    // The follow-suit test of the table has the last word; when leading it also fixes the suit led.
    if (!CpuChosenCardOFFLINE || !engine_.checkRoles(CpuChosenCardOFFLINE)) {
        playerCPUcard(player);
        return;
    }
    playCard(chair, CpuChosenCardOFFLINE);
}

void CPU::playerCPUcard(int turn) {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    velmora::visual::Player* seat = computerSeat(gsv, turn - 1);
    if (!seat) return;
    const std::vector<CardView>& views = seat->playerDeck->cards;
    // trick_suit still names the previous trick's suit while the trick is empty, so a leader must
    // be judged against no suit at all.
    const std::optional<int> led = gsv.trick_count == 0 ? std::nullopt : std::optional<int>(gsv.trick_suit);
    const std::optional<std::size_t> at = firstLegalCard(cardsOf(views), led);
    if (!at) {
        table::Table::app().dtrace("offline: the computer seat " + std::to_string(turn) + " has no card to play");
        return;
    }
    // Copied, not referenced: views is the seat's own vector, and playCard takes the card out of
    // that hand.
    const CardView card = views[*at];
    // The answer is unused because firstLegalCard has already judged the card; the call is still
    // needed to fix the suit led when this seat leads.
    engine_.checkRoles(card);
    playCard(turn - 1, card);
}

// Indexes the seat unchecked, so callers must first get `chair` past computerSeat.
void CPU::playCard(int chair, const CardView& card) {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    addedCard = gsv.players[static_cast<std::size_t>(chair)]->removeCard(card);
    engine_.addCardToTrick(chair, addedCard);
    engine_.RemoveCardString("," + velmora::core::cardText(addedCard->card()) + ",");
}

void CPU::Destroy() {
    addedCard.reset();
    CpuChosenCardOFFLINE.reset();
    LoopCounter = 0;
    tempCardsTableArray.clear();
}

}  // namespace offline
