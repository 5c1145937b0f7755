// The table's advertising banner on the virtual clock: the rotation (load, 1 s fade, period, next), one item, a
// fractional period, the taps and what they are credited to, a first picture that fails, no document or no item,
// a table left mid-rotation, and a hostile gallery. With ORVANTA_SHOTS_DIR set, the banner on the table in both
// languages and both orientations.
//
// Index:
//   [SECTION] Fixture
//   [SECTION] Rotation
//   [SECTION] Taps
//   [SECTION] When it does not turn
//   [SECTION] Pictures

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "LanguageShots.h"
#include "platform/display/Bitmap.h"
#include "platform/native/DesktopAnalytics.h"
#include "platform/net/FakeHttpClient.h"
#include "shell/SettingsServer.h"
#include "shell/ShellApp.h"
#include "shell/orvanta_web9.h"
#include "support/OffscreenTarget.h"
#include "table/Quit.h"
#include "table/Table.h"
#include "table/leftBanner.h"

namespace {

using shelltest::Response;
using Strings = std::vector<std::string>;

// [SECTION] Fixture

struct Item {
    // Goes into the analytics event names: NorthBank gives Play_NorthBank_AddShow when its picture
    // is placed and Play_NorthBank_AddClicked on a tap.
    std::string name;
    // The picture is asked for anew each time the item comes round, so the requests to this
    // address mark the turns of the rotation.
    std::string imgSrc;
    // Where a tap on the item's picture leads; it is compared with what the harness reports as
    // opened.
    std::string lnk;
};

const Item kBank{"NorthBank", shelltest::pictureAddress("banner1.png"), "https://bank.example.org"};
const Item kCup{"OrvantaCup", shelltest::pictureAddress("poster1.png"), "https://orvanta.example.org/cup"};

// Builds the settings document the app starts from. Without a period the attribute is left out,
// and with `section` false the whole playLeftAd element is, which is a different case from an
// element without items. Names and addresses go in as they are, so a test value must not hold
// quotes, ampersands or angle brackets.
std::string documentOf(std::optional<std::string> period, const std::vector<Item>& items, bool section = true) {
    std::string text =
        "<orvanta androidversion=\"4.5.0\" androidurl=\"https://play.example.org/orvanta\" appleversion=\"4.5.0\" "
        "help=\"https://orvanta.example.org/help\" contact=\"support@orvanta.example.org\"><Posters period=\"8\"/>"
        "<sponsers/>";
    if (section) {
        text += "<playLeftAd" + (period ? " period=\"" + *period + "\"" : std::string()) + ">";
        for (const Item& item : items)
            text += "<item name=\"" + item.name + "\" imgSrc=\"" + item.imgSrc + "\" lnk=\"" + item.lnk + "\"/>";
        text += "</playLeftAd>";
    }
    return text + "</orvanta>";
}

// Pictures arrive this long after their request.
constexpr double kLoad = 0.25;
// Together with the load and the period this gives the length of a turn: 0.25 + 1 + 3 = 4.25 s for
// a period of 3.
constexpr double kFade = 1;
// The loop's frames and HTTP turns round times to a frame.
constexpr double kFrame = 0.05;

class TableBanner : public ::testing::Test {
protected:
    // The picture routes are set before the app starts. A test that wants another answer for one
    // picture sets its own route afterwards, before it calls open().
    explicit TableBanner(int w = 1920, int h = 1080) : t(w, h) { shelltest::servePictures(t.harness.http(), kLoad); }

    // Starts the app with `document` (none: the fetch fails) and opens the offline table; `opened` is when.
    table::Table& open(std::optional<std::string> document, int lang = 1) {
        if (document)
            shelltest::serveSettings(t.harness.http(), *document);
        else
            t.harness.http().route(platform::HttpMethod::Get, shelltest::settingsAddress(),
                                   Response::fail(platform::HttpFailureKind::Transport));
        shell::orvanta_web9& application = t.start();
        // Runs the loop without moving the clock, before the language and the offline flag are
        // set.
        t.harness.advance(0);
        application.setLanguage(lang);
        application.gsv_class->IsOffline = true;
        // Drops the requests of the start, so that the times read later belong to the table alone.
        t.harness.http().clearRequests();
        // Taken before the screen is added, so that a picture asked for while the table is being
        // built counts as time 0.
        opened = t.harness.loop().now();
        application.addScreen("Play");
        screen = application.screenAs<table::Table>("table");
        // A throw, because gtest's ASSERT macros return nothing and cannot be used in a method
        // that returns a reference.
        if (!screen) throw std::runtime_error("the table did not open");
        return *screen;
    }
    // Runs the clock to `seconds` after the table opened.
    void at(double seconds) { t.harness.advance(opened + seconds - t.harness.loop().now()); }

    // Times are relative to the opening of the table, in the order in which the requests were
    // recorded.
    std::vector<double> requestTimes(const Item& item) {
        std::vector<double> times;
        for (const auto& r : t.harness.http().requestsTo(item.imgSrc)) times.push_back(r.at - opened);
        return times;
    }
    Strings events() { return t.harness.analytics().names(); }
    Strings opens() { return t.harness.urls().opened(); }
    table::leftBanner& banner() { return *screen->adContainer; }
    // The cast to a reference throws if the child is of another type, so a changed clip fails the
    // test at once.
    platform::Container& bg() { return dynamic_cast<platform::Container&>(*banner().getChildByName("bg")); }
    // The millisecond lets the tap be handled. Later calls of at() aim at a time counted from the
    // opening, so these small steps do not add up.
    void tapBanner() {
        t.harness.tap("adContainer.bg");
        t.harness.advance(0.001);
    }

    shelltest::ShellApp t;
    // Set by open() and null until then; banner(), bg() and tapBanner() need an open table.
    table::Table* screen = nullptr;
    double opened = 0;
};

// The sizes are compared with ASSERT so that the loop cannot read past the end of `expected`. A
// failure there leaves this helper only, and the calling test goes on.
void expectTimes(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < actual.size(); ++k) EXPECT_NEAR(actual[k], expected[k], kFrame) << "request " << k;
}

// [SECTION] Rotation

TEST_F(TableBanner, EachPictureLoadsFadesTheOneAboveWaitsThePeriodAndGivesWayToTheNext) {
    open(documentOf("3", {kBank, kCup}));
    // The clip's own art is on view, and fades out over the first picture.
    at(kLoad + kFade / 2);
    // At 0.75 s the fade is half done. Child 0 is the new picture and child 1, drawn above it, is
    // the old layer that is fading away.
    ASSERT_EQ(bg().numChildren(), 2);
    const double artAlpha = bg().getChildAt(1)->alpha();
    EXPECT_GT(artAlpha, 0.0);
    EXPECT_LT(artAlpha, 1.0);
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::Bitmap>(bg().getChildAt(0)));
    EXPECT_EQ(events(), Strings{"Play_NorthBank_AddShow"}) << "one show event, when the picture is placed";

    at(kLoad + kFade + kFrame);
    EXPECT_EQ(bg().numChildren(), 1) << "the faded layer is gone";

    // One turn: load, fade, period.
    const double turn = kLoad + kFade + 3;
    // With a turn of 4.25 s this is 9.8 s: the bank was asked for at 0 and 8.5 s, the cup at 4.25
    // s, and the third fade has just ended.
    at(2 * turn + kLoad + kFade + kFrame);
    expectTimes(requestTimes(kBank), {0, 2 * turn});
    expectTimes(requestTimes(kCup), {turn});
    EXPECT_EQ(events(), (Strings{"Play_NorthBank_AddShow", "Play_OrvantaCup_AddShow", "Play_NorthBank_AddShow"}));
    EXPECT_EQ(bg().numChildren(), 1);
}

// The period as written in the document, and the whole seconds the banner is expected to wait: the
// fraction is dropped and the wait is at least one second, so "2.5" gives 2 and "0.4" gives 1.
struct PeriodCase {
    const char* period;
    double seconds;
};

class TableBannerPeriods : public TableBanner, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(TableBannerPeriods, ASingleItemComesAgainUnderItsOldCopyEveryPeriod) {
    open(documentOf(GetParam().period, {kBank}));
    const double turn = kLoad + kFade + GetParam().seconds;
    // For "2.5" a turn is 0.25 + 1 + 2 = 3.25 s. The third request leaves at 6.5 s, its picture is
    // placed at 6.75 s, and the clock stops at 6.8 s, early in that fade.
    at(2 * turn + kLoad + kFrame);
    expectTimes(requestTimes(kBank), {0, turn, 2 * turn});
    EXPECT_EQ(events(), Strings(3, "Play_NorthBank_AddShow"));
    // The new copy lies under the old one, which is fading out.
    EXPECT_EQ(bg().numChildren(), 2);
}

INSTANTIATE_TEST_SUITE_P(Table, TableBannerPeriods,
                         ::testing::Values(PeriodCase{"3", 3}, PeriodCase{"2.5", 2}, PeriodCase{"0", 1},
                                           PeriodCase{"0.4", 1}),
                         [](const auto& info) {
                             // gtest takes only letters, digits and underscores in a test name, so
                             // "2.5" becomes Period_2_5.
                             std::string name = std::string("Period_") + info.param.period;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

// [SECTION] Taps

TEST_F(TableBanner, ATapOpensAndCreditsThePictureOnView) {
    open(documentOf("3", {kBank, kCup}));
    // Before any picture is on view there is nothing to credit.
    at(0.1);
    // At 0.1 s the first picture is still loading, as it arrives at 0.25 s, and the clip's own art
    // is all there is to tap.
    tapBanner();
    EXPECT_TRUE(opens().empty());
    EXPECT_TRUE(events().empty());

    at(kLoad + kFade + kFrame);
    tapBanner();
    EXPECT_EQ(opens(), Strings{kBank.lnk});
    EXPECT_EQ(events().back(), "Play_NorthBank_AddClicked");

    // The next picture is loading and then fading in: the bank's picture is still on view.
    const double turn = kLoad + kFade + 3;
    // This is 5 s: the cup's picture was placed at 4.5 s but lies under the bank's until the fade
    // ends at 5.5 s. The credit passes on at the end of the fade, not at the cup's show event.
    at(turn + kLoad + kFade / 2);
    tapBanner();
    EXPECT_EQ(opens(), (Strings{kBank.lnk, kBank.lnk}));
    EXPECT_EQ(events().back(), "Play_NorthBank_AddClicked");

    at(turn + kLoad + kFade + kFrame);
    tapBanner();
    EXPECT_EQ(opens().back(), kCup.lnk);
    EXPECT_EQ(events().back(), "Play_OrvantaCup_AddClicked");
}

TEST_F(TableBanner, TheShowAndTheTapReachTheDesktopsEventsFile) {
    // The process id and the fixture's address keep tests that run side by side from sharing a
    // file.
    const auto file =
        std::filesystem::temp_directory_path() / ("orvanta-banner-events-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".jsonl");
    std::filesystem::remove(file);
    // The desktop log takes its time from the virtual clock, as the table does.
    platform::DesktopAnalytics desktop(file, [this] { return t.harness.loop().now(); });
    t.harness.analytics().alsoTo(&desktop);
    open(documentOf("3", {kBank, kCup}));
    at(kLoad + kFade + kFrame);
    tapBanner();
    // `desktop` is a local and dies before the fixture's harness, so the harness must let go of
    // the pointer first.
    t.harness.analytics().alsoTo(nullptr);

    std::vector<nlohmann::json> lines;
    // The file is read while `desktop` is still alive, so the events must have been written out by
    // now, not on its destruction.
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    std::vector<std::string> names;
    // Shows and taps are both recorded as screen views; lines of other kinds are passed over.
    for (const auto& line : lines)
        if (line["kind"] == "screen_view") names.push_back(line["name"]);
    EXPECT_EQ(names, (Strings{"Play_NorthBank_AddShow", "Play_NorthBank_AddClicked"}));
    in.close();
    std::filesystem::remove(file);
}

TEST_F(TableBanner, AHostileGalleryIsCutAndItsBadAddressesAreNeitherLoadedNorOpened) {
    std::vector<Item> items;
    items.push_back({"Script", kBank.imgSrc, "javascript:alert(1)"});
    items.push_back({"Local", "file:///etc/passwd", kBank.lnk});
    // With the two items above this makes 302. The cut keeps Script, Local and Ad0 to Ad47, and
    // then Local falls out for its picture's address, which leaves 49 with Ad0 at index 1.
    for (int k = 0; k < 300; ++k) items.push_back({"Ad" + std::to_string(k), kCup.imgSrc, kCup.lnk});
    open(documentOf("3", items));
    EXPECT_EQ(banner().adsURLArray.size(), table::leftBanner::kMostItems - 1) << "the first 50, less the file";
    EXPECT_EQ(banner().adsURLArray[1].addName, "Ad0");
    at(kLoad + kFade + kFrame);
    // The tap is still credited to the picture on view, although its link is not opened.
    tapBanner();
    EXPECT_TRUE(opens().empty()) << "a script link is not opened";
    EXPECT_EQ(events(), (Strings{"Play_Script_AddShow", "Play_Script_AddClicked"}));
    EXPECT_TRUE(t.harness.http().requestsTo("file:").empty());
}

// [SECTION] When it does not turn

TEST_F(TableBanner, AFirstPictureThatFailsStopsTheRotationForGood) {
    // Takes the place of the fixture's answer for this picture; the failure comes after the usual
    // loading time.
    t.harness.http().route(platform::HttpMethod::Get, kBank.imgSrc, Response::text("not found", 404).after(kLoad));
    open(documentOf("3", {kBank, kCup}));
    // Long enough for seven turns of 4.25 s, so a rotation that went on to the cup after the
    // failure would show in its requests.
    at(30);
    expectTimes(requestTimes(kBank), {0});
    EXPECT_TRUE(requestTimes(kCup).empty());
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(bg().numChildren(), 1);
    EXPECT_EQ(bg().getChildAt(0)->name(), "artwork") << "the clip's own art stays";
    tapBanner();
    EXPECT_TRUE(opens().empty());
    EXPECT_TRUE(events().empty());
}

// `name` becomes the test's name; a document of nullopt makes the fetch of the settings fail.
struct QuietCase {
    const char* name;
    std::optional<std::string> document;
};

class TableBannerQuiet : public TableBanner, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(TableBannerQuiet, WithNothingToShowTheOwnArtStaysAndTakesNoTap) {
    table::Table& table = open(GetParam().document);
    at(20);
    EXPECT_TRUE(t.harness.http().requestsTo(shelltest::pictureAddress("")).empty());
    ASSERT_EQ(bg().numChildren(), 1);
    EXPECT_EQ(bg().getChildAt(0)->name(), "artwork");
    EXPECT_FALSE(bg().buttonMode());
    EXPECT_FALSE(bg().tappable());
    // The tap goes to the middle of the banner on the stage, not to a named object, because here
    // bg itself is not tappable.
    const platform::Rect box = bg().getBounds(&t.harness.stage());
    t.harness.tapAt(box.x + box.width / 2, box.y + box.height / 2);
    t.harness.advance(0.001);
    EXPECT_TRUE(opens().empty());
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(table.container_ad->visible()) << "the table is built all the same";
}

INSTANTIATE_TEST_SUITE_P(Table, TableBannerQuiet,
                         ::testing::Values(QuietCase{"NoDocument", std::nullopt},
                                           QuietCase{"NoSection", documentOf("3", {}, false)},
                                           QuietCase{"NoItem", documentOf("3", {})}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableBanner, ATableLeftMidLoadNeitherShowsNorRecordsNorAsksAgain) {
    open(documentOf("3", {kBank, kCup}));
    const double turn = kLoad + kFade + 3;
    // Half way through the loading of the cup's picture: the request is out and its answer is due
    // 0.125 s later.
    at(turn + kLoad / 2);
    ASSERT_EQ(requestTimes(kCup).size(), 1u);
    screen->_Quit->QuitGameClickedOFFLINE();
    // The answer falls due within these 30 s, when the table has been left, and must have no
    // effect.
    t.harness.advance(30);
    EXPECT_EQ(t.app->current_layout, "Menu");
    EXPECT_EQ(events(), Strings{"Play_NorthBank_AddShow"});
    expectTimes(requestTimes(kBank), {0});
    expectTimes(requestTimes(kCup), {turn});
}

// [SECTION] Pictures

using Shot = tabletest::LanguageShot;

class TableBannerShots : public TableBanner, public ::testing::WithParamInterface<Shot> {
protected:
    // gtest sets the parameter before it creates the fixture, so the size can be read here and
    // passed on to the base.
    TableBannerShots() : TableBanner(GetParam().w, GetParam().h) {}
};

TEST_P(TableBannerShots, TheBannerOnTheTable) {
    const Shot shot = GetParam();
    support::OffscreenTarget target{shot.w, shot.h, support::TextLayout::Fonts};
    ASSERT_TRUE(target.ok());
    open(documentOf("3", {kBank, kCup}), shot.lang);
    at(kLoad + kFade / 2);
    target.draw(t.harness.stage());
    target.saveShot(std::string("banner-fading-") + shot.name + ".png");
    at(kLoad + kFade + kFrame);
    target.draw(t.harness.stage());
    target.saveShot(std::string("banner-") + shot.name + ".png");
    // The picture fills the banner's rectangle on the table.
    ASSERT_EQ(bg().numChildren(), 1);
    const platform::Rect box = banner().getBounds(&t.harness.stage());
    EXPECT_GT(box.width, 50);
    // The proportions of the banner's rectangle, 350 by 500, which is 0.7 in every orientation and
    // language.
    EXPECT_NEAR(box.width / box.height, 350.0 / 500.0, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Table, TableBannerShots, tabletest::kLanguageShots, tabletest::languageShotName);

}  // namespace
