/*
 * Sets up a playable table for the round tests without the real table screen. RoundBench seats the
 * players, joins room 42 and starts in the Dash phase; a test then picks a phase, deals if it
 * needs cards, and calls startRound. TableDouble takes the round's calls, writes them to a log in
 * order and keeps the cards handed over. Taps on its Dash panel go back to the round through the
 * rounds pointer, which startRound has to set.
 */
#include "RoundBench.h"

#include <algorithm>

#include "cards/visual/VisualCard.h"
#include "platform/display/Stage.h"

namespace rounds_test {

namespace {

// The drawn square gives the control an area for taps, with its top left corner at (x, y) and its
// centre 25 further on each axis.
std::shared_ptr<platform::Container> control(const std::string& name, double x, double y) {
    auto c = std::make_shared<platform::Container>();
    c->setName(name);
    c->graphics().beginFill(0x336699);
    c->graphics().drawRect(0, 0, 50, 50);
    c->graphics().endFill();
    c->setPosition(x, y);
    return c;
}

}  // namespace

TableDouble::TableDouble(support::Harness& harness, connection::Start_gsv& gsv, platform::gsv::RecordingClient& client)
    : harness_(harness), gsv_(gsv), client_(client) {
    bidPanel = std::make_shared<platform::Container>();
    bidPanel->setName("panel_bid_mc");
    bidPanel->setVisible(false);
    content = std::make_shared<platform::Container>();
    content->setName("panel_content");
    bidPanel->addChild(content);
    for (int n = 0; n < 14; ++n)
        content->addChild(rounds_test::control("btn" + std::to_string(n), numberX(n), kNumberY));
    // The qualified name is needed: inside the class, plain control would find the member
    // function, which takes only a name.
    for (int s = 0; s < 5; ++s) content->addChild(rounds_test::control("type" + std::to_string(s), suitX(s), kSuitY));
    content->addChild(rounds_test::control("btn_call", 100, 220));
    content->addChild(rounds_test::control("btn_pass", 300, 220));
    // The markers sit over the controls without taking their taps.
    for (const char* marker : {"selection_number", "selection_suit"}) {
        auto m = std::make_shared<platform::Container>();
        m->setName(marker);
        m->setMouseEnabled(false);
        content->addChild(m);
    }
    harness.stage().addChild(bidPanel);

    dashPanel = std::make_shared<platform::Container>();
    dashPanel->setName("panel_dash_call_mc");
    dashPanel->setVisible(false);
    auto dashContent = std::make_shared<platform::Container>();
    dashContent->setName("panel_content");
    dashContent->addChild(rounds_test::control("yes", 100, 600));
    dashContent->addChild(rounds_test::control("no", 300, 600));
    dashPanel->addChild(dashContent);
    harness.stage().addChild(dashPanel);
}

void TableDouble::activate_bid(bool show) {
    log.push_back(std::string("activate_bid ") + (show ? "true" : "false"));
    bidPanel->setVisible(show);
    // The bid round may not exist yet, so both pointers are tested before its panel actions are
    // cleared.
    if (!show && rounds && rounds->bidRound) rounds->bidRound->clearPanelActions();
}

void TableDouble::activate_dash_call(bool show) {
    log.push_back(std::string("activate_dash_call ") + (show ? "true" : "false"));
    // Showing a visible panel again is logged but keeps the present handlers.
    if (show && dashPanel->visible()) return;
    dashPanel->setVisible(show);
    // Old handlers go before new ones are added, so one tap gives one answer.
    dashTaps_.clear();
    if (!show) return;
    auto* panel = dashPanel->child<platform::Container>("panel_content").get();
    // The controller is looked up at the time of the tap, so a tap reaches the current round, or
    // nothing if there is none.
    dashTaps_ += panel->getChildByName("yes")->on(platform::events::click, [this](platform::Event&) {
        if (rounds && rounds->dash) rounds->dash->dashClicked();
    });
    dashTaps_ += panel->getChildByName("no")->on(platform::events::click, [this](platform::Event&) {
        if (rounds && rounds->dash) rounds->dash->noDashClicked();
    });
}

// No text means hidden, which the log shows as "(hidden)".
void TableDouble::showOverUnder(std::optional<std::string> text) {
    overUnder = std::move(text);
    log.push_back("showOverUnder " + overUnder.value_or("(hidden)"));
}

void TableDouble::send_player_card_to_server(int index, rounds::CardView card) {
    // The line is built before the card is moved away below, and the card must not be null.
    log.push_back((gsv_.IsOffline ? "engine card " : "trick card ") + std::to_string(index) + " " +
                  std::to_string(card->card().value) + "/" + std::to_string(card->card().suit));
    cardsSent.push_back(std::move(card));
}

// Matches a whole line, so a call logged with an argument needs that argument in the text.
bool TableDouble::logged(const std::string& line) const {
    return std::find(log.begin(), log.end(), line) != log.end();
}

std::vector<std::string> TableDouble::linesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the start of the line.
    for (const auto& line : log)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

platform::DisplayObject& TableDouble::control(const std::string& name) {
    // The name must be a direct child of the bid panel's content, as the result is dereferenced
    // unchecked.
    return *content->getChildByName(name);
}

bool TableDouble::live(const std::string& name) {
    auto& c = dynamic_cast<platform::Container&>(control(name));
    return c.alpha() == 1 && c.buttonMode() && c.hasEventListener(platform::events::click);
}

RoundBench::RoundBench(bool offline) : gsv(harness.tweens(), app, 7), table(harness, gsv, client) {
    gsv.IsOffline = offline;
    gsv.myChair = 0;
    gsv.makePlayers();
    platform::gsv::Room room;
    room.id = 42;
    room.name = "table";
    // Joining gives the table room the id 42 that the request tests expect.
    client.push(platform::gsv::RoomJoined{room});
    harness.advance(0);
    newRound("dashCall");
}

void RoundBench::newRound(const std::string& phase) {
    // The reset comes first so that it cannot overwrite the phase, which is then written to both
    // places that hold it.
    gsv.ResetForNewRound();
    gsv.current_state = phase;
    gsv._UserData->CurrentState = phase;
}

rounds::Rounds& RoundBench::startRound() {
    // Cleared first, so table calls made while the new Rounds is built cannot reach the old one,
    // which is destroyed on assignment.
    table.rounds = nullptr;
    rounds = std::make_unique<rounds::Rounds>(gsv.players, gsv.myChair, &table);
    table.rounds = rounds.get();
    return *rounds;
}

void RoundBench::deal(int player, const std::vector<std::pair<int, int>>& cards) {
    auto& seat = gsv.playerOf(player);
    for (const auto& [value, suit] : cards)
        seat->addCard(std::make_shared<velmora::visual::VisualCard>(velmora::core::Card{value, suit}));
    seat->arrangeDeck();
    // Gives the layout time to settle, so that tests start from cards at rest.
    harness.advance(2);
}

}  // namespace rounds_test
