#pragma once
// The offline table opened through the app on the virtual clock, as the engine's tests start from it: the table
// screen on display, the engine started, the first round dealt (the app's dealer is seeded, so every run deals
// the same hands) and the Dash question up. Helpers give the seats hands of a test's choosing and open trick play
// with the calls a test fixes.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "cards/core/CardText.h"
#include "connection/Start_gsv.h"
#include "offline/StartGame.h"
#include "offline/StrategyCards.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "rounds/Rounds.h"
#include "shell/ShellApp.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace offline_test {

class OfflineTableTest : public testing::Test {
public:
    void SetUp() override {
        screen = t.openTable(shelltest::ShellApp::Game::Offline);
        app = t.app.get();
        ASSERT_NE(screen, nullptr);
        // The table starts its engine on the next turn of the loop: the deal and the Dash question.
        t.harness.advance(0);
        ASSERT_TRUE(engine().started());
        ASSERT_NE(app->rounds, nullptr);
        ASSERT_EQ(gsv().current_state, "dashCall");
    }

    offline::StartGame& engine() { return *screen->_OFFLINEGame; }
    connection::Start_gsv& gsv() { return *app->gsv_class; }
    double now() { return t.harness.loop().now(); }
    bool bidPanelShown() const { return screen->panel_bid_mc->visible(); }
    bool dashPanelShown() const { return screen->panel_dash_call_mc->visible(); }

    platform::TextField* tricksText(int seat) {
        return dynamic_cast<platform::TextField*>(screen->seatPanel(seat - 1)->find("panel_score.tricks"));
    }

    // The seats' hands (in the notation of StrategyCards.h, seat 1 first) dealt in place of the seeded deal, as the
    // engine builds a deal: new seats, the hand texts read into the hands, and the round started again at the
    // Dash question, a second later once the local hand is laid out.
    void dealHands(const std::array<const char*, 4>& hands) {
        connection::Start_gsv& g = gsv();
        screen->handStrip().removeChildren();
        app->rounds.reset();
        g.ResetForNewRound();
        g.makePlayers();
        for (int seat = 1; seat <= 4; ++seat)
            g.handTextOf(seat) =
                velmora::core::handText(strategy_test::hand(hands[static_cast<std::size_t>(seat - 1)]));
        engine().send_cards_to_all_players();
        // The local hand slides into its row.
        t.harness.advance(1);
    }

    // Trick play as the calls leave it: the bid winner to lead under `trump`, the four final calls fixed, and the
    // round's hand controller made. Nothing moves until the test asks the engine for its step.
    void openPlay(int bidWinner, int trump, const std::array<int, 4>& calls) {
        connection::Start_gsv& g = gsv();
        for (int seat = 1; seat <= 4; ++seat) {
            g.dashOf(seat) = "false";
            g.finalCallOf(seat) = calls[static_cast<std::size_t>(seat - 1)];
        }
        g.BidWinner = bidWinner;
        g.final_call = calls[static_cast<std::size_t>(bidWinner - 1)];
        g.final_suit = trump;
        g.current_state = "PLAYING";
        g._UserData->CurrentState = "PLAYING";
        g.who_is_turn = bidWinner;
        engine().tempChair = bidWinner - 1;
        app->rounds->startOrvantaRound(0, trump, calls[0], offline::StartGame::kPlayCountLimit);
    }

    // A seat panel's badge as its shown parts: "hidden", or e.g. "mark=hearts #5" for a bid of 5 Hearts, "#pass
    // word=pass" with the mark, "#zero" for a call of 0.
    std::string badgeOf(int panel) {
        platform::Container* seat = screen->seatPanel(panel);
        if (!seat->find("comboIcon")->visible()) return "hidden";
        std::string look;
        auto add = [&look](const std::string& part) { look += (look.empty() ? "" : " ") + part; };
        auto* mark = dynamic_cast<platform::MovieClip*>(seat->find("comboIcon.icon.typeIcon"));
        auto* number = dynamic_cast<platform::MovieClip*>(seat->find("comboIcon.icon.indexText"));
        auto* word = dynamic_cast<platform::MovieClip*>(seat->find("comboIcon.icon.comboText"));
        if (mark->visible()) add("mark=" + mark->currentLabel());
        if (number->visible()) {
            const int frame = number->currentFrame();
            add("#" + (frame == 14 ? std::string("zero") : frame == 16 ? std::string("pass") : std::to_string(frame)));
        }
        if (word->visible()) add("word=" + word->currentLabel());
        if (seat->find("comboIcon.icon.withRing")->visible()) add("ring");
        return look;
    }

    // Taps a card of the local hand where the stage's hit test reaches it: the cards overlap, each over its left
    // neighbour, so the tap goes to the part of it that shows.
    void tapCard(const rounds::CardView& card) {
        platform::Stage& stage = t.harness.stage();
        const platform::Rect box = card->getBounds(&stage);
        for (double f = 0.05; f < 1; f += 0.05) {
            const double x = box.x + box.width * f;
            const double y = box.y + box.height / 2;
            for (platform::DisplayObject* o = stage.objectUnder(x, y); o; o = o->parent()) {
                if (o == card.get()) {
                    t.harness.tapAt(x, y);
                    return;
                }
            }
        }
        ADD_FAILURE() << "no part of " << card->toString() << " takes a tap";
    }

    // Plays a card of the local hand as the player does: one tap raises it, a second plays it.
    void playLocal(const char* card) {
        const velmora::core::Card wanted = strategy_test::card(card);
        for (const auto& view : gsv().player1->playerDeck->cards) {
            if (view->card() != wanted) continue;
            tapCard(view);
            tapCard(view);
            return;
        }
        ADD_FAILURE() << "the local hand holds no " << card;
    }

    // The card view of `card` in a seat's current hand; null, with a failure, when it holds none.
    rounds::CardView viewOf(int seat, const char* card) {
        const velmora::core::Card wanted = strategy_test::card(card);
        for (const auto& view : gsv().playerOf(seat)->playerDeck->cards)
            if (view->card() == wanted) return view;
        ADD_FAILURE() << "seat " << seat << " holds no " << card;
        return nullptr;
    }

    // The current hand of a seat, in hand order.
    std::vector<velmora::core::Card> handNow(int seat) {
        std::vector<velmora::core::Card> cards;
        for (const auto& view : gsv().playerOf(seat)->playerDeck->cards) cards.push_back(view->card());
        return cards;
    }

    shelltest::ShellApp t;
    shell::orvanta_web9* app = nullptr;
    table::Table* screen = nullptr;
};

}  // namespace offline_test
