// The own panel's start-with-computers vote and auto-play toggle on the app with test services: the vote's tap, its
// request and its one use, the green glow of a voter's seat as the local chair sees it, the end of a vote, the
// auto-play toggle before and after the game has started, and a round's start taking the vote's tap. With
// ORVANTA_SHOTS_DIR set, the lit seats and the lit auto-play button in both languages and orientations.
//
// Index:
//   [SECTION] Fixture
//   [SECTION] Vote
//   [SECTION] Auto-play
//   [SECTION] Pictures

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LanguageShots.h"
#include "TableOnScreen.h"
#include "support/OffscreenTarget.h"

namespace {

using platform::gsv::GsvObject;
using tabletest::TableOnScreen;

// [SECTION] Fixture

constexpr platform::Rgb kVoteGreen = 0x00FF00;
constexpr platform::Rgb kAutoPlayYellow = 0xFFFF00;

// Room variables of a table whose game is running. Auto-play answers a tap only with this "yes"; a
// missing "bd2" or a "no" leaves it off.
GsvObject started() {
    GsvObject variables;
    variables.putText("bd2", "yes");
    return variables;
}

// Builds the parameters of an "FT" reply. With on true, chair ch has voted; with on false, the
// vote is over and tableStarted tells whether the game began ("yes") or the table still waits
// ("no"). Left null, "bd2" is not sent at all.
GsvObject vote(bool on, int chair, const char* tableStarted = nullptr) {
    GsvObject params;
    params.putBool("on", on).putInt("ch", chair);
    if (tableStarted) params.putText("bd2", tableStarted);
    return params;
}

// Throws instead of returning null, so a renamed or missing button fails the test with its name.
// The reference relies on the panel keeping the button as its child.
platform::DisplayObject& ownButton(table::Table& screen, std::string_view name) {
    auto button = screen.panel0->getChildByName(name);
    if (!button) throw std::runtime_error("the own panel has no " + std::string(name));
    return *button;
}

bool listens(const platform::DisplayObject& object) {
    return object.hasEventListener(platform::events::click);
}

// The glow colours on a clip, in filter order.
std::vector<platform::Rgb> glows(const platform::DisplayObject* object) {
    // A null clip gives an empty list, the same as a clip without filters. Only colours are
    // collected, so blur and strength need their own checks.
    std::vector<platform::Rgb> out;
    if (object)
        for (const auto& filter : object->filters()) out.push_back(filter.color);
    return out;
}

// The panel is a place on the screen, 0 being the own one, and not a chair number.
std::vector<platform::Rgb> pictureGlows(table::Table& screen, int panel) {
    return glows(static_cast<table::SeatPanel*>(screen.seatPanel(panel))->playerImage());
}

// The dispatcher hands an "FT" reply to the table, as the pump does, and its glow tween runs out.
void reply(TableOnScreen& on, const GsvObject& params) {
    // The glow comes in over time, so the filters are read only after the clock has moved. A test
    // that needs two replies with no time between them calls MakeParams itself.
    on.screen->_ARRANGE->MakeParams(params, "FT");
    on.t.harness.advance(0.1);
}

// [SECTION] Vote

TEST(StartVote, ATapDimsTheButtonSendsTheLocalChairOnceAndTakesNoSecondTap) {
    TableOnScreen on;
    table::Table& screen = on.openOnline({}, 2);
    platform::DisplayObject& button = ownButton(screen, "autoStartBtn");
    ASSERT_TRUE(button.visible());
    ASSERT_TRUE(listens(button));

    on.t.harness.tap("panel0.autoStartBtn");
    EXPECT_DOUBLE_EQ(button.alpha(), 0.2);
    EXPECT_FALSE(listens(button));
    const auto sent = on.gsvClient->sent<platform::gsv::ExtensionRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, "FT");
    EXPECT_EQ(sent[0].params.getInt("ch"), 2) << "an Int, the local chair";
    EXPECT_FALSE(sent[0].params.getText("ch").has_value());
    EXPECT_EQ(sent[0].roomId, TableOnScreen::kTableRoom);

    // The count is still one after this tap, because the first tap removed the listener along with
    // dimming the button.
    on.t.harness.tap("panel0.autoStartBtn");
    EXPECT_EQ(on.gsvClient->extensionCommands().size(), 1u) << "the first tap used the vote up";
}

TEST(StartVote, AVoterSeatGlowsGreenOnThePanelThatShowsItsChair) {
    struct Case {
        int myChair, voter, litPanel;  // -1: nothing lights
    };
    // The lit panel is the voter's chair counted from the local one, modulo 4: chair 2 seen from
    // chair 3 gives (2 - 3) mod 4 = 3, and chair 3 seen from chair 1 gives 2. Chair 4 does not
    // exist and must light nothing, although plain wrapping from chair 2 would give panel 2.
    for (const Case& c : {Case{3, 2, 3}, Case{2, 2, 0}, Case{0, 1, 1}, Case{1, 3, 2}, Case{2, 4, -1}}) {
        SCOPED_TRACE("chair " + std::to_string(c.myChair) + " sees a vote of chair " + std::to_string(c.voter));
        // A fresh table for each case keeps the glow of one vote out of the next.
        TableOnScreen on;
        table::Table& screen = on.openOnline({}, c.myChair);
        reply(on, vote(true, c.voter));
        for (int panel = 0; panel < 4; ++panel) {
            const auto expected =
                panel == c.litPanel ? std::vector<platform::Rgb>{kVoteGreen} : std::vector<platform::Rgb>{};
            EXPECT_EQ(pictureGlows(screen, panel), expected) << "panel " << panel;
        }
        if (c.litPanel >= 0) {
            const auto& filter = static_cast<table::SeatPanel*>(screen.seatPanel(c.litPanel))->playerImage()->filters();
            EXPECT_DOUBLE_EQ(filter[0].blurX, 10);
            EXPECT_DOUBLE_EQ(filter[0].strength, 5);
            EXPECT_DOUBLE_EQ(filter[0].alpha, 1);
        }
    }
}

TEST(StartVote, TheEndOfAVoteWhileTheTableWaitsGivesTheVoteBackOnlyWhereComputersMayPlay) {
    for (int allowComputer : {1, 0}) {
        SCOPED_TRACE("AllowComputer " + std::to_string(allowComputer));
        TableOnScreen on;
        table::Table& screen = on.openOnline({}, 0);
        // Set before the vote ends, since the end of the vote decides by it whether the button
        // comes back.
        on.gsv()._UserData->AllowComputer = allowComputer;
        on.t.harness.tap("panel0.autoStartBtn");
        reply(on, vote(true, 0));
        reply(on, vote(true, 1));
        ASSERT_EQ(pictureGlows(screen, 1), std::vector<platform::Rgb>{kVoteGreen});

        // The message names chair 1 only, yet the glow of chair 0 must go too, so every panel is
        // checked.
        reply(on, vote(false, 1, "no"));
        for (int panel = 0; panel < 4; ++panel) EXPECT_TRUE(pictureGlows(screen, panel).empty()) << panel;
        platform::DisplayObject& button = ownButton(screen, "autoStartBtn");
        // With computers allowed the button returns to full alpha and listens again. Otherwise it
        // keeps the 0.2 and the missing listener that the tap left behind.
        EXPECT_DOUBLE_EQ(button.alpha(), allowComputer == 1 ? 1 : 0.2);
        EXPECT_EQ(listens(button), allowComputer == 1);
    }
}

TEST(StartVote, AGlowStillComingInStaysOffOnceTheVoteEnds) {
    TableOnScreen on;
    table::Table& screen = on.openOnline(started(), 0);
    on.t.harness.tap("panel0.autoPlayBtn");
    // The last vote and the end of the vote arrive back to back, as before the game starts.
    screen._ARRANGE->MakeParams(vote(true, 1), "FT");
    // No time passes between the two messages, so the green tween of the first is still pending
    // here. If it were not stopped, it would put the filter back after the seats were cleared. The
    // 0.3 seconds below are longer than the 0.1 in which a glow normally comes in.
    screen._ARRANGE->MakeParams(vote(false, 1, "no"), "FT");
    on.t.harness.advance(0.3);
    for (int panel = 0; panel < 4; ++panel) EXPECT_TRUE(pictureGlows(screen, panel).empty()) << panel;
}

TEST(StartVote, ARoundStartTakesTheVoteTapAndLeavesItsLook) {
    TableOnScreen on;
    table::Table& screen = on.openOnline({}, 1);
    platform::DisplayObject& button = ownButton(screen, "autoStartBtn");
    // The alpha is read before the call, so the test holds the look unchanged without fixing its
    // value.
    const double look = button.alpha();
    screen.closeStartVote();  // what the round controller does as it is made
    EXPECT_DOUBLE_EQ(button.alpha(), look);
    on.t.harness.tap("panel0.autoStartBtn");
    EXPECT_TRUE(on.gsvClient->extensionCommands().empty());
}

// [SECTION] Auto-play

TEST(StartVote, AutoPlayWaitsForTheGameThenTogglesWithItsYellowGlow) {
    TableOnScreen on;
    table::Table& screen = on.openOnline({}, 2);
    platform::DisplayObject& button = ownButton(screen, "autoPlayBtn");
    EXPECT_FALSE(screen._Computer->AutoPlay);

    // Before the game has started: "bd2" missing, then "no".
    on.t.harness.tap("panel0.autoPlayBtn");
    // Time runs on before the glow is read; a tween started by mistake would have shown its colour
    // by then.
    on.t.harness.advance(0.2);
    EXPECT_FALSE(screen._Computer->AutoPlay);
    EXPECT_TRUE(glows(&button).empty());
    GsvObject waiting;
    waiting.putText("bd2", "no");
    on.setRoomVariables(waiting);
    on.t.harness.tap("panel0.autoPlayBtn");
    on.t.harness.advance(0.2);
    EXPECT_FALSE(screen._Computer->AutoPlay);
    EXPECT_TRUE(glows(&button).empty());

    on.setRoomVariables(started());
    on.t.harness.tap("panel0.autoPlayBtn");
    on.t.harness.advance(0.1);
    EXPECT_TRUE(screen._Computer->AutoPlay);
    EXPECT_EQ(glows(&button), std::vector<platform::Rgb>{kAutoPlayYellow});

    on.t.harness.tap("panel0.autoPlayBtn");
    // Both the flag and the glow are checked with no time advanced, so switching off takes effect
    // at once. The later look after 0.2 seconds catches a tween that would bring the yellow back.
    EXPECT_FALSE(screen._Computer->AutoPlay);
    EXPECT_TRUE(glows(&button).empty());
    on.t.harness.advance(0.2);
    EXPECT_TRUE(glows(&button).empty()) << "no glow tween left running";
    EXPECT_TRUE(on.gsvClient->extensionCommands().empty()) << "auto-play is the app's own";
}

// Auto-play is switched on before the vote, so the end of the vote has to tell two glows apart:
// the green ones on the seats go, while the yellow one on the button is there afterwards. Chair 2
// seen from chair 3 is panel 3.
TEST(StartVote, TheGameStartingWithComputersClearsTheSeatsAndRelightsAutoPlay) {
    TableOnScreen on;
    table::Table& screen = on.openOnline(started(), 3);
    on.gsv()._UserData->AllowComputer = 1;
    on.gsv()._UserData->bd2 = "yes";
    on.t.harness.tap("panel0.autoPlayBtn");
    reply(on, vote(true, 2));
    ASSERT_EQ(pictureGlows(screen, 3), std::vector<platform::Rgb>{kVoteGreen});

    reply(on, vote(false, 2, "yes"));
    for (int panel = 0; panel < 4; ++panel) EXPECT_TRUE(pictureGlows(screen, panel).empty()) << panel;
    EXPECT_EQ(glows(&ownButton(screen, "autoPlayBtn")), std::vector<platform::Rgb>{kAutoPlayYellow});
    EXPECT_TRUE(screen._Computer->AutoPlay);
    // The vote button was not tapped in this test, so its dim look and missing listener do not
    // come from a vote of the local chair. AllowComputer is 1 here, but with "yes" the vote is not
    // given back.
    EXPECT_DOUBLE_EQ(ownButton(screen, "autoStartBtn").alpha(), 0.2);
    EXPECT_FALSE(listens(ownButton(screen, "autoStartBtn")));
}

// Both buttons still exist as children of the panel, or ownButton would throw; they are just not
// shown.
TEST(StartVote, OfflineBothButtonsAreHidden) {
    TableOnScreen on;
    table::Table& screen = on.openOffline();
    EXPECT_FALSE(ownButton(screen, "autoStartBtn").visible());
    EXPECT_FALSE(ownButton(screen, "autoPlayBtn").visible());
}

// [SECTION] Pictures

using Shot = tabletest::LanguageShot;

class StartVoteShots : public ::testing::TestWithParam<Shot> {};

TEST_P(StartVoteShots, TwoVotersLitAndAutoPlayOn) {
    const Shot shot = GetParam();
    support::OffscreenTarget target{shot.w, shot.h, support::TextLayout::Fonts};
    ASSERT_TRUE(target.ok());
    TableOnScreen on(shot.w, shot.h);
    // The language is stored before the table opens, so the table comes up in the language of the
    // shot.
    on.t.store().setInt("lang", shot.lang);
    table::Table& screen = on.openOnline(started(), 0);
    on.t.harness.tap("panel0.autoPlayBtn");
    // The local chair is 0, so chair and panel numbers agree and the votes light panels 0 and 2.
    reply(on, vote(true, 0));
    reply(on, vote(true, 2));
    // Lets the glow tweens finish, so the picture shows them at full strength.
    on.t.harness.advance(0.5);
    target.draw(on.t.harness.stage());
    target.saveShot(std::string("vote-") + shot.name + ".png");

    // A green rim shows around the lit pictures; the unlit ones have none.
    auto greenNear = [&](int panel) {
        // The bounds are taken in stage coordinates to match the drawn pixels. The box grows by 12
        // on each side to take in the rim, which lies outside the picture: x 100 and width 50
        // become 88 and 74, so the area ends at 162.
        const platform::Rect box =
            static_cast<table::SeatPanel*>(screen.seatPanel(panel))->playerImage()->getBounds(&on.t.harness.stage());
        return target.count(static_cast<int>(box.x - 12), static_cast<int>(box.y - 12),
                            static_cast<int>(box.width + 24), static_cast<int>(box.height + 24), {0x00, 0xFF, 0x00},
                            90);
    };
    EXPECT_GT(greenNear(0), 20);
    EXPECT_GT(greenNear(2), 20);
    EXPECT_EQ(greenNear(1), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, StartVoteShots, tabletest::kLanguageShots, tabletest::languageShotName);

}  // namespace
