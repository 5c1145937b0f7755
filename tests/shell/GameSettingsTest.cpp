// The game-settings document and the version gate: reading the document (the reference one, children by position,
// missing parts, periods), the platform rows of the gate, and the native-services manager's fetch as the app runs
// it: the flags, the alerts 111 and 888 in both languages, the update link, failures and malformed documents, only
// the latest fetch answering, answers while another screen is up, and the resume from an invitation.
//
// [SECTION] Reading the document
// [SECTION] The platform rows of the gate
// [SECTION] Fixture
// [SECTION] The gate as the app runs it
// [SECTION] Failures
// [SECTION] Fetches, screens and invitations
// [SECTION] Over a real socket

#include "shell/GameSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SettingsServer.h"
#include "ShellApp.h"
#include "platform/core/Trace.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/LocalHttpServer.h"
#include "platform/net/PictureLoader.h"
#include "shell/DialogIds.h"
#include "shell/LoginManager.h"
#include "shell/Menu.h"
#include "shell/Version.h"
#include "support/WallClockWait.h"

namespace {

namespace ids = shell::dialog_ids;
using platform::RecordingDialogs;
using shell::GameSettings;
using shelltest::Response;
using shelltest::ShellApp;
using Strings = std::vector<std::string>;

// The document is tested at three levels: read straight from text, judged by the version gate, and
// fetched by the running app. The app tests share a fixture with a fake HTTP client and a clock
// that moves only when a test advances it, so an answer arrives at a chosen moment. A route has to
// be in place before the fetch it should answer, because the Menu fetches as soon as the app
// starts. Results are read from the app's flags, the recorded dialogs and the opened links. The
// last test uses a real socket and the real clock instead.
GameSettings readOrFail(std::string_view text) {
    const platform::XmlParsed parsed = platform::parseXml(text);
    EXPECT_TRUE(parsed) << parsed.error;
    // gtest's ASSERT macros only work in functions that return void, so the failure is recorded
    // with EXPECT and empty settings let the caller finish.
    if (!parsed) return {};
    std::string error;
    auto settings = GameSettings::read(*parsed.document, error);
    EXPECT_TRUE(settings.has_value()) << error;
    return settings.value_or(GameSettings{});
}

// A document with the given version texts and update links, and one poster.
std::string documentWith(std::string_view androidVersion, std::string_view appleVersion = "4.5.0",
                         std::string_view androidUrl = "https://play.example.org/orvanta",
                         std::string_view appleUrl = "https://apps.example.org/orvanta") {
    // The arguments are put into the attributes as they are, so they must not hold a double quote,
    // an ampersand or a less-than sign.
    return "<orvanta androidversion=\"" + std::string(androidVersion) + "\" androidurl=\"" + std::string(androidUrl) +
           "\" appleversion=\"" + std::string(appleVersion) + "\" appleurl=\"" + std::string(appleUrl) +
           "\" help=\"https://orvanta.example.org/help\"><Posters period=\"3\"><item name=\"p\" imgSrc=\"" +
           shelltest::pictureAddress("poster1.png") + "\" link=\"https://orvanta.example.org/p\"/></Posters></orvanta>";
}

// [SECTION] Reading the document

TEST(GameSettingsDocument, TheReferenceDocumentReadsWhole) {
    // The expected values repeat the reference file in the test data, so a change there has to be
    // made here as well.
    const GameSettings s = readOrFail(shelltest::referenceDocument());
    EXPECT_EQ(s.androidversion, "4.5.0");
    EXPECT_EQ(s.appleversion, "4.5.0");
    EXPECT_EQ(s.androidurl, "https://play.example.org/store/apps/details?id=org.example.orvanta");
    EXPECT_EQ(s.appleurl, "https://apps.example.org/app/orvanta/id1000000001");
    EXPECT_EQ(s.help, "https://orvanta.example.org/help");
    EXPECT_EQ(s.contact, "support@orvanta.example.org");

    EXPECT_EQ(s.posterPeriod, 8);
    ASSERT_EQ(s.posters.size(), 2u);
    EXPECT_EQ(s.posters[0].name, "OrvantaCup");
    EXPECT_EQ(s.posters[0].imgSrc, shelltest::pictureAddress("poster1.png"));
    EXPECT_EQ(s.posters[0].link, "https://orvanta.example.org/cup");
    EXPECT_EQ(s.posters[1].name, "SansTrump");
    EXPECT_EQ(s.posters[1].link, "https://orvanta.example.org/news");

    ASSERT_EQ(s.sponsors.size(), 3u);
    EXPECT_EQ(s.sponsors[0].imgSrc, shelltest::pictureAddress("sponsor1.png"));
    EXPECT_EQ(s.sponsors[1].imgSrc, shelltest::pictureAddress("sponsor2.png"));
    EXPECT_EQ(s.sponsors[2].imgSrc, shelltest::pictureAddress("sponsor3.png"));

    EXPECT_EQ(s.bannerPeriod, 10);
    ASSERT_EQ(s.banners.size(), 2u);
    EXPECT_EQ(s.banners[0].name, "NorthBank");
    EXPECT_EQ(s.banners[0].imgSrc, shelltest::pictureAddress("banner1.png"));
    EXPECT_EQ(s.banners[0].lnk, "https://bank.example.org");
    EXPECT_EQ(s.banners[1].lnk, "https://orvanta.example.org/cup");

    // Every picture it names is shipped beside it.
    for (const auto& address : {s.posters[0].imgSrc, s.posters[1].imgSrc, s.sponsors[0].imgSrc, s.sponsors[1].imgSrc,
                                s.sponsors[2].imgSrc, s.banners[0].imgSrc}) {
        // Takes the part after the last slash, such as poster1.png, and looks for a file of that
        // name in the test pictures.
        const std::string file = address.substr(address.rfind('/') + 1);
        EXPECT_FALSE(shelltest::fileBytes(shelltest::testData() / "pictures" / file).empty()) << file;
    }
}

TEST(GameSettingsDocument, PostersAndSponsorsCountByPositionWhileTheBannerTakesOnlyItsItems) {
    // The comment and the loose text don't count as children. The three posters are taken whatever
    // their element is called, and so is the misspelt first sponsor. In playLeftAd only item
    // counts, so y is passed over and z becomes the second banner.
    const GameSettings s = readOrFail(R"(<orvanta>
        <Posters period="4"><item name="a"/><!-- a note -->loose text<poster name="b"/><ad name="c"/></Posters>
        <sponsers><sopnser imgSrc="s0"/><sponsor imgSrc="s1"/></sponsers>
        <playLeftAd period="6"><item name="x"/><banner name="y"/><item name="z"/></playLeftAd>
    </orvanta>)");
    ASSERT_EQ(s.posters.size(), 3u);
    EXPECT_EQ(s.posters[1].name, "b");
    EXPECT_EQ(s.posters[2].name, "c");
    ASSERT_EQ(s.sponsors.size(), 2u);
    EXPECT_EQ(s.sponsors[1].imgSrc, "s1");
    ASSERT_EQ(s.banners.size(), 2u);
    EXPECT_EQ(s.banners[0].name, "x");
    EXPECT_EQ(s.banners[1].name, "z");
}

TEST(GameSettingsDocument, MissingSectionsAndAttributesReadAsEmpty) {
    // The three texts have no sections at all, sections without children, and a poster without
    // attributes.
    for (const char* text : {"<orvanta/>", "<orvanta><Posters/><sponsers/><playLeftAd/></orvanta>",
                             R"(<orvanta><Posters><item/></Posters></orvanta>)"}) {
        SCOPED_TRACE(text);
        const GameSettings s = readOrFail(text);
        EXPECT_EQ(s.androidversion, "");
        EXPECT_EQ(s.help, "");
        // The two periods differ when they are absent: posters fall back to a default constant,
        // the banner to 0.
        EXPECT_EQ(s.posterPeriod, GameSettings::kDefaultPosterPeriod);
        EXPECT_TRUE(s.sponsors.empty());
        EXPECT_TRUE(s.banners.empty());
        EXPECT_EQ(s.bannerPeriod, 0);
        for (const auto& poster : s.posters) {
            EXPECT_EQ(poster.imgSrc, "");
            EXPECT_EQ(poster.link, "");
        }
    }
}

TEST(GameSettingsDocument, ADocumentWithAnotherRootIsRefused) {
    const auto parsed = platform::parseXml(R"(<gameSetting androidversion="4.5.0"><Posters/></gameSetting>)");
    // The text is well-formed XML, so the refusal below comes from the root's name and not from
    // the parser.
    ASSERT_TRUE(parsed);
    std::string error;
    EXPECT_FALSE(GameSettings::read(*parsed.document, error).has_value());
    // The message must name the root that was found, so that a log tells which document arrived.
    EXPECT_NE(error.find("gameSetting"), std::string::npos) << error;
}

TEST(GameSettingsDocument, PeriodsAreWholeSeconds) {
    // Spaces around the number and a plus sign are accepted and fractions are cut off, so 2.9
    // gives 2. Negative numbers, text that isn't wholly a number, nan and inf give 0. The upper
    // bound is 86400, one day: 86399 passes unchanged, while 86401 and 1e9 come down to it.
    const struct {
        const char* text;
        int seconds;
    } cases[] = {
        {"8", 8},   {"0", 0},  {"", 0},    {" 3 ", 3}, {"+5", 5},      {"2.9", 2},       {"-4", 0},
        {"abc", 0}, {"5s", 0}, {"nan", 0}, {"inf", 0}, {"1e9", 86400}, {"86401", 86400}, {"86399", 86399},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GameSettings::readPeriod(c.text), c.seconds);
    }
}

// [SECTION] The platform rows of the gate

TEST(VersionGate, EachPlatformIsJudgedByItsOwnRowAsExactText) {
    // Each row gives the version of the other platform a value that would mislead if it were read:
    // in the first, Android matches with 4.5.0 although Apple's is 1.0. The comparison is of exact
    // text, so 4.5 or a single space before or after 4.5.0 is a mismatch.
    const struct {
        const char* manufacturer;
        const char* androidversion;
        const char* appleversion;
        shell::DeviceFamily family;
        const char* deviceOS;
        const char* updateUrl;
        bool accepted;
    } rows[] = {
        {"Desktop", "4.5.0", "1.0", shell::DeviceFamily::Android, "android", "A", true},
        {"Desktop", "4.5", "4.5.0", shell::DeviceFamily::Android, "android", "A", false},
        {"Desktop", "4.5.1", "4.5.0", shell::DeviceFamily::Android, "android", "A", false},
        {"Desktop", " 4.5.0", "4.5.0", shell::DeviceFamily::Android, "android", "A", false},
        {"Desktop", "4.5.0 ", "4.5.0", shell::DeviceFamily::Android, "android", "A", false},
        {"Desktop", "", "4.5.0", shell::DeviceFamily::Android, "android", "A", false},
        {"Apple iOS 17", "1.0", "4.5.0", shell::DeviceFamily::Ios, "ios", "I", true},
        {"Apple iOS 17", "4.5.0", "4.5.1", shell::DeviceFamily::Ios, "ios", "I", false},
        {"iOS", "4.5.0", "4.5", shell::DeviceFamily::Ios, "ios", "I", false},
        // Only the text "iOS" itself marks an Apple device.
        {"ios device", "4.5.0", "9", shell::DeviceFamily::Android, "android", "A", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.manufacturer) + " / " + r.androidversion + " / " + r.appleversion);
        GameSettings s;
        s.androidversion = r.androidversion;
        s.appleversion = r.appleversion;
        // One-letter links show which platform's link was picked.
        s.androidurl = "A";
        s.appleurl = "I";
        // Both version arguments are fixed at 4.5.0, so the outcome depends on the row alone.
        const shell::VersionVerdict v = shell::judgeVersion(s, r.manufacturer, "4.5.0", "4.5.0");
        EXPECT_EQ(v.family, r.family);
        EXPECT_EQ(v.deviceOS, r.deviceOS);
        EXPECT_EQ(v.updateUrl, r.updateUrl);
        EXPECT_EQ(v.accepted, r.accepted);
    }
}

// [SECTION] Fixture

class GameSettingsAppTest : public ::testing::Test {
protected:
    // The options have to be given at construction, which is why the iOS fixture passes its own
    // through here.
    explicit GameSettingsAppTest(platform::TestServiceOptions options = {}) : t(std::move(options)) {}

    // Serves `document` (none: the fetch fails as a refused connection), starts the app, whose Menu fetches it, and
    // lets the answer arrive.
    shell::orvanta_web9& startWith(std::optional<std::string> document) {
        // Registered before start(), since the Menu sends its request during the start.
        if (document) shelltest::serveSettings(http(), *document);
        t.start();
        // The fake answers wait for the clock; even one without delay is delivered only by this
        // small step.
        t.harness.advance(0.001);
        return app();
    }
    // A new Menu, which fetches again, and its answer.
    void showMenuAgain() {
        app().addScreen("Menu");
        t.harness.advance(0.001);
    }
    // Counts how often the dialog was shown during the test, not whether it is open now, so three
    // alerts in a row give 3.
    int shown(int id) {
        int n = 0;
        for (const auto& d : t.harness.dialogs().shown()) n += d.id == id;
        return n;
    }
    const RecordingDialogs::Shown& last(int id) {
        const auto* d = t.harness.dialogs().last(id);
        EXPECT_NE(d, nullptr) << "dialog " << id << " was never shown";
        // After a failed check the function still has to return a reference. The empty record is
        // static so that it outlives the call.
        static const RecordingDialogs::Shown none{};
        return d ? *d : none;
    }
    void press(int id, int button) {
        // A failed ASSERT leaves only this helper; the calling test goes on to its next line.
        ASSERT_TRUE(t.harness.dialogs().press(id, button)) << "no open dialog " << id;
        // Lets the work that follows the closing, such as opening the link, take place before the
        // test looks.
        t.harness.advance(0.001);
    }

    shell::orvanta_web9& app() { return *t.app; }
    shell::LoginManager& manager() { return *t.app->nativeManager; }
    platform::FakeHttpClient& http() { return t.harness.http(); }
    std::size_t settingsRequests() { return http().requestsTo(shelltest::settingsAddress()).size(); }

    ShellApp t;
};

class GameSettingsIosTest : public GameSettingsAppTest {
protected:
    // Static because it is called while the base class is still to be constructed, when no member
    // function of the object may be used.
    static platform::TestServiceOptions ios() {
        platform::TestServiceOptions options;
        options.settings.platform = "ios";
        return options;
    }
    GameSettingsIosTest() : GameSettingsAppTest(ios()) {}
};

// [SECTION] The gate as the app runs it

TEST_F(GameSettingsAppTest, TheReferenceDocumentOpensOnlinePlay) {
    startWith(shelltest::referenceDocument());
    EXPECT_TRUE(app().appIsAvaliable);
    EXPECT_TRUE(app().internetConnection);
    EXPECT_EQ(manager().deviceOS, "android");
    // The link is kept even when the version is accepted and no alert offers it.
    EXPECT_EQ(app().gameUpdateUrl, "https://play.example.org/store/apps/details?id=org.example.orvanta");
    ASSERT_TRUE(manager().gameXml.has_value());
    EXPECT_STREQ(manager().gameXml->root().name(), "orvanta");
    ASSERT_NE(manager().gameSettings(), nullptr);
    EXPECT_EQ(manager().gameSettings()->posters.size(), 2u);
    EXPECT_EQ(shown(ids::kUpdate), 0);
    EXPECT_EQ(shown(ids::kError), 0);
    EXPECT_FALSE(t.harness.dialogs().isOpen(ids::kProgress)) << "the answer takes the start-up dialog away";
    // Starting the app must cause a single fetch, that of the Menu.
    EXPECT_EQ(settingsRequests(), 1u);
}

TEST_F(GameSettingsIosTest, AnIosDeviceIsJudgedByTheAppleRowAndGetsItsLink) {
    // The gate recognises an Apple device by this text in the manufacturer, so the test would
    // prove nothing without it.
    ASSERT_NE(t.harness.services().device().manufacturer().find("iOS"), std::string::npos);
    // The Android version wouldn't match, so passing the gate shows that the Apple one was used.
    startWith(documentWith("1.0", "4.5.0"));
    EXPECT_TRUE(app().appIsAvaliable);
    EXPECT_EQ(manager().deviceOS, "ios");
    EXPECT_EQ(app().gameUpdateUrl, "https://apps.example.org/orvanta");
    EXPECT_EQ(shown(ids::kUpdate), 0);
}

TEST_F(GameSettingsIosTest, AnIosDeviceWithAnOldVersionIsOfferedTheAppleUpdate) {
    // The reverse of the test above: Android matches, Apple doesn't, and the alert must still
    // appear.
    startWith(documentWith("4.5.0", "4.4.9"));
    EXPECT_FALSE(app().appIsAvaliable);
    EXPECT_EQ(shown(ids::kUpdate), 1);
    press(ids::kUpdate, 0);
    EXPECT_EQ(t.harness.urls().opened(), Strings{"https://apps.example.org/orvanta"});
}

TEST_F(GameSettingsAppTest, AMismatchShowsTheUpdateAlertWhoseClosingOpensTheLinkOnce) {
    startWith(documentWith("4.5.1"));
    EXPECT_FALSE(app().appIsAvaliable);
    // The flag needs more than a document that arrived: a version mismatch leaves it off too.
    EXPECT_FALSE(app().internetConnection) << "the help button and the table banner stay off";
    ASSERT_TRUE(manager().gameXml.has_value()) << "the document still loaded";
    EXPECT_EQ(app().gameUpdateUrl, "https://play.example.org/orvanta");
    const auto& alert = last(ids::kUpdate);
    EXPECT_EQ(alert.state, RecordingDialogs::State::Open);
    // Checks requests rather than opened links, so even an attempt that was turned down would be
    // noticed.
    EXPECT_TRUE(t.harness.urls().requests().empty()) << "nothing opens before the alert closes";
    press(ids::kUpdate, 0);
    EXPECT_EQ(t.harness.urls().opened(), Strings{"https://play.example.org/orvanta"});
    // Five more seconds give a repeated opening the time to show itself.
    t.harness.advance(5);
    EXPECT_EQ(t.harness.urls().opened().size(), 1u);
}

TEST_F(GameSettingsAppTest, EveryMenuFetchesAgainAndAMismatchAlertsEachTime) {
    startWith(documentWith("4.5"));
    showMenuAgain();
    showMenuAgain();
    // One fetch from the start and one from each of the two new Menus; an earlier document doesn't
    // spare the request.
    EXPECT_EQ(settingsRequests(), 3u);
    EXPECT_EQ(shown(ids::kUpdate), 3);
}

TEST_F(GameSettingsAppTest, OnceAcceptedTheGateStaysPassedForTheRun) {
    startWith(documentWith("4.5.0"));
    ASSERT_TRUE(app().appIsAvaliable);
    // On its own this version would be a mismatch. Since the gate was already passed, it brings no
    // alert and changes neither flag.
    shelltest::serveSettings(http(), documentWith("9.0.0"));
    showMenuAgain();
    EXPECT_TRUE(app().appIsAvaliable);
    EXPECT_TRUE(app().internetConnection);
    EXPECT_EQ(shown(ids::kUpdate), 0);
    EXPECT_EQ(manager().gameSettings()->androidversion, "9.0.0") << "readers see the latest document";
}

TEST_F(GameSettingsAppTest, TheAlertsSpeakTheAppsLanguage) {
    // Language 1 is English and 2 is Arabic. A row that fails gets no route and so the connection
    // error, the others get an old version and so the update alert. The texts are compared letter
    // by letter, including the spelling avaliable, so they must be changed together with the
    // app's.
    const struct {
        int lang;
        bool fails;
        int id;
        const char* title;
        const char* text;
        const char* button;
    } cases[] = {
        {1, true, ids::kError, "Connection Fail", "check your internet connection and restart the game", "OK"},
        {2, true, ids::kError, "خطأ في الاتصال", "تأكد من اتصال الانترنت ثم اعد تشغيل اللعبة", "موافق"},
        {1, false, ids::kUpdate, "Update", "a new update is avaliable for multiplayer", "Update"},
        {2, false, ids::kUpdate, "تحديث", "للعب اونلاين قم بتحميل اخر اصدار من اللعبة", "تحديث"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lang) + " " + c.title);
        // Each case has an app of its own, so dialogs and stored settings from one can't satisfy
        // another.
        ShellApp app;
        // The language is stored before the start, so the first alert already uses it.
        app.store().setInt("lang", c.lang);
        if (!c.fails) shelltest::serveSettings(app.harness.http(), documentWith("4.4"));
        app.start();
        app.harness.advance(0.001);
        const auto* alert = app.harness.dialogs().last(c.id);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->kind, platform::DialogKind::Alert);
        EXPECT_EQ(alert->title, c.title);
        EXPECT_EQ(alert->message, c.text);
        EXPECT_EQ(alert->buttons, Strings{c.button});
        // Arabic alerts must also be laid out from right to left, not just be translated.
        EXPECT_EQ(alert->direction,
                  c.lang == 2 ? platform::TextDirection::RightToLeft : platform::TextDirection::LeftToRight);
    }
}

TEST_F(GameSettingsAppTest, AnUpdateLinkThatIsNotAWebAddressIsNeverOpened) {
    // A script, a local file, a store scheme and no link at all. The alert still appears and can
    // be closed, but the stored link stays empty and nothing is opened.
    for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "market://details?id=x", ""}) {
        SCOPED_TRACE(link);
        ShellApp app;
        shelltest::serveSettings(app.harness.http(), documentWith("4.4", "4.5.0", link));
        app.start();
        app.harness.advance(0.001);
        EXPECT_EQ(app.app->gameUpdateUrl, "");
        ASSERT_TRUE(app.harness.dialogs().press(ids::kUpdate, 0));
        app.harness.advance(0.001);
        EXPECT_TRUE(app.harness.urls().opened().empty());
    }
}

TEST_F(GameSettingsAppTest, AnalyticsStartOnTheFirstGoodAnswerOnly) {
    // Support is set before the start, because the first answer is what starts the analytics.
    t.harness.analytics().setSupported(true);
    // The version is a mismatch, yet the answer counts as good: what matters is that the document
    // could be read. The second Menu's answer must not start them again.
    startWith(documentWith("4.4"));
    showMenuAgain();
    EXPECT_EQ(t.harness.analytics().starts().size(), 1u);
    EXPECT_TRUE(manager().analyticsStarted);

    ShellApp without;
    without.harness.analytics().setSupported(false);
    shelltest::serveSettings(without.harness.http(), documentWith("4.5.0"));
    without.start();
    without.harness.advance(0.001);
    EXPECT_TRUE(without.harness.analytics().starts().empty());
    // Without support the flag stays false as well, even though the document was accepted.
    EXPECT_FALSE(without.app->nativeManager->analyticsStarted);
}

// [SECTION] Failures

TEST_F(GameSettingsAppTest, AFailedOrMalformedDocumentTakesTheFailurePath) {
    // Covers a request that gets no document, text that isn't well-formed XML, and XML with the
    // wrong root. All must end alike: the error alert, no update alert, both flags off, no
    // document kept and the Menu still up.
    const struct {
        const char* what;
        std::optional<Response> reply;
    } cases[] = {
        {"no server", std::nullopt},
        {"server error", Response::text("oops", 500)},
        {"timeout", Response::fail(platform::HttpFailureKind::Timeout)},
        {"broken XML", Response::text("<orvanta androidversion=\"4.5.0\"><Posters></orvanta>")},
        {"not XML", Response::text("<!doctype html><p>hello")},
        {"empty", Response::text("")},
        {"another document", Response::text("<gameSetting androidversion=\"4.5.0\"/>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShellApp app;
        // The first case has no reply, so no route is registered and the fake client reports a
        // failed connection.
        if (c.reply) {
            // The table is const, so the reply is copied before it is moved into the route.
            auto reply = *c.reply;
            app.harness.http().route(platform::HttpMethod::Get, shelltest::settingsAddress(), std::move(reply));
        }
        app.start();
        app.harness.advance(0.001);
        EXPECT_EQ(app.harness.dialogs().last(ids::kError) ? 1 : 0, 1);
        EXPECT_EQ(app.harness.dialogs().last(ids::kUpdate), nullptr);
        EXPECT_FALSE(app.app->internetConnection);
        EXPECT_FALSE(app.app->appIsAvaliable);
        EXPECT_FALSE(app.app->nativeManager->gameXml.has_value());
        EXPECT_EQ(app.app->nativeManager->gameSettings(), nullptr);
        // The start-up dialog must go on failure too, or it would stay over the Menu.
        EXPECT_FALSE(app.harness.dialogs().isOpen(ids::kProgress));
        EXPECT_EQ(app.app->current_layout, "Menu");
    }
}

TEST_F(GameSettingsAppTest, AFailureAfterASuccessKeepsTheDocumentAndTheGate) {
    startWith(documentWith("4.5.0"));
    // Without routes the next fetch fails as if there were no server.
    http().clearRoutes();
    showMenuAgain();
    EXPECT_EQ(shown(ids::kError), 1);
    // The two flags part here: internetConnection follows the latest fetch, while appIsAvaliable
    // remembers that the version was accepted.
    EXPECT_FALSE(app().internetConnection);
    EXPECT_TRUE(app().appIsAvaliable);
    ASSERT_TRUE(manager().gameXml.has_value());
    EXPECT_STREQ(manager().gameXml->root().attribute("androidversion").value(), "4.5.0");
}

// [SECTION] Fetches, screens and invitations

TEST_F(GameSettingsAppTest, OnlyTheLatestFetchAnswers) {
    // The last argument delays the answer. The first is due after 2 seconds; the second is
    // requested at 0.5 with a delay of 0.5 and so is due at 1. Advancing to 3.5 passes both times,
    // so the old mismatch would have shown its alert if it were still heard.
    shelltest::serveSettings(http(), documentWith("4.4"), 2);
    t.start();  // the Menu's fetch, answered in 2 s with a mismatch
    t.harness.advance(0.5);
    shelltest::serveSettings(http(), documentWith("4.5.0"), 0.5);
    manager().getGameData();
    t.harness.advance(3);
    EXPECT_EQ(settingsRequests(), 2u);
    // The abandoned request must be gone as well, not merely ignored.
    EXPECT_EQ(http().inFlight(), 0u);
    EXPECT_TRUE(app().appIsAvaliable);
    EXPECT_EQ(shown(ids::kUpdate), 0) << "the abandoned fetch's answer never ran";
    EXPECT_EQ(shown(ids::kError), 0);
}

TEST_F(GameSettingsAppTest, AnAnswerWhileAnotherScreenIsUpAlertsAndLeavesTheScreenAlone) {
    // The start fails on purpose, which leaves the gate closed and already shows one error alert.
    startWith(std::nullopt);
    app().addScreen("avatarMenu");
    // The pointer is compared later to show that the screen is still the same object and wasn't
    // built again under the same name.
    const auto* chooser = app().screensInterface.get();
    shelltest::serveSettings(http(), documentWith("4.4"));
    manager().getGameData();
    t.harness.advance(0.001);
    EXPECT_EQ(shown(ids::kUpdate), 1);
    EXPECT_FALSE(app().internetConnection);
    EXPECT_EQ(app().current_layout, "AvatarMenu");
    EXPECT_EQ(app().screensInterface.get(), chooser);

    http().clearRoutes();
    manager().getGameData();
    t.harness.advance(0.001);
    // One from the failed start and one from this fetch.
    EXPECT_EQ(shown(ids::kError), 2);
    EXPECT_EQ(app().current_layout, "AvatarMenu");
}

TEST_F(GameSettingsAppTest, AnAnswerForAManagerThatIsGoneRunsNothing) {
    // The delay of one second leaves time to remove the app while its request is still under way.
    shelltest::serveSettings(http(), documentWith("4.4"), 1);
    t.start();
    // The app is taken off the stage and then released, so the manager is gone before the answer
    // is due.
    t.harness.stage().removeChild(t.app.get());
    t.app.reset();
    // Two seconds pass the moment of the answer; a callback still attached would run here on a
    // destroyed manager.
    t.harness.advance(2);
    EXPECT_EQ(shown(ids::kUpdate), 0);
    EXPECT_EQ(http().inFlight(), 0u);
}

TEST_F(GameSettingsAppTest, AResumeFromAnInvitationGoesStraightOnlineWithoutPosters) {
    shelltest::servePictures(http());
    // The app is made before startWith() starts it, because the flag has to be set when the first
    // answer is handled.
    t.make().comeFromInvitation = true;
    // A device registered for push earlier goes straight to the login state.
    t.store().setText("deviceToken", "tok");
    startWith(documentWith("4.5.0"));
    EXPECT_EQ(app().current_layout, "Login");
    EXPECT_FALSE(app().gsv_class->IsOffline);
    EXPECT_TRUE(http().requestsTo(shelltest::pictureAddress("")).empty()) << "no poster started";
}

// [SECTION] Over a real socket

// The reference document and its pictures from a web server on this machine, through the app's HTTP client on a
// real-clock loop. No sleeping: the loop is turned until the awaited event, within a bound on the turns.
TEST(GameSettingsOverHttp, TheReferenceDocumentAndAPosterComeOverARealSocket) {
    // The first entry serves a single file at the settings path, the second a whole folder of
    // pictures under its prefix.
    testing_net::LocalHttpServer server(
        {{std::string(shell::WebServices::kGameSettingPath), shelltest::testData() / "gameSetting.xml"},
         {"/orvanta/pictures/", shelltest::testData() / "pictures"}});
    platform::Loop loop{platform::Loop::Clock::Real};
    platform::CurlHttpClient http{loop};
    platform::Lifetime owner;
    // Nothing is delivered unless the loop is turned, so each check of the condition is paired
    // with runDue().
    auto turnUntil = [&loop](const std::function<bool()>& done) {
        return support::turnUntilWall(done, [&] { loop.runDue(); });
    };

    platform::AppSettings settings;
    // Points the services at the local server; without it they would use the default address.
    settings.webServer = server.url("");
    shell::WebServices web(http, settings);
    std::optional<GameSettings> read;
    std::optional<platform::HttpFailure> failure;
    web.getGameSetting(
        owner.token(),
        [&](const platform::XmlDocument& document) {
            std::string error;
            read = GameSettings::read(document, error);
            EXPECT_TRUE(read.has_value()) << error;
            // An unreadable document still sets read, so the wait below ends at once instead of
            // running to its bound.
            if (!read) read = GameSettings{};
        },
        [&](const platform::HttpFailure& f) { failure = f; });
    // Waits for either outcome, so a failed request is reported with its message and not as a
    // timeout.
    ASSERT_TRUE(turnUntil([&] { return read || failure; }));
    ASSERT_FALSE(failure) << failure->message;
    EXPECT_EQ(read->posters.size(), 2u);
    EXPECT_EQ(read->sponsors.size(), 3u);
    // Ties the reference document to the app's own version constant. As the gate compares exact
    // text, raising one without the other fails here.
    EXPECT_TRUE(shell::judgeVersion(*read, "Desktop", shell::kAppVersion, shell::kAppVersion).accepted);

    // The document names the default server's pictures; this server has the same files at the same paths.
    const std::string& address = read->posters[0].imgSrc;
    // Keeps the path from /orvanta/ onwards, so the same file is requested from the local server
    // instead of the host named in the document.
    const std::string path = address.substr(address.find("/orvanta/"));
    platform::Documents documents(shelltest::testData());
    platform::PictureLoader pictures(loop, http, documents);
    std::shared_ptr<platform::BitmapData> picture;
    std::optional<std::string> error;
    pictures.load(server.url(path), owner.token(),
                  {nullptr, [&](std::shared_ptr<platform::BitmapData> p) { picture = std::move(p); },
                   [&](const std::string& message) { error = message; }});
    ASSERT_TRUE(turnUntil([&] { return picture || error; }));
    ASSERT_FALSE(error) << *error;
    // The exact size shows that the picture was decoded from the bytes that came over the socket.
    EXPECT_EQ(picture->width(), 593);
    EXPECT_EQ(picture->height(), 405);
}

}  // namespace
