// The main menu: its states as the game-settings document answers (waiting, offline only, update required, full),
// the poster rotation on the virtual clock, the credit of poster taps, the sponsor slots, the language button, help,
// the roads out, a push resume, and the layout in both orientations.
//
// [SECTION] Fixture
// [SECTION] What the document allows
// [SECTION] Poster rotation
// [SECTION] Poster taps and links
// [SECTION] Sponsors
// [SECTION] Language and help
// [SECTION] The roads out
// [SECTION] Layout

#include "shell/Menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "SettingsServer.h"
#include "ShellApp.h"
#include "shell/DialogIds.h"
#include "shell/PictureHolder.h"
#include "shell/WebServices.h"

namespace {

namespace ids = shell::dialog_ids;
using platform::RecordingDialogs;
using shelltest::Response;
using shelltest::ShellApp;
using Strings = std::vector<std::string>;

// [SECTION] Fixture

struct PosterEntry {
    std::string name;
    std::string imgSrc;
    std::string link;
};

// The picture is given as a bare file name and turned into a full address here. Tests that need an
// address of another kind brace-initialise a PosterEntry themselves.
PosterEntry poster(std::string name, std::string_view file, std::string link) {
    return {std::move(name), shelltest::pictureAddress(file), std::move(link)};
}

// The two posters of the default document. Their names and links double as expected values: a show
// event is the name plus _AddShow, a click the name plus _AddClicked.
const PosterEntry kCup = poster("OrvantaCup", "poster1.png", "https://orvanta.example.org/cup");
const PosterEntry kNews = poster("SansTrump", "poster2.png", "https://orvanta.example.org/news");

// The defaults describe a document the app accepts, and a test names just the parts it varies.
// Designated initialisers must follow the declaration order, so a new field has to go where the
// existing calls still compile.
struct DocumentParts {
    std::optional<std::string> period = "2";  // none: the attribute is left out
    std::vector<PosterEntry> posters = {kCup, kNews};
    std::vector<std::string> sponsors = {};
    // This is the version the app under test accepts; tests use 4.4.0 or 4.4 to get a mismatch.
    std::string androidversion = "4.5.0";
    std::string help = "https://orvanta.example.org/help";
};

// The text is pasted together without XML escaping, so no value passed in may contain a quote, an
// ampersand or an angle bracket. The element names sponsers and sopnser are the ones the sponsor
// tests fill their slots from, so the spelling must stay.
std::string documentOf(const DocumentParts& parts) {
    std::string text = "<orvanta androidversion=\"" + parts.androidversion +
                       "\" androidurl=\"https://play.example.org/orvanta\" appleversion=\"4.5.0\" help=\"" +
                       parts.help + "\"><Posters" + (parts.period ? " period=\"" + *parts.period + "\"" : "") + ">";
    for (const auto& p : parts.posters)
        text += "<item name=\"" + p.name + "\" imgSrc=\"" + p.imgSrc + "\" link=\"" + p.link + "\"/>";
    text += "</Posters><sponsers>";
    for (const auto& s : parts.sponsors) text += "<sopnser name=\"s\" imgSrc=\"" + s + "\" url=\"\"/>";
    return text + "</sponsers></orvanta>";
}

class MenuTest : public ::testing::Test {
protected:
    // The reference pictures arrive 0.25 s after their request; a test may route some otherwise before it starts.
    MenuTest() { shelltest::servePictures(t.harness.http(), 0.25); }

    // Serves `document` (none: the fetch fails), starts the app and lets the document's answer arrive at time 0.
    shell::Menu& startWith(std::optional<std::string> document) {
        // With no document nothing is routed here, and the fetch fails unless the test has already
        // served one itself. The loading test relies on that to keep its own delayed answer.
        if (document) shelltest::serveSettings(t.harness.http(), *document);
        t.start();
        // Advancing by zero delivers answers that are already due without moving the clock, so the
        // first poster is asked for at exactly 0 and the later times in the tests are whole
        // numbers.
        t.harness.advance(0);
        return menu();
    }
    // Throws rather than returning null, so a test that has already left the Menu fails with a
    // message instead of crashing. Tests that inspect a Menu after leaving it keep their own
    // shared pointer to it.
    shell::Menu& menu() {
        auto* m = t.app->screenAs<shell::Menu>("Menu");
        if (!m) throw std::runtime_error("the Menu is not on display");
        return *m;
    }
    std::shared_ptr<platform::Button> button(std::string_view name) {
        // A missing button is reported with EXPECT because ASSERT returns without a value and so
        // cannot be used in a function that returns one.
        auto b = menu().introScreen->control<platform::Button>(name);
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Presses at the centre of a control through the stage, whether or not it listens.
    void tapCentre(const platform::DisplayObject& object) {
        // The bounds are taken in stage coordinates, so the scale and offset of the menu clip are
        // already in them and the tap lands on the control at any stage size.
        const platform::Rect box = object.getBounds(&t.harness.stage());
        t.harness.tapAt(box.x + box.width / 2, box.y + box.height / 2);
        t.harness.advance(0.001);
    }
    // The times at which pictures whose file name starts with `file` were asked for.
    std::vector<double> requestTimes(std::string_view file) {
        std::vector<double> times;
        // The address matches as a prefix: "poster" finds the requests for both posters, and
        // "sponsor1.png" also finds addresses with a query after it. The times are those of the
        // virtual clock.
        for (const auto& r : t.harness.http().requestsTo(shelltest::pictureAddress(file))) times.push_back(r.at);
        return times;
    }
    Strings analyticsNames() { return t.harness.analytics().names(); }
    int shown(int id) {
        int n = 0;
        // Each showing on record counts, not each distinct dialog, so a notice shown by two taps
        // gives 2.
        for (const auto& d : t.harness.dialogs().shown()) n += d.id == id;
        return n;
    }
    shell::PictureHolder& posterArea() { return *menu().introScreen->poster(); }

    // Each test gets a fresh app, store, clock and request log. Tests that loop over cases build a
    // ShellApp of their own per case for the same reason and leave this one unstarted.
    ShellApp t;
};

// The order matters to the loading test, which pairs these names with a list of alphas by index.
// The poster frame is not listed because it stays tappable when the buttons are disabled.
const char* const kButtons[] = {"multiPlayerBtn", "singlePlayerBtn", "avatarBtn", "langBtn", "helpBtn"};

// [SECTION] What the document allows

TEST_F(MenuTest, WhileTheDocumentLoadsEveryButtonIsDimmedAndInert) {
    // The answer is delayed by 5 seconds, and the call below passes no document so that this route
    // is kept.
    shelltest::serveSettings(t.harness.http(), documentOf({}), 5);
    startWith(std::nullopt);
    // In the order of kButtons: the two play buttons wait at 0.6, the other three at 0.5.
    const double waiting[] = {0.6, 0.6, 0.5, 0.5, 0.5};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(kButtons[i]);
        EXPECT_DOUBLE_EQ(button(kButtons[i])->alpha(), waiting[i]);
        tapCentre(*button(kButtons[i]));
    }
    // Together these checks cover all five taps: the layout for the two play buttons and the
    // picture button, the language for langBtn, and the opened addresses for helpBtn.
    EXPECT_EQ(t.app->current_layout, "Menu");
    EXPECT_EQ(t.app->lang, 1);
    EXPECT_EQ(shown(ids::kNotice), 0);
    EXPECT_TRUE(t.harness.urls().requests().empty());
    EXPECT_TRUE(t.harness.dialogs().isOpen(ids::kProgress)) << "the start-up dialog waits for the answer";

    // The five taps took 0.001 s each, so this brings the clock to 5.005, just past the answer at
    // 5.
    t.harness.advance(5);
    for (const char* name : kButtons) EXPECT_DOUBLE_EQ(button(name)->alpha(), 1) << name;
}

TEST_F(MenuTest, AFailedDocumentKeepsMultiplayerDimmedAndInertWhileTheRestWorks) {
    // Three different ways to fail: no answer at all, XML whose elements are never closed, and
    // well-formed XML with the wrong root element. All must leave the Menu in the same state.
    const struct {
        const char* what;
        std::optional<std::string> document;
    } cases[] = {{"no server", std::nullopt},
                 {"broken XML", "<orvanta androidversion=\"4.5.0\"><Posters>"},
                 {"another document", "<gameSetting androidversion=\"4.5.0\"/>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShellApp app;
        if (c.document) shelltest::serveSettings(app.harness.http(), *c.document);
        shelltest::servePictures(app.harness.http());
        app.start();
        app.harness.advance(0.001);
        auto* m = app.app->screenAs<shell::Menu>("Menu");
        ASSERT_NE(m, nullptr);
        auto multi = m->introScreen->control<platform::Button>("multiPlayerBtn");
        EXPECT_DOUBLE_EQ(multi->alpha(), 0.6);
        // The same tap as tapCentre, written out because that helper works on the fixture's app
        // and not on the one of this case.
        const platform::Rect box = multi->getBounds(&app.harness.stage());
        app.harness.tapAt(box.x + box.width / 2, box.y + box.height / 2);
        app.harness.advance(0.001);
        EXPECT_EQ(app.app->current_layout, "Menu") << "multiplayer is inert";
        EXPECT_EQ(app.harness.dialogs().last(ids::kNotice), nullptr);

        for (const char* live : {"singlePlayerBtn", "avatarBtn", "langBtn", "helpBtn"})
            EXPECT_DOUBLE_EQ(m->introScreen->control(live)->alpha(), 1) << live;
        // The language switch works; help is live and does nothing; no posters, no sponsors, no tick.
        app.harness.tap("langBtn");
        EXPECT_EQ(app.app->lang, 2);
        EXPECT_EQ(app.store().getInt("lang"), 2);
        app.harness.tap("helpBtn");
        EXPECT_TRUE(app.harness.urls().requests().empty());
        EXPECT_FALSE(m->myTimer->running());
        // Ten seconds is long enough for a running tick to have asked for something. The empty
        // file name on the next line matches requests for any picture, sponsors included.
        app.harness.advance(10);
        EXPECT_TRUE(app.harness.http().requestsTo(shelltest::pictureAddress("")).empty());
        for (int i = 0; i < shell::vidMC::kSponsorSlots; ++i) EXPECT_FALSE(m->introScreen->sponsorSlot(i)->visible());

        // And both offline roads lead out.
        app.harness.tap("avatarBtn");
        EXPECT_EQ(app.app->current_layout, "AvatarMenu");
        // Back to a new Menu to try the second road. From here on m refers to the screen the tap
        // has left, so the code below goes through the app and the harness instead.
        app.app->addScreen("Menu");
        app.harness.advance(0.001);
        app.harness.tap("singlePlayerBtn");
        EXPECT_EQ(app.app->current_layout, "table");
        EXPECT_TRUE(app.app->gsv_class->IsOffline);
    }
}

TEST_F(MenuTest, ADocumentThatNeverComesGivesUpWithinTheModalBoundAndTheOfflineGameOpens) {
    // The delay is far beyond the timeout, so only the timeout can end the wait.
    shelltest::serveSettings(t.harness.http(), documentOf({}), /*delay=*/1000);
    t.start();
    t.harness.advance(0.001);
    ASSERT_EQ(t.harness.http().requestsTo(shelltest::settingsAddress()).size(), 1u);
    EXPECT_EQ(t.harness.http().requestsTo(shelltest::settingsAddress())[0].request.totalTimeout,
              shell::WebServices::kModalTotalTimeout);
    // With the 0.001 s above, this stops 0.099 s short of the limit and the next step goes 0.101 s
    // past it, which brackets the moment the dialog must close.
    t.harness.advance(shell::WebServices::kModalTotalTimeout - 0.1);
    EXPECT_NE(t.harness.dialogs().open(ids::kProgress), nullptr) << "still loading";
    t.harness.advance(0.2);
    EXPECT_EQ(t.harness.dialogs().open(ids::kProgress), nullptr);
    // Pins the constant itself: the checks above are all relative to it and would still pass if it
    // were raised to a minute.
    EXPECT_LT(shell::WebServices::kModalTotalTimeout, 15);
    t.harness.tap("singlePlayerBtn");
    EXPECT_EQ(t.app->current_layout, "table");
}

TEST_F(MenuTest, AfterAMismatchEveryButtonIsLiveAndMultiplayerShowsTheUpdateNotice) {
    startWith(documentOf({.androidversion = "4.4.0"}));
    for (const char* name : kButtons) EXPECT_DOUBLE_EQ(button(name)->alpha(), 1) << name;
    t.harness.tap("multiPlayerBtn");
    t.harness.tap("multiPlayerBtn");
    EXPECT_EQ(shown(ids::kNotice), 2) << "on every tap";
    const auto* notice = t.harness.dialogs().last(ids::kNotice);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->title, "Update");
    EXPECT_EQ(notice->message, "a new update is avaliable now");
    EXPECT_EQ(notice->buttons, Strings{"ok"});
    EXPECT_EQ(t.app->current_layout, "Menu");
    // A mismatch blocks online play alone. The poster list of the same document is still used, and
    // its first picture has been asked for.
    EXPECT_TRUE(menu().myTimer->running()) << "the posters rotate";
    EXPECT_EQ(requestTimes("poster1.png").size(), 1u);

    t.harness.tap("singlePlayerBtn");
    EXPECT_EQ(t.app->current_layout, "table");
}

TEST_F(MenuTest, TheUpdateNoticeInArabic) {
    // The language has to be in the store before the start, because the app reads it then.
    t.store().setInt("lang", 2);
    startWith(documentOf({.androidversion = "4.4.0"}));
    t.harness.tap("multiPlayerBtn");
    const auto* notice = t.harness.dialogs().last(ids::kNotice);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->title, "تحديث");
    EXPECT_EQ(notice->message, "هناك تديث جديد للعبة متوفر .. تأكد من ان اللعبة في اخر اصدار لها");
    EXPECT_EQ(notice->buttons, Strings{"موافق"});
}

TEST_F(MenuTest, AnAcceptedVersionTakesMultiplayerOnline) {
    const struct {
        int lang;
        const char* title;
        const char* text;
    } cases[] = {{1, "Loading", "Loading Please wait .."}, {2, "رجاء الانتظار", "جاري  التحميل  .. "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        ShellApp app;
        app.store().setInt("lang", c.lang);
        // A device registered for push earlier goes straight to the login state.
        app.store().setText("deviceToken", "tok");
        shelltest::serveSettings(app.harness.http(), documentOf({}));
        app.start();
        app.harness.advance(0.001);
        // The tap replaces the Menu as the current screen. This shared pointer keeps the old one
        // alive so that its timer and buttons can be examined afterwards.
        std::shared_ptr<shell::Interface> kept = app.app->screensInterface;
        auto* m = dynamic_cast<shell::Menu*>(kept.get());
        ASSERT_NE(m, nullptr);
        app.harness.sounds().clear();
        // Set to the opposite of the expected result, so that the check below proves the tap
        // cleared it.
        app.app->gsv_class->IsOffline = true;
        app.harness.tap("multiPlayerBtn");
        // The start-up dialog uses the same id, so the last one shown is the one that belongs to
        // the tap.
        const auto* progress = app.harness.dialogs().last(ids::kProgress);
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->title, c.title);
        EXPECT_EQ(progress->message, c.text);
        EXPECT_EQ(app.harness.sounds().played(), Strings{"click"});
        EXPECT_EQ(app.app->current_layout, "Login");
        EXPECT_FALSE(app.app->gsv_class->IsOffline);
        EXPECT_FALSE(m->myTimer->running());
        for (const char* name : kButtons) EXPECT_DOUBLE_EQ(m->introScreen->control(name)->alpha(), 0.5) << name;
    }
}

// [SECTION] Poster rotation

TEST_F(MenuTest, APosterIsReplacedAtThePeriodPlusFirstTickAfterItLoaded) {
    // Pictures arrive 0.25 s after their request and the tick comes every whole second, so a poster that loaded
    // at k + 0.25 is replaced at the tick k + period + 1. A period below a second is the default one.
    constexpr int kDefault = shell::GameSettings::kDefaultPosterPeriod + 1;
    // For period "2", poster1 is asked for at 0 and loads at 0.25. The ticks at 1, 2 and 3 use up
    // its time, so poster2 is asked for at 3, then poster1 at 6 and poster2 at 9.
    const struct {
        std::optional<std::string> period;
        int ticks;  // period + 1
    } cases[] = {{"0", kDefault}, {"0.5", kDefault}, {"-3", kDefault},         {"1", 2},
                 {"2", 3},        {"5", 6},          {std::nullopt, kDefault}, {"abc", kDefault}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period.value_or("none"));
        ShellApp app;
        shelltest::serveSettings(app.harness.http(), documentOf({.period = c.period}));
        shelltest::servePictures(app.harness.http(), 0.25);
        app.start();
        app.harness.advance(0);
        // Half a second past the fourth request lets that picture load and record its show event,
        // while the fifth request is still to come. With period "2" this is 9.5, between the
        // requests at 9 and 12.
        app.harness.advance(3 * c.ticks + 0.5);
        std::vector<std::pair<std::string, double>> requests;
        for (const auto& r : app.harness.http().requestsTo(shelltest::pictureAddress("poster")))
            requests.emplace_back(r.request.url.substr(r.request.url.rfind('/') + 1), r.at);
        const double p = c.ticks;
        const std::vector<std::pair<std::string, double>> expected = {
            {"poster1.png", 0}, {"poster2.png", p}, {"poster1.png", 2 * p}, {"poster2.png", 3 * p}};
        ASSERT_EQ(requests.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(requests[i].first, expected[i].first) << i;
            EXPECT_NEAR(requests[i].second, expected[i].second, 1e-6) << i;
        }
        // Each poster's show event once, when it has loaded: the first one too.
        EXPECT_EQ(app.harness.analytics().names(),
                  (Strings{"OrvantaCup_AddShow", "SansTrump_AddShow", "OrvantaCup_AddShow", "SansTrump_AddShow"}));
    }
}

TEST_F(MenuTest, ANewPosterCrossFadesOverTheOldOneWhichThenGoes) {
    startWith(documentOf({}));
    // The picture arrived at 0.25, so the fade has just begun. The child at index 1 is drawn on
    // top: the new picture goes in underneath and the old content lies over it until it is
    // removed.
    t.harness.advance(0.3);
    auto& container = posterArea().pictureContainer();
    ASSERT_EQ(container.numChildren(), 2) << "the first poster under the welcome panel";
    EXPECT_EQ(container.getChildAt(1)->name(), "welcome");
    t.harness.advance(1);
    ASSERT_EQ(container.numChildren(), 1) << "the welcome panel went once the fade ended";
    // Kept so that the next change can be checked by identity: the same object must first be on
    // top and then be gone.
    const auto cup = posterArea()._bmp;

    t.harness.advance(2);  // t = 3.3: the second poster has loaded and fades in beneath the first
    ASSERT_EQ(container.numChildren(), 2);
    EXPECT_EQ(container.getChildAt(1), cup);
    // At 4.3 the fade that began at 3.25 is over, and the next poster is not asked for until 6, so
    // exactly one picture is left.
    t.harness.advance(1);
    ASSERT_EQ(container.numChildren(), 1);
    EXPECT_NE(container.getChildAt(0), cup);
    EXPECT_DOUBLE_EQ(container.getChildAt(0)->alpha(), 1);
}

TEST_F(MenuTest, WithOnePosterTheTickCountsButNothingRotates) {
    startWith(documentOf({.period = "1", .posters = {kCup}}));
    t.harness.advance(30);
    EXPECT_EQ(requestTimes("poster").size(), 1u);
    EXPECT_TRUE(menu().myTimer->running());
    // The countdown keeps falling below zero because only a newly loaded poster would reset it.
    // Code that reads adPeriod must therefore not wait for it to be exactly zero.
    EXPECT_LT(menu().adPeriod, 0);
    EXPECT_EQ(analyticsNames(), Strings{"OrvantaCup_AddShow"});
}

TEST_F(MenuTest, ALatePosterHoldsTheRotationUntilItHasLoaded) {
    t.harness.http().route(
        platform::HttpMethod::Get, kNews.imgSrc,
        Response::bytes(shelltest::fileBytes(shelltest::testData() / "pictures/poster2.png")).after(5.5));
    startWith(documentOf({}));
    t.harness.advance(12);
    // The ticks from 4 to 8 pass while this picture is on its way and ask for nothing, neither the
    // same picture again nor the next one.
    EXPECT_EQ(requestTimes("poster2.png"), std::vector<double>{3});
    // Loaded at 8.5, so replaced at the third tick after: 11.
    EXPECT_EQ(requestTimes("poster1.png"), (std::vector<double>{0, 11}));
}

TEST_F(MenuTest, APosterThatFailsStopsTheRotationAndTheLastOneStays) {
    t.harness.http().route(platform::HttpMethod::Get, kNews.imgSrc, Response::fail(platform::HttpFailureKind::Status));
    startWith(documentOf({}));
    // A minute covers many periods, so a retry or a move on to another poster would show up in the
    // request times below.
    t.harness.advance(60);
    EXPECT_EQ(requestTimes("poster1.png"), std::vector<double>{0});
    EXPECT_EQ(requestTimes("poster2.png"), std::vector<double>{3});
    ASSERT_NE(menu().posterOnDisplay(), nullptr);
    EXPECT_EQ(menu().posterOnDisplay()->name, "OrvantaCup");
    // One child means the failed picture left nothing behind in the container above or below the
    // first poster.
    EXPECT_EQ(posterArea().pictureContainer().numChildren(), 1);
    EXPECT_TRUE(menu().myTimer->running());
}

TEST_F(MenuTest, PostersWithoutAWebAddressForTheirPictureAreLeftOut) {
    // Entries are judged by the kind of address alone, before any picture has arrived: the clock
    // is still at 0 here. The two that stay keep their document order although one between or
    // after them is dropped.
    startWith(documentOf({.posters = {poster("web", "elsewhere.png", "https://a.example.org"),
                                      kCup,
                                      {"file", "file:///etc/passwd", "https://b.example.org"},
                                      {"docs", "documents:com.orvanta.images/avatar.jpg", "https://c.example.org"}}}));
    ASSERT_EQ(menu().posters().size(), 2u);
    EXPECT_EQ(menu().posters()[0].name, "web");
    EXPECT_EQ(menu().posters()[1].name, "OrvantaCup");
}

TEST_F(MenuTest, ADocumentWithoutPostersShowsTheWelcomePanelAndTicksOn) {
    startWith(documentOf({.posters = {}, .sponsors = {shelltest::pictureAddress("sponsor1.png")}}));
    t.harness.advance(5);
    EXPECT_TRUE(requestTimes("poster").empty());
    EXPECT_EQ(posterArea().pictureContainer().getChildAt(0)->name(), "welcome");
    EXPECT_TRUE(menu().introScreen->sponsorSlot(0)->visible());
    // There is no poster to credit, so the tap on the welcome panel must neither open an address
    // nor record a click.
    t.harness.tap("frame");
    EXPECT_TRUE(t.harness.urls().requests().empty());
    EXPECT_TRUE(analyticsNames().empty());
}

// [SECTION] Poster taps and links

TEST_F(MenuTest, ATapOnThePosterIsCreditedToThePosterOnDisplay) {
    // The slow answer opens a window in which one poster is shown and another is pending. It is
    // asked for at 3 and arrives at 5, so the tap at 3.5 falls inside the window and the one at
    // 5.5 after it.
    t.harness.http().route(
        platform::HttpMethod::Get, kNews.imgSrc,
        Response::bytes(shelltest::fileBytes(shelltest::testData() / "pictures/poster2.png")).after(2));
    startWith(documentOf({}));
    t.harness.tap("frame");  // t = 0: nothing on display yet
    EXPECT_TRUE(t.harness.urls().requests().empty());
    EXPECT_TRUE(analyticsNames().empty());

    t.harness.advance(1);
    t.harness.tap("frame");
    t.harness.advance(2.5);  // t = 3.5: the second poster is loading, the first still on display
    t.harness.tap("frame");
    t.harness.advance(2);  // t = 5.5: the second is on display
    t.harness.tap("frame");
    EXPECT_EQ(t.harness.urls().opened(), (Strings{kCup.link, kCup.link, kNews.link}));
    // The position of the second show event matters: it comes after the click at 3.5, because a
    // show is recorded when the picture has loaded and not when it is requested.
    EXPECT_EQ(analyticsNames(), (Strings{"OrvantaCup_AddShow", "OrvantaCup_AddClicked", "OrvantaCup_AddClicked",
                                         "SansTrump_AddShow", "SansTrump_AddClicked"}));
}

TEST_F(MenuTest, LinksThatAreNotWebAddressesAreNeverOpened) {
    startWith(
        documentOf({.posters = {poster("bad", "poster1.png", "javascript:alert(1)")}, .help = "file:///etc/passwd"}));
    // The poster must be on display before the tap, otherwise nothing would open for that reason
    // alone. Its picture address is a proper one; only the link is not.
    t.harness.advance(1);
    t.harness.tap("frame");
    t.harness.tap("helpBtn");
    // This reads the list of requests rather than the list of opened addresses, so an attempt that
    // the platform turned down would fail the test too.
    EXPECT_TRUE(t.harness.urls().requests().empty()) << "never even asked for";
}

// [SECTION] Sponsors

TEST_F(MenuTest, SponsorSlotsFillInDocumentOrderAndFitTheirPictures) {
    startWith(shelltest::referenceDocument());
    t.harness.advance(1);
    EXPECT_EQ(requestTimes("sponsor").size(), 3u);
    // Expected fit by slot: the first picture sits at natural size without an offset, the second
    // is halved and moved down 44.5, the third keeps its size and is moved 42.5 right and 44.5
    // down.
    const struct { double scale, x, y; } fitted[] = {{1, 0, 0}, {0.5, 0, 44.5}, {1, 42.5, 44.5}};
    for (int i = 0; i < shell::vidMC::kSponsorSlots; ++i) {
        SCOPED_TRACE(i);
        auto slot = menu().introScreen->sponsorSlot(i);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->visible(), i < 3);
        // Slots past the third have no sponsor in this document and hence no picture to look at.
        if (i >= 3) continue;
        ASSERT_NE(slot->_bmp, nullptr);
        EXPECT_EQ(slot->_imagePath, shelltest::pictureAddress("sponsor" + std::to_string(i + 1) + ".png"));
        EXPECT_DOUBLE_EQ(slot->image_scaler, fitted[i].scale);
        EXPECT_DOUBLE_EQ(slot->_bmp->x(), fitted[i].x);
        EXPECT_DOUBLE_EQ(slot->_bmp->y(), fitted[i].y);
    }
}

TEST_F(MenuTest, FiveSlotsAtMostAndOnlyWebAddressesFillThem) {
    std::vector<std::string> sponsors = {};
    // The query makes the seven addresses distinct while the prefix match in requestTimes still
    // counts them together.
    for (int i = 0; i < 7; ++i) sponsors.push_back(shelltest::pictureAddress("sponsor1.png?n=" + std::to_string(i)));
    sponsors[2] = "documents:com.orvanta.images/avatar.jpg";
    startWith(documentOf({.sponsors = sponsors}));
    // The refused third entry leaves its own slot hidden and the later ones do not move up. Of the
    // first five entries four are requested, and the sixth and seventh not at all, which gives the
    // count of 4 below.
    const bool visible[] = {true, true, false, true, true};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(menu().introScreen->sponsorSlot(i)->visible(), visible[i]) << i;
    EXPECT_EQ(requestTimes("sponsor1.png").size(), 4u);
}

TEST_F(MenuTest, ASponsorThatFailsShowsTheReloadIconOfItsSlot) {
    // Slots count from 0 and the picture files from 1, so sponsor3.png belongs to spo2.
    t.harness.http().route(platform::HttpMethod::Get, shelltest::pictureAddress("sponsor3.png"),
                           Response::fail(platform::HttpFailureKind::Transport));
    startWith(shelltest::referenceDocument());
    t.harness.advance(1);
    EXPECT_TRUE(t.harness.find("spo2.icon_reload") != nullptr);
    EXPECT_TRUE(t.harness.find("spo1.icon_reload") == nullptr) << "hidden where the picture came";
}

// [SECTION] Language and help

TEST_F(MenuTest, ALanguageForTheRunShowsOnTheMenuAndLeavesTheStoredOne) {
    t.store().setInt("lang", 1);
    // The app has to exist before it starts for the override to take effect on the first Menu,
    // hence make() ahead of startWith.
    t.make().useLanguageForThisRun(2);
    startWith(std::nullopt);
    EXPECT_EQ(t.app->lang, 2);
    EXPECT_EQ(button("singlePlayerBtn")->currentFrame(), 2) << "the Menu shows Arabic";
    EXPECT_EQ(t.store().getInt("lang"), 1) << "the player's own choice comes back next time";
    t.harness.tap("langBtn");
    EXPECT_EQ(t.store().getInt("lang"), 1) << "the button works as always: from Arabic to English, stored";
    // The stored value is 1 both before and after the tap, so the frame is what shows that the
    // switch took place.
    EXPECT_EQ(button("singlePlayerBtn")->currentFrame(), 1);
}

TEST_F(MenuTest, TheLanguageButtonFlipsEveryLanguageFrameAndIsStored) {
    t.store().setInt("lang", 2);
    startWith(std::nullopt);
    // Plain pointers are enough because the same Menu stays on display for the whole test and owns
    // the clips.
    std::vector<platform::MovieClip*> clips;
    // A std::function because the lambda calls itself by name to go down the tree.
    std::function<void(platform::DisplayObject&)> collect = [&](platform::DisplayObject& o) {
        auto* c = dynamic_cast<platform::Container*>(&o);
        if (!c) return;
        // A frame labelled "ar" marks a clip that follows the language; other clips are passed
        // over, but their children are still searched.
        if (auto* clip = dynamic_cast<platform::MovieClip*>(c); clip && clip->frameOfLabel("ar")) clips.push_back(clip);
        for (const auto& child : c->children()) collect(*child);
    };
    collect(*menu().introScreen);
    Strings names;
    for (auto* clip : clips) names.push_back(clip->name());
    // Guards the comparisons below, which would pass trivially if the walk had found no clips.
    for (const char* expected : {"multiPlayerBtn", "singlePlayerBtn", "langBtn", "welcome"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;

    auto frames = [&] {
        std::vector<int> out;
        for (auto* clip : clips) out.push_back(clip->currentFrame());
        return out;
    };
    // The frame number equals the language number, 1 for English and 2 for Arabic, so every
    // collected clip must be at 2.
    EXPECT_EQ(frames(), std::vector<int>(clips.size(), 2)) << "a new Menu shows the stored language";
    t.harness.sounds().clear();
    t.harness.tap("langBtn");
    EXPECT_EQ(t.app->lang, 1);
    EXPECT_EQ(t.store().getInt("lang"), 1);
    EXPECT_EQ(frames(), std::vector<int>(clips.size(), 1));
    t.harness.tap("langBtn");
    EXPECT_EQ(t.store().getInt("lang"), 2);
    EXPECT_EQ(frames(), std::vector<int>(clips.size(), 2));
    EXPECT_TRUE(t.harness.sounds().played().empty()) << "the language switch is silent";
}

TEST_F(MenuTest, HelpOpensTheDocumentsPageOnlyAfterAnAcceptedVersion) {
    // After a mismatch or a failure the button is fully lit but opens nothing, so its look says
    // nothing about whether there is a page to open.
    const struct {
        const char* what;
        std::optional<std::string> document;
        Strings opened;
    } cases[] = {
        {"accepted", documentOf({}), {"https://orvanta.example.org/help"}},
        {"mismatch", documentOf({.androidversion = "4.4"}), {}},
        {"failure", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShellApp app;
        if (c.document) shelltest::serveSettings(app.harness.http(), *c.document);
        app.start();
        app.harness.advance(0.001);
        app.harness.tap("helpBtn");
        EXPECT_EQ(app.harness.urls().opened(), c.opened);
    }
}

// [SECTION] The roads out

TEST_F(MenuTest, SinglePlayerLeavesForTheTableOfflineAndStopsTheTick) {
    startWith(documentOf({}));
    // Keeps the old Menu alive after the change of screen, so that its timer, parent and buttons
    // can still be read.
    std::shared_ptr<shell::Interface> kept = t.app->screensInterface;
    auto& m = dynamic_cast<shell::Menu&>(*kept);
    t.app->gsv_class->IsOffline = false;
    t.harness.sounds().clear();
    t.harness.tap("singlePlayerBtn");
    EXPECT_EQ(t.app->current_layout, "table");
    EXPECT_TRUE(t.app->gsv_class->IsOffline);
    EXPECT_EQ(t.harness.sounds().played(), Strings{"click"});
    EXPECT_FALSE(m.myTimer->running());
    EXPECT_EQ(m.introScreen->parent(), nullptr) << "the menu clip was taken away";
    for (const char* name : kButtons) EXPECT_DOUBLE_EQ(m.introScreen->control(name)->alpha(), 0.5) << name;
    t.harness.advance(10);
    // The one request is the first poster at 0. Had the old tick gone on, the second would have
    // been asked for at 3.
    EXPECT_EQ(requestTimes("poster").size(), 1u) << "nothing of the old Menu runs";
}

TEST_F(MenuTest, ThePictureButtonOpensThePictureChooser) {
    startWith(documentOf({}));
    t.harness.tap("avatarBtn");
    EXPECT_EQ(t.app->current_layout, "AvatarMenu");
}

TEST_F(MenuTest, ANewMenuStartsFromTheFirstPosterAgain) {
    startWith(documentOf({.period = "1"}));
    // With period 1 the second poster is asked for at 2 and arrives at 2.25, so the old Menu is
    // left in the middle of a load.
    t.harness.advance(2.1);  // the second poster is loading
    t.app->addScreen("Menu");
    t.harness.advance(0.001);
    EXPECT_EQ(menu().adId, 0);
    const auto requests = t.harness.http().requestsTo(shelltest::pictureAddress("poster"));
    ASSERT_FALSE(requests.empty());
    // The latest request is for the first poster, so the new Menu neither carries on from the old
    // position nor waits for the old load.
    EXPECT_EQ(requests.back().request.url, kCup.imgSrc);
}

TEST_F(MenuTest, APushResumeDimsEveryButtonButThePosterStaysTappable) {
    startWith(documentOf({}));
    t.harness.advance(1);
    // Called directly to put the Menu into the state a resume leaves it in; the document was
    // accepted before, so all five buttons were live until now.
    menu().disableButtons();
    for (const char* name : kButtons) {
        SCOPED_TRACE(name);
        EXPECT_DOUBLE_EQ(button(name)->alpha(), 0.5);
        tapCentre(*button(name));
    }
    EXPECT_EQ(t.app->current_layout, "Menu");
    EXPECT_EQ(t.app->lang, 1);
    EXPECT_TRUE(t.harness.urls().requests().empty());
    t.harness.tap("frame");
    EXPECT_EQ(t.harness.urls().opened(), Strings{kCup.link});
}

TEST_F(MenuTest, AnInvitationResumeOnTheMenuGoesOnlineOnceTheDocumentAccepts) {
    t.store().setText("deviceToken", "tok");
    startWith(documentOf({}));
    // The flag has to be set before the document is fetched again, since the accepted answer is
    // what takes the app to the login without any tap, even with the buttons disabled.
    t.app->comeFromInvitation = true;
    menu().disableButtons();
    t.app->nativeManager->getGameData();
    t.harness.advance(0.001);
    EXPECT_EQ(t.app->current_layout, "Login");
}

// [SECTION] Layout

TEST_F(MenuTest, TheMenuScalesUniformlyAndPlacesItsControlsForTheOrientation) {
    startWith(shelltest::referenceDocument());
    auto& clip = *menu().introScreen;
    EXPECT_DOUBLE_EQ(clip.scaleX(), 1);
    EXPECT_DOUBLE_EQ(clip.x(), 0);
    EXPECT_DOUBLE_EQ(clip.control("multiPlayerBtn")->x(), 1287);
    EXPECT_DOUBLE_EQ(clip.sponsorSlot(4)->x(), 842.8);

    // Portrait fits the content as a whole, 1229.1 x 2077.8 units (the poster frame's width and the logo's top to
    // the sponsors' bottom, with their margins), centred.
    const double boxWidth = 1198 + 2 * 15.55;
    const double boxHeight = 1868.6 + 139 + 70.2;
    // The scale is the smaller of width / boxWidth and height / boxHeight. At 1080 x 1920 these
    // are about 0.879 and 0.924, so the width decides; at 1536 x 2048 they are about 1.250 and
    // 0.986, so the height does.
    const struct {
        int w, h;
        double scale;
    } portraits[] = {{1080, 1920, 1080 / boxWidth}, {1080, 2400, 1080 / boxWidth}, {1536, 2048, 2048 / boxHeight}};
    for (const auto& p : portraits) {
        SCOPED_TRACE(std::to_string(p.w) + " x " + std::to_string(p.h));
        t.harness.stage().resize(p.w, p.h);
        EXPECT_DOUBLE_EQ(clip.scaleX(), p.scale);
        EXPECT_DOUBLE_EQ(clip.scaleY(), p.scale);
        // Where the width decides, x comes out as 0 and the spare room is above and below. At 1536
        // x 2048 it is the other way round, with about 162 pixels on either side.
        EXPECT_NEAR(clip.x(), (p.w - boxWidth * p.scale) / 2, 1e-9);
        EXPECT_NEAR(clip.y(), (p.h - boxHeight * p.scale) / 2, 1e-9);
    }
    // Positions of controls are in the clip's own units, so they depend on the orientation and not
    // on which portrait size was set last.
    EXPECT_DOUBLE_EQ(clip.control("multiPlayerBtn")->y(), 496.5);
    EXPECT_DOUBLE_EQ(clip.control("frame")->y(), 1024.1);
    EXPECT_DOUBLE_EQ(clip.sponsorSlot(1)->x(), 220.9);
    EXPECT_DOUBLE_EQ(clip.sponsorSlot(1)->y(), 1868.6);

    // Turning back must restore the landscape places as well as the scale, not just shrink the
    // portrait arrangement.
    t.harness.stage().resize(1280, 720);
    EXPECT_DOUBLE_EQ(clip.scaleX(), 720.0 / 1080.0);
    EXPECT_DOUBLE_EQ(clip.control("helpBtn")->x(), 1663);
}

TEST_F(MenuTest, EveryControlIsOnScreenAndNoneCoversAnotherInEitherOrientation) {
    // Each orientation is tried at 16:9 in two sizes, at a longer shape and at 4:3, because the
    // side that limits the scale changes with the shape.
    const std::pair<int, int> sizes[] = {{1920, 1080}, {1280, 720}, {2400, 1080}, {1440, 1080},
                                         {1080, 1920}, {720, 1280}, {1080, 2400}, {1536, 2048}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        ShellApp app(w, h);
        shelltest::serveSettings(app.harness.http(), shelltest::referenceDocument());
        shelltest::servePictures(app.harness.http());
        app.start();
        // Leaves time for the pictures to load, so the sponsor slots are measured as they are
        // finally shown.
        app.harness.advance(1);
        auto* m = app.app->screenAs<shell::Menu>("Menu");
        ASSERT_NE(m, nullptr);
        std::vector<std::pair<std::string, platform::Rect>> boxes;
        // Only the three slots that the reference document fills are measured; the other two are
        // hidden.
        for (const char* name : {"multiPlayerBtn", "singlePlayerBtn", "avatarBtn", "langBtn", "helpBtn", "frame",
                                 "logo", "spo0", "spo1", "spo2"})
            boxes.emplace_back(name, m->introScreen->control(name)->getBounds(&app.harness.stage()));
        const double slack = 0.5;
        for (const auto& [name, box] : boxes) {
            EXPECT_GE(box.x, -slack) << name;
            EXPECT_GE(box.y, 0) << name;
            EXPECT_LE(box.x + box.width, w + slack) << name;
            EXPECT_LE(box.y + box.height, h) << name;
        }
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const auto& a = boxes[i].second;
                const auto& b = boxes[j].second;
                // Two boxes are apart if one ends before the other begins on either axis, with one
                // pixel of overlap forgiven. A box ending at 100 passes beside one starting at
                // 99.5 but not beside one starting at 98.
                const bool apart = a.x + a.width <= b.x + 1 || b.x + b.width <= a.x + 1 || a.y + a.height <= b.y + 1 ||
                                   b.y + b.height <= a.y + 1;
                EXPECT_TRUE(apart) << boxes[i].first << " and " << boxes[j].first << " overlap";
            }
    }
}

}  // namespace
