#pragma once
// An online table on display for the turn clock's and the seat panels' tests: the table room joined on a recording
// game-server client, the local player in a chair, a fixed deal in the table-state record, and the round's
// controllers built by the app object as the dispatcher builds them. Requests are read back as the client sent them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "cards/core/CardText.h"
#include "connection/Start_gsv.h"
#include "online/Computer.h"
#include "platform/gsv/GsvEvents.h"
#include "platform/gsv/RecordingGsvClient.h"
#include "rounds/Rounds.h"
#include "table/Table.h"
#include "table/TableOnScreen.h"

namespace onlinetest {

namespace gsv = platform::gsv;
using Card = velmora::core::Card;

// Four hands of 13 from a deck shuffled by `seed`, dealt one card each in turn, as hand texts.
inline std::vector<std::string> dealTexts(unsigned seed) {
    std::vector<Card> deck;
    for (int suit = 0; suit < 4; ++suit)
        for (int value = 2; value <= 14; ++value) deck.push_back(Card{value, suit});
    std::mt19937 random(seed);
    std::shuffle(deck.begin(), deck.end(), random);
    std::vector<std::string> hands(4);
    for (std::size_t i = 0; i < deck.size(); ++i) hands[i % 4] += velmora::core::cardText(deck[i]) + ",";
    return hands;
}

inline std::string handText(const std::vector<Card>& cards) {
    std::string text;
    for (const auto& c : cards) text += velmora::core::cardText(c) + ",";
    return text;
}

// `local` (13 cards) for chair `chair`, the rest of the deck dealt in turn to the other three.
inline std::vector<std::string> dealWith(int chair, const std::vector<Card>& local) {
    std::vector<std::vector<Card>> hands(4);
    hands[static_cast<std::size_t>(chair)] = local;
    std::size_t next = 0;
    for (int suit = 0; suit < 4; ++suit)
        for (int value = 2; value <= 14; ++value) {
            const Card card{value, suit};
            if (std::find(local.begin(), local.end(), card) != local.end()) continue;
            while (next == static_cast<std::size_t>(chair) || hands[next].size() >= 13) next = (next + 1) % 4;
            hands[next].push_back(card);
            next = (next + 1) % 4;
        }
    std::vector<std::string> texts;
    for (const auto& hand : hands) texts.push_back(handText(hand));
    return texts;
}

// A hand that bids: eight Spades from the Ace down, the Ace and King of Hearts, the Ace, King and Queen of Clubs.
inline std::vector<Card> strongHand() {
    std::vector<Card> hand;
    for (int value = 14; value >= 7; --value) hand.push_back(Card{value, 3});
    hand.push_back(Card{14, 2});
    hand.push_back(Card{13, 2});
    for (int value = 14; value >= 12; --value) hand.push_back(Card{value, 0});
    return hand;
}

class CountdownTable {
public:
    explicit CountdownTable(int chair = 2, int width = 1920, int height = 1080) : on(width, height), chair_(chair) {}

    table::Table& open(gsv::GsvObject roomVariables = {}, std::vector<std::string> deal = dealTexts(5)) {
        table::Table& t = on.openOnline(std::move(roomVariables), chair_);
        connection::Start_gsv& g = gsv();
        g.IsOffline = false;
        g._UserData->GameTimer = 10;
        g._UserData->bd2 = "yes";
        g._UserData->PlayerCardsArray = std::move(deal);
        return t;
    }

    // A round controller made by the app in `phase`, as the dispatcher makes one at every round start.
    rounds::Rounds& startRound(const std::string& phase) {
        connection::Start_gsv& g = gsv();
        g.current_state = phase;
        g._UserData->CurrentState = phase;
        // Each round builds the hands of the deal anew.
        on.app().rounds.reset();
        g.clearDealtCards();
        for (int n = 1; n <= 4; ++n)
            g.handTextOf(n) = g._UserData->PlayerCardsArray.at(static_cast<std::size_t>(n - 1));
        on.app().startRound();
        return *on.app().rounds;
    }
    rounds::Rounds& round() { return *on.app().rounds; }

    // The local seat's turns of each phase, as the phase controllers open them.
    void openDash() {
        startRound("dashCall");
        round().checkRound();
    }
    void openBid(int minimumCall = 4, int minimumSuit = 0) {
        connection::Start_gsv& g = gsv();
        startRound("bid");
        g.who_is_turn = g.myChair + 1;
        g.BidWinner = 5;
        g.minimumCall = minimumCall;
        g.minimumSuit = minimumSuit;
        round().bidRound = std::make_unique<rounds::BidRound>(round().players, round().index, 0, *screen());
        round().bidRound->play();
    }
    // The bid winner's final bid, in `phase` ("bid" as the auction's last reply leaves it, or "call").
    void openFinalBid(const std::string& phase, int minimumCall = 5, int minimumSuit = 2) {
        connection::Start_gsv& g = gsv();
        startRound(phase);
        g.who_is_turn = g.myChair + 1;
        g.BidWinner = g.myChair + 1;
        g.minimumCall = minimumCall;
        g.minimumSuit = minimumSuit;
        round().bidRound = std::make_unique<rounds::BidRound>(round().players, round().index, 0, *screen());
        round().bidRound->start_call_phase();
    }
    // Another seat won with 5 Hearts; the local seat calls, as the last caller or not.
    void openCall(bool lastCaller, std::array<int, 4> finalCalls = {-1, -1, -1, -1}) {
        connection::Start_gsv& g = gsv();
        startRound("call");
        g.who_is_turn = g.myChair + 1;
        g.BidWinner = (g.myChair + 1) % 4 + 1;
        g.minimumCall = 5;
        g.minimumSuit = 2;
        g.final_call = 5;
        g.final_suit = 2;
        g.last_caller = lastCaller ? g.myChair + 1 : g.BidWinner;
        g.player1_final_call = finalCalls[0];
        g.player2_final_call = finalCalls[1];
        g.player3_final_call = finalCalls[2];
        g.player4_final_call = finalCalls[3];
        round().bidRound = std::make_unique<rounds::BidRound>(round().players, round().index, 0, *screen());
        round().bidRound->play_call();
    }
    // The local seat's card turn: leading, or following `led` (one card of another seat on the table).
    void openCard(std::optional<Card> led = std::nullopt, int trump = 2) {
        connection::Start_gsv& g = gsv();
        startRound("PLAYING");
        g.who_is_turn = g.myChair + 1;
        g.final_suit = trump;
        g.trick_count = led ? 1 : 0;
        screen()->_TRICKS->tempCardsTableArray.clear();
        if (led) {
            g.trick_suit = led->suit;
            screen()->_TRICKS->tempCardsTableArray.push_back(std::make_shared<velmora::visual::VisualCard>(*led));
        }
        round().startOrvantaRound(g.myChair, trump, 0, 0);
        round().activateCards();
    }

    table::Table* screen() { return on.screen; }
    online::Computer& computer() { return *on.screen->_Computer; }
    connection::Start_gsv& gsv() { return on.gsv(); }
    void advance(double seconds) { on.t.harness.advance(seconds); }
    platform::MovieClip* clock() {
        return dynamic_cast<platform::MovieClip*>(on.screen->panel0->find("player_image.timer_human"));
    }
    // The extension requests to the table, oldest first (the keep-alive left out).
    std::vector<gsv::ExtensionRequest> requests() {
        std::vector<gsv::ExtensionRequest> out;
        for (auto& r : on.gsvClient->sent<gsv::ExtensionRequest>())
            if (r.command != "t") out.push_back(r);
        return out;
    }
    std::vector<Card> localHand() {
        std::vector<Card> cards;
        for (const auto& view : gsv().players.at(static_cast<std::size_t>(gsv().myChair))->playerDeck->cards)
            cards.push_back(view->card());
        return cards;
    }
    std::vector<Card> dealtLocalHand() {
        std::vector<Card> cards;
        for (const auto& view : gsv().krootOf(gsv().myChair + 1)) cards.push_back(view->card());
        return cards;
    }

    tabletest::TableOnScreen on;

private:
    int chair_;
};

}  // namespace onlinetest
