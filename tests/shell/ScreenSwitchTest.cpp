// The screen switch by name, its layout names, the life of a replaced screen, and the back key by layout.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "ShellApp.h"
#include "accounts/Activation.h"
#include "accounts/Avatar.h"
#include "accounts/AvatarMenu.h"
#include "accounts/Confirm.h"
#include "accounts/Login.h"
#include "accounts/ResendPassword.h"
#include "accounts/SignUp.h"
#include "lobby/Home.h"
#include "platform/core/Trace.h"
#include "shell/DialogIds.h"
#include "shell/Menu.h"
#include "table/Table.h"

namespace {

using shelltest::ShellApp;

// Drives the app object through addScreen, key presses, taps and the virtual clock, then reads
// current_layout, screensInterface and the quit count to see where it ended up. A ShellApp comes
// first in each test: make() builds the app off the stage, while start() also puts it on the
// stage, and that opens the Menu. Work that an action leaves for later, such as a fade-out or the
// release of a replaced screen, needs a call to harness.advance before its result can be checked.
// The tables pair a screen name with the layout name expected after the switch or after the back
// key.
struct ScreenCase {
    const char* name;
    const char* layout;
    std::function<bool(shell::Interface*)> isExpectedClass;
};

// Makes a predicate that asks the object itself for its class, so a right layout name over a wrong
// screen still fails. A null pointer answers false, and a class derived from T answers true.
template <typename T>
std::function<bool(shell::Interface*)> is() {
    return [](shell::Interface* s) { return dynamic_cast<T*>(s) != nullptr; };
}

// Screen names and layout names are separate sets, and case counts: "Home" gives "home",
// "avatarMenu" gives "AvatarMenu" and "Play" gives "table". "Login" and "How" share both layout
// and class.
const ScreenCase kScreenCases[] = {
    {"Menu", "Menu", is<shell::Menu>()},
    {"Login", "Login", is<accounts::Login>()},
    {"How", "Login", is<accounts::Login>()},
    {"Home", "home", is<lobby::Home>()},
    {"Avatar", "Avatar", is<accounts::Avatar>()},
    {"Play", "table", is<table::Table>()},
    {"avatarMenu", "AvatarMenu", is<accounts::AvatarMenu>()},
    {"signup", "signup", is<accounts::SignUp>()},
    {"confirm", "confirm", is<accounts::Confirm>()},
    {"activation", "activation", is<accounts::Activation>()},
    {"resendPass", "resendPass", is<accounts::ResendPassword>()},
};

// One app walks through all the rows, so each row also tests the switch away from the row before
// it. The first row replaces the start's Menu with another Menu.
TEST(AddScreen, EveryNameBuildsItsScreenUnderItsLayoutName) {
    ShellApp t;
    shell::orvanta_web9& app = t.start();
    for (const auto& c : kScreenCases) {
        SCOPED_TRACE(c.name);
        app.addScreen(c.name);
        // Asserted because the lines below dereference the screen. A failure here ends the whole
        // test, so later rows do not run.
        ASSERT_NE(app.screensInterface, nullptr);
        EXPECT_EQ(app.current_layout, c.layout);
        EXPECT_TRUE(c.isExpectedClass(app.screensInterface.get()));
        // On display above the backgrounds, alone, and created.
        EXPECT_EQ(app.screensInterface->parent(), &app);
        // The two backgrounds hold indexes 0 and 1 and the screen index 2. A count of 4 would mean
        // that the previous screen was still on display.
        EXPECT_EQ(app.numChildren(), 3);
        EXPECT_EQ(app.getChildIndex(app.screensInterface.get()), 2);
        EXPECT_GT(app.screensInterface->numChildren(), 0) << "create() built its content";
    }
}

// Uses a portrait size because the default 1920 x 1080 gives a scale of 1, which an unscaled
// screen could show as well. Here the scale is 1080 / 1920 = 0.5625.
TEST(AddScreen, TheScreenGetsTheSizeAndScaleOfTheApp) {
    ShellApp t(1080, 1920);
    shell::orvanta_web9& app = t.start();
    app.addScreen("Home");
    auto* home = app.screenAs<lobby::Home>("home");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->screenWidth, 1080);
    EXPECT_EQ(home->screenHeight, 1920);
    EXPECT_DOUBLE_EQ(home->screenScaler, 0.5625);
}

TEST(AddScreen, TheStartOpensTheMenu) {
    ShellApp t;
    shell::orvanta_web9& app = t.make();
    EXPECT_EQ(app.screensInterface, nullptr);
    EXPECT_EQ(app.current_layout, "");
    // start() keeps the app that make() built, so the reference taken above still names the same
    // object.
    t.start();
    EXPECT_EQ(app.current_layout, "Menu");
    EXPECT_NE(app.screenAs<shell::Menu>("Menu"), nullptr);
}

TEST(AddScreen, AnUnknownNameChangesNothing) {
    ShellApp t;
    shell::orvanta_web9& app = t.start();
    // The shared pointer keeps the Menu alive, so a new screen could not turn up at the same
    // address and pass for the old one.
    auto before = app.screensInterface;
    platform::TraceCapture traces;
    app.addScreen("Lobby");
    EXPECT_EQ(app.screensInterface, before);
    EXPECT_EQ(app.current_layout, "Menu");
    EXPECT_TRUE(traces.contains("Lobby"));
}

TEST(AddScreen, TheOldScreenLeavesTheDisplayAndIsReleasedOnTheNextTurn) {
    ShellApp t;
    shell::orvanta_web9& app = t.start();
    // A weak pointer watches the Menu without prolonging its life, which a shared pointer would do
    // and so spoil the last check.
    std::weak_ptr<shell::Interface> menu = app.screensInterface;
    app.addScreen("Play");
    ASSERT_FALSE(menu.expired()) << "kept for the operation that asked for the switch";
    // lock() owns the Menu just for this one expression. Storing its result would keep the Menu
    // alive past the advance below.
    EXPECT_EQ(menu.lock()->parent(), nullptr);
    t.harness.advance(0.001);
    EXPECT_TRUE(menu.expired());
}

TEST(AddScreen, AScreenAlreadyTakenOffTheDisplayIsSwitchedFromQuietly) {
    ShellApp t;
    shell::orvanta_web9& app = t.start();
    app.addScreen("Play");
    // The quit path of a table takes the table off the display itself before it asks for the next screen.
    app.removeChild(app.screensInterface.get());
    // The app still holds the table through screensInterface although the table has no parent, so
    // the switch has to cope with an old screen that is no longer its child.
    app.addScreen("Home");
    EXPECT_EQ(app.current_layout, "home");
    EXPECT_EQ(app.numChildren(), 3);
}

TEST(AddScreen, AScreenMaySwitchFromInsideItsOwnOperation) {
    ShellApp t;
    shell::orvanta_web9& app = t.start();
    app.addScreen("Login");
    // The Login screen's back action replaces the Login screen while it runs.
    app.screenAs<accounts::Login>("Login")->goHomeScreen();
    // The switch comes at the end of the screen's 0.3 s fade-out.
    t.harness.advance(0.31);
    EXPECT_EQ(app.current_layout, "Menu");
    // Gives the replaced Login screen its turn to be released. Nothing is checked afterwards; the
    // step passes if the release does no harm after the screen's own operation has ended.
    t.harness.advance(0.001);
}

// [SECTION] Back key

TEST(BackKey, OnTheMenuTheAppQuits) {
    ShellApp t;
    t.start();
    t.harness.pressKey(platform::keys::back);
    EXPECT_EQ(t.quits, 1);
}

// With make() alone the layout name is empty and screensInterface is null. The key has to work in
// that state too, before the app is on the stage.
TEST(BackKey, BeforeAnyScreenTheAppQuits) {
    ShellApp t;
    t.make();
    t.harness.pressKey(platform::keys::back);
    EXPECT_EQ(t.quits, 1);
}

TEST(BackKey, OtherKeysAreLeftAlone) {
    ShellApp t;
    shell::orvanta_web9& app = t.start();
    // The cast is needed because the loop's braced list must hold a single type, and 'a' by itself
    // is a char.
    for (int key : {platform::keys::enter, int('a'), 16777237}) t.harness.pressKey(key);
    EXPECT_EQ(t.quits, 0);
    EXPECT_EQ(app.current_layout, "Menu");
}

TEST(BackKey, TheEventGoesNoFurther) {
    ShellApp t;
    t.start();
    // The event is built by hand and passed straight to the handler because pressKey gives no
    // event back to inspect.
    platform::Event event(platform::events::keyDown);
    event.keyCode = platform::keys::back;
    t.app->handleBackKeys(event);
    EXPECT_TRUE(event.propagationStopped());
}

struct BackCase {
    const char* screen;  // given to addScreen
    const char* layoutAfter;
};

// Covers the screens that one press leaves. "Avatar" and "Play" stay on display after a press, so
// they have tests of their own below.
TEST(BackKey, EachScreenTakesItsWayBack) {
    const BackCase cases[] = {
        {"Home", "Menu"},    {"avatarMenu", "Menu"},  {"Login", "Menu"},       {"How", "Menu"},
        {"signup", "Login"}, {"activation", "Login"}, {"resendPass", "Login"}, {"confirm", "Login"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // A fresh app for each row starts from the Menu with a quit count of zero, so no row
        // depends on an earlier one.
        ShellApp t;
        shell::orvanta_web9& app = t.start();
        app.addScreen(c.screen);
        t.harness.pressKey(platform::keys::back);
        // The account screens fade out for 0.3 s first.
        t.harness.advance(0.31);
        EXPECT_EQ(app.current_layout, c.layoutAfter);
        EXPECT_EQ(t.quits, 0);
    }
}

// Home switches within the key press itself, so no time is advanced before the layout is read.
TEST(BackKey, HomeGoesBackWithTheClick) {
    ShellApp t;
    shell::orvanta_web9& app = t.start();
    app.addScreen("Home");
    // Drops whatever was played up to here, so the exact comparison below sees the sounds of the
    // key press alone.
    t.harness.sounds().clear();
    t.harness.pressKey(platform::keys::back);
    EXPECT_EQ(app.current_layout, "Menu");
    EXPECT_EQ(t.harness.sounds().played(), std::vector<std::string>{"click"});
}

TEST(BackKey, TheAvatarEditorAsksWhetherToSave) {
    ShellApp t;
    shell::orvanta_web9& app = t.start();
    app.addScreen("Avatar");
    t.harness.pressKey(platform::keys::back);
    EXPECT_EQ(app.current_layout, "Avatar") << "the editor stays until the question is answered";
    EXPECT_NE(t.harness.dialogs().open(shell::dialog_ids::kAvatarExit), nullptr);
}

TEST(BackKey, OnTheTableItClosesTheScoreSheetThenTogglesTheQuitConfirmation) {
    ShellApp t;
    shell::orvanta_web9& app = t.start();
    app.addScreen("Play");
    // This plain pointer owns nothing. It stays good through the presses because none of them
    // replaces the table.
    auto* table = app.screenAs<table::Table>("table");
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->_ScoreSheet, nullptr);
    // The sheet is opened first so that the first press has something to close. The second press
    // then shows the quit confirmation and the third hides it, with the table staying throughout.
    table->ScoreSheetClicked();
    ASSERT_TRUE(table->_ScoreSheet->visible());

    t.harness.pressKey(platform::keys::back);
    EXPECT_FALSE(table->_ScoreSheet->visible());
    EXPECT_FALSE(table->quitMessageShown()) << "the first press closes the score sheet and nothing else";

    t.harness.pressKey(platform::keys::back);
    EXPECT_TRUE(table->quitMessageShown());
    EXPECT_FALSE(table->_ScoreSheet->visible());

    t.harness.pressKey(platform::keys::back);
    EXPECT_FALSE(table->quitMessageShown());
    EXPECT_EQ(app.current_layout, "table");
    EXPECT_EQ(t.quits, 0);
}

// Sets the layout name and the screen object at odds: the name says "home" while the object is a
// Table. The back key must neither treat the table as Home nor fall through to quitting, and it
// leaves a trace with the name.
TEST(BackKey, ALayoutNameWithoutItsScreenNeitherQuitsNorActs) {
    ShellApp t;
    shell::orvanta_web9& app = t.start();
    app.addScreen("Play");
    // Leaving an online table names Home's layout just before the switch to Home.
    app.current_layout = "home";
    platform::TraceCapture traces;
    t.harness.pressKey(platform::keys::back);
    EXPECT_EQ(t.quits, 0);
    EXPECT_NE(dynamic_cast<table::Table*>(app.screensInterface.get()), nullptr);
    EXPECT_TRUE(traces.contains("home"));
}

TEST(BackKey, BackFromAScreenThenFromTheMenuQuits) {
    ShellApp t;
    shell::orvanta_web9& app = t.start();
    app.addScreen("Login");
    t.harness.pressKey(platform::keys::back);
    t.harness.advance(0.31);
    ASSERT_EQ(app.current_layout, "Menu");
    EXPECT_EQ(t.quits, 0);
    // Lets the replaced Login screen be released before the second press, so that press meets the
    // Menu alone.
    t.harness.advance(0.001);
    t.harness.pressKey(platform::keys::back);
    EXPECT_EQ(t.quits, 1);
}

// [SECTION] Taps on the Menu and the stand-in screens

TEST(Menu, SinglePlayerOpensTheTableOffline) {
    ShellApp t;
    shell::orvanta_web9& app = t.start();
    // The game-settings answer, here a failure, brings single player to life.
    t.harness.advance(0.001);
    // Set to the opposite of the expected value, so the true read at the end can come from nothing
    // but the tap.
    app.gsv_class->IsOffline = false;
    t.harness.tap("singlePlayerBtn");
    EXPECT_EQ(app.current_layout, "table");
    EXPECT_TRUE(app.gsv_class->IsOffline);
}

TEST(Menu, MultiplayerOpensTheLoginScreenOnline) {
    ShellApp t;
    // A device registered for push earlier goes straight to the login state.
    t.store().setText("deviceToken", "tok");
    // Multiplayer comes alive with a game-settings document that accepts the app's version.
    t.harness.http().route(platform::HttpMethod::Get, "http://127.0.0.1:8080/orvanta/xml/gameSetting.xml",
                           platform::FakeHttpClient::Response::text("<orvanta androidversion=\"4.5.0\"/>"));
    // The stored token and the canned answer are in place before this call, since it opens the
    // Menu that depends on them.
    shell::orvanta_web9& app = t.start();
    t.harness.advance(0.001);
    t.harness.tap("multiPlayerBtn");
    EXPECT_EQ(app.current_layout, "Login");
    EXPECT_FALSE(app.gsv_class->IsOffline);
}

// The frame number of the button follows the language number: 1 becomes 2 on the first tap and
// goes back to 1 on the second. Memory, store and picture are checked after both taps.
TEST(Menu, TheLanguageButtonFlipsTheLanguageAndStoresIt) {
    ShellApp t;
    shell::orvanta_web9& app = t.start();
    t.harness.advance(0.001);
    t.harness.tap("langBtn");
    EXPECT_EQ(app.lang, 2);
    EXPECT_EQ(t.store().getInt("lang"), 2);
    // The same clip is read again after the second tap, so the test counts on the language change
    // turning the existing button rather than rebuilding the Menu.
    auto* single = dynamic_cast<platform::MovieClip*>(t.harness.find("singlePlayerBtn"));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->currentFrame(), 2);
    t.harness.tap("langBtn");
    EXPECT_EQ(app.lang, 1);
    EXPECT_EQ(t.store().getInt("lang"), 1);
    EXPECT_EQ(single->currentFrame(), 1);
}

TEST(Menu, TheTableCanBeLeftForTheMenu) {
    ShellApp t;
    shell::orvanta_web9& app = t.start();
    t.harness.advance(0.001);
    t.harness.tap("singlePlayerBtn");
    t.harness.advance(0.1);
    // The back key just brings up the confirmation; the tap on its yes button is what leaves the
    // table.
    t.harness.pressKey(platform::keys::back);
    t.harness.tap("_QuitMessageMc.yes");
    EXPECT_EQ(app.current_layout, "Menu");
}

}  // namespace
