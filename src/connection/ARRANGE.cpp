#include "connection/ARRANGE.h"

#include <algorithm>

#include "connection/AppLink.h"
#include "connection/Seats.h"
#include "connection/Start_gsv.h"
#include "connection/TableParts.h"
#include "online/TableServices.h"
#include "platform/core/Trace.h"
#include "platform/display/MovieClip.h"
#include "rounds/Rounds.h"

namespace connection {

namespace {

constexpr std::string_view kTrace = "connection";

bool isInside(const platform::DisplayObject& object, const platform::Container& ancestor) {
    for (const platform::Container* up = object.parent(); up; up = up->parent())
        if (up == &ancestor) return true;
    return false;
}

}  // namespace

ARRANGE::ARRANGE(Start_gsv& gsv, TableParts& table) : gsv_(gsv), table_(table) {}

void ARRANGE::arrange() {
    for (const auto& player : gsv_.players) {
        if (player) player->arrangeDeck();
    }
    const bool watching = gsv_._LOBBY->IamSpectator;
    for (const auto& player : gsv_.players) {
        if (!player) continue;
        if (watching) {
            player->unFlipPlayerCards();
        } else if (player->playerDeck) {
            // The stand-ins of a hidden hand have no face to show.
            for (const auto& card : player->playerDeck->cards)
                if (card && !online::isHiddenCard(*card)) card->setIsDown(false);
        }
    }
}

platform::MovieClip* ARRANGE::turnLight(int panel) {
    platform::Container* seat = table_.seatPanel(panel);
    Light& light = lights_[static_cast<std::size_t>(panel)];
    // The light is looked up by name once per panel; a panel that is made anew, or a light taken out of it, is
    // looked up again.
    if (auto led = light.led.lock(); led && seat && light.seat == seat && isInside(*led, *seat)) return led.get();
    light = {};
    auto* led = seat ? dynamic_cast<platform::MovieClip*>(seat->find("led")) : nullptr;
    if (!led) {
        platform::debugTrace(kTrace, "check_player2: panel " + std::to_string(panel) + " has no light");
        return nullptr;
    }
    light.seat = seat;
    light.show = led->frameOfLabel("show").value_or(0);
    if (auto owned = led->weak_from_this().lock()) light.led = std::static_pointer_cast<platform::MovieClip>(owned);
    return led;
}

void ARRANGE::check_player2() {
    const int turn = gsv_.who_is_turn;
    const int litPanel = turn >= 1 && turn <= 4 && seesTable(gsv_.myChair) ? panelForChair(turn - 1, gsv_.myChair) : -1;
    for (int panel = 0; panel < 4; ++panel) {
        auto* led = turnLight(panel);
        if (!led) continue;
        const int show = lights_[static_cast<std::size_t>(panel)].show;
        if (show == 0) {
            // No frame to light or rest at: the clip says so in its trace.
            if (panel == litPanel) {
                led->gotoAndPlay("show");
            } else {
                led->gotoAndStop("show");
            }
            continue;
        }
        if (panel == litPanel) {
            led->gotoAndPlay(show);
            continue;
        }
        // A light already stopped at rest is left as it is.
        if (!led->isPlaying() && led->currentFrame() == show) continue;
        led->gotoAndStop(show);
    }
}

// [SECTION] Intake and dispatch

void ARRANGE::onExtensionResponse(const platform::gsv::ExtensionResponse& response) {
    if (table_.leaving() || !gsv_._LOBBY->fromThisTable(response)) {
        platform::debugTrace(kTrace, "\"" + response.command + "\" is not this table's; dropped");
        return;
    }
    gsv_._LOBBY->ServerObjectArray.push_back(response.params);
    gsv_._LOBBY->ServerCMDArray.push_back(response.command);
}

void ARRANGE::PrintParams(const platform::gsv::GsvObject& params) const {
    std::vector<std::string> keys = params.keys();
    std::sort(keys.begin(), keys.end());
    std::string listing;
    for (const auto& key : keys) {
        const auto type = params.typeOf(key);
        listing += key + ":" + std::string(type ? platform::gsv::typeName(*type) : "?") + " ";
    }
    platform::debugTrace(kTrace, listing);
}

void ARRANGE::MakeParams(const platform::gsv::GsvObject& params, const std::string& command) {
    const bool dashPhase = gsv_._UserData->CurrentState == "dashCall";
    rounds::Rounds* round = gsv_.app().currentRounds();
    auto noRound = [&] { platform::debugTrace(kTrace, "\"" + command + "\" finds no round; dropped"); };
    if (command == "RoomCreated") {
        gsv_._UserData->SendAdminData();
    } else if (command == "UserJoined") {
        gsv_._UserData->SendUserData();
    } else if (command == "GetVars") {
        PrintParams(params);
        gsv_._UserData->UpdateUserData(params);
    } else if (command == "StartGame") {
        startGame();
    } else if (command == "Dash") {
        PrintParams(params);
        if (round)
            round->DashReceivedOnline(params);
        else
            noRound();
    } else if (command == "Bid" || command == "Call" || command == "Card") {
        PrintParams(params);
        // The final "Dash" reply moves the phase on; anything of the auction before it is stale.
        if (dashPhase) return;
        if (command == "Bid") {
            const auto isBid = params.getBool("IsBid");
            if (!isBid) {
                platform::debugTrace(kTrace, "\"Bid\" without Bool IsBid; dropped");
                return;
            }
            if (*isBid)
                table_.bidReply(params);
            else
                table_.passReply(params);
            if (round)
                round->check_bid_turn(params);
            else
                noRound();
        } else if (command == "Call") {
            table_.callReply(params);
        } else {
            table_.GetPlayedCard(params);
        }
        check_player2();
    } else if (command == "FT") {
        voteReply(params);
    } else if (command == "ResetGame") {
        PrintParams(params);
        table_.get_start_new_round(params);
    } else if (command == "get_update_panels") {
        table_.update_player_panel(params);
    } else if (command == "Get_Load_Game") {
        gsv_._SaveGame->FillLoadedData();
    } else if (command == "GetSmile") {
        table_.smileReply(params);
    } else if (command == "Test2") {
        PrintParams(params);
    }
}

void ARRANGE::startGame() {
    gsv_._UserData->bd2 = "yes";
    // A game started twice (or after a record of it) must not deal its cards a second time.
    gsv_.clearDealtCards();
    table_.clearTableCardLists();
    AppLink& app = gsv_.app();
    app.startRound();
    if (rounds::Rounds* round = app.currentRounds()) round->checkRound();
}

void ARRANGE::voteReply(const platform::gsv::GsvObject& params) {
    const auto on = params.getBool("on");
    if (!on) {
        platform::debugTrace(kTrace, "\"FT\" without Bool on; dropped");
        return;
    }
    if (*on) {
        const auto chair = params.getInt("ch");
        if (!chair || *chair < 0 || *chair > 3) {
            platform::debugTrace(kTrace, "\"FT\" without a chair 0..3; dropped");
            return;
        }
        table_.GlowPanel(*chair);
        return;
    }
    table_.TurnOffGlow();
    // A vote that ends in the game's start arrives before the table record and "StartGame" that say so: the
    // reply's own "yes" keeps the vote closed, whatever the record still says.
    const bool starting = params.getText("bd2").value_or("") == "yes";
    if (starting) {
        table_.dimStartVote();
        table_.glowAutoPlayWhenOn();
    }
    table_.clearRestartVote();
    if (!starting && gsv_._UserData->bd2 == "no" && gsv_._UserData->AllowComputer == 1) table_.enableStartVote();
}

}  // namespace connection
