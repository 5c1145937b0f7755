// Online trick play and the new rounds of an online table.
//
// Index:
//   [SECTION] Hidden hands
//   [SECTION] The local card
//   [SECTION] The "Card" reply
//   [SECTION] Sweep
//   [SECTION] Round and game end
//   [SECTION] Tricks texts and last trick
//   [SECTION] New round
//   [SECTION] Restart vote

#include "online/TableServices.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "badges/SeatBadge.h"
#include "cards/core/CardText.h"
#include "cards/visual/PlayerDeck.h"
#include "cards/visual/SpreadingDirection.h"
#include "cards/visual/TableDeck.h"
#include "cards/visual/VisualCard.h"
#include "connection/Start_gsv.h"
#include "offline/TrickOffline.h"
#include "platform/core/Trace.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/gsv/GsvClient.h"
#include "platform/tween/Tweener.h"
#include "rounds/Rounds.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace online {

namespace {

constexpr std::string_view kArea = "online";
constexpr int kSeats = 4;
// A restart item that takes no tap.
constexpr double kDimmedAlpha = 0.5;

using velmora::visual::TableSide;
using GsvObject = platform::gsv::GsvObject;

connection::Start_gsv& gsvOf() {
    return *table::Table::app().gsv_class;
}

void trace(const std::string& text) {
    platform::debugTrace(kArea, text);
}

// A missing key reads as 0, the same as a real 0, so a required key has to be checked before it is
// read through here.
int intOf(const GsvObject& params, std::string_view key) {
    return params.getInt(key).value_or(0);
}

std::string seatKey(int player, std::string_view suffix) {
    return std::to_string(player) + std::string(suffix);
}

// The keys a "Card" reply must carry, by its flags, each of the type it is read as; the first one missing or
// mistyped, or nothing when the reply is whole.
std::optional<std::string> cardReplyFault(const GsvObject& p) {
    for (const char* key : {"trn", "TC", "CS", "CV", "Pl"})
        if (!p.getInt(key)) return std::string("Int ") + key;
    const auto hand = p.getText("krt");
    if (!hand) return std::string("Utf krt");
    if (!velmora::core::readHand(*hand) && !hiddenHandSize(*hand)) return "krt that is no hand: \"" + *hand + "\"";
    // Keys are demanded only where the flags call for them. TF false needs nothing more; TF true
    // adds the winner, the trick counts and RF; RF true adds the scores and BE; BE false adds the
    // next deal.
    const auto trickEnds = p.getBool("TF");
    if (!trickEnds) return std::string("Bool TF");
    if (!*trickEnds) return std::nullopt;
    if (!p.getInt("TW")) return std::string("Int TW");
    for (int n = 1; n <= kSeats; ++n)
        if (!p.getInt(seatKey(n, "T"))) return "Int " + seatKey(n, "T");
    const auto roundEnds = p.getBool("RF");
    if (!roundEnds) return std::string("Bool RF");
    if (!*roundEnds) return std::nullopt;
    for (int n = 1; n <= kSeats; ++n)
        if (!p.getInt(seatKey(n, "scr"))) return "Int " + seatKey(n, "scr");
    const auto gameEnds = p.getBool("BE");
    if (!gameEnds) return std::string("Bool BE");
    // The deal is checked now because get_start_new_round uses it only after a delay and would
    // drop a broken one, when the old round had already been scored.
    if (!*gameEnds && !ROUNDS::dealIsWhole(p)) return std::string("the next deal (round, krt1..krt4)");
    return std::nullopt;
}

// The side of the table at which the local player sees `chair`, or nothing while no chair is the local one.
std::optional<int> sideOf(table::Table& table, int chair) {
    const int side = table.panelForChair(chair);
    // Anything but the four sides 0 to 3 means no side, and each caller picks its own fallback.
    if (side < 0 || side > 3) return std::nullopt;
    return side;
}

}  // namespace

// [SECTION] Hidden hands

std::optional<std::size_t> hiddenHandSize(std::string_view text) {
    // Each hidden card is the pair "x,", so "x,x,x," has length 6 and gives 3, while "x,x" is odd
    // and is no hidden hand. Empty text gives 0 cards, which is not the same as nothing.
    if (text.size() % 2 != 0) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); i += 2)
        if (text[i] != 'x' || text[i + 1] != ',') return std::nullopt;
    return text.size() / 2;
}

CardView makeHiddenCard() {
    // No card has the value of a joker: the stand-in is never found for a card played, and never shown face up.
    return std::make_shared<velmora::visual::VisualCard>(velmora::core::Card{velmora::core::CardValue::JOKER, 0},
                                                         velmora::visual::CardSide::FaceDown);
}

bool isHiddenCard(const velmora::visual::VisualCard& card) {
    return card.card().value == velmora::core::CardValue::JOKER;
}

// [SECTION] The local card

TRICKS::TRICKS(table::Table& table) : table_(table) {}

TRICKS::~TRICKS() = default;

void TRICKS::resetRound() {
    P1TricksWon = P2TricksWon = P3TricksWon = P4TricksWon = 0;
    withPairs.fill(5);
}

// Plays the local card on this side without waiting for the server: the hand text shrinks, the
// card goes to the table and the request is sent. GetPlayedCard relies on this and does not lay
// the local card again when the reply comes.
void TRICKS::send_player_card_to_server(int player_chair, CardView player_card) {
    if (player_chair < 0 || player_chair >= kSeats || !player_card) {
        trace("send_player_card_to_server: no card of a seat to send");
        return;
    }
    connection::Start_gsv& gsv = gsvOf();
    const int player = player_chair + 1;
    const velmora::core::Card card = player_card->card();
    std::string& hand = gsv.handTextOf(player);
    // The card is taken out of the text before the request is built, because "krt" must carry the
    // hand that remains.
    hand = velmora::core::removeCardText(hand, card, velmora::core::HandTextForm::Plain);

    // The search compares views and not card values, so only the very view that was dealt is laid
    // on the table. The request is sent either way.
    const auto& dealt = gsv.krootOf(player);
    if (std::find(dealt.begin(), dealt.end(), player_card) != dealt.end() && gsv.tableDeck)
        gsv.tableDeck->addCard(player_card, player_chair);
    else
        trace("send_player_card_to_server: the card was not dealt to player " + std::to_string(player));

    GsvObject request;
    request.putInt("CV", card.value).putInt("CS", card.suit).putInt("Pl", player).putText("krt", hand);
    platform::gsv::Client* client = table::Table::app().gameClient();
    if (!client || !client->sendExtensionRequest("Card", std::move(request)))
        trace("send_player_card_to_server: no table room to send the card to");
}

// [SECTION] The "Card" reply

CardView TRICKS::playedCardView(int player, int value, int suit) {
    connection::Start_gsv& gsv = gsvOf();
    auto& dealt = gsv.krootOf(player);
    // Cards already known are matched by value and suit, which covers the local hand and cards
    // that were revealed earlier.
    for (const auto& view : dealt)
        if (view && view->card().value == value && view->card().suit == suit) return view;
    if (player - 1 == gsv.myChair) return nullptr;
    // Another seat's hand is face down: the card played takes the place of one of its stand-ins.
    const connection::SeatRecord& seat = gsv.playerOf(player);
    if (!seat || !seat->playerDeck) return nullptr;
    if (!velmora::core::readCard(velmora::core::cardText({value, suit}))) return nullptr;
    auto& cards = seat->playerDeck->cards;
    const auto hidden =
        std::find_if(cards.rbegin(), cards.rend(), [](const CardView& c) { return c && isHiddenCard(*c); });
    if (hidden == cards.rend()) return nullptr;
    // The pointer is copied because removeCard changes the vector that `hidden` points into, and
    // the view is still needed on the line after it.
    const CardView standIn = *hidden;
    seat->removeCard(standIn);
    standIn->removeFromParent();
    auto view = std::make_shared<velmora::visual::VisualCard>(velmora::core::Card{value, suit});
    dealt.push_back(view);
    return view;
}

void TRICKS::GetPlayedCard(const GsvObject& params) {
    // The whole reply is checked before any state changes, so a dropped one leaves turn, trick and
    // table as they were.
    if (const auto fault = cardReplyFault(params)) {
        trace("\"Card\" without " + *fault + "; dropped");
        return;
    }
    connection::Start_gsv& gsv = gsvOf();
    const int trickCount = intOf(params, "TC");
    const int player = intOf(params, "Pl");
    gsv.who_is_turn = intOf(params, "trn");
    gsv.trick_count = trickCount;
    // Only the first card of a trick sets the suit led; later cards leave it alone.
    if (trickCount == 1) gsv.trick_suit = intOf(params, "CS");

    if (player >= 1 && player <= kSeats) {
        gsv.handTextOf(player) = *params.getText("krt");
        if (CardView card = playedCardView(player, intOf(params, "CV"), intOf(params, "CS"))) {
            // The same card is filed twice: by seat here and by order of play below. When player 3
            // plays second, it goes to index 2 of array_trick_cards and index 1 of
            // tempCardsTableArray.
            if (gsv.array_trick_cards.size() < kSeats) gsv.array_trick_cards.resize(kSeats);
            gsv.array_trick_cards[static_cast<std::size_t>(player - 1)] = card;
            if (trickCount >= 1 && trickCount <= kSeats) {
                // Growing the list can leave null entries for cards not yet seen, so readers have
                // to allow for them.
                if (tempCardsTableArray.size() < static_cast<std::size_t>(trickCount))
                    tempCardsTableArray.resize(static_cast<std::size_t>(trickCount));
                tempCardsTableArray[static_cast<std::size_t>(trickCount - 1)] = card;
            }
            // The local card lies on the table since it was sent.
            if (player - 1 != gsv.myChair) {
                const connection::SeatRecord& seat = gsv.playerOf(player);
                if (seat && seat->playerDeck) {
                    auto& hand = seat->playerDeck->cards;
                    if (std::find(hand.begin(), hand.end(), card) != hand.end()) seat->removeCard(card);
                }
                if (gsv.tableDeck) gsv.tableDeck->addCard(card, player - 1);
            }
        } else {
            trace("\"Card\": player " + std::to_string(player) + " holds no such card; nothing moves");
        }
    } else {
        trace("\"Card\" for player " + std::to_string(player) + ", who sits nowhere; only the turn changes");
    }

    platform::Tweener& tweens = table_.tweens();
    // While the trick goes on, the reply only passes the turn, and the hand is woken only if that
    // turn is the local one.
    if (!*params.getBool("TF")) {
        if (gsv.who_is_turn == gsv.myChair + 1)
            tweens.delayedCall(lifetime_.token(), kActivateSeconds, [this] { activateLocalHand(); });
        return;
    }
    gsv.trick_winner = intOf(params, "TW");
    UpdateTricksText(intOf(params, "1T"), intOf(params, "2T"), intOf(params, "3T"), intOf(params, "4T"));
    // UpdateLastTrick copies the cards out of array_trick_cards, which end_trick empties after the
    // sweep. Its delay must therefore end before the sweep is over, or there is nothing left to
    // copy.
    tweens.delayedCall(lifetime_.token(), kLastTrickSeconds, [this] { UpdateLastTrick(); });
    tweens.delayedCall(lifetime_.token(), kSweepStartSeconds, [this] { finish_trick(); });
    // Only when the round goes on is the next turn opened from here; at a round's end the new deal
    // or the game summary takes over.
    if (!*params.getBool("RF")) {
        tweens.delayedCall(lifetime_.token(), kNextSeconds, [this] { GetNextTurn(); });
        return;
    }
    endRound(params);
}

void TRICKS::activateLocalHand() {
    connection::Start_gsv& gsv = gsvOf();
    // Asked again because this runs from a delayed call, and the turn may have moved on since it
    // was scheduled.
    if (gsv.who_is_turn != gsv.myChair + 1) return;
    rounds::Rounds* round = table::Table::app().rounds.get();
    if (!round || !round->orvantaRound) {
        trace("the local turn finds no trick play to activate");
        return;
    }
    round->orvantaRound->activateCards();
}

void TRICKS::GetNextTurn() {
    activateLocalHand();
}

// [SECTION] Sweep

double TRICKS::sweepDelay(int side) {
    return side == static_cast<int>(TableSide::Right) || side == static_cast<int>(TableSide::Left)
               ? kSideSweepDelaySeconds
               : 0;
}

void TRICKS::finish_trick() {
    connection::Start_gsv& gsv = gsvOf();
    const int winner = gsv.trick_winner;
    if (winner < 1 || winner > kSeats || !gsv.tableDeck) {
        trace("finish_trick: the trick has no winner at the table; nothing is swept");
        return;
    }
    velmora::visual::TableDeck& deck = *gsv.tableDeck;
    // With no local chair the cards are swept to the bottom side. Chairs count from 0 and the
    // winner from 1.
    const int side = sideOf(table_, winner - 1).value_or(static_cast<int>(TableSide::Bottom));
    // end_trick is handed over as the end of the sweep, so the table is cleared only after the
    // cards have moved.
    offline::TRICK_OFFLINE::sweepCards(table_.tweens(), lifetime_.token(), deck,
                                       offline::TRICK_OFFLINE::sweepTarget(deck, side), kSweepSeconds, sweepDelay(side),
                                       [this] { end_trick(); });
}

void TRICKS::end_trick() {
    connection::Start_gsv& gsv = gsvOf();
    if (gsv.tableDeck) {
        gsv.tableDeck->reset();
        gsv.tableDeck->removeChildren();
    }
    // Both lists and the count are emptied together. A card left in either would show up in the
    // next trick's strategy or in its last-trick view.
    gsv.array_trick_cards.clear();
    tempCardsTableArray.clear();
    gsv.trick_count = 0;
}

// [SECTION] Round and game end

void TRICKS::endRound(const GsvObject& params) {
    connection::Start_gsv& gsv = gsvOf();
    gsv._SCORE->UpdateScoreText(intOf(params, "1scr"), intOf(params, "2scr"), intOf(params, "3scr"),
                                intOf(params, "4scr"));
    gsv._UserData->GetScoreSheetArrays(params);
    if (!*params.getBool("BE")) {
        // Kept as a copy, because `params` is only borrowed from the reply and the new round
        // starts after a delay.
        TempParams = params;
        table_.tweens().delayedCall(lifetime_.token(), kNextSeconds, [this] { EndCurrentGame(); });
        return;
    }
    // The reward points count once per table (SCORE keeps the flag); a second game-end reply shows the same summary.
    gsv._SCORE->UpdateMyPoints();
    gsv._SCORE->UpdateBolaEndKingKooz();
    if (!table_.BolaEndMc->visible()) table_.BolaEndMcActivated();
}

void TRICKS::EndCurrentGame() {
    // Nothing is stored when the deal has already been used, so a repeated call starts no second
    // round.
    if (!TempParams) return;
    const GsvObject params = std::move(*TempParams);
    // Moving the contents out leaves the optional still filled, so it is emptied explicitly, and
    // before the new round begins.
    TempParams.reset();
    table_._ROUNDS->get_start_new_round(params);
}

// [SECTION] Tricks texts and last trick

void TRICKS::UpdateTricksText(int p1, int p2, int p3, int p4) {
    connection::Start_gsv& gsv = gsvOf();
    const std::array won{p1, p2, p3, p4};
    // These arrays let the loops reach the numbered members by seat, index 0 being player 1. All
    // of them must keep the same order.
    int* wonFields[] = {&P1TricksWon, &P2TricksWon, &P3TricksWon, &P4TricksWon};
    std::string* callTexts[] = {&P1FinalTricks, &P2FinalTricks, &P3FinalTricks, &P4FinalTricks};
    platform::Rgb* colours[] = {&P1ScoreColor, &P2ScoreColor, &P3ScoreColor, &P4ScoreColor};
    // A call of 3 gives the made colour at 3 tricks, the over colour at 4 and the open colour at
    // 2. A seat that has not called, marked by -1, stays on the open colour.
    for (int n = 1; n <= kSeats; ++n) {
        const auto at = static_cast<std::size_t>(n - 1);
        const int call = gsv.finalCallOf(n);
        const bool called = call != -1;
        *wonFields[at] = won[at];
        *callTexts[at] = called ? std::to_string(call) : "-";
        *colours[at] = called && won[at] == call  ? kCallMadeColor
                       : called && won[at] > call ? kOverCallColor
                                                  : kOpenCallColor;
        // The seat's bids and tricks are what the automatic card play reads. They are left as they
        // are until the seat has a call.
        if (called) {
            if (const connection::SeatRecord& seat = gsv.playerOf(n)) {
                seat->bids = call;
                seat->tricks = won[at];
            }
        }
    }
    // Taking the remainder twice keeps the index in range for a negative chair: -1 % 4 is -1, and
    // adding 4 gives 3.
    const int local = ((gsv.myChair % kSeats) + kSeats) % kSeats;
    for (int panel = 0; panel < kSeats; ++panel) {
        // The members go by seat but the panels start at the local player. With the local chair at
        // 2, panel 3 shows chair 1, since 5 % 4 is 1.
        const auto at = static_cast<std::size_t>((local + panel) % kSeats);
        platform::Container* seatPanel = table_.seatPanel(panel);
        auto* text = seatPanel ? dynamic_cast<platform::TextField*>(seatPanel->find("panel_score.tricks")) : nullptr;
        if (!text) {
            trace("UpdateTricksText: panel " + std::to_string(panel) + " has no tricks text");
            continue;
        }
        platform::TextFormat format = text->format();
        format.color = *colours[at];
        text->setFormat(format);
        // A seat with 2 tricks on a call of 5 reads "2/5"; before it has called, it reads "0/-".
        text->setText(std::to_string(won[at]) + "/" + *callTexts[at]);
    }
}

void TRICKS::UpdateLastTrick() {
    // The old copies must come off first, because the layer's cards are found through the very
    // pointers the loop overwrites.
    RemoveLastTrick();
    const connection::Start_gsv& gsv = gsvOf();
    CardView* copies[] = {&lastCard1, &lastCard2, &lastCard3, &lastCard4};
    // New views are made because the played ones still lie in the table deck and are about to be
    // swept away.
    for (std::size_t chair = 0; chair < kSeats; ++chair) {
        const CardView played = chair < gsv.array_trick_cards.size() ? gsv.array_trick_cards[chair] : nullptr;
        // The view shows whole tricks only: a chair without a card leaves it empty.
        *copies[chair] =
            played && !isHiddenCard(*played) ? std::make_shared<velmora::visual::VisualCard>(played->card()) : nullptr;
    }
    AddLastTrick();
}

void TRICKS::AddLastTrick() {
    const CardView* copies[] = {&lastCard1, &lastCard2, &lastCard3, &lastCard4};
    // The view holds four cards or none: one empty place and nothing is laid out.
    for (const CardView* card : copies)
        if (!*card) return;
    const connection::Start_gsv& gsv = gsvOf();
    if (!gsv.tableDeck || !table_.LastTrickContainer) return;
    for (int chair = 0; chair < kSeats; ++chair) {
        const CardView& card = *copies[chair];
        // Without a local chair each card lies on the side with its own chair's number.
        const int side = sideOf(table_, chair).value_or(chair);
        const platform::Point rest = gsv.tableDeck->restingPlace(static_cast<TableSide>(side));
        card->setPosition(rest.x, rest.y);
        table_.LastTrickContainer->addChild(card);
    }
}

void TRICKS::RemoveLastTrick() {
    const CardView* copies[] = {&lastCard1, &lastCard2, &lastCard3, &lastCard4};
    // AddLastTrick adds all four or none, so a missing copy means that nothing is on the layer to
    // take off.
    for (const CardView* card : copies)
        if (!*card) return;
    platform::Container* layer = table_.LastTrickContainer.get();
    if (!layer) return;
    for (const CardView* card : copies)
        if ((*card)->parent() == layer) layer->removeChild(card->get());
}

// [SECTION] New round

ROUNDS::ROUNDS(table::Table& table) : table_(table) {}

bool ROUNDS::dealIsWhole(const GsvObject& params) {
    const auto round = params.getInt("round");
    // Only the presence of the four hands is tested here, not whether their text can be read.
    if (!round || *round < 1) return false;
    for (int n = 1; n <= kSeats; ++n)
        if (!params.getText("krt" + std::to_string(n))) return false;
    return true;
}

// Clears away whatever the old round left open: a question panel that is still up, the cards on
// the table and the running countdown, so that no late answer falls into the new round.
void ROUNDS::ConfirmRestartRound() {
    if (table_.panel_dash_call_mc && table_.panel_dash_call_mc->visible()) table_.activate_dash_call(false);
    if (table_.panel_bid_mc && table_.panel_bid_mc->visible()) table_.activate_bid(false);
    connection::Start_gsv& gsv = gsvOf();
    gsv._ResetMyVars->RemoveCardsOnGround(gsv);
    table_.countdown().stopTimer();
}

void ROUNDS::get_start_new_round(const GsvObject& params) {
    // Tested before anything is torn down, so a faulty deal leaves the current round standing.
    if (!dealIsWhole(params)) {
        trace("a new round without Int round (from 1) and Utf krt1..krt4; dropped");
        return;
    }
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
    ConfirmRestartRound();

    gsv.array_trick_cards.clear();
    table_._TRICKS->tempCardsTableArray.clear();
    // The vote flag has to be cleared before CheckResetVisible, which reads it to decide whether
    // the restart item takes taps again.
    VoteReset = false;
    CheckResetVisible(false);
    gsv._SCORE->ResetBool(&table_);
    gsv.total_call_tricks = 0;
    gsv.current_trick = 0;
    gsv.trick_count = 0;

    const int round = *params.getInt("round");
    gsv.current_round = round;
    // The round number alone decides who calls first, and the turn starts with that seat.
    gsv.first_caller = connection::Start_gsv::bidTurnOf(round);
    gsv.who_is_turn = gsv.first_caller;
    reset_all_icons();

    // The old hands go, the local one out of the hand strip first.
    for (const auto& seat : gsv.players) {
        // The container is taken off the display before the deck is dropped; once the deck is
        // gone, this code could no longer reach it.
        if (seat && seat->playerDeck && seat->playerDeck->container) seat->playerDeck->container->removeFromParent();
        if (seat) seat->playerDeck.reset();
    }
    app.rounds.reset();
    if (gsv.tableDeck) {
        // The deck is taken out only when the trick layer is its parent, since it may hang
        // elsewhere or nowhere.
        if (gsv.tableDeck->parent() == &table_.trickLayer()) table_.trickLayer().removeChild(gsv.tableDeck.get());
        gsv.tableDeck->reset();
    }
    gsv.ResetForNewRound();

    auto& dealt = gsv._UserData->PlayerCardsArray;
    dealt.resize(kSeats);
    for (int n = 1; n <= kSeats; ++n) {
        // Each hand is stored both as the dealt text and as the text that shrinks card by card. It
        // is written after ResetForNewRound so that the reset can't touch the new deal.
        const std::string hand = *params.getText("krt" + std::to_string(n));
        dealt[static_cast<std::size_t>(n - 1)] = hand;
        gsv.handTextOf(n) = hand;
        // A missing "Av" flag reads as false and does not make the deal invalid.
        gsv._UserData->AvoidArray[static_cast<std::size_t>(n - 1)] = params.getBool(seatKey(n, "Av")).value_or(false);
    }
    for (int n = 1; n <= kSeats; ++n) {
        if (const connection::SeatRecord& seat = gsv.playerOf(n))
            seat->playerDeck =
                std::make_shared<velmora::visual::PlayerDeck>(velmora::visual::SpreadingDirection::NONE, n - 1);
    }
    // Runs once the new decks exist and sets the counts and panel texts of all four seats back to
    // 0 tricks.
    table_._TRICKS->UpdateTricksText(0, 0, 0, 0);
    app.startRound();
    // Tested again because the controllers were dropped above and startRound is what has to bring
    // them back.
    if (app.rounds) app.rounds->checkRound();
}

void ROUNDS::reset_all_icons() {
    for (int panel = 0; panel < kSeats; ++panel) badges::SeatBadge(table_, panel).resetForNewDeal();
}

// [SECTION] Restart vote

void ROUNDS::CheckResetVisible(bool quit) {
    auto restart = table_._SettingsMenu ? table_._SettingsMenu->getChildByName("restart") : nullptr;
    if (!restart) return;
    auto live = [&restart](bool on) {
        restart->setAlpha(on ? 1 : kDimmedAlpha);
        if (auto* button = dynamic_cast<platform::Button*>(restart.get())) button->setEnabled(on);
    };
    // The old tap handler goes first on every pass, so repeated calls never leave two of them and
    // one tap sends one vote.
    restartTap_.disconnect();
    const bool watcher = gsvOf()._LOBBY->IamSpectator;
    if (watcher || VoteReset) {
        live(false);
    } else {
        live(true);
        // With `quit` the item stays lit but has no tap handler.
        if (!quit) restartTap_ = restart->on(platform::events::click, [this](platform::Event&) { SendRestartRound(); });
    }
    // A game that is over has nothing to restart.
    platform::gsv::Client* client = table::Table::app().gameClient();
    const auto room = client ? client->lastJoinedRoom() : std::nullopt;
    // Comes last so that it overrides the state set above: in a finished game the item is dim even
    // for a seat that has not voted.
    if (room && room->variables.getInt("end") == 1) {
        restartTap_.disconnect();
        live(false);
    }
}

void ROUNDS::unbindRestart() {
    restartTap_.disconnect();
}

void ROUNDS::SendRestartRound() {
    // The flag is set before the refresh so that the item dims at once. It holds until the next
    // new round clears it, which allows one vote per round.
    VoteReset = true;
    CheckResetVisible(false);
    platform::gsv::Client* client = table::Table::app().gameClient();
    if (!client || !client->sendExtensionRequest("rst", {}))
        trace("SendRestartRound: no table room to send the restart vote to");
}

}  // namespace online
