// Index:
//   [SECTION] Reading the record
//   [SECTION] Handshake
//   [SECTION] Table-state record
//   [SECTION] Resume
//   [SECTION] Score-sheet lists

#include "connection/UserData.h"

#include <algorithm>

#include "cards/core/CardText.h"
#include "connection/AppLink.h"
#include "connection/PendingParts.h"
#include "connection/Start_gsv.h"
#include "connection/TableParts.h"
#include "online/TableServices.h"
#include "platform/core/Trace.h"
#include "rounds/RoundHost.h"
#include "rounds/Rounds.h"

namespace connection {

namespace {

// Takes the local user through the table's handshake and turns the server's table-state record
// into local state. SendAdminData or SendUserData asks for a seat; the record goes to
// UpdateUserData, which has refusalOf check it before a single field is written. An accepted
// record is copied partly into this object and partly into the shared state of Start_gsv and
// SCORE. CheckAnySavedParams comes last, because it reads that copied state to rebuild a game
// already under way: screen, round controllers and the cards of the current trick.
constexpr std::string_view kTrace = "connection";
using platform::gsv::GsvObject;

// [SECTION] Reading the record

// Absent gives 0; present it must be a whole number (the caller has checked it).
int intOf(const GsvObject& params, std::string_view key) {
    // A number may arrive as an integer or as text, so 7 and "7" both give 7. The integer form is
    // tried first.
    if (auto v = params.getInt(key)) return *v;
    if (auto t = params.getText(key)) return wholeNumber(*t).value_or(0);
    return 0;
}

bool numberOrAbsent(const GsvObject& params, std::string_view key) {
    // A value that is neither an integer nor a text, such as a bool, fails both reads and is
    // refused, so it can't slip through intOf as 0.
    if (!params.has(key) || params.getInt(key)) return true;
    auto t = params.getText(key);
    return t && wholeNumber(*t);
}

std::string textOf(const GsvObject& params, std::string_view key) {
    // A missing key and a value of another type both read as "", so a check on the returned text
    // also catches absence wherever "" is not an accepted value.
    return params.getText(key).value_or("");
}

bool flagOf(const GsvObject& params, std::string_view key) {
    return params.getBool(key).value_or(false);
}

std::string seatKey(int seat, std::string_view suffix) {
    // The seat number comes first: seatKey(2, "FC") is "2FC". The hand keys run the other way
    // round ("krt2") and are put together where they are used.
    return std::to_string(seat) + std::string(suffix);
}

// Another seat's hand as the server shows it: its cards in full, or one "x," per card.
bool hiddenHand(std::string_view text) {
    return online::hiddenHandSize(text).has_value();
}

bool isHand(std::string_view text) {
    // An empty text counts as a hand, so a seat without cards, or a record without that "krt" key,
    // passes.
    return text.empty() || velmora::core::readHand(text).has_value();
}

bool knownPhase(std::string_view phase) {
    return phase == "dashCall" || phase == "bid" || phase == "call" || phase == "PLAYING";
}

// The items of a comma-terminated list text, the empty ones too; a run not closed by "," is no item.
std::vector<std::string> listItems(std::string_view text) {
    // "7,,5," gives "7", "" and "5", while "7,5" gives just "7", because an item is stored when
    // its comma is reached.
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ',') continue;
        items.emplace_back(text.substr(start, i - start));
        start = i + 1;
    }
    return items;
}

}  // namespace

UserData::UserData(Start_gsv& gsv, AppLink& app) : gsv_(gsv), app_(app) {}

void UserData::resetTable() {
    // The values of a table where nothing has started: "no" keeps CheckAnySavedParams from
    // resuming, and "empty" in DashArray is the mark it reads as not answered yet.
    // PlayerCardsArray drops to no elements here, unlike its neighbours, which keep theirs, so it
    // must be sized again before it is indexed.
    bd2 = "no";
    CurrentState = "dashCall";
    DashArray.fill("empty");
    AvoidArray.fill(false);
    GameTimer = 10;
    AllowComputer = 0;
    PlayerCardsArray.clear();
    CardsOnGroundArray.fill("empty");
    TricksWonArray.fill(0);
}

std::string UserData::pictureText() const {
    return app_.playerPicture() + "&" + app_.playerId();
}

// [SECTION] Handshake

void UserData::SendAdminData() {
    GsvObject request;
    // The creator asks for the first seat, whatever player_position holds, and its level, name and
    // picture go under keys with the prefix 1. SendUserData uses "lvl" and "img" without a number.
    request.putText("ch1", "position1");
    request.putText("playerFbID", app_.playerId());
    request.putText("playerFbName", app_.playerName());
    request.putInt("AI", gsv_.allowAI);
    request.putInt("idle", gsv_.computerTimer);
    request.putText("1lvl", std::to_string(app_.playerLevel()));
    request.putText("1nm", app_.playerName());
    request.putText("TN", app_.tableName());
    request.putText("1i", pictureText());
    if (!gsv_.gsv || !gsv_.gsv->sendExtensionRequest("AdminJoin", std::move(request)))
        platform::debugTrace(kTrace, "SendAdminData: no table room to answer");
    // Depends on the local setting alone, so the vote is dimmed even when the request could not be
    // sent.
    if (gsv_.allowAI == 0 && app_.currentLayout() == "table") {
        if (TableParts* table = app_.displayedTable()) table->dimStartVote();
    }
}

void UserData::SendUserData() {
    GsvObject request;
    const std::string& seat = gsv_.player_position;
    for (int n = 1; n <= 4; ++n) {
        // At most one key is written, and its number matches the seat: "position3" is sent as
        // "ch3" = "position3". A player_position outside the four names sends no seat key.
        if (seat == "position" + std::to_string(n)) request.putText("ch" + std::to_string(n), seat);
    }
    request.putText("playerFbID", app_.playerId());
    request.putText("playerFbName", app_.playerName());
    request.putText("lvl", std::to_string(app_.playerLevel()));
    request.putText("img", pictureText());
    if (!gsv_.gsv || !gsv_.gsv->sendExtensionRequest("joinRoom", std::move(request)))
        platform::debugTrace(kTrace, "SendUserData: no table room to answer");
}

// [SECTION] Table-state record

std::optional<std::string> UserData::refusalOf(const GsvObject& params) const {
    // Keys the app does not read ("1ch".."4ch", "Svd", "end", "sa3da", "sa3daC") may carry anything.
    std::vector<std::string> numbers{"ch", "AI", "BW",  "CT",   "FC",   "FS",   "LC",
                                     "TC", "TS", "dor", "idle", "minC", "minS", "trn"};
    // Adds "1B" to "4scr", five keys per seat, and then the twelve "With" keys "1W2" to "4W3"; a
    // seat has no link with itself.
    for (int n = 1; n <= 4; ++n)
        for (std::string_view s : {"B", "S", "FC", "T", "scr"}) numbers.push_back(seatKey(n, s));
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y)
            if (x != y) numbers.push_back(std::to_string(x) + "W" + std::to_string(y));
    // This pass comes before the range checks below and before UpdateUserData, since intOf turns
    // unreadable text into 0 and would hide the error.
    for (const auto& key : numbers)
        if (!numberOrAbsent(params, key)) return "\"" + key + "\" is not a whole number";

    // An absent "ch" reads as 0 and passes as the first chair, whereas an absent "trn" also reads
    // as 0 but is refused below, because seats count from 1.
    const int chair = intOf(params, "ch");
    if (chair < 0 || chair > 3) return "\"ch\" is not a chair 0..3";
    if (!knownPhase(textOf(params, "stat"))) return "\"stat\" names no phase";
    const int turn = intOf(params, "trn");
    if (turn < 1 || turn > 4) return "\"trn\" is not a seat 1..4";
    const std::string started = textOf(params, "bd2");
    if (started != "yes" && started != "no") return "\"bd2\" is neither \"yes\" nor \"no\"";
    for (int n = 1; n <= 4; ++n) {
        const std::string hand = textOf(params, "krt" + std::to_string(n));
        // Chairs count from 0 and hand keys from 1: with "ch" 2 the local hand is "krt3". That one
        // must be readable cards, as the local player has to play from it; the other three may be
        // hidden.
        const bool own = n == chair + 1;
        if (own ? !isHand(hand) : !(isHand(hand) || hiddenHand(hand)))
            return "\"krt" + std::to_string(n) + "\" is not a hand";
        const std::string card = textOf(params, seatKey(n, "CARD"));
        if (card != velmora::core::kEmptyCardText && !velmora::core::readCard(card))
            return "\"" + seatKey(n, "CARD") + "\" is not a card";
    }
    return std::nullopt;
}

bool UserData::UpdateUserData(const GsvObject& params) {
    // A refused record changes nothing but lastRefusal_, so the table keeps its previous state
    // whole instead of mixing two records.
    if (auto refusal = refusalOf(params)) {
        lastRefusal_ = *refusal;
        platform::debugTrace(kTrace, "GetVars dropped: " + *refusal);
        return false;
    }
    lastRefusal_.clear();
    gsv_.myChair = intOf(params, "ch");
    // Gives the list its four elements back after resetTable emptied it; the loop below writes by
    // index.
    PlayerCardsArray.assign(4, "");
    for (int n = 1; n <= 4; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        AvoidArray[i] = flagOf(params, seatKey(n, "Av"));
        CardsOnGroundArray[i] = textOf(params, seatKey(n, "CARD"));
        DashArray[i] = textOf(params, seatKey(n, "D"));
        TricksWonArray[i] = intOf(params, seatKey(n, "T"));
        PlayerCardsArray[i] = textOf(params, "krt" + std::to_string(n));
        // The hand text is kept twice: here for the shared per-seat fields, and in
        // PlayerCardsArray, from which send_cards_to_all_players builds the online hands.
        gsv_.handTextOf(n) = PlayerCardsArray[i];
        gsv_.callOf(n) = textOf(params, seatKey(n, "C"));
        gsv_.bidOf(n) = intOf(params, seatKey(n, "B"));
        gsv_.suitOf(n) = intOf(params, seatKey(n, "S"));
        gsv_.finalCallOf(n) = intOf(params, seatKey(n, "FC"));
        for (int other = 1; other <= 4; ++other)
            if (other != n) gsv_.withOf(n, other) = intOf(params, seatKey(n, "W") + std::to_string(other));
    }
    AllowComputer = intOf(params, "AI");
    gsv_.BidWinner = intOf(params, "BW");
    // The totals first: the ranking the sheet draws reads them.
    gsv_._SCORE->UpdateScoreText(intOf(params, "1scr"), intOf(params, "2scr"), intOf(params, "3scr"),
                                 intOf(params, "4scr"));
    GetScoreSheetArrays(params);
    gsv_.current_trick = intOf(params, "CT");
    gsv_.final_call = intOf(params, "FC");
    gsv_.final_suit = intOf(params, "FS");
    gsv_.last_caller = intOf(params, "LC");
    gsv_.trick_count = intOf(params, "TC");
    gsv_.trick_suit = intOf(params, "TS");
    gsv_.current_round = intOf(params, "dor");
    bd2 = textOf(params, "bd2");
    // Either condition is enough: a game that has started dims the vote even where computer
    // players are allowed.
    if ((AllowComputer == 0 || bd2 == "yes") && app_.currentLayout() == "table") {
        if (TableParts* table = app_.displayedTable()) table->dimStartVote();
    }
    GameTimer = intOf(params, "idle");
    gsv_.computerTimer = GameTimer;
    gsv_.minimumCall = intOf(params, "minC");
    gsv_.minimumSuit = intOf(params, "minS");
    CurrentState = textOf(params, "stat");
    gsv_.current_state = CurrentState;
    gsv_.who_is_turn = intOf(params, "trn");
    // Has to stay behind every assignment above: the resume reads the phase, turn, bids, calls,
    // trump and trick count from the fields just filled.
    CheckAnySavedParams();
    return true;
}

// [SECTION] Resume

void UserData::CheckAnySavedParams() {
    // For a table still waiting to start, the copied fields are all that is needed.
    if (bd2 != "yes") return;
    TableParts* table = app_.displayedTable();
    if (!table) {
        platform::debugTrace(kTrace, "CheckAnySavedParams: the table screen is not displayed");
        return;
    }
    // A second record of the same game starts the round anew: nothing of the first build may stay.
    gsv_.clearDealtCards();
    table->clearTableCardLists();
    // The round controllers are fetched after this call, so the pointer belongs to the round just
    // started and not to an earlier one.
    app_.startRound();
    rounds::Rounds* round = app_.currentRounds();
    rounds::RoundHost* host = table->roundHost();
    if (!round || !host) {
        platform::debugTrace(kTrace, "CheckAnySavedParams: no round to resume");
        return;
    }
    // Started and stopped at once, so the countdown is not left running by this step when the
    // phase below takes over.
    host->countdown().StartTimer();
    host->countdown().stopTimer();

    // who_is_turn is a player number from 1 and myChair a chair from 0, hence the + 1 before they
    // are compared.
    const int mySeat = gsv_.myChair + 1;
    const bool myTurn = gsv_.who_is_turn == mySeat;
    const auto myIndex = static_cast<std::size_t>(gsv_.myChair);
    if (CurrentState == "dashCall") {
        round->dash = std::make_unique<rounds::DashRound>(round->players, round->index, *host, *round);
        // Who has not answered yet is asked; who declined has answered.
        if (DashArray[myIndex] == "empty") round->dash->play();
    } else if (CurrentState == "bid") {
        // The bid round is made even when another seat is to move; only the prompt for the local
        // player depends on the turn.
        round->bidRound = std::make_unique<rounds::BidRound>(round->players, round->index, round->noneDashed, *host);
        table->showBidBadges();
        host->badges().update_pass_icon();
        host->badges().GetDashIcons();
        host->panels().check_player2();
        if (myTurn) {
            // When the turn is with the seat that already holds the winning bid, the auction has
            // nothing more to ask of it and its final call comes next.
            if (gsv_.BidWinner == mySeat)
                round->bidRound->start_call_phase();
            else
                round->bidRound->play();
        }
    } else if (CurrentState == "call") {
        round->bidRound = std::make_unique<rounds::BidRound>(round->players, round->index, round->noneDashed, *host);
        table->showCallBadges();
        host->badges().GetDashIcons();
        // No trick has been played in this phase, so zeros are shown and not TricksWonArray.
        table->showTricksWon({0, 0, 0, 0});
        host->panels().check_player2();
        if (myTurn) round->bidRound->play_call();
    } else if (CurrentState == "PLAYING") {
        table->showCallBadges();
        host->badges().GetDashIcons();
        table->showTricksWon(TricksWonArray);
        host->panels().check_player2();
        // The round is set up first, then the cards on the table are put back, and the local hand
        // is made playable last, and only on the local player's turn.
        round->startOrvantaRound(gsv_.myChair, gsv_.final_suit, gsv_.finalCallOf(mySeat), 10);
        CheckCardsOnGround(CardsOnGroundArray[0], CardsOnGroundArray[1], CardsOnGroundArray[2], CardsOnGroundArray[3]);
        if (myTurn) round->activateCards();
    }
}

void UserData::CheckCardsOnGround(const std::string& card1, const std::string& card2, const std::string& card3,
                                  const std::string& card4) {
    TableParts* table = app_.displayedTable();
    const std::array<const std::string*, 4> texts{&card1, &card2, &card3, &card4};
    // Indexed by chair, with null for a seat that has not played; a text that is no card leaves
    // its slot null.
    gsv_.array_trick_cards.assign(4, nullptr);
    for (std::size_t chair = 0; chair < 4; ++chair) {
        auto card = velmora::core::readCard(*texts[chair]);
        if (card) gsv_.array_trick_cards[chair] = std::make_shared<velmora::visual::VisualCard>(*card);
    }
    // Play order from the trick's leader: auto-play reads the first slot as the card led.
    const int leader = (((gsv_.who_is_turn - 1 - gsv_.trick_count) % 4) + 4) % 4;
    std::vector<CardView>* trick = table ? table->trickCards() : nullptr;
    if (trick) trick->clear();
    for (int step = 0; step < 4; ++step) {
        const auto chair = static_cast<std::size_t>((leader + step) % 4);
        const CardView& view = gsv_.array_trick_cards[chair];
        if (!view) continue;
        // The trick view and the play-order list share the view held in array_trick_cards, so one
        // card on the table is one object in all three.
        gsv_.tableDeck->addCard(view, static_cast<int>(chair));
        if (trick) trick->push_back(view);
    }
}

// [SECTION] Score-sheet lists

void UserData::GetScoreSheetArrays(const GsvObject& params) {
    // The text "empty" stands for a sheet without rounds: the lists stay as they are and the sheet
    // is not drawn again. A missing "OUarr" is a different case and goes on to the loop, which
    // handles each list separately.
    if (textOf(params, "OUarr") == "empty") return;
    SCORE& score = *gsv_._SCORE;
    const std::array<std::pair<std::string_view, std::vector<std::string>*>, 15> lists{{
        {"OUarr", &score.OverUnderArray},
        {"CLRarr", &score.ColorArray},
        {"1Carr", &score.P1ArrayCalls},
        {"2Carr", &score.P2ArrayCalls},
        {"3Carr", &score.P3ArrayCalls},
        {"4Carr", &score.P4ArrayCalls},
        {"1Sarr", &score.P1ArrayScore},
        {"2Sarr", &score.P2ArrayScore},
        {"3Sarr", &score.P3ArrayScore},
        {"4Sarr", &score.P4ArrayScore},
        {"1Tarr", &score.P1ArrayTricks},
        {"2Tarr", &score.P2ArrayTricks},
        {"3Tarr", &score.P3ArrayTricks},
        {"4Tarr", &score.P4ArrayTricks},
        {"BIDarr", &score.BidwinnerArray},
    }};
    // One item position is one round across all the lists, so they are replaced together and the
    // sheet is drawn once, after the last of them.
    for (const auto& [key, list] : lists) {
        auto text = params.getText(key);
        if (!text) {
            platform::debugTrace(kTrace, "score lists: \"" + std::string(key) + "\" missing; kept as it was");
            continue;
        }
        // Kept as received, whatever they hold: an item left out would move every later round up a row.
        *list = listItems(*text);
    }
    score.ShowScoreSheet();
}

}  // namespace connection
