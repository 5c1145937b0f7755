// Sharing the table on the app with test services: the picture's size for both orientations, its name from an
// injected wall clock, the JPEG that reaches the upload script, and the order of share sheet and upload.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TableOnScreen.h"
#include "platform/AppSettings.h"
#include "platform/net/FakeHttpClient.h"
#include "platform/sdl/ScreenCapture.h"
#include "platform/storage/SdlImageDecoder.h"
#include "shell/WebServices.h"
#include "support/OffscreenTarget.h"
#include "table/TableShare.h"

namespace {

// Both the fake route and the search for sent requests use this address, so the two cannot drift
// apart when the path constant changes.
std::string uploadAddress() {
    return platform::AppSettings{}.webServer + std::string(shell::WebServices::kUploadPath);
}

// A missing key fails the test here but still returns an empty string, so the caller's own
// comparison runs as well. If a key comes twice, the first value is returned.
std::string queryValue(const platform::HttpRequest& request, std::string_view key) {
    for (const auto& [k, v] : request.query)
        if (k == key) return v;
    ADD_FAILURE() << "no \"" << key << "\" in the upload";
    return {};
}

// Unlike queryValue, a missing header gives an empty string without a failure of its own. The
// comparison is exact, upper and lower case included.
std::string header(const platform::HttpRequest& request, std::string_view key) {
    for (const auto& [k, v] : request.headers)
        if (k == key) return v;
    return {};
}

// 5 March 2026, 10:00 UTC.
constexpr table::PictureTime kFifthOfMarch{5, 2, 2026, 1772704800000};

class TableShare : public ::testing::Test {
protected:
    explicit TableShare(int w = 1920, int h = 1080) : table(w, h) {}

    // With ORVANTA_SHOTS_DIR set, the uploaded picture as the script would decode it.
    static void keepShot(const platform::BitmapData& decoded, const std::string& name) {
        if (const char* dir = std::getenv("ORVANTA_SHOTS_DIR")) {
            EXPECT_TRUE(platform::savePng(decoded, std::filesystem::path(dir) / name));
        }
    }

    // Prepares the server's answer, then the share sheet, then the table, and last the share
    // object. Tests call it once, before the first tap.
    table::Table& open(bool canShare) {
        table.t.harness.http().route(platform::HttpMethod::Post, uploadAddress(),
                                     platform::FakeHttpClient::Response::text("ok"),
                                     platform::FakeHttpClient::Match::Prefix);
        table.t.harness.social().setCanShare(canShare);
        table::Table& screen = table.openOffline();
        // The share object is built on the harness's own services, so its uploads and share sheets
        // land in the fakes. Its clock is fixed next, because the picture's name would otherwise
        // change with the time of the run.
        screen._TableShare = std::make_unique<table::TableShare>(table.t.harness.services());
        screen._TableShare->setWallClock([] { return kFifthOfMarch; });
        return screen;
    }
    // The short advance lets work queued by the tap run before the test looks at the result.
    void tapShare() {
        table.t.harness.tap("btn_share_mc");
        table.t.harness.advance(0.01);
    }
    std::vector<platform::FakeHttpClient::Recorded> uploads() {
        return table.t.harness.http().requestsTo(uploadAddress());
    }
    // A failed decode is reported with the decoder's reason, but the null is still returned, so
    // callers assert on the pointer before they use it.
    std::shared_ptr<platform::BitmapData> decoded(const std::vector<std::uint8_t>& jpeg) {
        std::string why;
        auto pixels = platform::SdlImageDecoder().decode(jpeg, why);
        EXPECT_TRUE(pixels) << why;
        return pixels;
    }

    // Text is laid out and drawn with the real fonts, so that the picture is the one the player would share.
    support::OffscreenTarget fonts{1, 1, support::TextLayout::Fonts};
    // Declared after the fonts target, so it is built after it and destroyed before it: the real
    // fonts are there for the table's whole life.
    tabletest::TableOnScreen table;
};

TEST(TableShareRules, PictureFitsTheShareBoxOfItsOrientation) {
    struct Case {
        double w, h;
        int expectedW, expectedH;
    };
    // The cases agree with a box of 960 by 640, turned for portrait, where the tighter side
    // decides. For 2400 x 1080 the width gives 960 / 2400 = 0.4 and so a height of 432; for 1000 x
    // 1000 the short side gives 0.64.
    for (const Case& c : {Case{1920, 1080, 960, 540}, Case{1080, 1920, 540, 960}, Case{1280, 800, 960, 600},
                          Case{2400, 1080, 960, 432}, Case{1000, 1000, 640, 640}}) {
        const double s = table::shareScale(c.w, c.h);
        // The cast cuts the fraction off, so a scale even slightly too small would show as one
        // pixel less.
        EXPECT_EQ(static_cast<int>(c.w * s), c.expectedW) << c.w << " x " << c.h;
        EXPECT_EQ(static_cast<int>(c.h * s), c.expectedH) << c.w << " x " << c.h;
    }
}

TEST(TableShareRules, NameCarriesTheDayAndTheMonthFromZero) {
    // The parts are id, day, month, year and milliseconds. The month counts from zero, so March is
    // 2.
    EXPECT_EQ(table::pictureName("12", kFifthOfMarch), "12_5_2_2026_1772704800000");
    EXPECT_EQ(table::pictureName("", kFifthOfMarch), "_5_2_2026_1772704800000");
}

// [SECTION] Without a share sheet the tap uploads

TEST_F(TableShare, TapUploadsADecodableHalfSizeJpegNamedForTheDay) {
    open(/*canShare=*/false);
    // Set after open() has built the share object, so the header checked below proves that the
    // token is read no earlier than the tap.
    table.app().gsv_class->sessionToken = "session-of-sami";
    tapShare();

    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    const platform::HttpRequest& request = sent[0].request;
    EXPECT_EQ(request.method, platform::HttpMethod::Post);
    // Offline before any login the id is empty, so the name begins with its separator.
    EXPECT_EQ(queryValue(request, "player"), "_5_2_2026_1772704800000");
    EXPECT_EQ(header(request, "Authorization"), "Bearer session-of-sami");
    auto pixels = decoded(request.body);
    ASSERT_TRUE(pixels);
    // Half of 1920 x 1080, as shareScale gives 0.5 for this stage.
    EXPECT_EQ(pixels->width(), 960);
    EXPECT_EQ(pixels->height(), 540);
    keepShot(*pixels, "share-1920x1080.png");
    // The bytes kept by the share object are the very bytes sent, not a second encoding.
    EXPECT_EQ(request.body, table.screen->_TableShare->tableImageBiteArray());
    EXPECT_TRUE(table.t.harness.social().shares().empty());
}

TEST_F(TableShare, EveryTapCapturesAndUploadsAnew) {
    open(false);
    tapShare();
    tapShare();
    EXPECT_EQ(uploads().size(), 2u);
}

// [SECTION] With a share sheet the upload follows the share

TEST_F(TableShare, UploadWaitsForTheSharedOutcome) {
    open(/*canShare=*/true);
    tapShare();

    auto& social = table.t.harness.social();
    ASSERT_EQ(social.shares().size(), 1u);
    const platform::ShareContent& offered = social.shares()[0];
    EXPECT_EQ(offered.subject, "");
    EXPECT_EQ(offered.text, "");
    EXPECT_EQ(offered.jpeg, table.screen->_TableShare->tableImageBiteArray());
    // The sheet is open but has no outcome yet, so nothing may have been sent.
    EXPECT_TRUE(uploads().empty());

    social.finishShare(platform::ShareOutcome::Shared);
    table.t.harness.advance(0.01);
    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request.body, offered.jpeg);
    // A late second outcome of the same sheet uploads nothing more.
    social.finishShare(platform::ShareOutcome::Shared);
    table.t.harness.advance(0.01);
    EXPECT_EQ(uploads().size(), 1u);
}

TEST_F(TableShare, CancelledOrFailedShareUploadsNothing) {
    open(true);
    auto& social = table.t.harness.social();
    // Both outcomes run on the same table, so the second pass also shows that a cancelled share
    // does not keep the next tap from opening a sheet.
    for (auto outcome : {platform::ShareOutcome::Cancelled, platform::ShareOutcome::Failed}) {
        tapShare();
        social.finishShare(outcome);
        table.t.harness.advance(0.01);
    }
    EXPECT_EQ(social.shares().size(), 2u);
    EXPECT_TRUE(uploads().empty());
}

TEST_F(TableShare, ScoreSheetShareButtonSharesTheSheetThenClosesIt) {
    // Without a share sheet the upload comes straight from the tap, so the picture can be checked
    // with no outcome to finish.
    table::Table& screen = open(false);
    table.t.harness.tap("btn_score_mc");
    table.t.harness.advance(0.01);
    ASSERT_TRUE(screen._ScoreSheet->visible());
    table.t.harness.tap("_ScoreSheet.shareBtn");
    table.t.harness.advance(0.01);

    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    auto pixels = decoded(sent[0].request.body);
    ASSERT_TRUE(pixels);
    keepShot(*pixels, "share-score-sheet.png");
    EXPECT_FALSE(screen._ScoreSheet->visible());
}

// Only the stage size differs, passed on to the base fixture, so the same helpers serve a portrait
// table.
class TableSharePortrait : public TableShare {
protected:
    TableSharePortrait() : TableShare(1080, 1920) {}
};

TEST_F(TableSharePortrait, PortraitTableGivesAPortraitPicture) {
    open(false);
    tapShare();
    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    auto pixels = decoded(sent[0].request.body);
    ASSERT_TRUE(pixels);
    // The height decides here: 960 / 1920 = 0.5, which makes the width 540.
    EXPECT_EQ(pixels->width(), 540);
    EXPECT_EQ(pixels->height(), 960);
    keepShot(*pixels, "share-1080x1920.png");
}

}  // namespace
