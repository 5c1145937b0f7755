/*
 * Flattens a game state, its dispatcher's wait flag and the identity of two of its objects into
 * one sorted map of strings, so that two states compare with a single map comparison and a
 * mismatch names its field. snapshot() only reads, while dirty() writes through its references.
 * The two must stay in step: a field that only dirty() sets is never compared, and one that only
 * snapshot() reads may hold its reset value already, which hides a missing reset. The deck and
 * first player to compare with come from the caller, who has to keep them from before the step
 * under test.
 */
#pragma once
// Every field of the shared game state as text, by name, and a way to set every one of them to a value that no
// reset writes, so that a reset test sees both what a reset sets and what it must leave alone.

#include <map>
#include <memory>
#include <string>

#include "cards/visual/VisualCard.h"
#include "connection/ARRANGE.h"
#include "connection/Start_gsv.h"

namespace connection_test {

using Snapshot = std::map<std::string, std::string>;

// A string literal passed to text() would land here, because pointer to bool is a built-in
// conversion and beats the one to std::string. Pass real strings.
inline std::string text(bool v) {
    return v ? "true" : "false";
}
inline std::string text(int v) {
    return std::to_string(v);
}
// The quotes keep an empty string visible and set the string "2" apart from the number 2.
inline std::string text(const std::string& v) {
    return "\"" + v + "\"";
}

// _UserData and _SCORE are dereferenced without a check, so both must exist before the call.
inline Snapshot snapshot(const connection::Start_gsv& g, const connection::ARRANGE& dispatcher,
                         const std::shared_ptr<velmora::visual::TableDeck>& originalTrick,
                         const connection::SeatRecord& originalPlayer1) {
    Snapshot s;
// The # operator turns the argument into the key exactly as written, so KEEP(_SCORE->P1Score)
// fills the key "_SCORE->P1Score".
#define KEEP(field) s[#field] = text(g.field)
// Records the length alone: a list whose entries change but not their number gives the same text.
// The cast is needed because a size_t converts equally well to bool and int, which would make the
// call to text() ambiguous.
#define KEEP_SIZE(field) s[#field ".size"] = text(static_cast<int>(g.field.size()))
    KEEP(myChair);
    KEEP(IsOffline);
    KEEP(room_creator);
    KEEP(player_position);
    KEEP(username);
    KEEP(computerTimer);
    KEEP(allowAI);
    KEEP(autoJoin);
    KEEP(connectionLost);
    KEEP(string_array_cards_player_1);
    KEEP(string_array_cards_player_2);
    KEEP(string_array_cards_player_3);
    KEEP(string_array_cards_player_4);
    KEEP_SIZE(array_kroot_player_1);
    KEEP_SIZE(array_kroot_player_2);
    KEEP_SIZE(array_kroot_player_3);
    KEEP_SIZE(array_kroot_player_4);
    KEEP_SIZE(array_trick_cards);
    KEEP(current_state);
    KEEP(current_round);
    KEEP(first_caller);
    KEEP(who_is_turn);
    KEEP(trick_count);
    KEEP(trick_suit);
    KEEP(trick_winner);
    KEEP(current_trick);
    KEEP(trick_winner_new);
    KEEP(trick_ended);
    KEEP(dash_phase_finished);
    KEEP(onlineBidLoopCounter);
    KEEP(player1Dash);
    KEEP(player2Dash);
    KEEP(player3Dash);
    KEEP(player4Dash);
    KEEP(player1Call);
    KEEP(player2Call);
    KEEP(player3Call);
    KEEP(player4Call);
    KEEP(player1_bid);
    KEEP(player2_bid);
    KEEP(player3_bid);
    KEEP(player4_bid);
    KEEP(player1_suit);
    KEEP(player2_suit);
    KEEP(player3_suit);
    KEEP(player4_suit);
    KEEP(minimumCall);
    KEEP(minimumSuit);
    KEEP(BidWinner);
    KEEP(final_call);
    KEEP(final_suit);
    KEEP(player1_final_call);
    KEEP(player2_final_call);
    KEEP(player3_final_call);
    KEEP(player4_final_call);
    KEEP(last_caller);
    KEEP(total_call_tricks);
    KEEP(player1_with_player2);
    KEEP(player1_with_player3);
    KEEP(player1_with_player4);
    KEEP(player2_with_player1);
    KEEP(player2_with_player3);
    KEEP(player2_with_player4);
    KEEP(player3_with_player1);
    KEEP(player3_with_player2);
    KEEP(player3_with_player4);
    KEEP(player4_with_player1);
    KEEP(player4_with_player2);
    KEEP(player4_with_player3);
    KEEP(P1tarteb);
    KEEP(P2tarteb);
    KEEP(P3tarteb);
    KEEP(P4tarteb);
    KEEP(_UserData->CurrentState);
    // The key is built at run time because KEEP would put the letter i into it, and all four
    // entries would then overwrite one key.
    for (int i = 0; i < 4; ++i) s["_UserData->DashArray[" + std::to_string(i) + "]"] = text(g._UserData->DashArray[i]);
    KEEP(_SCORE->P1Score);
    KEEP(_SCORE->P2Score);
    KEEP(_SCORE->P3Score);
    KEEP(_SCORE->P4Score);
    KEEP_SIZE(_SCORE->P1ArrayCalls);
    KEEP_SIZE(_SCORE->P2ArrayCalls);
    KEEP_SIZE(_SCORE->P3ArrayCalls);
    KEEP_SIZE(_SCORE->P4ArrayCalls);
    KEEP_SIZE(_SCORE->P1ArrayScore);
    KEEP_SIZE(_SCORE->P2ArrayScore);
    KEEP_SIZE(_SCORE->P3ArrayScore);
    KEEP_SIZE(_SCORE->P4ArrayScore);
    KEEP_SIZE(_SCORE->P1ArrayTricks);
    KEEP_SIZE(_SCORE->P2ArrayTricks);
    KEEP_SIZE(_SCORE->P3ArrayTricks);
    KEEP_SIZE(_SCORE->P4ArrayTricks);
    KEEP_SIZE(_SCORE->OverUnderArray);
    KEEP_SIZE(_SCORE->ColorArray);
    KEEP_SIZE(_SCORE->BidwinnerArray);
    for (int i = 0; i < 4; ++i) {
        s["temp_array_cards_player[" + std::to_string(i) + "].size"] =
            text(static_cast<int>(g.temp_array_cards_player[static_cast<std::size_t>(i)].size()));
    }
#undef KEEP
#undef KEEP_SIZE
    // The size is tested before players[0] is read, so an empty list gives "other" rather than an
    // access out of bounds.
    s["players"] =
        g.player1 == originalPlayer1 && g.players.size() == 4 && g.players[0] == g.player1 ? "same" : "other";
    // Compares the pointers, so a deck emptied or refilled in place still counts as "same"; only
    // another deck object gives "other".
    s["tableDeck"] = g.tableDeck == originalTrick ? "same" : "other";
    s["ARRANGE.WaitingRoundFinish"] = text(dispatcher.WaitingRoundFinish);
    return s;
}

// Sets every field to a value that neither its start nor any reset gives it.
inline void dirty(connection::Start_gsv& g, connection::ARRANGE& dispatcher) {
    g.makePlayers();
    g.myChair = 2;
    g.IsOffline = false;
    g.room_creator = true;
    g.player_position = "position3";
    g.username = "sam";
    g.computerTimer = 20;
    g.allowAI = 1;
    g.autoJoin = true;
    g.connectionLost = true;
    // Seats count from 1 but the second number of a card from 0: seat 1 gets "3$0," and seat 4
    // gets "3$3,", so the four hands differ.
    for (int n = 1; n <= 4; ++n) {
        g.handTextOf(n) = "3$" + std::to_string(n - 1) + ",";
        g.krootOf(n) = {std::make_shared<velmora::visual::VisualCard>(velmora::core::Card{3, n - 1})};
        g.dashOf(n) = "true";
        g.callOf(n) = "pass";
        g.bidOf(n) = 7;
        g.suitOf(n) = 2;
        g.finalCallOf(n) = 3;
        g.tartebOf(n) = 6;
        for (int other = 1; other <= 4; ++other) {
            // A seat has no pairing field with itself, which leaves three for each seat and twelve
            // in all.
            if (other != n) g.withOf(n, other) = 2;
        }
    }
    // Null cards are enough here, since the snapshot reads only the length, 4.
    g.array_trick_cards.assign(4, nullptr);
    g.current_state = "PLAYING";
    g.current_round = 9;
    g.first_caller = 4;
    g.who_is_turn = 3;
    g.trick_count = 2;
    g.trick_suit = 3;
    g.trick_winner = 2;
    g.current_trick = 6;
    g.trick_winner_new = 4;
    g.trick_ended = true;
    g.dash_phase_finished = true;
    g.onlineBidLoopCounter = 3;
    g.minimumCall = 8;
    g.minimumSuit = 3;
    g.BidWinner = 2;
    g.final_call = 9;
    g.final_suit = 4;
    g.last_caller = 4;
    g.total_call_tricks = 11;
    g._UserData->CurrentState = "bid";
    g._UserData->DashArray.fill("false");
    g._SCORE->P1Score = g._SCORE->P2Score = g._SCORE->P3Score = g._SCORE->P4Score = 50;
    // The list holds pointers so that the assignment reaches the score's own lists and not copies.
    // Each ends up with three entries, which the snapshot shows as "3".
    for (auto* list :
         {&g._SCORE->P1ArrayCalls, &g._SCORE->P2ArrayCalls, &g._SCORE->P3ArrayCalls, &g._SCORE->P4ArrayCalls,
          &g._SCORE->P1ArrayScore, &g._SCORE->P2ArrayScore, &g._SCORE->P3ArrayScore, &g._SCORE->P4ArrayScore,
          &g._SCORE->P1ArrayTricks, &g._SCORE->P2ArrayTricks, &g._SCORE->P3ArrayTricks, &g._SCORE->P4ArrayTricks,
          &g._SCORE->OverUnderArray, &g._SCORE->ColorArray, &g._SCORE->BidwinnerArray}) {
        *list = {"1", "2", "3"};
    }
    for (auto& dealt : g.temp_array_cards_player) dealt.assign(13, "2$0");
    dispatcher.WaitingRoundFinish = true;
}

}  // namespace connection_test
