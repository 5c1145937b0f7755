/*
 * These tests exercise a desktop replacement for a social network that takes its user from a JSON
 * file. A login reads the file and posts its answer to the loop, so a test writes the file, calls
 * login and then turns the loop before looking at the outcome. A successful login opens a session,
 * which the profile request needs and which later logins reuse until logout. The fixture's
 * listeners keep the latest answer in shared members that a test clears between logins. Sharing is
 * separate from this: it writes pictures into a folder and needs no login.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Loop.h"
#include "platform/core/Trace.h"
#include "platform/native/DesktopSocialNetwork.h"

using platform::DesktopSocialNetwork;
using platform::Loop;
using platform::SocialError;
using platform::SocialFailure;

namespace {

const std::vector<std::string> kReadPermissions = {"email", "public_profile", "user_friends"};

// A stand-in reading `dir / social.json`, with a share folder `dir / shared`.
class SocialStandInTest : public ::testing::Test {
protected:
    // Each test works in a folder named after itself. It is cleared first as well as afterwards,
    // because a run that was aborted never reached TearDown.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(::testing::TempDir()) / (std::string("orvanta-social-") + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // No social.json exists at this point. The file is read at login and not at construction,
        // so each test can decide what it contains or leave it out.
        standIn =
            std::make_unique<DesktopSocialNetwork>(loop, dir / "social.json", "https://graph.test/", dir / "shared");
        connections += standIn->loggedIn.connect([this] { outcome = "loggedIn"; });
        connections += standIn->loginFailed.connect([this](const SocialError& e) {
            outcome = "failed";
            error = e;
        });
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Opening the stream truncates the file, so each call replaces the whole content. The stream
    // closes at the end of the function, which puts the text on disk before a login reads it.
    void writeConfig(const std::string& text) {
        std::ofstream out(dir / "social.json");
        out << text;
    }

    std::filesystem::path dir;
    Loop loop;
    std::unique_ptr<DesktopSocialNetwork> standIn;
    platform::Connections connections;
    // An empty string means that no login has been answered yet; otherwise it names the latest
    // answer.
    std::string outcome;
    std::optional<SocialError> error;
};

TEST_F(SocialStandInTest, WithoutItsFileTheLoginFailsAsNotConfigured) {
    standIn->login(kReadPermissions);
    EXPECT_EQ(outcome, "") << "the answer comes on the loop";
    loop.advance(0);
    EXPECT_EQ(outcome, "failed");
    ASSERT_TRUE(error);
    // A missing file has a kind of its own, which lets callers tell a desktop that was never set
    // up from a file with mistakes, reported as Failed.
    EXPECT_EQ(error->kind, SocialFailure::NotConfigured);
    EXPECT_FALSE(standIn->hasSession());
    EXPECT_FALSE(standIn->accessToken());

    std::optional<SocialError> profileError;
    auto c = standIn->profileFailed.connect([&](const SocialError& e) { profileError = e; });
    // With no session the request is still answered, on the loop and through profileFailed, and
    // the reason is now the missing login and not the missing file.
    standIn->requestProfile();
    loop.advance(0);
    ASSERT_TRUE(profileError);
    EXPECT_EQ(profileError->kind, SocialFailure::NotLoggedIn);
}

TEST_F(SocialStandInTest, WithItsFileTheLoginGivesTheProfileFriendsAndToken) {
    writeConfig(R"({"profile": {"id": "100001", "name": "سامي", "email": "sami@example.com"},
                    "friends": [{"id": "100002", "name": "Lina"}, {"id": "100003", "name": "Omar"}],
                    "accessToken": "tok"})");
    standIn->login(kReadPermissions);
    EXPECT_FALSE(standIn->hasSession()) << "the session starts with the answer";
    loop.advance(0);
    ASSERT_EQ(outcome, "loggedIn");
    EXPECT_TRUE(standIn->hasSession());
    EXPECT_EQ(standIn->accessToken(), "tok");

    std::optional<platform::SocialProfile> profile;
    std::vector<platform::SocialFriend> friends;
    auto c1 = standIn->profileArrived.connect([&](const platform::SocialProfile& p) { profile = p; });
    auto c2 = standIn->friendsArrived.connect([&](const std::vector<platform::SocialFriend>& f) { friends = f; });
    // Both requests are queued before the loop is turned, and a single advance(0) answers the two
    // of them.
    standIn->requestProfile();
    standIn->requestFriends();
    EXPECT_FALSE(profile);
    loop.advance(0);
    EXPECT_EQ(profile, (platform::SocialProfile{"100001", "سامي", "sami@example.com"}));
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[1], (platform::SocialFriend{"100003", "Omar"}));
    // The address is the base given in SetUp followed by the id and a fixed ending; it is returned
    // directly, without the loop.
    EXPECT_EQ(standIn->pictureAddress("100001"), "https://graph.test/100001/picture?type=large");
}

TEST_F(SocialStandInTest, AMinimalFileAndAnExistingSession) {
    writeConfig(R"({"profile": {"id": "7", "name": "Sami"}})");
    standIn->login(kReadPermissions);
    loop.advance(0);
    ASSERT_EQ(outcome, "loggedIn");
    // With no "accessToken" in the file the token is made from the profile's id: id 7 gives
    // "desktop-7".
    EXPECT_EQ(standIn->accessToken(), "desktop-7");

    // With the file gone, the next login can succeed only through the session that is already
    // open.
    std::filesystem::remove(dir / "social.json");
    // Without clearing, the "loggedIn" of the first login would satisfy the check below even if no
    // second answer came.
    outcome.clear();
    standIn->login(kReadPermissions);
    loop.advance(0);
    EXPECT_EQ(outcome, "loggedIn") << "a session of this run is reused without reading the file";

    // The list starts with an entry so that finding it empty proves that an answer arrived and
    // replaced it.
    std::vector<platform::SocialFriend> friends = {{"x", "y"}};
    auto c = standIn->friendsArrived.connect([&](const std::vector<platform::SocialFriend>& f) { friends = f; });
    standIn->requestFriends();
    loop.advance(0);
    EXPECT_TRUE(friends.empty()) << "no friends listed is an empty list";

    standIn->logout();
    EXPECT_FALSE(standIn->hasSession());
}

TEST_F(SocialStandInTest, AMalformedFileFailsTheLoginWithTheReason) {
    struct Case {
        const char* what;
        const char* text;
        // A fragment of the expected message. It is looked up both in the error and in the trace,
        // so the wording around it may change freely.
        const char* reason;
    };
    // Each text breaks one rule. The deeply nested one has a valid profile, so the depth alone
    // must fail it, and optional entries such as "email" fail the login when they are present with
    // the wrong type.
    const Case cases[] = {
        {"not JSON", "{profile", "not a JSON object"},
        {"a list", "[]", "not a JSON object"},
        {"nested too deep", R"({"profile": {"id": "7", "name": "S"}, "x": [[[[[[[[[[]]]]]]]]]]})", "nested deeper"},
        {"no profile", R"({"friends": []})", "no \"profile\""},
        {"numeric id", R"({"profile": {"id": 7, "name": "S"}})", "\"id\" and \"name\""},
        {"empty name", R"({"profile": {"id": "7", "name": ""}})", "\"id\" and \"name\""},
        {"email not a text", R"({"profile": {"id": "7", "name": "S", "email": 1}})", "\"email\""},
        {"friends not a list", R"({"profile": {"id": "7", "name": "S"}, "friends": {}})", "\"friends\""},
        {"friend without id", R"({"profile": {"id": "7", "name": "S"}, "friends": [{"name": "L"}]})", "friend"},
        {"token not a text", R"({"profile": {"id": "7", "name": "S"}, "accessToken": 5})", "\"accessToken\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeConfig(c.text);
        outcome.clear();
        error.reset();
        // A new capture for each case keeps a trace of an earlier case from satisfying this one.
        platform::TraceCapture traces;
        standIn->login(kReadPermissions);
        loop.advance(0);
        EXPECT_EQ(outcome, "failed");
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, SocialFailure::Failed);
        EXPECT_NE(error->message.find(c.reason), std::string::npos) << error->message;
        EXPECT_TRUE(traces.contains(c.reason));
        // The loop over the cases depends on this too: an open session would let the next login
        // succeed without reading its file.
        EXPECT_FALSE(standIn->hasSession());
    }
}

TEST_F(SocialStandInTest, ShareSavesThePictureWhereTheDesktopHasAShareFolder) {
    std::vector<platform::ShareOutcome> outcomes;
    auto c1 = standIn->shareFinished.connect([&](platform::ShareOutcome o) { outcomes.push_back(o); });
    DesktopSocialNetwork withoutFolder(loop, dir / "social.json", "https://graph.test/");
    auto c2 = withoutFolder.shareFinished.connect([&](platform::ShareOutcome o) { outcomes.push_back(o); });
    const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xD9};

    EXPECT_TRUE(standIn->canShare());
    standIn->share({"", "", jpeg});
    // The same picture is shared twice to show that the second gets the next number, share-2.jpg,
    // and does not overwrite the first.
    standIn->share({"", "", jpeg});
    EXPECT_FALSE(withoutFolder.canShare()) << "no share folder, no share sheet";
    withoutFolder.share({"", "", jpeg});
    EXPECT_TRUE(outcomes.empty());
    loop.advance(0);
    EXPECT_EQ(outcomes,
              (std::vector<platform::ShareOutcome>{platform::ShareOutcome::Shared, platform::ShareOutcome::Shared,
                                                   platform::ShareOutcome::Failed}));
    for (const char* name : {"share-1.jpg", "share-2.jpg"}) {
        std::ifstream in(dir / "shared" / name, std::ios::binary);
        // The empty braces are the end-of-stream iterator. A file that is missing reads as an
        // empty list and so fails the comparison.
        const std::vector<std::uint8_t> saved{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(saved, jpeg) << name;
    }
}

TEST_F(SocialStandInTest, AnswersPendingWhenTheStandInIsGoneRunNothing) {
    writeConfig(R"({"profile": {"id": "7", "name": "Sami"}})");
    standIn->login(kReadPermissions);
    standIn.reset();
    loop.advance(1);
    EXPECT_EQ(outcome, "");
}

}  // namespace
