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

// A missing table screen or level text gives "?", which equals no level's number, so the caller
// sees a failed comparison with a readable value instead of a null access.
std::string ownLevel(shell::orvanta_web9& app) {
    auto* table = app.screenAs<table::Table>("table");
    if (!table || !table->seatPanelAt(0)->levelText()) return "?";
    return table->seatPanelAt(0)->levelText()->text();
}

// The app on an online table, its player and session set.
void openOnlineTable(shelltest::ShellApp& t, const std::string& id, const std::string& session) {
    // The account fields are filled before the table screen is added, and the panel's text last,
    // because the seat panel can only be reached once "table" is among the app's screens.
    shell::orvanta_web9& app = t.start();
    app.playerFbId = id;
    app.gsv_class->sessionToken = session;
    app.gsv_class->IsOffline = false;
    // No reply in these tests carries a total of 7, so a 7 found later means that nothing was
    // taken over.
    app.userPoints = 7;
    app.userLevel = 1;
    app.addScreen("Play");
    app.screenAs<table::Table>("table")->seatPanelAt(0)->setLevel("1");
}

// [SECTION] The reply's reading

TEST(RewardPoints, OnlyAWholeNumberOfZeroOrMoreIsAStoredTotal) {
    // Zero is a real total, so a reply without one has to give nullopt and not 0. The long row of
    // nines is a whole number but does not fit an int, and the row without a closing points tag is
    // not well-formed XML.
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
    // The totals stand on both sides of a step: 99 / 100 is 0, which gives level 1, while 100 /
    // 100 is 1, which gives level 2.
    for (const auto& [total, level] : std::vector<std::pair<int, int>>{{0, 1}, {99, 1}, {100, 2}, {116, 2}, {335, 4}})
        EXPECT_EQ(RewardPoints::levelOf(total), level) << total;
}

// [SECTION] On the canned client

std::string infoAddress() {
    // Built from the settings' server and the path constant of the tested class, so the canned
    // route and the checks follow when either changes.
    return platform::AppSettings{}.webServer + std::string(RewardPoints::kGetInfoPath);
}

// One read is followed from the request's address and header to the app's figures and the panel,
// and then the clock runs on to show that nothing else is sent.
TEST(RewardPoints, TheReadCarriesTheIdAndTheSessionAndWritesNothing) {
    shelltest::ShellApp t;
    // The id travels as a query behind this path, so the route has to match by prefix.
    t.harness.http().route(platform::HttpMethod::Get, infoAddress(),
                           platform::FakeHttpClient::Response::text("<r><points>116</points></r>"),
                           platform::FakeHttpClient::Match::Prefix);
    // The id holds spaces and an ampersand on purpose. Unencoded, the ampersand would end the id
    // parameter; the address checked below has "%20%26%20" in its place.
    openOnlineTable(t, "42 & co", "s.e.s.s");
    t.app->rewardPoints->GetDataBase();
    t.harness.advance(0.1);
    const auto sent = t.harness.http().requestsTo(infoAddress());
    // This has to stop the test when it fails, since the lines below index the first request.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request.fullUrl(), infoAddress() + "?id=42%20%26%20co");
    // The whole header list is compared, so an additional header would fail here as well as a
    // missing one.
    EXPECT_EQ(sent[0].request.headers, (platform::HttpPairs{{"Authorization", "Bearer s.e.s.s"}}));
    EXPECT_EQ(t.app->userPoints, 116);
    EXPECT_EQ(t.app->userLevel, 2);
    EXPECT_EQ(ownLevel(*t.app), "2");
    // Five more seconds give a delayed write or a repeated read the time to show up.
    t.harness.advance(5);
    EXPECT_TRUE(t.harness.http().requestsTo(platform::AppSettings{}.webServer + "/orvanta/webservice/update").empty())
        << "no write follows the read";
    EXPECT_EQ(t.harness.http().requestsTo(infoAddress()).size(), 1u);
}

// Each row pairs a reply with something that may happen while it is under way. The app's figures
// before and after the reply must be equal.
TEST(RewardPoints, AReplyThatIsNoTotalOrComesTooLateChangesNothing) {
    struct Case {
        const char* name;
        platform::FakeHttpClient::Response reply;
        // Empty for the rows that stay on the table. It also decides below whether the panel and
        // the starting total are checked.
        std::function<void(shelltest::ShellApp&)> meanwhile;
    };
    // The last two rows carry a well-formed total of 500, so only the status 401 or the table
    // having been left can be the reason that it is not taken over.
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
        // The row is const, so its reply is copied to receive a delay. That one second leaves room
        // for `meanwhile` to act after the request and before the answer.
        auto reply = c.reply;
        reply.delay = 1;
        t.harness.http().route(platform::HttpMethod::Get, infoAddress(), reply,
                               platform::FakeHttpClient::Match::Prefix);
        openOnlineTable(t, "42", "s");
        t.app->rewardPoints->GetDataBase();
        if (c.meanwhile) c.meanwhile(t);
        // Home shows the account's own figures; the reply must not replace them either.
        const int points = t.app->userPoints;
        // Both figures are taken after `meanwhile`, so whatever the change of screen does to them
        // belongs to the starting point and not to the reply.
        const int level = t.app->userLevel;
        // Two seconds go past the reply's delay of one, so the reply has come by the time of the
        // checks.
        t.harness.advance(2);
        EXPECT_EQ(t.app->userPoints, points);
        EXPECT_EQ(t.app->userLevel, level);
        // Only on the table that was kept are the total of 7 and the panel's "1" from
        // openOnlineTable still the values to expect.
        if (!c.meanwhile) {
            EXPECT_EQ(points, 7);
            EXPECT_EQ(ownLevel(*t.app), "1");
        }
    }
}

// [SECTION] Against the real services

class RealRewardPoints : public webtest::WebFixture {
protected:
    // The base set-up runs first because the app's options need its port. The session comes last,
    // as it is issued for the account's id.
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
    // The app goes before the web services it talks to, the reverse of the set-up.
    void TearDown() override {
        app.reset();
        WebFixture::TearDown();
    }
    // Writes the total straight into the store, past the app and its requests, so the app can
    // learn of it only by reading it back.
    void storePoints(int points) {
        onServer([&] {
            return accounts->database().run("UPDATE accounts SET points = ? WHERE id = ?",
                                            {static_cast<std::int64_t>(points), account});
        });
    }
    bool turnUntil(const std::function<bool()>& done) { return support::turnUntil(app->harness, done); }
    // Reads the stored total as the game's end does, and waits for the reply.
    bool readBack() {
        // The read is started before the wait, because the wait is over as soon as no request is
        // in flight.
        app->app->rewardPoints->GetDataBase();
        return turnUntil([&] { return app->harness.services().http().inFlight() == 0; });
    }

    // Optional because the app can be made only when the base set-up has run, and has to be gone
    // before the base is torn down.
    std::optional<shelltest::ShellApp> app;
    std::int64_t account = 0;
    std::string session;
};

// One table and one session serve all four totals. They go down as well as up, so the panel must
// also fall, from level 4 at 335 to level 1 at 15.
TEST_F(RealRewardPoints, ThePanelShowsTheLevelOfTheStoredTotal) {
    openOnlineTable(*app, std::to_string(account), session);
    for (const auto& [stored, level] : std::vector<std::pair<int, int>>{{335, 4}, {15, 1}, {116, 2}, {99, 1}}) {
        storePoints(stored);
        ASSERT_TRUE(readBack());
        EXPECT_EQ(app->app->userPoints, stored);
        EXPECT_EQ(app->app->userLevel, level);
        EXPECT_EQ(ownLevel(*app->app), std::to_string(level));
    }
    // The loop ends with 99 stored. Asking the service itself shows that the reads left that
    // number alone.
    const auto info = get("/orvanta/webservice/get_info.php?id=" + std::to_string(account), session);
    EXPECT_EQ(webtest::element(info.body, "points"), "99") << "the read stores nothing";
}

// With 335 stored, an accepted reply would put level 4 on the panel, so a level that stays 1 shows
// that the read without a session had no effect.
TEST_F(RealRewardPoints, AReadWithoutTheAccountsSessionChangesNothing) {
    storePoints(335);
    openOnlineTable(*app, std::to_string(account), "");
    // This says only that the request is over, not that its reply held a total.
    ASSERT_TRUE(readBack());
    EXPECT_EQ(app->app->userLevel, 1);
    EXPECT_EQ(ownLevel(*app->app), "1");
}

}  // namespace

// [SECTION] After a whole game against the real server

#include "server/core/Zone.h"
#include "server/table/TableExtension.h"
#include "server/testing/LoopClock.h"
#include "server/testing/MemoryTransport.h"
#include "support/OnlineSeatDriver.h"
#include "support/ScriptedSeat.h"

namespace {

// The game server in the test's process on the web services' own accounts, and the app whose clients reach it.
class RewardTable : public webtest::WebFixture {
protected:
    // The app as the shell has it, but for two hooks: where its connection settings are read, and
    // which client it talks through. That client leads to the fixture's zone in memory.
    class App : public shell::orvanta_web9 {
    public:
        App(platform::Services& services, RewardTable& table)
            : orvanta_web9(
                  services, [] {}, 7u),
              table_(table) {}
        std::string gsvConfigPath() const override { return table_.configPath.string(); }
        // Uses the fixture's harness and zone, so both must be set before a client is asked for;
        // SetUp makes the app after them.
        std::unique_ptr<platform::gsv::Client> makeGsvClient() override {
            platform::Loop& loop = table_.harness->loop();
            return std::make_unique<platform::gsv::TransportClient>(
                loop, std::make_unique<server::testing::MemoryTransport>(loop, *table_.zone));
        }

    private:
        // Not owned. The fixture drops its app in TearDown and so outlives this reference.
        RewardTable& table_;
    };

    // The order follows what each part needs: the clock takes the harness's loop, the zone takes
    // the clock, the accounts and the registry, and the app comes last because its client needs
    // the zone.
    void SetUp() override {
        WebFixture::SetUp();
        harness.emplace(support::realServicesOptions(port));
        clock.emplace(harness->loop());
        // The zone finds the table's code by this id and class. The room made in the test names
        // its extension by the app's own constants, so the two pairs must agree.
        registry.add(std::string(server::core::kTableExtensionId), std::string(server::core::kTableExtensionClass),
                     [](server::core::ExtensionContext& context) {
                         return std::make_unique<server::table::TableExtension>(context, server::core::PicturePolicy{},
                                                                                29);
                     });
        // The zone runs on the test's thread, so it keeps a connection of its own to the web services' store.
        zoneAccounts = std::make_unique<store::SqliteAccounts>(data);
        // Both stores read the fixture's `now`, so the game server and the web services agree on
        // the time.
        zoneAccounts->now = [this] { return now.load(); };
        zone.emplace(*clock, *zoneAccounts, tokens, registry);
        configPath = webtest::freshFolder("reward-gsv") / "gsv-config.xml";
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the app exists to read it.
        std::ofstream(configPath) << "<gsvConfig><ip>127.0.0.1</ip><port>9933</port><zone>myOrvantaDemo</zone>"
                                     "</gsvConfig>";
        // The order matters: ids[0] is the app's player, and ids[1] to ids[3] belong to the
        // scripted seats 2 to 4.
        for (const char* name : {"Nora", "Ali", "Mona", "Omar"}) {
            ids.push_back(onServer([&] {
                const auto id = accounts->createAccount(std::string(name) + "@players.test", name, "$argon2id$x", now);
                accounts->activate(id);
                return id;
            }));
        }
        app = std::make_shared<App>(harness->services(), *this);
        harness->stage().addChild(app);
        app->playerFbId = std::to_string(ids[0]);
        app->playerFbName = "Nora";
        app->gsv_class->sessionToken = issue(ids[0]);
    }
    // The seats and the app go before the zone they are connected to, the zone before its
    // accounts, and the harness after those that run on its loop. The check on `app` covers a
    // set-up that stopped early.
    void TearDown() override {
        seats.clear();
        if (app) harness->stage().removeChild(app.get());
        app.reset();
        zone.reset();
        zoneAccounts.reset();
        harness.reset();
        std::filesystem::remove_all(configPath.parent_path());
        WebFixture::TearDown();
    }
    std::string issue(std::int64_t id) {
        return onServer([&] { return sessions->issue(id).token; });
    }
    // Reads through the web services' connection while the zone writes through its own, so a
    // credit counts only once it is in the shared store. The id must exist.
    int storedPoints(std::int64_t id) {
        return onServer([&] { return accounts->find(std::to_string(id))->points; });
    }

    std::optional<support::ServicesHarness> harness;
    std::optional<server::testing::LoopClock> clock;
    server::core::ExtensionRegistry registry;
    std::unique_ptr<store::SqliteAccounts> zoneAccounts;
    std::optional<server::core::Zone> zone;
    std::filesystem::path configPath;
    std::vector<std::int64_t> ids;
    std::shared_ptr<App> app;
    std::vector<std::unique_ptr<support::ScriptedSeat>> seats;
};

// A whole game decides the place, so the expected total is worked out afterwards. The start of 295
// is level 3 and five short of the next step: a first place's 40 gives 335 and a fourth's 15 gives
// 310, both level 4, so a panel left on the old total would show.
TEST_F(RewardTable, AfterTheGamesEndThePanelShowsTheLevelOfTheCreditedTotal) {
    onServer([&] { return accounts->database().run("UPDATE accounts SET points = 295 WHERE id = ?", {ids[0]}); });
    connection::Start_gsv& gsv = *app->gsv_class;
    app->addScreen("Home");
    harness->advance(1);
    // The field reads true once the login has gone through, whatever its name suggests.
    ASSERT_TRUE(gsv.connectionLost) << "logged in with the account's session";
    gsv.allowAI = 0;
    platform::gsv::RoomSettings settings;
    settings.name = "Table of Nora";
    settings.maxUsers = 4;
    settings.isGame = true;
    settings.maxVariables = 200;
    settings.extension = platform::gsv::RoomExtension{std::string(connection::Start_gsv::EXTENSION_ID),
                                                      std::string(connection::Start_gsv::EXTENSIONS_CLASS)};
    // The room is created directly on the client and not through the screens, so the creator's
    // flag and seat are set by hand first.
    gsv.room_creator = true;
    gsv.player_position = "position1";
    gsv.gsv->createRoom(settings);
    harness->advance(1);
    const auto room = gsv.gsv->lastJoinedRoom();
    ASSERT_TRUE(room);
    // Seat 1 is the app's, so the scripted ones start at 2, and seat n uses ids[n - 1].
    for (int seat = 2; seat <= 4; ++seat) {
        const std::string account = std::to_string(ids[static_cast<std::size_t>(seat - 1)]);
        seats.push_back(std::make_unique<support::ScriptedSeat>(harness->loop(), *zone, account, seat));
        seats.back()->logIn(issue(ids[static_cast<std::size_t>(seat - 1)]));
    }
    // The logins get half a second to finish before the seats ask for the room.
    harness->advance(0.5);
    for (auto& s : seats) s->sit(room->id);

    support::OnlineSeatDriver driver(harness->stage(), *app);
    // Looked up anew at each use, because the table screen may not be there yet; callers test it
    // for null.
    auto table = [&] { return app->screenAs<table::Table>("table"); };
    constexpr double kStep = 0.05;
    // The limit is four hours of virtual time, 288000 steps, so a game that hangs still ends the
    // test. A fault of the driver or the visible summary ends it sooner.
    for (double t = 0; t < 4 * 3600; t += kStep) {
        harness->advance(kStep);
        driver.act();
        if (!driver.faults().empty() || (table() && table()->BolaEndMc->visible())) break;
    }
    // Checked before the summary, so that a fault is reported by its own text and not as a game
    // that did not end.
    ASSERT_TRUE(driver.faults().empty()) << driver.faults().front();
    ASSERT_TRUE(table() && table()->BolaEndMc->visible()) << "the game reached its summary";
    // The app's read goes to the real web services, so its figures can be compared only when no
    // request is left in flight.
    ASSERT_TRUE(support::turnUntil(*harness, [&] { return harness->services().http().inFlight() == 0; }));

    const auto place = gsv._SCORE->myPlace;
    ASSERT_TRUE(place.has_value());
    const int total = storedPoints(ids[0]);
    // Places count from 1 and the rewards from 0, hence the minus one.
    EXPECT_EQ(total - 295, server::table::kPlaceRewards[static_cast<std::size_t>(*place - 1)])
        << "the table credited 5 and the bonus of the place the app fixed";
    EXPECT_EQ(app->rewardPoints->readsSent, 1);
    EXPECT_EQ(app->userPoints, total);
    EXPECT_EQ(app->userLevel, total / 100 + 1);
    EXPECT_EQ(ownLevel(*app), std::to_string(total / 100 + 1));
}

}  // namespace

// [SECTION] The place the app fixes and the reward the table credits

#include "CountdownTable.h"
#include "server/table/TableState.h"

namespace {

// The app and the server each work out the place from the same totals, and both have to agree,
// above all on ties.
TEST(RewardPlaces, TheAppsPlaceIsThePlaceTheTableCredits) {
    struct Case {
        // Totals in chair order. The chair counts from 0 and is also the local player's.
        std::array<int, 4> totals;
        int chair;
        int reward;
    };
    // Equal totals share the better place and the next place is left out: 60, 60, 40, 20 gives the
    // places 1, 1, 3, 4 and the rewards 40, 40, 20, 15. In 9, 1, 1, 3 the two lowest share the
    // third place, so chair 2 gets 20.
    const std::vector<Case> cases{
        {{60, 60, 40, 20}, 0, 40}, {{60, 60, 40, 20}, 1, 40}, {{60, 60, 40, 20}, 2, 20},
        {{60, 60, 40, 20}, 3, 15}, {{5, -30, 12, 0}, 2, 40},  {{9, 1, 1, 3}, 2, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.totals) + " chair " + std::to_string(c.chair));
        onlinetest::CountdownTable t(c.chair);
        t.open();
        connection::SCORE& score = *t.gsv()._SCORE;
        score.UpdateScoreText(c.totals[0], c.totals[1], c.totals[2], c.totals[3]);
        score.CheckKingKooz();
        score.UpdateMyPoints();
        ASSERT_TRUE(score.myPlace.has_value());
        const offline::SeatValues credited = server::table::placesByTotal(c.totals);
        EXPECT_EQ(credited[static_cast<std::size_t>(c.chair)], *score.myPlace);
        EXPECT_EQ(server::table::kPlaceRewards[static_cast<std::size_t>(*score.myPlace - 1)], c.reward);
        // No game is played to its end here; fixing the place is enough to send the read, and it
        // sends one.
        EXPECT_EQ(t.on.app().rewardPoints->readsSent, 1) << "the place fixed, the points are read back";
    }
}

}  // namespace
