// Start-up of the app object: persisted settings and their defaults, the login state of every start, the scale
// factor and the backgrounds in both orientations, and the three sounds under `mute`.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ShellApp.h"
#include "platform/core/Trace.h"
#include "rounds/Rounds.h"
#include "shell/Menu.h"
#include "shell/orvanta_web9.h"

namespace {

using shelltest::ShellApp;

// Checks what the app takes from its store, what it writes back, and how it fits itself to the
// stage, with short tests of the sounds and of starting a round at the end. Values must go into
// t.store() before make() or start(), because the constructor reads them. Going on display is a
// second step, which clears the identity in memory, resets the login type and leaves usable
// defaults in the store. The table-driven tests build a new ShellApp for each row, so no stored
// value or size carries over.
TEST(StartUp, FirstRunWithAnEmptyStoreWritesEveryDefault) {
    ShellApp t;
    shell::orvanta_web9& app = t.start();

    EXPECT_EQ(app.ChosenAvatar, 1);
    EXPECT_EQ(app.choosenImage, "option2");
    EXPECT_EQ(app.lang, 1);
    EXPECT_FALSE(app.mute);

    // Opens the store under the app's own store name, so these reads see what the app has written.
    platform::KeyValueStore& store = t.store();
    EXPECT_EQ(store.getInt("ChosenAvatar"), 1);
    EXPECT_EQ(store.getText("choosenImage"), "option2");
    EXPECT_EQ(store.getInt("lang"), 1);
    EXPECT_EQ(store.getBool("mute"), false);
    EXPECT_EQ(store.getText("playerFbName"), "El-Saher");
    EXPECT_EQ(store.getText("playerFbId"), "123");
    EXPECT_EQ(store.getText("loginType"), "none");

    // The stored identity comes back only through a login; the start clears it.
    EXPECT_EQ(app.playerFbName, "");
    EXPECT_EQ(app.playerFbId, "");
    EXPECT_EQ(app.TableName, "Table ");
    // The static pointer leads to the running app once it is on display.
    EXPECT_EQ(shell::orvanta_web9::_orvanta, &app);
}

// Separates the two steps of a start: make() loads the name and id into the members, then start()
// empties the members but leaves the stored values as they were.
TEST(StartUp, TheConstructorReadsTheStoredIdentityBeforeTheStartClearsIt) {
    ShellApp t;
    t.store().setText("playerFbName", "Layla");
    t.store().setText("playerFbId", "4711");
    shell::orvanta_web9& app = t.make();
    EXPECT_EQ(app.playerFbName, "Layla");
    EXPECT_EQ(app.playerFbId, "4711");
    // When an earlier test has run in the same process, this also needs that test's app to have
    // cleared the pointer on its way out.
    EXPECT_EQ(shell::orvanta_web9::_orvanta, nullptr) << "set only once the app is on the display";

    t.start();
    EXPECT_EQ(app.playerFbName, "");
    EXPECT_EQ(app.playerFbId, "");
    EXPECT_EQ(t.store().getText("playerFbName"), "Layla") << "a stored name is no default to overwrite";
    EXPECT_EQ(t.store().getText("playerFbId"), "4711");
}

// Takes the three stored login types and a missing key, and expects "none" from all four. A stored
// "logedin" therefore does not survive a restart.
TEST(StartUp, EveryStartResetsTheLoginState) {
    for (std::optional<std::string> before :
         {std::optional<std::string>("logedin"), std::optional<std::string>("logedout"),
          std::optional<std::string>("none"), std::optional<std::string>()}) {
        SCOPED_TRACE(before.value_or("(absent)"));
        ShellApp t;
        // The empty optional writes nothing, which makes the last round the case of an absent key.
        if (before) t.store().setText("loginType", *before);
        t.start();
        EXPECT_EQ(t.store().getText("loginType"), "none");
    }
}

TEST(StartUp, TheDefaultsAreFlushedWithTheStart) {
    ShellApp t;
    t.start();
    auto* store = t.harness.storage().find(shell::orvanta_web9::kStoreName);
    ASSERT_NE(store, nullptr);
    // Taken as a baseline because the start promises at least two flushes, not an exact number.
    // The language switch is then measured as exactly one more.
    const int flushes = store->flushCount();
    EXPECT_GE(flushes, 2) << "once after reading, once after the defaults";
    // The language switch is a batch of its own and reaches the disk at once.
    t.app->setLanguage(2);
    EXPECT_EQ(store->flushCount(), flushes + 1);
    EXPECT_EQ(store->getInt("lang"), 2);
}

// One row: fill puts a single value into the store before the app exists, and the other fields are
// the three settings expected afterwards, including those that fill did not touch.
struct StoredValueCase {
    const char* what;
    std::function<void(platform::KeyValueStore&)> fill;
    int lang;
    int chosenAvatar;
    const char* choosenImage;
};

// A value out of range is replaced, not clamped to the nearest valid one: ChosenAvatar 9 becomes 1
// and lang 3 becomes 1, while ChosenAvatar 3 stays. The replacement must also reach the store, or
// the next start would meet the bad value again.
TEST(StartUp, StoredValuesAreKeptOrReplacedByTheirDefaults) {
    const StoredValueCase cases[] = {
        {"lang 2 starts in Arabic", [](auto& s) { s.setInt("lang", 2); }, 2, 1, "option2"},
        {"lang 1 stays English", [](auto& s) { s.setInt("lang", 1); }, 1, 1, "option2"},
        {"lang 3 reads as English", [](auto& s) { s.setInt("lang", 3); }, 1, 1, "option2"},
        {"lang -1 reads as English", [](auto& s) { s.setInt("lang", -1); }, 1, 1, "option2"},
        {"lang kept as text is unusable", [](auto& s) { s.setText("lang", "2"); }, 1, 1, "option2"},
        {"ChosenAvatar 0 becomes 1", [](auto& s) { s.setInt("ChosenAvatar", 0); }, 1, 1, "option2"},
        {"ChosenAvatar 3 stays", [](auto& s) { s.setInt("ChosenAvatar", 3); }, 1, 3, "option2"},
        {"ChosenAvatar 9 becomes 1", [](auto& s) { s.setInt("ChosenAvatar", 9); }, 1, 1, "option2"},
        {"choosenImage option0 stays", [](auto& s) { s.setText("choosenImage", "option0"); }, 1, 1, "option0"},
        {"an empty choosenImage becomes option2", [](auto& s) { s.setText("choosenImage", ""); }, 1, 1, "option2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShellApp t;
        // Has to come before start(), which builds the app and so reads the store.
        c.fill(t.store());
        shell::orvanta_web9& app = t.start();
        EXPECT_EQ(app.lang, c.lang);
        EXPECT_EQ(app.ChosenAvatar, c.chosenAvatar);
        EXPECT_EQ(app.choosenImage, c.choosenImage);
        // What the app runs with is what the next start finds.
        EXPECT_EQ(t.store().getInt("lang"), c.lang);
        EXPECT_EQ(t.store().getInt("ChosenAvatar"), c.chosenAvatar);
        EXPECT_EQ(t.store().getText("choosenImage"), c.choosenImage);
    }
}

// A value of the wrong kind is not converted: the text "2" does not select language 2, and the
// integer 1 does not switch mute on. Both keys are rewritten with defaults of the right kind.
TEST(StartUp, AStoredValueOfTheWrongKindIsTracedAndReplaced) {
    ShellApp t;
    t.store().setText("lang", "2");
    t.store().setInt("mute", 1);
    // Begins before start() because the stored values are read while the app is being built.
    platform::TraceCapture traces;
    shell::orvanta_web9& app = t.start();
    EXPECT_EQ(app.lang, 1);
    EXPECT_FALSE(app.mute);
    EXPECT_EQ(t.store().getBool("mute"), false);
    // The quotation marks are part of the searched text, so a trace that merely contains the
    // letters lang does not count.
    EXPECT_TRUE(traces.contains("\"lang\""));
    EXPECT_TRUE(traces.contains("\"mute\""));
    EXPECT_FALSE(traces.contains("\"ChosenAvatar\"")) << "an absent key is no fault";
}

// The clips must already stand on frame 2 when the Menu opens, without a tap on the language
// button.
TEST(StartUp, ArabicStartShowsTheMenuOnItsArabicFrames) {
    ShellApp t;
    t.store().setInt("lang", 2);
    t.start();
    for (const char* path : {"multiPlayerBtn", "singlePlayerBtn", "langBtn"}) {
        auto* clip = dynamic_cast<platform::MovieClip*>(t.harness.find(path));
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_EQ(clip->currentFrame(), 2) << path;
    }
}

// The expected scale is written to four digits where it does not come out even, which is why the
// test compares it with a tolerance.
struct ScaleCase {
    int width;
    int height;
    double scaler;
    bool landscape;
};

// A screen wider than it is high divides its height by 1080; any other divides its width by 1920.
// So 1280 x 720 gives 720 / 1080 = 0.6667, 720 x 1280 gives 720 / 1920 = 0.375, and 2400 x 1080
// stays at 1 because the extra width does not count.
TEST(Scale, TheShorterSideOverTheDesignSideOfTheOrientation) {
    const ScaleCase cases[] = {
        {1920, 1080, 1.0, true},   {1080, 1920, 0.5625, false},          {1280, 720, 0.6667, true},
        {720, 1280, 0.375, false}, {1000, 1000, 1000.0 / 1920.0, false},  // a square screen is portrait
        {2400, 1080, 1.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ShellApp t(c.width, c.height);
        shell::orvanta_web9& app = t.start();
        // 720 / 1080 differs from the written 0.6667 by about 0.000033, which is inside this
        // tolerance.
        EXPECT_NEAR(app.scaler, c.scaler, 5e-5);
        EXPECT_EQ(app.deviceWidth, c.width);
        EXPECT_EQ(app.deviceHeight, c.height);
        ASSERT_NE(app.landscapeBackground(), nullptr);
        ASSERT_NE(app.portraitBackground(), nullptr);
        EXPECT_EQ(app.landscapeBackground()->visible(), c.landscape);
        EXPECT_EQ(app.portraitBackground()->visible(), !c.landscape);
        // Both backgrounds carry twice the app's scale, the hidden one too, so a turn of the
        // device finds either of them at the right size.
        EXPECT_DOUBLE_EQ(app.landscapeBackground()->scaleX(), 2 * app.scaler);
        EXPECT_DOUBLE_EQ(app.portraitBackground()->scaleY(), 2 * app.scaler);
    }
}

// The wide sizes are the hard ones, since the scale follows the shorter side alone. At 2400 x 1080
// the background is drawn at 2 x 1.0, so its unscaled picture must be at least 1200 wide to leave
// no bare strip.
TEST(Scale, TheBackgroundOfTheOrientationCoversTheScreen) {
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{1080, 1920},
                        std::pair{1000, 1000}, std::pair{1536, 2048}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        ShellApp t(w, h);
        shell::orvanta_web9& app = t.start();
        // The comparison is strict, so the square 1000 x 1000 is checked against the portrait
        // background.
        const auto& bg = w > h ? app.landscapeBackground() : app.portraitBackground();
        // Measured in stage coordinates, so the background's position and scale are both included.
        const platform::Rect box = bg->getBounds(&t.harness.stage());
        EXPECT_LE(box.x, 0);
        EXPECT_LE(box.y, 0);
        EXPECT_GE(box.x + box.width, w);
        EXPECT_GE(box.y + box.height, h);
    }
}

// Children are drawn in index order, so the screen has to come last or a background would cover
// it.
TEST(Scale, TheBackgroundsLieBeneathTheScreen) {
    ShellApp t;
    shell::orvanta_web9& app = t.start();
    ASSERT_EQ(app.numChildren(), 3);
    EXPECT_EQ(app.getChildAt(0), app.landscapeBackground());
    EXPECT_EQ(app.getChildAt(1), app.portraitBackground());
    EXPECT_EQ(app.getChildAt(2), app.screensInterface);
}

TEST(Scale, TurningTheDeviceRecomputesTheScaleAndLaysTheScreenOut) {
    ShellApp t(1920, 1080);
    shell::orvanta_web9& app = t.start();
    // The same Menu object is read after both resizes: a turn must lay out the existing screen,
    // not replace it.
    auto* menu = app.screenAs<shell::Menu>("Menu");
    ASSERT_NE(menu, nullptr);

    t.harness.stage().resize(1080, 1920);
    EXPECT_DOUBLE_EQ(app.scaler, 0.5625);
    EXPECT_EQ(app.deviceWidth, 1080);
    EXPECT_EQ(app.deviceHeight, 1920);
    EXPECT_FALSE(app.landscapeBackground()->visible());
    EXPECT_TRUE(app.portraitBackground()->visible());
    EXPECT_EQ(menu->screenWidth, 1080);
    EXPECT_EQ(menu->screenHeight, 1920);
    EXPECT_DOUBLE_EQ(menu->screenScaler, 0.5625);

    // Returns to landscape at a different size, so restoring the earlier scale of 1 would fail;
    // 720 / 1080 is expected.
    t.harness.stage().resize(1280, 720);
    EXPECT_NEAR(app.scaler, 0.6667, 5e-5);
    EXPECT_TRUE(app.landscapeBackground()->visible());
    EXPECT_EQ(menu->screenWidth, 1280);
    EXPECT_DOUBLE_EQ(menu->screenScaler, app.scaler);
}

TEST(Scale, ANewScreenIsBuiltForTheCurrentSize) {
    ShellApp t(1920, 1080);
    shell::orvanta_web9& app = t.start();
    t.harness.stage().resize(720, 1280);
    // Asking for the Menu while it is open builds a new one, so the pointer is fetched after this
    // call. Built for the size at the start it would have scale 1, not 720 / 1920 = 0.375.
    app.addScreen("Menu");
    auto* menu = app.screenAs<shell::Menu>("Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->screenWidth, 720);
    EXPECT_EQ(menu->screenHeight, 1280);
    EXPECT_DOUBLE_EQ(menu->screenScaler, 0.375);
}

TEST(Sounds, EachPlaysItsSoundOnce) {
    ShellApp t;
    shell::orvanta_web9& app = t.start();
    t.harness.sounds().clear();
    app.playSound();
    app.playShakeSound();
    app.msgSoundPlay();
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(t.harness.sounds().played(), (std::vector<std::string>{"click", "shake", "chime"}));
}

TEST(Sounds, MuteSilencesAllThree) {
    ShellApp t;
    t.store().setBool("mute", true);
    shell::orvanta_web9& app = t.start();
    // Shows that the stored flag was really loaded, so the empty list below is the work of mute.
    EXPECT_TRUE(app.mute);
    t.harness.sounds().clear();
    app.playSound();
    app.playShakeSound();
    app.msgSoundPlay();
    EXPECT_TRUE(t.harness.sounds().played().empty());
}

// The seats must exist and the local chair must be set before startRound(), which passes both on
// to the controller. Chair 2 shows that the index is taken from myChair and not left at zero.
TEST(Rounds, StartRoundMakesTheControllerOverTheSeatsFromTheLocalChair) {
    ShellApp t;
    shell::orvanta_web9& app = t.start();
    EXPECT_EQ(app.rounds, nullptr) << "no round runs before the first one starts";
    app.gsv_class->makePlayers();
    app.gsv_class->myChair = 2;
    app.startRound();
    ASSERT_NE(app.rounds, nullptr);
    EXPECT_EQ(app.rounds->players, app.gsv_class->players);
    EXPECT_EQ(app.rounds->index, 2);
}

}  // namespace
