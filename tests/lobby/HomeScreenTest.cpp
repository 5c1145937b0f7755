// Home's controls on the virtual clock: the play buttons and their locks, the search bar, the create-table dialog,
// the message box, the shake and the ways out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HomeApp.h"
#include "connection/Start_gsv.h"
#include "platform/core/Event.h"
#include "shell/DialogIds.h"

namespace {

using hometest::HomeApp;
namespace ids = shell::dialog_ids;

// Home is driven here by taps and keys, and each test or table case builds an app of its own, so
// no state passes between them. The virtual clock is stopped shortly before and shortly after the
// end of a lock, and the outcome is read from Home's parts, the count of searches sent, the sounds
// played and the open dialogs. A button counts as armed only when it exists, takes the mouse and
// stands at full alpha. Tests that need the play buttons at once call activateHomeBtns instead of
// waiting for the lobby.
bool armed(const platform::MovieClip* button) {
    return button && button->mouseEnabled() && button->alpha() == 1;
}

TEST(HomeScreen, ThePlayButtonsStayInertUntilTheLobbyArmsThemASecondAfterTheLobbyRoom) {
    HomeApp a(1920, 1080, 1, HomeApp::Road::JustJoined);
    lobby::Home& home = *a.home();
    auto* create = a.part(home.create_table_mc, "user.btn_table_create");
    auto* play = a.part(home.create_table_mc, "user.btn_table_play");
    EXPECT_DOUBLE_EQ(create->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(play->alpha(), 0.5);
    // A tap on the unarmed button must open neither the dialog nor the dimmer behind it.
    a.tapCreate();
    EXPECT_FALSE(home._TableSettings->isOpen());
    EXPECT_FALSE(home.black_screen->visible());
    // The bottom bar and the search bar work from the start; their state starts off.
    EXPECT_TRUE(armed(a.part(home.homeBarMc, "refreshBtn")));
    // Frame 2 is the off look of the two search toggles; a tap on the free toggle moves it to
    // frame 1, as a later test shows.
    EXPECT_EQ(a.part(home.search_container_mc, "search_free.search_free_mc.freeOptionBtn")->currentFrame(), 2);
    EXPECT_EQ(a.part(home.search_container_mc, "search_friends.search_friends_mc.friendsOptionBtn")->currentFrame(), 2);
    EXPECT_FALSE(a.part(home.homeBarMc, "chalengeBtn.notifyMc")->visible());
    EXPECT_FALSE(home.challengesItemsC->visible());
    EXPECT_FALSE(home.messageShown());
    EXPECT_EQ(a.part(home.homeBarMc, "muteBtn")->currentFrame(), 1);

    EXPECT_EQ(a.searches(), 0u);
    // The two steps put the checks at 0.98 s and 1.01 s, on either side of the one second delay.
    a.h().advance(0.98);
    EXPECT_FALSE(armed(play));
    a.h().advance(0.03);
    EXPECT_TRUE(armed(create));
    EXPECT_TRUE(armed(play));
    EXPECT_EQ(a.searches(), 1u) << "the first search of all tables";
    a.tapCreate();
    EXPECT_TRUE(home._TableSettings->isOpen());
    // A single click for two taps on the create button: the first, while it was inert, made no
    // sound.
    EXPECT_EQ(a.h().sounds().played(), std::vector<std::string>{"click"});
}

TEST(HomeScreen, QuickPlayLocksBothPlayButtonsForTwoSeconds) {
    HomeApp a;
    lobby::Home& home = *a.home();
    a.h().advance(1.1);  // the lobby arms the play buttons a second after the lobby room is joined
    auto* create = a.part(home.create_table_mc, "user.btn_table_create");
    auto* play = a.part(home.create_table_mc, "user.btn_table_play");
    auto* picture = a.part(home.create_table_mc, "user.playerImg");
    // The lobby's own first search has been sent by now, so the test compares with this count and
    // not with zero.
    const std::size_t before = a.searches();
    a.tapQuickPlay();
    EXPECT_EQ(a.searches(), before + 1) << "quick play's search";
    EXPECT_FALSE(armed(play));
    EXPECT_FALSE(armed(create));
    EXPECT_FALSE(picture->mouseEnabled());
    // Drops the click of the first tap, so that any sound heard after this comes from the inert
    // buttons.
    a.h().sounds().clear();
    a.tapQuickPlay();  // inert: no click, no search
    a.tapCreate();
    EXPECT_TRUE(a.h().sounds().played().empty());
    EXPECT_EQ(a.searches(), before + 1);
    EXPECT_FALSE(home._TableSettings->isOpen());
    // Checks at 1.99 s and then at 2.01 s after the tap. The two inert taps in between must not
    // lengthen the lock.
    a.h().advance(1.99);
    EXPECT_FALSE(armed(play));
    a.h().advance(0.02);
    EXPECT_TRUE(armed(play));
    EXPECT_TRUE(armed(create));
    EXPECT_TRUE(picture->mouseEnabled());
}

// Starts the two second play lock and the five second refresh lock, then leaves Home while both
// are running. Their ends must not reach the buttons of the Home that is opened next.
TEST(HomeScreen, TheLocksDoNothingOnceTheirHomeIsGone) {
    HomeApp a;
    a.home()->activateHomeBtns();
    a.tapQuickPlay();
    a.tapBar("refreshBtn");
    a.tapBar("backBtn");
    ASSERT_EQ(a.app().current_layout, "Menu");
    a.app().addScreen("Home");
    a.h().advance(0);
    lobby::Home& next = *a.home();
    auto* play = a.part(next.create_table_mc, "user.btn_table_play");
    auto* refresh = a.part(next.homeBarMc, "refreshBtn");
    refresh->setAlpha(0.25);  // a mark: the old refresh lock must not touch the new button
    // Six seconds outlast both old locks. If one of them still acted, it would show as a changed
    // alpha on the new buttons.
    a.h().advance(6);
    EXPECT_DOUBLE_EQ(play->alpha(), 0.5) << "the new Home's play buttons wait for the lobby";
    EXPECT_FALSE(play->mouseEnabled());
    EXPECT_DOUBLE_EQ(refresh->alpha(), 0.25);
}

TEST(HomeScreen, RefreshIsInertForFiveSecondsAndClearsTheSearch) {
    HomeApp a;
    lobby::Home& home = *a.home();
    auto* refresh = a.part(home.homeBarMc, "refreshBtn");
    // The field's text and the stored word are separate, so both are filled here and both are
    // checked for being cleared.
    home.searchBox()->setText("ace");
    home.searchWord = "ace";
    a.tapOn(a.part(home.search_container_mc, "search_free"));
    a.tapOn(a.part(home.search_container_mc, "search_friends"));
    // The free option is a text, "no" when chosen and empty when not, while the friends option is
    // a plain bool.
    ASSERT_EQ(home.freeOption, "no");
    ASSERT_TRUE(home.friendsOption);
    // An empty clip stands in for a table row, so that the refresh has something to remove.
    home.tablesMc->addChild(std::make_shared<platform::MovieClip>());
    const std::size_t before = a.searches();

    a.tapBar("refreshBtn");
    EXPECT_EQ(a.searches(), before + 1) << "all tables searched";
    EXPECT_FALSE(home.searchComeFrmBtn) << "the refresh is no search of the player's";
    EXPECT_FALSE(armed(refresh));
    EXPECT_EQ(home.searchBox()->text(), "");
    EXPECT_EQ(home.searchWord, "");
    EXPECT_EQ(home.freeOption, "");
    EXPECT_FALSE(home.friendsOption);
    EXPECT_EQ(a.part(home.search_container_mc, "search_free.search_free_mc.freeOptionBtn")->currentFrame(), 2);
    EXPECT_EQ(a.part(home.search_container_mc, "search_friends.search_friends_mc.friendsOptionBtn")->currentFrame(), 2);
    EXPECT_EQ(home.tablesMc->numChildren(), 0) << "every row goes";
    // The emptied list must still hang in its container, or new rows would not be seen.
    EXPECT_EQ(home.tablesMc->parent(), home.tablesContainerMc.get());

    a.h().sounds().clear();
    // The tap at 4.9 s falls inside the lock, and the button is armed again at 5.01 s, so a tap on
    // the inert button does not start the five seconds anew.
    a.h().advance(4.9);
    a.tapBar("refreshBtn");
    EXPECT_TRUE(a.h().sounds().played().empty()) << "a second tap within 5 s does nothing";
    a.h().advance(0.11);
    EXPECT_TRUE(armed(refresh));
    a.tapBar("refreshBtn");
    // The list was cleared before the early tap, so the one click belongs to the tap after the
    // lock.
    EXPECT_EQ(a.h().sounds().played(), std::vector<std::string>{"click"});
}

TEST(HomeScreen, TheSearchTakesTheFieldsWordAndTheTogglesSearchNothing) {
    HomeApp a;
    lobby::Home& home = *a.home();
    a.tapOn(a.part(home.search_container_mc, "search_free"));
    EXPECT_EQ(home.freeOption, "no");
    EXPECT_EQ(a.part(home.search_container_mc, "search_free.search_free_mc.freeOptionBtn")->currentFrame(), 1);
    a.tapOn(a.part(home.search_container_mc, "search_free"));
    EXPECT_EQ(home.freeOption, "");
    EXPECT_FALSE(home.searchComeFrmBtn) << "a toggle starts no search";
    // Counted after the toggles, so that the searches below are measured from here.
    const std::size_t before = a.searches();

    // Enter in an empty field does nothing; with a word it searches.
    home.searchBox()->pressKey(13);
    EXPECT_FALSE(home.searchComeFrmBtn);
    home.searchBox()->setText("Nora");
    // A key other than Enter's 13 must not search, even with a word in the field.
    home.searchBox()->keyDown.emit(65);
    EXPECT_FALSE(home.searchComeFrmBtn);
    EXPECT_EQ(a.searches(), before);
    home.searchBox()->pressKey(13);
    EXPECT_TRUE(home.searchComeFrmBtn);
    // The search itself copies the field's text into searchWord; setting the text alone does not
    // search.
    EXPECT_EQ(home.searchWord, "Nora");
    EXPECT_EQ(a.searches(), before + 1);

    // The button with an empty field searches all tables.
    home.searchComeFrmBtn = false;
    home.searchBox()->setText("");
    a.tapOn(a.part(home.search_container_mc, "search_icon"));
    // Here the button differs from Enter, which ignores an empty field. The flag was reset above,
    // so it can only be true again through this tap.
    EXPECT_TRUE(home.searchComeFrmBtn);
    EXPECT_EQ(home.searchWord, "");
    // One search from Enter with a word and one from the button.
    EXPECT_EQ(a.searches(), before + 2);
}

// [SECTION] Create-table dialog

struct DialogCase {
    std::string name;
    std::vector<std::string> taps;  // dialog parts, "close" for a tap on the dimmer, "reopen" for closing and opening
    // The turn time in seconds expected in the connection object after all taps.
    int turn;
    // Expected allowAI, 1 with computer players and 0 without.
    int ai;
};

TEST(HomeScreen, TheDialogStartsEveryOpeningFromTenSecondsNoComputersAndNoPassword) {
    // The off and on parts are named for the state they show, so a tap on "AIoff" switches
    // computer players on and a tap on "AIon" switches them off. The same holds for "off15" and
    // its like, which choose that time.
    const std::vector<DialogCase> cases{
        {"nothing chosen", {}, 10, 0},
        {"15 s", {"off15"}, 15, 0},
        {"25 s then 10 s", {"off25", "off10"}, 10, 0},
        {"computer players", {"AIoff"}, 10, 1},
        {"computer players on and off", {"AIoff", "AIon"}, 10, 0},
        {"15 s and computers, closed and opened again", {"off15", "AIoff", "reopen"}, 10, 0},
        {"closing keeps the choice until the next opening", {"off25", "AIoff", "close"}, 25, 1},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        HomeApp a;
        lobby::Home& home = *a.home();
        home.activateHomeBtns();
        a.tapCreate();
        // A password is set in every case, so that reopening the dialog has one to switch off.
        home.activatePasword("secret");
        for (const std::string& tap : c.taps) {
            if (tap == "close") {
                a.tapDimmer();
            } else if (tap == "reopen") {
                a.tapDimmer();
                a.tapCreate();
            } else {
                a.tapDialog(tap);
            }
        }
        // The choice is read from the connection object, which keeps it while the dialog is
        // closed.
        const connection::Start_gsv& gsv = *a.app().gsv_class;
        EXPECT_EQ(gsv.computerTimer, c.turn);
        EXPECT_EQ(gsv.allowAI, c.ai);
        // The case that ends with a closed dialog stops here, as its markers are not on show.
        if (!home._TableSettings->isOpen()) continue;
        // A turn of 15 gives "on15", and of the three markers only that one may be visible.
        const std::string shownMarker = "on" + std::to_string(c.turn);
        for (std::string_view marker : {"on10", "on15", "on25"})
            EXPECT_EQ(a.part(home._TableSettings->tableStngBG, marker)->visible(), marker == shownMarker) << marker;
        EXPECT_EQ(a.part(home._TableSettings->tableStngBG, "AIon")->visible(), c.ai == 1);
        EXPECT_EQ(a.part(home._TableSettings->tableStngBG, "AIoff")->visible(), c.ai == 0);
        // Only a reopened dialog must have dropped the password; in the other cases it still
        // stands. The test for empty comes first because back() on an empty vector is undefined.
        if (c.taps.empty() || c.taps.back() != "reopen") continue;
        EXPECT_FALSE(home.passwordActivated) << "the password starts off";
        EXPECT_DOUBLE_EQ(home._TableSettings->passwordTxt->alpha(), 0.5);
    }
}

TEST(HomeScreen, TheDimmerClosesTheDialogAndGivesTheSearchFieldBack) {
    HomeApp a;
    lobby::Home& home = *a.home();
    home.activateHomeBtns();
    // The width is kept for the comparison at the end. It must be above zero, or a field that
    // never came back would pass that check.
    const double fieldWidth = home.searchBox()->viewport().width;
    ASSERT_GT(fieldWidth, 0);
    a.tapCreate();
    EXPECT_TRUE(home.black_screen->visible());
    // The field is taken away by giving it a viewport of no width, so it does not lie over the
    // open dialog.
    EXPECT_EQ(home.searchBox()->viewport().width, 0);
    a.app().resizer();  // a new layout while it is open keeps the field away
    EXPECT_EQ(home.searchBox()->viewport().width, 0);
    a.tapDimmer();
    EXPECT_FALSE(home._TableSettings->isOpen());
    EXPECT_FALSE(home.black_screen->visible());
    EXPECT_DOUBLE_EQ(home.searchBox()->viewport().width, fieldWidth);
}

TEST(HomeScreen, ThePasswordSwitchAsksForThePasswordAndEveryAnswerLeavesItRight) {
    struct Case {
        std::string name;
        int button;  // of dialog 963: 1 its button, 0 cancel
        std::string typed;
        // Whether the password is expected to be on after the answer.
        bool on;
        std::string shown;
    };
    // The cancel case carries typed text on purpose: the button decides, and the text must be
    // ignored.
    const std::vector<Case> cases{
        {"a password", 1, "ace of spades", true, "ace of spades"},
        {"an empty password is no password", 1, "", false, ""},
        {"cancel", 0, "typed", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeApp a;
        lobby::Home& home = *a.home();
        home.activateHomeBtns();
        a.tapCreate();
        // Opening the dialog clicked, so that sound is dropped before the switch is tapped.
        a.h().sounds().clear();
        a.tapDialog("passOff");
        EXPECT_TRUE(a.h().sounds().played().empty()) << "the password switch has no click";
        const auto* shown = a.h().dialogs().last(ids::kNewTablePassword);
        // The record is dereferenced next, so a dialog that never opened must end the test here.
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->title, "Password");
        EXPECT_EQ(shown->message, "Insert Your Password");
        ASSERT_TRUE(a.h().dialogs().press(ids::kNewTablePassword, c.button, c.typed));
        // The effects of the answer are looked for only after a small step of the clock.
        a.h().advance(0.001);
        EXPECT_EQ(home.passwordActivated, c.on);
        EXPECT_EQ(home._TableSettings->passwordTxt->text(), c.shown);
        // Exactly one of the two switch parts shows, and the text and its ground fade with it:
        // alpha 1 when on, 0.5 and 0.1 when off.
        EXPECT_EQ(a.part(home._TableSettings->tableStngBG, "passOn")->visible(), c.on);
        EXPECT_EQ(a.part(home._TableSettings->tableStngBG, "passOff")->visible(), !c.on);
        EXPECT_DOUBLE_EQ(home._TableSettings->passwordTxt->alpha(), c.on ? 1 : 0.5);
        EXPECT_DOUBLE_EQ(a.part(home._TableSettings->tableStngBG, "txtBg")->alpha(), c.on ? 1 : 0.1);
    }
    // On, the switch turns it off at once and the text stays.
    HomeApp a;
    // A password set directly, without the dialog, is enough to bring up the on side of the
    // switch.
    lobby::Home& home = *a.home();
    home.activateHomeBtns();
    a.tapCreate();
    home.activatePasword("queen");
    a.tapDialog("passOn");
    EXPECT_FALSE(home.passwordActivated);
    EXPECT_EQ(home._TableSettings->passwordTxt->text(), "queen");
    // Switching off asks nothing; only switching on opens the password dialog.
    EXPECT_FALSE(a.h().dialogs().isOpen(ids::kNewTablePassword));
}

// [SECTION] Message box and shake

TEST(HomeScreen, TheKickMessageShowsOverTheDimmerAndOkHidesBoth) {
    HomeApp a;
    lobby::Home& home = *a.home();
    home.ChangeMessage("You were removed from the table");
    home.ToggleMessageMc();
    EXPECT_TRUE(home.messageShown());
    EXPECT_TRUE(home.black_screen->visible());
    EXPECT_EQ(home.messageText(), "You were removed from the table");
    EXPECT_GT(home.getChildIndex(home._MessageMc.get()), home.getChildIndex(home.black_screen.get()));
    // Later children are drawn over earlier ones, so the last index is the top.
    EXPECT_EQ(home.getChildIndex(home._MessageMc.get()), home.numChildren() - 1) << "the box lies over everything";
    a.h().sounds().clear();
    a.tapOn(a.part(home._MessageMc, "ok"));
    EXPECT_FALSE(home.messageShown());
    EXPECT_FALSE(home.black_screen->visible());
    EXPECT_TRUE(a.h().sounds().played().empty()) << "the box's OK has no click";
}

TEST(HomeScreen, TheShakeComesBackToItsRestingPlaceAtSixTenthsOfASecond) {
    HomeApp a;
    lobby::Home& home = *a.home();
    auto* button = a.part(home.homeBarMc, "chalengeBtn");
    // The resting place is taken before any shake and is the measure for all the checks below.
    const double rest = button->x();
    home.shake();
    EXPECT_EQ(a.h().sounds().played(), std::vector<std::string>{"shake"});
    a.h().advance(0.15);
    EXPECT_GT(button->x(), rest);
    EXPECT_LE(button->x(), rest + 8);
    // Brings the clock to 0.45 s, while the first shake is still under way and the button may be
    // off its place. A second shake that took that spot as its rest would leave the button
    // displaced for good.
    a.h().advance(0.3);
    home.shake();  // a second shake while the first runs
    // Now 1.0 s: the first shake ended at 0.7 s and the second is 0.55 s old, so the button must
    // still be off its place.
    a.h().advance(0.55);
    EXPECT_GT(button->x(), rest) << "the second shake still runs";
    // At 1.3 s the second shake is 0.85 s old, past its end at 0.7 s.
    a.h().advance(0.3);
    EXPECT_DOUBLE_EQ(button->x(), rest) << "overlapping shakes leave no drift";

    home.shake();
    // At 0.61 s the way back has just begun; the next step to 0.71 s passes its end.
    a.h().advance(0.61);
    EXPECT_GT(button->x(), rest) << "the way back takes 0.1 s from 0.6 s";
    a.h().advance(0.1);
    EXPECT_DOUBLE_EQ(button->x(), rest);
}

// [SECTION] Ways out

struct WayOut {
    std::string name;
    std::string button;  // of the bottom bar, or "picture", or "key"
    // The value of current_layout expected after leaving.
    std::string layoutAfter;
    std::string loginType;  // stored after
};

TEST(HomeScreen, EveryWayOutLeavesTheRoomDropsTheConnectionAndOpensItsScreen) {
    const std::vector<WayOut> cases{
        {"back button", "backBtn", "Menu", "none"},
        {"back key", "key", "Menu", "none"},
        {"log-out", "muteBtn", "Menu", "logedout"},
        {"picture", "picture", "AvatarMenu", "none"},
    };
    for (const WayOut& c : cases) {
        SCOPED_TRACE(c.name);
        HomeApp a;
        // A known value is stored first, so that the log-out's change shows and the other ways can
        // be seen to leave it alone.
        a.t.store().setText("loginType", "none");
        lobby::Home& home = *a.home();
        home.activateHomeBtns();
        a.tapCreate();
        // Leaves a password dialog open, so that each way out has one to close.
        a.tapDialog("passOff");
        ASSERT_TRUE(a.h().dialogs().isOpen(ids::kNewTablePassword));
        // The back key works over the open dialog; the buttons need it closed.
        if (c.button != "key") home.DeactivateTableSettings();
        a.h().sounds().clear();
        // Fetched before leaving, because the app has no game client afterwards. Its request list
        // is emptied so that the first entry is the first request of the way out.
        auto* client = a.client();
        client->clearRequests();
        if (c.button == "key")
            a.h().pressKey(platform::keys::back);
        else if (c.button == "picture")
            a.tapOn(a.part(home.create_table_mc, "user.playerImg"));
        else
            a.tapBar(c.button);
        EXPECT_EQ(a.app().current_layout, c.layoutAfter);
        const std::vector<std::string> sent = client->requestNames();
        // Guards the two accesses below. Further requests may follow, but leaving the room must
        // come first and the disconnect second.
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[0], "leaveRoom");
        EXPECT_EQ(sent[1], "disconnect");
        EXPECT_FALSE(a.app().gsv_class->connectionLost) << "the next Home logs in anew";
        EXPECT_EQ(a.app().gameClient(), nullptr);
        // A missing entry reads as empty text, which no case expects, so a lost value fails as
        // well.
        EXPECT_EQ(a.t.store().getText("loginType").value_or(""), c.loginType);
        // Each way out clicks exactly once, the back key included.
        EXPECT_EQ(a.h().sounds().played(), std::vector<std::string>{"click"});
        // Late answers of the password dialogs have nothing left to act on.
        EXPECT_FALSE(a.h().dialogs().isOpen(ids::kTablePassword));
        EXPECT_FALSE(a.h().dialogs().isOpen(ids::kNewTablePassword));
    }
}

TEST(HomeScreen, TheChatIsBoundOnTheFirstLayoutOnly) {
    HomeApp a;
    lobby::Home& home = *a.home();
    // The first layout has already taken place when the app stands ready, so the count starts at
    // one.
    EXPECT_EQ(home.chatManage.initCount(), 1);
    // Turns the screen upright and back; neither new layout may bind the chat again.
    home.resize(1080, 1920, 0.5625);
    home.resize(1920, 1080, 1);
    EXPECT_EQ(home.chatManage.initCount(), 1);
}

}  // namespace
