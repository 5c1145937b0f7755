// The user panel's rules: the picture address table by picture source, the level and progress read from the
// account record, and the own avatar's upload (one request, its form, nothing without a readable picture).
//
// Index:
//   [SECTION] Picture addresses
//   [SECTION] Level and progress
//   [SECTION] Avatar upload

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lobby/HomeUserPanel.h"
#include "platform/TestServices.h"
#include "platform/native/SocialNetwork.h"
#include "platform/net/FakeHttpClient.h"
#include "platform/storage/Jpeg.h"

namespace {

using lobby::PanelPicture;
using lobby::PictureChoice;

constexpr std::string_view kServer = "https://pics.maker.test";

std::string graph(std::string_view id) {
    return platform::socialPictureAddress("https://graph.test", id);
}

// [SECTION] Picture addresses

TEST(UserPanelPicture, EachSourceGivesItsAddressForOthersAndWhatThePanelShows) {
    struct Case {
        PictureChoice choice;
        std::optional<std::string> url;
        std::optional<std::string> shown;
        bool upload;
    };
    const std::vector<Case> cases{
        {{"option0", 1, "42", "1001"},
         "https://graph.test/1001/picture?type=large",
         "https://graph.test/1001/picture?type=large",
         false},
        // An id with characters of its own is percent-encoded in the path.
        {{"option0", 1, "42", "a b/c"},
         "https://graph.test/a%20b%2Fc/picture?type=large",
         "https://graph.test/a%20b%2Fc/picture?type=large",
         false},
        {{"option1", 1, "42", ""},
         "https://pics.maker.test/orvanta/players-images/avatar/42.jpg",
         "documents:com.orvanta.images/avatar.jpg",
         true},
        {{"option1", 1, "4/2?x", ""},
         "https://pics.maker.test/orvanta/players-images/avatar/4%2F2%3Fx.jpg",
         "documents:com.orvanta.images/avatar.jpg",
         true},
        {{"option2", 3, "42", ""},
         "https://pics.maker.test/orvanta/players-images/characters/3.jpg",
         "https://pics.maker.test/orvanta/players-images/characters/3.jpg",
         false},
        {{"option2", 9, "42", ""},
         "https://pics.maker.test/orvanta/players-images/characters/1.jpg",
         "https://pics.maker.test/orvanta/players-images/characters/1.jpg",
         false},
        {{"option7", 3, "42", "1001"}, std::nullopt, std::nullopt, false},
        {{"", 3, "42", "1001"}, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice.choosenImage + " " + c.choice.playerFbId + " " + c.choice.playerSocialId);
        const PanelPicture got = lobby::panelPictureFor(c.choice, std::string(kServer) + "/", graph);
        EXPECT_EQ(got.playerImgUrl, c.url);
        EXPECT_EQ(got.shown, c.shown);
        EXPECT_EQ(got.upload, c.upload);
    }
}

// [SECTION] Level and progress

platform::XmlDocument record(const std::string& xml) {
    auto parsed = platform::parseXml(xml);
    EXPECT_TRUE(parsed) << parsed.error;
    return *parsed.document;
}

TEST(UserPanelLevel, PointsGiveTheLevelAndTheProgressWithinIt) {
    struct Case {
        std::string points;  // the element, or "" for none
        std::string level;
        std::string progress;
    };
    const std::vector<Case> cases{
        {"<points>0</points>", "0", "0/100"},       {"<points>99</points>", "0", "99/100"},
        {"<points>100</points>", "1", "0/100"},     {"<points>250</points>", "2", "50/100"},
        {"", "0", "0/100"},                         {"<points>abc</points>", "0", "0/100"},
        {"<points> 250 </points>", "2", "50/100"},  {"<points>-5</points>", "0", "0/100"},
        {"<points>2.5</points>", "0", "0/100"},     {"<points>99999999999</points>", "0", "0/100"},
        {"<points><b>7</b></points>", "0", "0/100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        const auto texts = lobby::levelTextsFrom(record("<result><gold>12</gold>" + c.points + "</result>"));
        EXPECT_EQ(texts.levelText, c.level);
        EXPECT_EQ(texts.progressText, c.progress);
        EXPECT_EQ(texts.gold, 12);
    }
    const auto none = lobby::levelTextsFrom(std::nullopt);
    EXPECT_EQ(none.levelText, "0");
    EXPECT_EQ(none.progressText, "0/100");
}

// [SECTION] Avatar upload

std::vector<std::uint8_t> jpegOf(int width, int height) {
    platform::BitmapData picture(width, height, false, 0xFF336699);
    return platform::encodeJpeg(picture, 90);
}

struct UploadWorld {
    UploadWorld() {
        platform::TestServiceOptions options;
        options.settings.webServer = std::string(kServer);
        services = platform::makeTestServices(std::move(options));
        services->fakeHttp().route(platform::HttpMethod::Post,
                                   std::string(kServer) + "/orvanta/players-images/avatar/upload.php",
                                   platform::FakeHttpClient::Response::text("<result><status>ok</status></result>"),
                                   platform::FakeHttpClient::Match::Prefix);
    }
    std::vector<platform::FakeHttpClient::Recorded> uploads() const {
        return services->fakeHttp().requestsTo(std::string(kServer) + "/orvanta/players-images/avatar/upload.php");
    }
    std::unique_ptr<platform::TestServices> services;
};

TEST(UserPanelUpload, TheAvatarGoesUpOnceAsAJpegOfItsOwnSizeNamedByThePlayerWithTheSessionInTheHeader) {
    UploadWorld w;
    ASSERT_TRUE(w.services->documents().write(lobby::kAvatarFile, jpegOf(120, 90)));
    lobby::AvatarUpload upload(*w.services);
    upload.start("42", "session-7");
    upload.start("42", "session-7");
    w.services->advance(1);
    const auto sent = w.uploads();
    ASSERT_EQ(sent.size(), 1u);
    const platform::HttpRequest& r = sent[0].request;
    EXPECT_EQ(r.method, platform::HttpMethod::Post);
    EXPECT_EQ(r.fullUrl(), std::string(kServer) + "/orvanta/players-images/avatar/upload.php?player=42");
    EXPECT_EQ(r.contentType, "application/octet-stream");
    EXPECT_EQ(r.headers, (platform::HttpPairs{{"Authorization", "Bearer session-7"}}));
    EXPECT_EQ(r.fullUrl().find("session-7"), std::string::npos);
    long long width = 0, height = 0;
    std::string why;
    ASSERT_TRUE(platform::readJpegSize(r.body, width, height, why)) << why;
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 90);
    EXPECT_TRUE(upload.sent());
}

TEST(UserPanelUpload, NoFileOrAnUnreadableOneSendsNothing) {
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        UploadWorld w;
        if (present) {
            const std::string junk = "not a picture at all";
            ASSERT_TRUE(w.services->documents().write(lobby::kAvatarFile,
                                                      std::vector<std::uint8_t>(junk.begin(), junk.end())));
        }
        lobby::AvatarUpload upload(*w.services);
        upload.start("42", "session-7");
        w.services->advance(1);
        EXPECT_TRUE(w.uploads().empty());
        EXPECT_FALSE(upload.sent());
    }
}

TEST(UserPanelUpload, AnUploadThatIsGoneBeforeThePictureLoadsSendsNothing) {
    UploadWorld w;
    ASSERT_TRUE(w.services->documents().write(lobby::kAvatarFile, jpegOf(64, 64)));
    {
        lobby::AvatarUpload upload(*w.services);
        upload.start("42", "session-7");
    }
    w.services->advance(1);
    EXPECT_TRUE(w.uploads().empty());
}

}  // namespace
