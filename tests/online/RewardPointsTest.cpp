// The reward points' read at a game's end: the stored total read back from the web services with the account's
// session, its level (floor(total / 100) + 1) on the own seat panel, nothing written; a reply without a whole
// "points", or one that comes once the table is left, changes nothing.
//
// Index:
//   [SECTION] The reply's reading
//   [SECTION] On the canned client
//   [SECTION] Against the real services

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "online/RewardPoints.h"
#include "server/web/WebFixture.h"
#include "shell/ShellApp.h"
#include "shell/orvanta_web9.h"
#include "support/RealServices.h"
#include "table/Table.h"

namespace {

using online::RewardPoints;

std::string ownLevel(shell::orvanta_web9& app) {
    auto* table = app.screenAs<table::Table>("table");
    if (!table || !table->seatPanelAt(0)->levelText()) return "?";
    return table->seatPanelAt(0)->levelText()->text();
}

// The app on an online table, its player and session set.
void openOnlineTable(shelltest::ShellApp& t, const std::string& id, const std::string& session) {
    shell::orvanta_web9& app = t.start();
    app.playerFbId = id;
    app.gsv_class->sessionToken = session;
    app.gsv_class->IsOffline = false;
    app.userPoints = 7;
    app.userLevel = 1;
    app.addScreen("Play");
    app.screenAs<table::Table>("table")->seatPanelAt(0)->setLevel("1");
}

// [SECTION] The reply's reading

TEST(RewardPoints, OnlyAWholeNumberOfZeroOrMoreIsAStoredTotal) {
    const std::vector<std::pair<std::string, std::optional<int>>> cases{
        {"<result><points>335</points><star>4</star></result>", 335},
        {"<?xml version=\"1.0\"?>\n<r><points>0</points></r>", 0},
        {"<r><points>-5</points></r>", std::nullopt},
        {"<r><points>12.5</points></r>", std::nullopt},
        {"<r><points>twelve</points></r>", std::nullopt},
        {"<r><points></points></r>", std::nullopt},
        {"<r><points>99999999999999</points></r>", std::nullopt},
        {"<r><gold>12</gold></r>", std::nullopt},
        {"points: 12", std::nullopt},
        {"<r><points>12</r>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [reply, points] : cases) EXPECT_EQ(RewardPoints::pointsOf(reply), points) << reply;
    for (const auto& [total, level] : std::vector<std::pair<int, int>>{{0, 1}, {99, 1}, {100, 2}, {116, 2}, {335, 4}})
        EXPECT_EQ(RewardPoints::levelOf(total), level) << total;
}

// [SECTION] On the canned client

std::string infoAddress() {
    return platform::AppSettings{}.webServer + std::string(RewardPoints::kGetInfoPath);
}

TEST(RewardPoints, TheReadCarriesTheIdAndTheSessionAndWritesNothing) {
    shelltest::ShellApp t;
    t.harness.http().route(platform::HttpMethod::Get, infoAddress(),
                           platform::FakeHttpClient::Response::text("<r><points>116</points></r>"),
                           platform::FakeHttpClient::Match::Prefix);
    openOnlineTable(t, "42 & co", "s.e.s.s");
    t.app->rewardPoints->GetDataBase();
    t.harness.advance(0.1);
    const auto sent = t.harness.http().requestsTo(infoAddress());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request.fullUrl(), infoAddress() + "?id=42%20%26%20co");
    EXPECT_EQ(sent[0].request.headers, (platform::HttpPairs{{"Authorization", "Bearer s.e.s.s"}}));
    EXPECT_EQ(t.app->userPoints, 116);
    EXPECT_EQ(t.app->userLevel, 2);
    EXPECT_EQ(ownLevel(*t.app), "2");
    t.harness.advance(5);
    EXPECT_TRUE(t.harness.http().requestsTo(platform::AppSettings{}.webServer + "/orvanta/webservice/update").empty())
        << "no write follows the read";
    EXPECT_EQ(t.harness.http().requestsTo(infoAddress()).size(), 1u);
}

TEST(RewardPoints, AReplyThatIsNoTotalOrComesTooLateChangesNothing) {
    struct Case {
        const char* name;
        platform::FakeHttpClient::Response reply;
        std::function<void(shelltest::ShellApp&)> meanwhile;
    };
    const std::vector<Case> cases{
        {"no points", platform::FakeHttpClient::Response::text("<r><gold>3</gold></r>"), {}},
        {"not XML", platform::FakeHttpClient::Response::text("<html>oops"), {}},
        {"an error status", platform::FakeHttpClient::Response::text("<r><points>500</points></r>", 401), {}},
        {"the table left first", platform::FakeHttpClient::Response::text("<r><points>500</points></r>"),
         [](shelltest::ShellApp& t) { t.app->addScreen("Home"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shelltest::ShellApp t;
        auto reply = c.reply;
        reply.delay = 1;
        t.harness.http().route(platform::HttpMethod::Get, infoAddress(), reply,
                               platform::FakeHttpClient::Match::Prefix);
        openOnlineTable(t, "42", "s");
        t.app->rewardPoints->GetDataBase();
        if (c.meanwhile) c.meanwhile(t);
        t.harness.advance(2);
        EXPECT_EQ(t.app->userPoints, 7);
        EXPECT_EQ(t.app->userLevel, 1);
        if (!c.meanwhile) EXPECT_EQ(ownLevel(*t.app), "1");
    }
}

// [SECTION] Against the real services

class RealRewardPoints : public webtest::WebFixture {
protected:
    void SetUp() override {
        WebFixture::SetUp();
        app.emplace(support::realServicesOptions(port));
        account = onServer([&] {
            const auto id = accounts->createAccount("nora@players.test", "Nora", "$argon2id$unused", now);
            accounts->activate(id);
            return id;
        });
        session = sessions->issue(account).token;
    }
    void TearDown() override {
        app.reset();
        WebFixture::TearDown();
    }
    void storePoints(int points) {
        onServer([&] {
            return accounts->database().run("UPDATE accounts SET points = ? WHERE id = ?",
                                            {static_cast<std::int64_t>(points), account});
        });
    }
    bool turnUntil(const std::function<bool()>& done) { return support::turnUntil(app->harness, done); }
    // Reads the stored total as the game's end does, and waits for the reply.
    bool readBack() {
        app->app->rewardPoints->GetDataBase();
        return turnUntil([&] { return app->harness.services().http().inFlight() == 0; });
    }

    std::optional<shelltest::ShellApp> app;
    std::int64_t account = 0;
    std::string session;
};

TEST_F(RealRewardPoints, ThePanelShowsTheLevelOfTheStoredTotal) {
    openOnlineTable(*app, std::to_string(account), session);
    for (const auto& [stored, level] : std::vector<std::pair<int, int>>{{335, 4}, {15, 1}, {116, 2}, {99, 1}}) {
        storePoints(stored);
        ASSERT_TRUE(readBack());
        EXPECT_EQ(app->app->userPoints, stored);
        EXPECT_EQ(app->app->userLevel, level);
        EXPECT_EQ(ownLevel(*app->app), std::to_string(level));
    }
    const auto info = get("/orvanta/webservice/get_info.php?id=" + std::to_string(account), session);
    EXPECT_EQ(webtest::element(info.body, "points"), "99") << "the read stores nothing";
}

TEST_F(RealRewardPoints, AReadWithoutTheAccountsSessionChangesNothing) {
    storePoints(335);
    openOnlineTable(*app, std::to_string(account), "");
    ASSERT_TRUE(readBack());
    EXPECT_EQ(app->app->userLevel, 1);
    EXPECT_EQ(ownLevel(*app->app), "1");
}

}  // namespace
