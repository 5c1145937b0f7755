/*
 * Tears down a table's state. Reset clears the countdown whenever a table is displayed, but goes
 * on only in the "table" layout: cards leave the display first, then the round and the hands are
 * dropped, the panels return to their first-place frame, and the online save's load flag is
 * cleared.
 */
#include "connection/PendingParts.h"

#include "connection/AppLink.h"
#include "connection/Start_gsv.h"
#include "connection/TableParts.h"
#include "platform/core/Trace.h"
#include "platform/display/MovieClip.h"
#include "platform/storage/KeyValueStore.h"

namespace connection {

namespace {

constexpr std::string_view kTrace = "connection";

}  // namespace

// [SECTION] Teardown of a table

void ResetMyVars::Reset(Start_gsv& gsv) {
    AppLink& app = gsv.app();
    TableParts* table = app.displayedTable();
    if (table) table->resetCountdown();
    if (app.currentLayout() != "table") return;

    RemoveCardsOnGround(gsv);
    const int local = gsv.myChair;
    // myChair may name no seat, so its range is checked before it is used as an index.
    if (table && local >= 0 && local < static_cast<int>(gsv.players.size())) {
        const SeatRecord& seat = gsv.players[static_cast<std::size_t>(local)];
        if (seat && seat->playerDeck && seat->playerDeck->container &&
            seat->playerDeck->container->parent() == &table->handStrip())
            table->handStrip().removeChild(seat->playerDeck->container.get());
    }
    app.endRound();
    if (gsv.player1 && gsv.player1->playerDeck) {
        for (const SeatRecord& seat : gsv.players) {
            if (!seat || !seat->playerDeck) continue;
            // The parent shares ownership of the container, so dropping playerDeck alone would
            // leave the hand on display.
            if (seat->playerDeck->container) seat->playerDeck->container->removeFromParent();
            seat->playerDeck.reset();
        }
    }
    ResetPanels(table);
    gsv.Reset_Vars_Quit();
    platform::KeyValueStore* saved = app.openStore("MySavedDataOnline");
    if (!saved) {
        platform::debugTrace(kTrace, "Reset: no store for the online saved game");
        return;
    }
    // Written last, so a missing store skips only this flag; the table is already cleared by then.
    saved->setBool("LoadGame", false);
    if (!saved->flush()) platform::debugTrace(kTrace, "Reset: the online saved game's store could not be written");
}

void ResetMyVars::RemoveCardsOnGround(Start_gsv& gsv) {
    if (!gsv.tableDeck) return;
    // Only cards still lying on this deck are removed; one that has moved to another parent stays
    // there.
    velmora::visual::TableDeck& deck = *gsv.tableDeck;
    // A resumed game's trick list holds no card (null) for a seat that has not played.
    for (const CardView& card : gsv.array_trick_cards)
        if (card && card->parent() == &deck) deck.removeChild(card.get());
}

void ResetMyVars::ResetPanels(TableParts* table) {
    if (!table) return;
    for (int panel = 0; panel < 4; ++panel) {
        platform::Container* seat = table->seatPanel(panel);
        // A panel that is absent, or has no such clip, is passed over.
        if (auto* standing = seat ? dynamic_cast<platform::MovieClip*>(seat->find("tarteb")) : nullptr)
            standing->gotoAndStop(kFirstPlaceFrame);
    }
}

}  // namespace connection
