// The table's overlays and switches on the app with test services: each opens when hidden and closes when shown,
// binding and unbinding its taps; a dimmed item takes no tap; the settings menu's items by game and the restart
// vote; the last-trick view; the phase panels and their markers; one-touch play and the dimmed cards; the smiley
// picker's opening by a seat picture; the language frames and the design sizes. With ORVANTA_SHOTS_DIR set, the
// settings menu and the last-trick view are also drawn there in both orientations, to be looked at.
//
// Index:
//   [SECTION] Fixture
//   [SECTION] Quit box
//   [SECTION] Settings menu
//   [SECTION] Restart vote
//   [SECTION] Last trick
//   [SECTION] Phase panels
//   [SECTION] One-touch play and dimmed cards
//   [SECTION] Smiley picker
//   [SECTION] Language frames and design sizes
//   [SECTION] Pictures

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TableOnScreen.h"
#include "cards/core/Card.h"
#include "cards/visual/TableDeck.h"
#include "cards/visual/VisualCard.h"
#include "platform/display/PathLookup.h"
#include "platform/display/TextField.h"
#include "rounds/OrvantaRound.h"
#include "rounds/Rounds.h"
#include "support/OffscreenTarget.h"
#include "table/Quit.h"

namespace {

using platform::gsv::GsvObject;
using tabletest::TableOnScreen;

// [SECTION] Fixture

bool listens(const platform::DisplayObject* object) {
    // An absent object counts as not listening, so a positive check also proves that the named
    // child exists.
    return object && object->hasEventListener(platform::events::click);
}

// The menu keeps the ownership, so the pointer is good only as long as the child stays in it. An
// unknown name gives null, and most callers dereference the result at once.
platform::DisplayObject* item(const table::Table& screen, std::string_view name) {
    return screen._SettingsMenu->getChildByName(name).get();
}

// The stage point at the centre of `object`.
platform::Point centreOf(const platform::DisplayObject& object, const platform::Stage& stage) {
    // The bounds are taken in stage coordinates, so the point can go straight to objectUnder and
    // tapAt however deeply the object is nested. A box at x 100 with a width of 40 gives 120.
    const platform::Rect box = object.getBounds(&stage);
    return {box.x + box.width / 2, box.y + box.height / 2};
}

// A press and release at the centre of `object`, wherever the press lands; answers whether the press landed on the
// object or inside it.
bool pressAt(TableOnScreen& on, const platform::DisplayObject& object) {
    const platform::Point c = centreOf(object, on.t.harness.stage());
    // Looked up before the tap, because the tap may close or move what lies at this point.
    platform::DisplayObject* hit = on.t.harness.stage().objectUnder(c.x, c.y);
    bool onIt = false;
    // Climbs from the object hit to its ancestors, so a press on a label inside a button counts
    // for the button. With nothing under the point the answer is false.
    for (const platform::DisplayObject* o = hit; o && !onIt; o = o->parent()) onIt = o == &object;
    on.t.harness.tapAt(c.x, c.y);
    return onIt;
}

// Counts over the whole list of played sounds, so a test either clears the list first or compares
// with an earlier count.
int clicks(TableOnScreen& on) {
    const auto& played = on.t.harness.sounds().played();
    return static_cast<int>(std::count(played.begin(), played.end(), "click"));
}

// With these room variables the restart item is live; an online table opened without them shows it
// dimmed.
GsvObject started() {
    GsvObject variables;
    variables.putText("bd2", "yes");
    return variables;
}

// A stage size for the parameterised tests. The name ends up in the test's name and in the file
// names of the pictures.
struct ShotSize {
    int w, h;
    const char* name;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShotSize. Failures then show the name instead of the raw bytes.
void PrintTo(const ShotSize& s, std::ostream* os) {
    *os << s.name;
}

// [SECTION] Quit box

TEST(QuitBox, NoClosesItWithTheClickAndLeavesTheTableAsItWas) {
    TableOnScreen on;
    table::Table& screen = on.openOffline();
    // Drops the sounds of the opening, so that the lists below can be compared whole.
    on.t.harness.sounds().clear();
    // The same call opens a hidden box and closes a shown one, so each test has to keep track of
    // which state it is in.
    screen.QuitMessageActivated();
    EXPECT_TRUE(screen.quitMessageShown());
    EXPECT_TRUE(screen.black_screen->visible());
    EXPECT_DOUBLE_EQ(screen.black_screen->width(), screen.screenWidth);
    EXPECT_EQ(on.t.harness.sounds().played(), std::vector<std::string>{"chime"});
    EXPECT_TRUE(listens(screen._QuitMessageMc->getChildByName("yes").get()));

    on.t.harness.tap("_QuitMessageMc.no");
    EXPECT_FALSE(screen.quitMessageShown());
    EXPECT_FALSE(screen.black_screen->visible());
    EXPECT_EQ(on.t.harness.sounds().played(), (std::vector<std::string>{"chime", "click"}));
    // Both answers lose their listeners on closing, so the hidden box holds no live tap and the
    // next opening does not bind a second one.
    EXPECT_FALSE(listens(screen._QuitMessageMc->getChildByName("yes").get()));
    EXPECT_FALSE(listens(screen._QuitMessageMc->getChildByName("no").get()));
    EXPECT_EQ(on.app().current_layout, "table");
    // Closing by the no button must not start the way out: the layout stays, the round object
    // lives on and no leaving is under way.
    EXPECT_FALSE(screen._Quit->leaving());
    EXPECT_NE(on.app().rounds, nullptr) << "the round goes on";

    screen.QuitMessageActivated();
    EXPECT_EQ(on.t.harness.sounds().played().back(), "chime") << "opening again plays the message sound again";
}

// A modal layer dims and blocks everything of the table beneath it: a press anywhere on the top row, the banner or
// the seats lands on the layer, and the banner is drawn darker.
class ModalVeils : public testing::TestWithParam<ShotSize> {};

TEST_P(ModalVeils, TheQuitBoxAndTheSummaryDimAndBlockTheWholeTable) {
    const ShotSize size = GetParam();
    TableOnScreen on(size.w, size.h);
    table::Table& screen = on.openOffline();
    // Puts away the round's first question, so that the presses and the brightness are measured on
    // the bare table.
    screen.activate_dash_call(false);
    platform::Stage& stage = on.t.harness.stage();
    support::OffscreenTarget target(size.w, size.h);
    ASSERT_TRUE(target.ok()) << SDL_GetError();
    const std::vector<platform::DisplayObject*> beneath{
        screen.container_ad.get(), screen.btn_settings_mc.get(), screen.btn_score_mc.get(),
        screen.btn_help_mc.get(),  screen.btn_Chat.get(),        screen.btn_last_trick_mc.get(),
        screen.btn_share_mc.get(), screen.panel2->playerImage(), screen.panel0->getChildByName("speedBtn").get()};
    // Adds up red, green and blue over a square of 21 x 21 pixels round the object's centre. The
    // sum has no meaning of its own and is only compared with another sum for the same object. The
    // stage is drawn anew on each call, so the value belongs to the present state.
    auto brightness = [&](const platform::DisplayObject& object) {
        target.draw(stage);
        const platform::Point c = centreOf(object, stage);
        long sum = 0;
        for (int dy = -10; dy <= 10; ++dy)
            for (int dx = -10; dx <= 10; ++dx) {
                const support::Rgba p = target.at(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy);
                sum += p.r + p.g + p.b;
            }
        return sum;
    };
    // Has to be taken before the first layer opens, since both layers are compared with this
    // value.
    const long bannerLit = brightness(*screen.container_ad);

    // A press counts as blocked when the object hit is one of the layers or lies inside one. A
    // press that hits nothing fails too, because a layer has to take it.
    auto expectBlocked = [&](std::vector<const platform::DisplayObject*> layers, const char* what) {
        SCOPED_TRACE(what);
        for (auto* object : beneath) {
            const platform::Point c = centreOf(*object, stage);
            const platform::DisplayObject* hit = stage.objectUnder(c.x, c.y);
            bool onLayer = false;
            for (const platform::DisplayObject* o = hit; o && !onLayer; o = o->parent())
                onLayer = std::find(layers.begin(), layers.end(), o) != layers.end();
            EXPECT_TRUE(onLayer) << object->path() << " still takes a press: " << (hit ? hit->path() : "nothing");
        }
        // The margin leaves room for the veil's exact strength: a banner sum of 100000 has to fall
        // below 60000.
        EXPECT_LT(brightness(*screen.container_ad), 0.6 * bannerLit) << "the banner is dimmed";
    };

    screen.QuitMessageActivated();
    on.t.harness.advance(0.1);
    // The quit box's veil is a layer of its own beneath the box.
    expectBlocked({screen.black_screen.get(), screen._QuitMessageMc.get()}, "quit box");
    // Closes the quit box again, so that its veil cannot do the blocking and dimming that the
    // summary has to do by itself.
    screen.QuitMessageActivated();
    on.t.harness.advance(0.1);

    screen.BolaEndMcActivated();
    on.t.harness.advance(0.1);
    // Only one layer is named here, so whatever covers the table must be the summary itself or
    // something inside it.
    expectBlocked({screen.BolaEndMc.get()}, "summary");
}

// Each test runs once per size, and the lambda turns the size's name into the end of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Table, ModalVeils,
                         testing::Values(ShotSize{1920, 1080, "landscape"}, ShotSize{1080, 1920, "portrait"}),
                         [](const auto& info) { return std::string(info.param.name); });

// [SECTION] Settings menu

TEST(SettingsMenu, OfflineAllFourItemsShowAndOnlyBackAndQuitAnswer) {
    TableOnScreen on;
    table::Table& screen = on.openOffline();
    on.t.harness.tap("btn_settings_mc");
    ASSERT_TRUE(screen.SettingsContainer->visible());
    for (auto* button :
         {screen.btn_settings_mc.get(), screen.btn_score_mc.get(), screen.btn_help_mc.get(), screen.btn_Chat.get()})
        EXPECT_FALSE(button->visible()) << button->name() << " gives its place to the menu";
    for (std::string_view name : {"back", "quit", "save", "restart"})
        EXPECT_TRUE(item(screen, name)->visible()) << name;
    // Offline these two are shown but dead. Each is pressed twice: once in two halves, to look at
    // it while the finger is down, and once through pressAt, to see where the press lands.
    for (std::string_view name : {"save", "restart"}) {
        SCOPED_TRACE(std::string(name));
        platform::DisplayObject& dimmed = *item(screen, name);
        EXPECT_DOUBLE_EQ(dimmed.alpha(), 0.5);
        EXPECT_FALSE(dimmed.tappable());
        // Remembered before the press, because a live button would be smaller between mouseDown
        // and mouseUp.
        const double scale = dimmed.scaleX();
        const platform::Point c = centreOf(dimmed, on.t.harness.stage());
        on.t.harness.stage().mouseDown(c.x, c.y);
        EXPECT_DOUBLE_EQ(dimmed.scaleX(), scale) << "a dimmed item does not even shrink under the finger";
        on.t.harness.stage().mouseUp(c.x, c.y);
        EXPECT_FALSE(pressAt(on, dimmed)) << "the press goes past it";
        // The press that went past the item must not have set off something else either: the menu
        // is still open and no quit box has appeared.
        EXPECT_TRUE(screen.SettingsContainer->visible());
        EXPECT_FALSE(screen.quitMessageShown());
    }
    EXPECT_TRUE(listens(item(screen, "back")));
    EXPECT_TRUE(listens(item(screen, "quit")));

    // The quit item opens the quit box over the open menu; its no leaves the menu open.
    on.t.harness.tap("_SettingsMenu.quit");
    EXPECT_TRUE(screen.quitMessageShown());
    EXPECT_TRUE(screen.SettingsContainer->visible());
    on.t.harness.tap("_QuitMessageMc.no");
    EXPECT_TRUE(screen.SettingsContainer->visible());

    // Taken just before the tap, since the quit box has already added clicks of its own to the
    // list.
    const int before = clicks(on);
    on.t.harness.tap("_SettingsMenu.back");
    EXPECT_EQ(clicks(on), before + 1);
    EXPECT_FALSE(screen.SettingsContainer->visible());
    for (auto* button :
         {screen.btn_settings_mc.get(), screen.btn_score_mc.get(), screen.btn_help_mc.get(), screen.btn_Chat.get()})
        EXPECT_TRUE(button->visible()) << button->name();
    // The items lose their taps together with the menu, so nothing hidden can answer until it is
    // opened again.
    EXPECT_FALSE(listens(item(screen, "back")));
    EXPECT_FALSE(listens(item(screen, "quit")));
}

// Online the save item is hidden altogether, whereas offline it is shown dimmed. Restart is dimmed
// in both cases, and a press on it sends no command.
TEST(SettingsMenu, OnlineBeforeTheGameStartsRestartIsDimmedAndSaveNeverShows) {
    TableOnScreen on;
    table::Table& screen = on.openOnline();
    on.t.harness.tap("btn_settings_mc");
    EXPECT_TRUE(item(screen, "back")->visible());
    EXPECT_TRUE(item(screen, "quit")->visible());
    EXPECT_FALSE(item(screen, "save")->visible());
    platform::DisplayObject& restart = *item(screen, "restart");
    EXPECT_TRUE(restart.visible());
    EXPECT_DOUBLE_EQ(restart.alpha(), 0.5);
    EXPECT_FALSE(listens(&restart));
    EXPECT_FALSE(pressAt(on, restart));
    EXPECT_TRUE(on.gsvClient->extensionCommands().empty());
}

// [SECTION] Restart vote

TEST(RestartVote, OnceStartedTheVoteIsSentOnceAndStaysDimmedUntilANewRound) {
    TableOnScreen on;
    // The variables are given at the opening, so the item is already live the first time the menu
    // shows.
    table::Table& screen = on.openOnline(started());
    on.t.harness.tap("btn_settings_mc");
    platform::DisplayObject& restart = *item(screen, "restart");
    EXPECT_DOUBLE_EQ(restart.alpha(), 1);
    EXPECT_TRUE(restart.tappable());

    on.t.harness.tap("_SettingsMenu.restart");
    // The whole list is compared, so the tap must have sent this one command and nothing besides.
    EXPECT_EQ(on.gsvClient->extensionCommands(), std::vector<std::string>{"rst"});
    // The flag marks the vote as pending. It belongs to the rounds object and not to the menu,
    // which is how it outlasts closing and reopening.
    EXPECT_TRUE(screen._ROUNDS->VoteReset);
    EXPECT_DOUBLE_EQ(restart.alpha(), 0.5);
    EXPECT_FALSE(pressAt(on, restart));
    EXPECT_EQ(on.gsvClient->extensionCommands().size(), 1u) << "a pending vote takes no second tap";

    // Reopened while the vote is pending, it stays dimmed.
    on.t.harness.tap("_SettingsMenu.back");
    on.t.harness.tap("btn_settings_mc");
    EXPECT_DOUBLE_EQ(restart.alpha(), 0.5);
    EXPECT_FALSE(listens(&restart));

    // A new round clears the vote and refreshes the item, with the menu open.
    screen._ROUNDS->VoteReset = false;
    // The flag is cleared by hand in place of a new round, and this call then brings the open
    // menu's item into line with it.
    screen._ROUNDS->CheckResetVisible();
    EXPECT_DOUBLE_EQ(restart.alpha(), 1);
    on.t.harness.tap("_SettingsMenu.restart");
    // The list runs from the start of the test: one vote from before the new round and one after
    // it.
    EXPECT_EQ(on.gsvClient->extensionCommands().size(), 2u);
}

// The item's listener follows the menu as well as the state of the game: even a live restart item
// listens only while the menu is open.
TEST(RestartVote, ClosingTheMenuTakesTheTapAwayAndReopeningGivesItBack) {
    TableOnScreen on;
    table::Table& screen = on.openOnline(started());
    on.t.harness.tap("btn_settings_mc");
    EXPECT_TRUE(listens(item(screen, "restart")));
    on.t.harness.tap("_SettingsMenu.back");
    EXPECT_FALSE(listens(item(screen, "restart")));
    on.t.harness.tap("btn_settings_mc");
    EXPECT_TRUE(listens(item(screen, "restart")));
}

TEST(RestartVote, AGameThatIsOverHasNothingToRestart) {
    TableOnScreen on;
    table::Table& screen = on.openOnline(started());
    on.t.harness.tap("btn_settings_mc");
    ASSERT_TRUE(listens(item(screen, "restart")));
    // Built on the same starting variables, so the added value is the only difference from the
    // live game above.
    on.setRoomVariables(started().putInt("end", 1));
    // Called by hand after the change, with the menu still open, so the item has to go from live
    // to dimmed in place.
    screen._ROUNDS->CheckResetVisible();
    EXPECT_DOUBLE_EQ(item(screen, "restart")->alpha(), 0.5);
    EXPECT_FALSE(listens(item(screen, "restart")));
    // Reopening keeps it so.
    on.t.harness.tap("_SettingsMenu.back");
    on.t.harness.tap("btn_settings_mc");
    EXPECT_DOUBLE_EQ(item(screen, "restart")->alpha(), 0.5);
    EXPECT_FALSE(pressAt(on, *item(screen, "restart")));
    EXPECT_TRUE(on.gsvClient->extensionCommands().empty());
}

// [SECTION] Last trick

TEST(LastTrick, TheViewFadesInOverThePlayAreaAndAnyOfItsThreeTapsClosesIt) {
    TableOnScreen on;
    table::Table& screen = on.openOffline();
    screen.activate_dash_call(false);  // the round's first question lies over the play area
    // Each pass opens the view by the button and closes it in another way. The second pass also
    // shows that a closed view can be opened again from its starting state.
    for (const char* closer : {"btn_last_trick_mc", "LastTrickContainer"}) {
        SCOPED_TRACE(closer);
        on.t.harness.tap("btn_last_trick_mc");
        EXPECT_TRUE(screen.lastTrick_visible);
        EXPECT_TRUE(screen.LastTrickContainer->visible());
        EXPECT_TRUE(screen.LastTrickContainerBlackScreen->visible());
        EXPECT_DOUBLE_EQ(screen.btn_last_trick_mc->alpha(), 0.5);
        EXPECT_EQ(screen.LastTrickContainer->numChildren(), 0) << "before the first trick only the black layer";
        // At 0.3 seconds the black layer must be part of the way, and at 0.9 seconds it must have
        // arrived at 0.8. The fade may therefore take any time between the two.
        on.t.harness.advance(0.3);
        EXPECT_GT(screen.LastTrickContainerBlackScreen->alpha(), 0);
        EXPECT_LT(screen.LastTrickContainerBlackScreen->alpha(), 0.8);
        on.t.harness.advance(0.6);
        EXPECT_DOUBLE_EQ(screen.LastTrickContainerBlackScreen->alpha(), 0.8);
        EXPECT_DOUBLE_EQ(screen.LastTrickContainer->alpha(), 1);

        // The dimmed button stays the view's switch: it shows the view is open.
        on.t.harness.tap(closer);
        EXPECT_FALSE(screen.lastTrick_visible);
        EXPECT_FALSE(screen.LastTrickContainer->visible());
        EXPECT_FALSE(screen.LastTrickContainerBlackScreen->visible());
        // Read with no advance after the tap: closing sets the alphas to zero at once and does not
        // fade out.
        EXPECT_DOUBLE_EQ(screen.LastTrickContainer->alpha(), 0);
        EXPECT_DOUBLE_EQ(screen.LastTrickContainerBlackScreen->alpha(), 0);
        EXPECT_DOUBLE_EQ(screen.btn_last_trick_mc->alpha(), 1);
    }
}

TEST(LastTrick, ClosingWhileItFadesInStopsTheFade) {
    TableOnScreen on;
    table::Table& screen = on.openOffline();
    screen.LastTrickClicked();
    on.t.harness.advance(0.2);
    screen.LastTrickClicked();
    // Long enough for the whole fade. Had it not been stopped by the closing, it would by now have
    // carried the alphas back up to their open values.
    on.t.harness.advance(1);
    EXPECT_DOUBLE_EQ(screen.LastTrickContainerBlackScreen->alpha(), 0);
    EXPECT_DOUBLE_EQ(screen.LastTrickContainer->alpha(), 0);
}

// [SECTION] Phase panels

TEST(PhasePanels, TheDashPanelBindsItsAnswersWhileShownAndHidingItTwiceIsHarmless) {
    TableOnScreen on;
    table::Table& screen = on.openOffline();
    // The answers are looked up once and checked through the same pointers, so the panel must keep
    // its buttons while it is hidden and shown.
    auto* yes = screen.panel_dash_call_mc->find("panel_content.yes");
    auto* no = screen.panel_dash_call_mc->find("panel_content.no");
    // The question is open when the offline table opens, so the first call hides it and the second
    // finds nothing left to hide.
    screen.activate_dash_call(false);
    screen.activate_dash_call(false);
    EXPECT_FALSE(screen.panel_dash_call_mc->visible());
    EXPECT_FALSE(screen.DashActivated);
    EXPECT_FALSE(listens(yes));
    screen.activate_dash_call(true);
    EXPECT_TRUE(screen.panel_dash_call_mc->visible());
    // Checked after two hides, which shows that the repeated unbinding did not spoil the next
    // binding.
    EXPECT_TRUE(listens(yes));
    EXPECT_TRUE(listens(no));
    screen.activate_dash_call(false);
    EXPECT_FALSE(screen.panel_dash_call_mc->visible());
    EXPECT_FALSE(listens(yes));
    EXPECT_FALSE(listens(no));
}

TEST(PhasePanels, TheBidPanelShowsWithBothMarkersAndWithoutARoundOnlyHides) {
    TableOnScreen on;
    table::Table& screen = on.openOffline();
    // Without a round, activate_bid has no round to consult and must still show and hide the
    // panel.
    on.app().rounds.reset();
    platform::Container& content = *screen.bidPanelContent();
    // Hidden by hand first, so that finding them visible afterwards proves that activate_bid
    // showed them.
    for (std::string_view marker : {"selection_number", "selection_suit"})
        content.getChildByName(marker)->setVisible(false);
    screen.activate_bid(true);
    EXPECT_TRUE(screen.panel_bid_mc->visible());
    for (std::string_view marker : {"selection_number", "selection_suit"})
        EXPECT_TRUE(content.getChildByName(marker)->visible()) << marker;
    screen.activate_bid(false);
    EXPECT_FALSE(screen.panel_bid_mc->visible());
}

TEST(PhasePanels, TheSubmitButtonNamesTheStepThePanelIsOpenForInTheTablesLanguage) {
    // One opening of the panel: the phase, the player number of the bid winner, with 0 for none,
    // and the label expected in each language.
    struct Step {
        const char* state;
        int bidWinner;
        const char* english;
        const char* arabic;
    };
    // The local player sits on chair 2, player number 3.
    const Step steps[] = {{"bid", 0, "Bid", "اطلب"},
                          {"call", 3, "Final bid", "ثبّت الطلب"},
                          {"call", 1, "Call", "أعلن"},
                          {"bid", 3, "Bid", "اطلب"}};
    // Each language gets a table of its own, because the language is put in the store before the
    // table opens.
    for (int lang : {1, 2}) {
        TableOnScreen on;
        on.t.store().setInt("lang", lang);
        table::Table& screen = on.openOnline({}, 2);
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.state) + " " + std::to_string(step.bidWinner) + " lang " +
                         std::to_string(lang));
            // Phase and winner have to be set before the panel opens, since the label is checked
            // right after the opening. In the call phase winner 3 is the local player and gives
            // the final bid, while winner 1 gives the plain call. In the bid phase winner 3
            // changes nothing.
            on.gsv().current_state = step.state;
            on.gsv().BidWinner = step.bidWinner;
            screen.activate_bid(true);
            const auto* label =
                dynamic_cast<const platform::TextField*>(screen.bidPanelContent()->find("btn_call.label"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), lang == 2 ? step.arabic : step.english);
            // Closed after each step, so that the next label comes from a fresh opening and not
            // from a panel left open.
            screen.activate_bid(false);
        }
    }
}

TEST(PhasePanels, TheBidPanelHoldsItsControlsOnItsPlateAndNothingElse) {
    TableOnScreen on;
    table::Table& screen = on.openOffline();
    // With the 14 number buttons and the 5 suit buttons this makes 24 names. A new child of the
    // panel has to be added here.
    std::vector<std::string> expected{"bg", "btn_call", "btn_pass", "selection_number", "selection_suit"};
    for (int n = 0; n <= 13; ++n) expected.push_back("btn" + std::to_string(n));
    for (int suit = 0; suit <= 4; ++suit) expected.push_back("type" + std::to_string(suit));
    std::vector<std::string> found;
    for (const auto& child : screen.bidPanelContent()->children()) found.push_back(child->name());
    // Both lists are sorted the same way, so the order in which the panel stacks its children
    // plays no part in the comparison. A name that occurs twice would still show.
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected) << "no plate stands empty on the panel";
}

TEST(PhasePanels, EachMarkerRingsTheButtonItMarksAndTakesNoPress) {
    TableOnScreen on;
    table::Table& screen = on.openOffline();
    // The round is dropped, and the test itself moves the markers over the buttons.
    on.app().rounds.reset();
    screen.activate_bid(true);
    platform::Container& content = *screen.bidPanelContent();
    struct Row {
        std::string_view marker;
        std::string_view prefix;
        int count;
    };
    // The counts are one more than the highest number in the names: btn0 to btn13 and type0 to
    // type4.
    for (const Row& row : {Row{"selection_number", "btn", 14}, Row{"selection_suit", "type", 5}}) {
        auto marker = content.getChildByName(row.marker);
        ASSERT_NE(marker, nullptr) << row.marker;
        // The marker is laid over the button it marks, so it has to let the press through to it.
        EXPECT_FALSE(marker->mouseEnabled()) << row.marker;
        for (int n = 0; n < row.count; ++n) {
            SCOPED_TRACE(std::string(row.marker) + " on " + std::string(row.prefix) + std::to_string(n));
            auto button = content.getChildByName(std::string(row.prefix) + std::to_string(n));
            ASSERT_NE(button, nullptr);
            // The bid controller slides a marker to the place of the button it marks.
            marker->setPosition(button->x(), button->y());
            // Both boxes are taken in the panel's coordinates. The positions were made equal
            // above, so a difference between the centres comes from how the marker is drawn round
            // its own origin.
            const platform::Rect ring = marker->getBounds(&content);
            const platform::Rect box = button->getBounds(&content);
            EXPECT_NEAR(ring.x + ring.width / 2, box.x + box.width / 2, 0.5) << "centred across";
            EXPECT_NEAR(ring.y + ring.height / 2, box.y + box.height / 2, 0.5) << "and down";
            EXPECT_LT(ring.x, box.x);
            EXPECT_GT(ring.right(), box.right()) << "around the button, clear of it";
            // The last button of a row has no neighbour to the right.
            if (n + 1 < row.count) {
                auto next = content.getChildByName(std::string(row.prefix) + std::to_string(n + 1));
                EXPECT_LE(ring.right(), next->getBounds(&content).x) << "and clear of its neighbour";
            }
            // Pressed with the ring still in place, which tests the marker's transparency to the
            // press and not just its flag.
            EXPECT_TRUE(pressAt(on, *button)) << "a press on the marked button reaches it";
        }
    }
}

// [SECTION] One-touch play and dimmed cards

TEST(OneTouch, SwitchingLowersARaisedCardAndThenOneTapPlays) {
    TableOnScreen on;
    table::Table& screen = on.openOffline();
    rounds::Rounds& round = *on.app().rounds;
    round.startOrvantaRound(0, 0, 13, 10);
    ASSERT_NE(round.orvantaRound, nullptr);
    rounds::OrvantaRound& hand = *round.orvantaRound;
    hand.activateCards();
    // A copy of the list, so that cards[7] can still be named after the deck has given it up.
    auto cards = on.gsv().players[0]->playerDeck->cards;
    ASSERT_EQ(cards.size(), 13u);
    // With one-touch play off, the first touch only raises the card, and the advance gives it time
    // to reach its raised place.
    hand.selectedUp(cards[4]);
    on.t.harness.advance(0.2);
    ASSERT_EQ(hand.raisedCard(), cards[4]);
    ASSERT_DOUBLE_EQ(cards[4]->y(), rounds::OrvantaRound::kRaisedY);

    on.t.harness.tap("panel0.speedBtn");
    EXPECT_TRUE(screen.OneTouchPLay);
    // The card is disarmed at once, while its way back to the row takes the time advanced below.
    // Were it still armed, it would be one tap from being played after the switch.
    EXPECT_EQ(hand.raisedCard(), nullptr) << "no card stays armed for a second tap";
    on.t.harness.advance(0.2);
    EXPECT_DOUBLE_EQ(cards[4]->y(), 0) << "the raised card is back in the row";

    hand.selectedUp(cards[7]);
    // A reference this time, to read the deck as it is after the tap.
    const auto& left = on.gsv().players[0]->playerDeck->cards;
    EXPECT_EQ(std::count(left.begin(), left.end(), cards[7]), 0) << "with one-touch play one tap plays the card";
}

// The offline table's first round in trick play, its local hand laid out and not yet live.
class LocalHand : public testing::Test {
protected:
    // An ASSERT that fails in SetUp keeps the test's body from running, so the tests can rely on
    // 13 cards.
    void SetUp() override {
        on.openOffline();
        on.t.harness.advance(2);  // the hand is laid out
        rounds::Rounds& round = *on.app().rounds;
        round.startOrvantaRound(0, 0, 13, 10);
        // The round object keeps the ownership; the pointer is good as long as the table's round
        // is not replaced.
        hand = round.orvantaRound.get();
        // Copied after the round has started, so that the list holds the cards the tests are going
        // to see activated.
        cards = on.gsv().players[0]->playerDeck->cards;
        ASSERT_EQ(cards.size(), 13u);
    }

    TableOnScreen on;
    rounds::OrvantaRound* hand = nullptr;
    std::vector<connection::CardView> cards;
};

TEST_F(LocalHand, TheCardsTheLocalPlayerMayPlayGlowWhileTheHandIsLiveLeadingOrFollowing) {
    // The whole filter list is compared, so a second filter beside the glow would count as not
    // glowing.
    auto glows = [](const connection::CardView& card) {
        return card->filters() == std::vector<platform::GlowFilter>{rounds::OrvantaRound::kPlayableGlow};
    };
    for (const auto& card : cards) EXPECT_TRUE(card->filters().empty()) << "a hand not yet live shows no glow";
    // Leading: every card may be played.
    on.gsv().trick_count = 0;
    hand->activateCards();
    for (const auto& card : cards) EXPECT_TRUE(glows(card));
    hand->deActivateCards();
    for (const auto& card : cards) EXPECT_TRUE(card->filters().empty()) << "the glow goes with the turn";
    // Following the suit of the first card: only that suit glows; the others are dimmed.
    on.gsv().trick_count = 1;
    // The suit is taken from the hand itself, so at least the first card can follow it. The case
    // of a hand without the led suit does not arise here.
    on.gsv().trick_suit = cards[0]->card().suit;
    hand->activateCards();
    for (const auto& card : cards) {
        const bool follows = card->card().suit == on.gsv().trick_suit;
        EXPECT_EQ(glows(card), follows);
        // Each card has to be in one of two states: glowing at full alpha, or without the glow and
        // dimmed.
        EXPECT_EQ(card->alpha() < 1, !follows);
    }
    hand->deActivateCards();
    for (const auto& card : cards) EXPECT_TRUE(card->filters().empty());
}

TEST_F(LocalHand, AForbiddenCardShowsGreyedOverAPlateOfItsOwnAndNotTheCardsBeneath) {
    // The local reference hides the fixture's pointer of the same name, hence the explicit this.
    rounds::OrvantaRound& hand = *this->hand;
    // Another seat led the suit of the first card: every card of another suit is forbidden.
    on.gsv().trick_count = 1;
    on.gsv().trick_suit = cards[0]->card().suit;
    hand.activateCards();
    on.t.harness.advance(1.0 / 60);

    // Counts the cards that went through the plate checks, so that a deal with nothing to dim
    // cannot pass unnoticed.
    int dimmed = 0;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE("card " + std::to_string(i));
        const auto& card = cards[i];
        const bool forbidden = card->card().suit != on.gsv().trick_suit;
        EXPECT_EQ(card->alpha(), forbidden ? rounds::OrvantaRound::kForbiddenAlpha : 1);
        const auto plate = hand.plateUnder(card);
        // A plate exists exactly for the forbidden cards; a playable card must have none.
        ASSERT_EQ(plate != nullptr, forbidden);
        if (!plate) continue;
        ++dimmed;
        platform::Container* row = card->parent();
        ASSERT_EQ(plate->parent(), row);
        // The place in the row matters: children are drawn in order, so one step below its card
        // the plate covers the left neighbours and is itself covered only by its card and those
        // after it.
        EXPECT_EQ(row->getChildIndex(plate.get()), row->getChildIndex(card.get()) - 1) << "directly beneath";
        EXPECT_EQ(plate->alpha(), 1) << "the dimming does not reach it";
        // Measured in the row's coordinates, which card and plate share. The tiny tolerance allows
        // for rounding in the arithmetic and for no visible gap.
        const platform::Rect face = card->getBounds(row), under = plate->getBounds(row);
        EXPECT_NEAR(under.x, face.x, 1e-6);
        EXPECT_NEAR(under.y, face.y, 1e-6);
        EXPECT_NEAR(under.width, face.width, 1e-6);
        EXPECT_NEAR(under.height, face.height, 1e-6);
    }
    ASSERT_GT(dimmed, 1) << "the deal of this test leaves cards of other suits";

    // Drawn, a dimmed card's blank face is the same grey wherever it lies over the cards to its left.
    support::OffscreenTarget target{1920, 1080};
    target.draw(on.t.harness.stage());
    const platform::Rgb plateColor = rounds::OrvantaRound::kForbiddenPlateColor;
    const double k = rounds::OrvantaRound::kForbiddenAlpha;
    // The grey of a white face at alpha k over the plate: k parts of 255 and the rest from the
    // plate. With k at 0.5 over a plate of 0, for instance, 127.5 would round to 128. Only the
    // plate's lowest byte is used, so the formula holds for a plate of equal channels.
    const int grey = static_cast<int>(std::lround(k * 0xFF + (1 - k) * (plateColor & 0xFF)));
    // The first card has no card to its left, and as its suit was led it is not dimmed either.
    for (std::size_t i = 1; i < cards.size(); ++i) {
        if (!hand.plateUnder(cards[i])) continue;
        // Below the corner index, left of the next card: blank on the card, over its left neighbour's middle.
        const platform::Point p = cards[i]->localToGlobal({20, 160});
        // The target is as large as the stage, so a stage point is also the pixel to read.
        const support::Rgba pixel = target.at(static_cast<int>(p.x), static_cast<int>(p.y));
        // Three steps of tolerance allow for rounding in the blending. White from a card beneath
        // shining through would make the pixel lighter than the computed grey.
        EXPECT_NEAR(pixel.r, grey, 3) << "card " << i;
        EXPECT_NEAR(pixel.g, grey, 3) << "card " << i;
    }

    // The plates go with the dimming.
    hand.deActivateCards();
    for (const auto& card : cards) {
        EXPECT_EQ(card->alpha(), 1);
        EXPECT_EQ(hand.plateUnder(card), nullptr);
    }
    // Looks through the row itself, because plateUnder could forget a plate that is still being
    // drawn there.
    for (const auto& child : cards[0]->parent()->children())
        EXPECT_NE(child->name(), "dimmedPlate") << "no plate stays in the row";
}

// [SECTION] Smiley picker

TEST(SmileyPicker, ASeatPictureOpensItAimedAtThatPanelAndAnyPictureClosesIt) {
    TableOnScreen on;
    table::Table& screen = on.openOnline();
    ASSERT_FALSE(screen.container_nudges->visible());
    // Cleared so that the two clicks counted below are those of the two taps on the pictures.
    on.t.harness.sounds().clear();
    on.t.harness.tap("panel2.player_image");
    EXPECT_TRUE(screen.container_nudges->visible());
    EXPECT_EQ(screen._TableSmileIcons->tempto, "2");
    on.t.harness.tap("panel3.player_image");
    // The picker is open, so the tap on another seat closes it and does not aim it at that seat.
    EXPECT_FALSE(screen.container_nudges->visible());
    EXPECT_EQ(screen._TableSmileIcons->tempto, "2") << "closing does not move the aim";
    EXPECT_EQ(clicks(on), 2);
    // The picker's own close after a choice names no panel.
    on.t.harness.tap("panel1.player_image");
    // A negative panel number closes the picker like a tap does, and the aim stays on the panel
    // that opened it.
    screen.PanelClicked(-1);
    EXPECT_FALSE(screen.container_nudges->visible());
    EXPECT_EQ(screen._TableSmileIcons->tempto, "1");
}

TEST(SmileyPicker, OfflineTheSeatPicturesTakeNoTap) {
    TableOnScreen on;
    table::Table& screen = on.openOffline();
    // Covers all four panels, the local player's included. Online the same pictures open the
    // picker.
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(listens(screen.seatPanel(k)->find("player_image"))) << k;
}

// [SECTION] Language frames and design sizes

TEST(LanguageFrames, TheTableShowsItsLabelsInTheAppsLanguage) {
    for (int lang : {1, 2}) {
        SCOPED_TRACE(lang);
        TableOnScreen on;
        // Stored before the table opens, since the clips are expected to stand on the right frame
        // from the start.
        on.t.store().setInt("lang", lang);
        table::Table& screen = on.openOffline();
        const std::vector<platform::DisplayObject*> labelled{
            screen._QuitMessageMc->getChildByName("titleTxt").get(),
            screen._QuitMessageMc->getChildByName("yes").get(),
            screen._SettingsMenu->find("back.backtxt"),
            screen._SettingsMenu->find("restart.resettxt"),
            screen.panel_dash_call_mc->find("panel_content.yes"),
            screen.panel_bid_mc->find("panel_content.btn_call"),
            platform::findByPathSuffix(*screen.container_ad, "subtitle")};
        for (auto* clip : labelled) {
            // The language number is also the frame number, so a label has to be a clip with one
            // frame per language in this order. A plain object in its place fails the cast.
            auto* frames = dynamic_cast<platform::MovieClip*>(clip);
            ASSERT_NE(frames, nullptr);
            EXPECT_EQ(frames->currentFrame(), lang) << clip->path();
        }
    }
}

TEST(DesignSizes, TurningTwiceGivesTheSameSizesAsTurningOnce) {
    TableOnScreen on;
    table::Table& screen = on.openOffline();
    // Gives width and height of six objects in a fixed order, 12 numbers in all, so equal
    // positions in two results belong to the same measurement.
    auto sizes = [&screen] {
        std::vector<double> out;
        // The casts give all entries of the list one type, without which the loop's initializer
        // list could not be deduced.
        for (auto* object :
             {static_cast<platform::DisplayObject*>(screen._QuitMessageMc.get()),
              static_cast<platform::DisplayObject*>(screen.BolaEndMc.get()), screen._SettingsMenu->find("back.backtxt"),
              screen._SettingsMenu->find("quit.quittxt"), screen._SettingsMenu->find("save.savetxt"),
              screen._SettingsMenu->find("restart.resettxt")}) {
            out.push_back(object->width());
            out.push_back(object->height());
        }
        return out;
    };
    screen.resize(1080, 1920, 0.5625);
    const auto portrait = sizes();
    screen.resize(1920, 1080, 1);
    const auto landscape = sizes();
    // Asked for twice in a row on purpose: sizes worked out from the present size instead of the
    // design size would shrink or grow with each call.
    screen.resize(1080, 1920, 0.5625);
    screen.resize(1080, 1920, 0.5625);
    const auto again = sizes();
    ASSERT_EQ(portrait.size(), again.size());
    for (std::size_t i = 0; i < portrait.size(); ++i) EXPECT_NEAR(portrait[i], again[i], 1e-6) << i;
    screen.resize(1920, 1080, 1);
    const auto landscapeAgain = sizes();
    // The way back is checked too, since an error could cancel out in one orientation and remain
    // in the other.
    for (std::size_t i = 0; i < landscape.size(); ++i) EXPECT_NEAR(landscape[i], landscapeAgain[i], 1e-6) << i;
}

// [SECTION] Pictures

class TableOverlayShots : public testing::TestWithParam<ShotSize> {
protected:
    // A failed target stops the test here, with SDL's own reason, before anything is drawn on it.
    void SetUp() override { ASSERT_TRUE(target.ok()) << SDL_GetError(); }

    // The four cards of a finished trick on the last-trick layer, face up where each player's card lay.
    static void putLastTrick(table::Table& screen, connection::Start_gsv& gsv) {
        using velmora::visual::TableSide;
        const std::array<std::pair<velmora::core::Card, TableSide>, 4> trick{{{{12, 2}, TableSide::Bottom},
                                                                              {{14, 2}, TableSide::Right},
                                                                              {{3, 2}, TableSide::Top},
                                                                              {{9, 0}, TableSide::Left}}};
        for (const auto& [card, side] : trick) {
            // The layer shares the ownership of each card, so the cards outlive this loop. Their
            // places come from the table's deck, which keeps them right in both orientations.
            auto view = std::make_shared<velmora::visual::VisualCard>(card);
            const platform::Point place = gsv.tableDeck->restingPlace(side);
            view->setPosition(place.x, place.y);
            screen.LastTrickContainer->addChild(view);
        }
    }

    // A member, so the real fonts are in place before the test's body builds its table.
    support::OffscreenTarget target{GetParam().w, GetParam().h, support::TextLayout::Fonts};
};

TEST_P(TableOverlayShots, TheSettingsMenuAndTheLastTrickView) {
    const ShotSize size = GetParam();
    TableOnScreen on(size.w, size.h);
    table::Table& screen = on.openOffline();
    on.t.harness.advance(1);

    on.t.harness.tap("btn_settings_mc");
    on.t.harness.advance(0.2);
    target.draw(on.t.harness.stage());
    target.saveShot(std::string("overlays-settings-") + size.name + ".png");
    // The menu's four plates show the buttons' green inside their gold rims, where the four buttons were.
    const platform::Rect menu = screen._SettingsMenu->getBounds(&on.t.harness.stage());
    ASSERT_FALSE(menu.empty());
    // Cut to whole pixels, because count works on a pixel rectangle.
    const auto x0 = static_cast<int>(menu.x), y0 = static_cast<int>(menu.y);
    const auto w = static_cast<int>(menu.width), h = static_cast<int>(menu.height);
    EXPECT_GT(target.count(x0, y0, w, h, {0xE8, 0xB9, 0x23}, 60), 200) << "gold rims";
    // The green has to fill more than a tenth of the menu's box: in one of 400 x 200 that is 8000
    // pixels. The loose bounds leave room for labels, rims and the gaps between the plates.
    EXPECT_GT(target.count(x0, y0, w, h, {0x1B, 0x5E, 0x3A}, 40), w * h / 10) << "green plates";
    on.t.harness.tap("_SettingsMenu.back");

    // The view as it is opened in card play, with no question over the play area.
    screen.activate_dash_call(false);
    // The offline table has finished no trick yet, so the cards are laid on the layer by hand
    // before it is shown.
    putLastTrick(screen, on.gsv());
    on.t.harness.tap("btn_last_trick_mc");
    // Longer than the fade, so that the picture shows the cards at full alpha over the finished
    // darkening.
    on.t.harness.advance(1);
    target.draw(on.t.harness.stage());
    target.saveShot(std::string("overlays-last-trick-") + size.name + ".png");
    // The four cards show white over the darkened play area.
    const platform::Rect cards = screen.LastTrickContainer->getBounds(&on.t.harness.stage());
    const int cx = static_cast<int>(cards.x), cy = static_cast<int>(cards.y);
    const int cw = static_cast<int>(cards.width), ch = static_cast<int>(cards.height);
    // The box spans all four cards with the empty space between them, so an eighth in white is
    // already plenty.
    EXPECT_GT(target.count(cx, cy, cw, ch, {0xFF, 0xFF, 0xFF}, 30), cw * ch / 8) << "the card faces";
    const platform::Rect black = screen.LastTrickContainerBlackScreen->getBounds(&on.t.harness.stage());
    const support::Rgba corner = target.at(static_cast<int>(black.x + 20), static_cast<int>(black.y + 20));
    // The sum stays below 192, an average of less than 64 per channel. The point lies 20 pixels
    // inside the black layer's corner, clear of its edge.
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 0x40) << "the play area darkens behind the cards";
}

// The labels of the Dash panel's and the quit box's buttons sit in the middle of their buttons in either language.
TEST(ButtonLabels, EachLabelsInkIsCentredInItsButtonInEnglishAndInArabic) {
    for (int lang : {1, 2}) {
        SCOPED_TRACE(lang == 2 ? "Arabic" : "English");
        TableOnScreen on;
        on.t.store().setInt("lang", lang);
        table::Table& screen = on.openOffline();
        // Created after the table is open, which is why the stage is resized to its own size next.
        support::OffscreenTarget target(1920, 1080, support::TextLayout::Fonts);
        ASSERT_TRUE(target.ok()) << SDL_GetError();
        platform::Stage& stage = on.t.harness.stage();
        // The fonts lay the texts out anew.
        stage.resize(1920, 1080);
        on.t.harness.advance(0.1);
        // Finds the highest and lowest row with ink and returns how far their middle lies from the
        // button's, as a share of its height. With a box from 100 to 160 and ink in rows 118 to
        // 140, the middle is 129 instead of 130, about -0.017. The stage must be drawn before each
        // call.
        auto inkMiddleOffset = [&](const platform::DisplayObject& button) {
            const platform::Rect box = button.getBounds(&stage);
            // The label's white ink, inside the button's gold border.
            const int inset = static_cast<int>(box.height * 0.15);
            int top = -1, bottom = -1;
            for (int y = static_cast<int>(box.y) + inset; y < static_cast<int>(box.bottom()) - inset; ++y)
                for (int x = static_cast<int>(box.x) + inset; x < static_cast<int>(box.right()) - inset; ++x) {
                    const support::Rgba p = target.at(x, y);
                    // All three channels must be bright, so gold with its weak blue does not count
                    // as ink.
                    if (p.r > 200 && p.g > 200 && p.b > 200) {
                        if (top < 0) top = y;
                        bottom = y;
                        // One light pixel is enough for a row, so the search moves on to the next
                        // one; bottom ends up as the last such row.
                        break;
                    }
                }
            EXPECT_GE(top, 0) << button.path() << " shows no label";
            return ((top + bottom) / 2.0 - (box.y + box.height / 2)) / box.height;
        };
        screen.activate_dash_call(true);
        on.t.harness.advance(0.1);
        target.draw(stage);
        target.saveShot(std::string("labels-dash-") + (lang == 2 ? "ar" : "en") + ".png");
        // An offset of 0.08 allows just under 5 pixels on a button 60 high, which leaves room for
        // letters that reach above or below the line.
        for (const char* name : {"panel_content.yes", "panel_content.no"})
            EXPECT_NEAR(inkMiddleOffset(*screen.panel_dash_call_mc->find(name)), 0, 0.08) << name;
        // The question is put away first, so that only the quit box is open in the second picture.
        screen.activate_dash_call(false);
        screen.QuitMessageActivated();
        on.t.harness.advance(0.1);
        target.draw(stage);
        target.saveShot(std::string("labels-quit-") + (lang == 2 ? "ar" : "en") + ".png");
        for (const char* name : {"yes", "no"})
            EXPECT_NEAR(inkMiddleOffset(*screen._QuitMessageMc->getChildByName(name)), 0, 0.08) << name;
    }
}

// The pictures are made in both orientations, and the names keep their files apart.
INSTANTIATE_TEST_SUITE_P(Table, TableOverlayShots,
                         testing::Values(ShotSize{1920, 1080, "landscape"}, ShotSize{1080, 1920, "portrait"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
