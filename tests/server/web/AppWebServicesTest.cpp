// The app's web-services client against the server's services, through the real libcurl client on a real-clock
// loop: the settings document, the social player record and its session, an invitation and a shared screenshot
// carrying that session, and the contact mail. The loop is turned until the awaited reply, within a bound.

#include <gtest/gtest.h>

#include "platform/core/Loop.h"
#include "platform/net/CurlHttpClient.h"
#include "shell/WebServices.h"
#include "support/WallClockWait.h"
#include "tests/server/web/WebFixture.h"

namespace webtest {
namespace {

// The services run on the fixture's io_context thread, while the app's client runs on a loop that
// the test thread turns itself. Replies therefore reach the test's locals on the test's own
// thread, without locks.
class WebAppServices : public WebFixture {
protected:
    // The base class calls this from start(), before the services are built, so the social file is
    // there when they get its path. The temporary stream closes at the end of its statement, which
    // leaves the file complete before the return.
    web::WebSettings settings() override {
        auto s = WebFixture::settings();
        s.socialFile = data / "social.json";
        std::ofstream(s.socialFile)
            << R"([{"profile": {"id": "1001", "name": "Sami Haddad"}, "accessToken": "tok-1001"}])";
        return s;
    }
    // The base must start first: with port 0 in the settings, the real port is known after start()
    // has run.
    void SetUp() override {
        WebFixture::SetUp();
        platform::AppSettings app;
        app.webServer = "http://127.0.0.1:" + std::to_string(port);
        app.mailServer = app.webServer;
        client = std::make_unique<shell::WebServices>(http, app);
    }
    // Runs the loop's due work between checks of the condition; false means that the bound passed
    // first. Conditions include the failure, so a refused request ends the wait at once.
    bool turnUntil(const std::function<bool()>& done) {
        return support::turnUntilWall(done, [&] { loop.runDue(); });
    }
    struct Outcome {
        bool done = false;
        std::optional<platform::HttpFailure> failure;
        bool ended() const { return done || failure; }
    };
    // The callback keeps a reference to the outcome, which must therefore outlive the request.
    shell::WebServices::Done doneInto(Outcome& o) {
        return [&o] { o.done = true; };
    }
    shell::WebServices::Failed failureInto(Outcome& o) {
        return [&o](const platform::HttpFailure& f) { o.failure = f; };
    }
    std::optional<shell::PlayerRecord> logIn() {
        std::optional<shell::PlayerRecord> record;
        Outcome o;
        // The username sent here differs from the one in the social file, so a caller can tell
        // which of the two the record carries.
        client->getPlayer(
            {.fid = "1001", .username = "ignored", .device_type = "android", .accessToken = "tok-1001"}, owner.token(),
            [&](const shell::PlayerRecord& r) { record = r; }, failureInto(o));
        // EXPECT is used because ASSERT needs a function returning void; on failure the empty
        // record goes back for the caller to assert on.
        EXPECT_TRUE(turnUntil([&] { return record || o.failure; }));
        EXPECT_FALSE(o.failure) << (o.failure ? o.failure->message : "");
        return record;
    }

    // Real time is needed because the replies cross sockets from another thread. The client is
    // declared after the http client and loop it depends on, and so is destroyed before them.
    platform::Loop loop{platform::Loop::Clock::Real};
    platform::CurlHttpClient http{loop};
    std::unique_ptr<shell::WebServices> client;
    platform::Lifetime owner;
};

TEST_F(WebAppServices, TheSettingsDocumentArrivesWithThisServersPictures) {
    std::optional<std::string> poster;
    Outcome o;
    client->getGameSetting(
        owner.token(),
        [&](const platform::XmlDocument& doc) {
            poster = doc.root().child("Posters").first_child().attribute("imgSrc").value();
        },
        failureInto(o));
    // The wait also ends on a failure, so the next assertion checks that it was the poster that
    // came.
    ASSERT_TRUE(turnUntil([&] { return poster || o.failure; }));
    ASSERT_TRUE(poster);
    EXPECT_EQ(*poster, "http://127.0.0.1:" + std::to_string(port) + "/orvanta/pictures/poster1.png");

    std::optional<std::size_t> bytes;
    // Follows the address exactly as the document gave it, which proves that it leads to this
    // server and to the picture on disk.
    http.get(*poster, {}, owner.token(),
             {.onReply = [&](const platform::HttpReply& r) { bytes = r.body.size(); },
              .onFailure = [&](const platform::HttpFailure& f) { o.failure = f; },
              .onProgress = {}});
    ASSERT_TRUE(turnUntil([&] { return bytes || o.failure; }));
    EXPECT_EQ(bytes, readFile(fs::path(ORVANTA_SERVER_DIR) / "www/orvanta/pictures/poster1.png").size());
}

TEST_F(WebAppServices, TheSocialRecordGivesTheSessionThatInviteAndUploadCarry) {
    const auto record = logIn();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->username, "Sami Haddad");
    EXPECT_EQ(record->star, 1);
    EXPECT_EQ(client->session(), record->session);
    EXPECT_EQ(sessionAccount(record->session), std::stoll(record->id));

    // An invitation from the player's table to a second account.
    const std::int64_t other = onServer([this] {
        // Makes the second account straight in the store, on the server's thread, so no sign-up or
        // mail is involved.
        const auto id = accounts->createAccount("mona@players.test", "Mona Saleh", "$argon2id$x", now);
        accounts->activate(id);
        return id;
    });
    // Opens table 12 with the player seated at it, the state the invitation to room 12 relies on.
    tables.seat(12, std::stoll(record->id));
    Outcome invited;
    client->invite(record->id, std::to_string(other), "12", owner.token(), doneInto(invited), failureInto(invited));
    ASSERT_TRUE(turnUntil([&] { return invited.ended(); }));
    EXPECT_TRUE(invited.done);
    EXPECT_EQ(onServer([&] { return accounts->invitationRooms(std::to_string(other)); }), std::vector<int>{12});

    // The name begins with the player's own record id and becomes the file name: for id 1 the
    // picture is stored as 1_5_2_2026_1741170000000.jpg.
    const std::string name = record->id + "_5_2_2026_1741170000000";
    const std::string jpeg = makeJpeg(960, 540, 80);
    Outcome shared;
    client->uploadShare(name, std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()), owner.token(), doneInto(shared),
                        failureInto(shared));
    ASSERT_TRUE(turnUntil([&] { return shared.ended(); }));
    EXPECT_TRUE(shared.done);
    // The stored file must equal the upload byte for byte, so the server may not re-encode it.
    EXPECT_EQ(readFile(data / "players-share" / (name + ".jpg")), jpeg);

    // Without the session the same upload is refused.
    client->setSession("");
    // A fresh outcome is needed: shared is already done and would end the wait before the reply.
    Outcome refused;
    client->uploadShare(name, std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()), owner.token(), doneInto(refused),
                        failureInto(refused));
    ASSERT_TRUE(turnUntil([&] { return refused.ended(); }));
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(refused.failure->status, 401);
}

TEST_F(WebAppServices, AWrongAccessTokenGetsNoRecord) {
    std::optional<shell::PlayerRecord> record;
    Outcome o;
    // The id exists in the social file but the token does not match it, so the token alone decides
    // the refusal.
    client->getPlayer(
        {.fid = "1001", .username = "Sami", .device_type = "ios", .accessToken = "tok-9999"}, owner.token(),
        [&](const shell::PlayerRecord& r) { record = r; }, failureInto(o));
    ASSERT_TRUE(turnUntil([&] { return record || o.failure; }));
    EXPECT_FALSE(record);
    EXPECT_EQ(o.failure->kind, platform::HttpFailureKind::Malformed);
    // A refused login must leave no account row behind.
    EXPECT_EQ(onServer([this] { return accounts->database().integer("SELECT COUNT(*) FROM accounts"); }), 0);
}

TEST_F(WebAppServices, TheContactMailGoesToTheMaker) {
    Outcome o;
    // The address passed here is the sender's; the recipient must be the contactAddress from the
    // fixture's settings. The text holds spaces, a colon and a bar, which have to survive the form
    // encoding.
    client->sendMail("anyone@elsewhere.test", " BUG REPORT cards", " Message :  | ", owner.token(), doneInto(o),
                     failureInto(o));
    ASSERT_TRUE(turnUntil([&] { return o.ended(); }));
    EXPECT_TRUE(o.done);
    ASSERT_EQ(mails().size(), 1u);
    EXPECT_EQ(mails()[0].to, "care@maker.test");
}

}  // namespace
}  // namespace webtest
