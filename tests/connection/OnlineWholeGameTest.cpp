// A whole online game in one process: the app, its seat played by taps of the seat driver, and three scripted
// seats against the real zone with the table extension, to the end-of-game summary and back Home. Then one round
// over WebSocket against the server binary on 127.0.0.1, its tables unpaced, with the scripted seats on WebSockets
// of their own.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LoopbackTable.h"
#include "cards/core/CardText.h"
#include "cards/visual/TableDeck.h"
#include "online/TableServices.h"
#include "platform/gsv/WebSocketTransport.h"
#include "support/OffscreenTarget.h"
#include "support/OnlineSeatDriver.h"
#include "support/ServerProcess.h"
#include "table/LanguageShots.h"

namespace connection_test {
namespace {

// A hand or card text in a reply to `seat` that belongs to another seat and is not hidden.
std::optional<std::string> cardOfAnotherSeat(const gsv::ExtensionResponse& r, int seat) {
    auto shown = [](const std::optional<std::string>& text) {
        return text && !text->empty() && !online::hiddenHandSize(*text);
    };
    for (int n = 1; n <= 4; ++n)
        if (n != seat && shown(r.params.getText("krt" + std::to_string(n))))
            return r.command + " krt" + std::to_string(n) + " to seat " + std::to_string(seat);
    const auto player = r.params.getInt("Pl");
    if (r.command != "Card" && player && *player != seat && shown(r.params.getText("krt")))
        return r.command + " krt of seat " + std::to_string(*player) + " to seat " + std::to_string(seat);
    if (r.command == "Card" && player && *player != seat && shown(r.params.getText("krt")))
        return "Card krt of seat " + std::to_string(*player) + " to seat " + std::to_string(seat);
    return std::nullopt;
}

// What the table sent and what the app showed as a game goes: cards of other seats shown to a seat, the app's
// seat's cards as the server took them, and the tricks won after every trick and the round's end as the server
// counted them and as the app showed them.
class GameWatch {
protected:
    // Watches every reply of the table to `client`, the client of `seat`.
    void watch(gsv::Client& client, int seat, bool app) {
        watching += client.events().extensionResponse.connect([this, seat, app](const gsv::ExtensionResponse& r) {
            if (auto leak = cardOfAnotherSeat(r, seat)) leaks.push_back(*leak);
            if (!app || r.command != "Card") return;
            const auto player = r.params.getInt("Pl");
            const auto value = r.params.getInt("CV");
            const auto suit = r.params.getInt("CS");
            if (player && *player == seat && value && suit) appSeatCards.push_back({*value, *suit});
            if (r.params.getBool("TF").value_or(false)) {
                std::array<int, 4> won{};
                for (int n = 1; n <= 4; ++n) won[n - 1] = r.params.getInt(std::to_string(n) + "T").value_or(-1);
                serverTricks.push_back(won);
            }
            if (r.params.getBool("RF").value_or(false)) lastRoundEnd = r.params;
        });
    }

    // The tricks won the table shows now, kept when they changed.
    std::array<int, 4> noteShownTricks(const table::Table& screen) {
        const auto& tricks = *screen._TRICKS;
        const std::array<int, 4> now{tricks.P1TricksWon, tricks.P2TricksWon, tricks.P3TricksWon, tricks.P4TricksWon};
        if (now != std::array<int, 4>{} && (shownTricks.empty() || shownTricks.back() != now))
            shownTricks.push_back(now);
        return now;
    }

    std::vector<std::string> leaks;
    std::vector<velmora::core::Card> appSeatCards;
    std::vector<std::array<int, 4>> serverTricks, shownTricks;
    std::optional<gsv::GsvObject> lastRoundEnd;
    platform::Connections watching;
};

// Each shape and language of the table's pictures; with ORVANTA_SHOTS_DIR set, a trick, the score sheet and the
// summary are drawn there as online-<scene>-<shape>.png.
class OnlineWholeGame : public LoopbackTable,
                        protected GameWatch,
                        public ::testing::WithParamInterface<tabletest::LanguageShot> {
protected:
    OnlineWholeGame() : LoopbackTable(GetParam().w, GetParam().h, GetParam().lang) {}

    static bool drawing() { return std::getenv("ORVANTA_SHOTS_DIR") != nullptr; }
    void shoot(const std::string& scene) {
        if (!drawing()) return;
        target->draw(harness.stage());
        target->saveShot("online-" + scene + "-" + GetParam().name + ".png");
    }

    std::unique_ptr<support::OffscreenTarget> target =
        drawing() ? std::make_unique<support::OffscreenTarget>(GetParam().w, GetParam().h, support::TextLayout::Fonts)
                  : nullptr;
};

TEST_P(OnlineWholeGame, TheAppsSeatPlaysAWholeGameByTapsToTheSummaryAndBackHome) {
    const int room = createTable();
    ASSERT_NE(room, 0);
    watch(*gsv().gsv, 1, true);
    // The other seats play from their own hands as the computer seats do.
    seatThree(room, tabletest::SeatPlayer::Play::Strategies);
    for (std::size_t i = 0; i < seats.size(); ++i) watch(seats[i]->client(), static_cast<int>(i) + 2, false);
    support::OnlineSeatDriver driver(harness.stage(), *app);

    bool trickShot = false;
    constexpr double kStep = 0.05;
    constexpr double kLongestGame = 4 * 3600;
    for (double t = 0; t < kLongestGame; t += kStep) {
        harness.advance(kStep);
        driver.act();
        if (table::Table* screen = table()) {
            const auto now = noteShownTricks(*screen);
            // The second round's third trick, whole on the table.
            if (!trickShot && gsv().current_round == 2 && gsv().tableDeck->numChildren() == 4 &&
                now[0] + now[1] + now[2] + now[3] == 2) {
                trickShot = true;
                harness.advance(0.15);
                shoot("trick");
            }
        }
        if (!driver.faults().empty()) break;
        if (table() && table()->BolaEndMc->visible()) break;
    }
    ASSERT_TRUE(driver.faults().empty()) << driver.faults().front();
    ASSERT_NE(table(), nullptr);
    ASSERT_TRUE(table()->BolaEndMc->visible()) << "the game reached its summary";
    EXPECT_TRUE(leaks.empty()) << leaks.front();

    // Every card of the app's seat was the driver's: the server never played for it.
    EXPECT_EQ(appSeatCards, driver.cardsPlayed());
    EXPECT_GT(driver.moves().cards, 0);
    EXPECT_EQ(driver.moves().noDash, gsv().current_round);

    // Every trick's counts and the totals shown are the server's, and so are the score sheet's lists.
    EXPECT_EQ(shownTricks, serverTricks);
    EXPECT_EQ(serverTricks.size(), static_cast<std::size_t>(13 * gsv().current_round));
    ASSERT_TRUE(lastRoundEnd.has_value());
    EXPECT_EQ(gsv()._SCORE->P1Score, lastRoundEnd->getInt("1scr"));
    EXPECT_EQ(gsv()._SCORE->P2Score, lastRoundEnd->getInt("2scr"));
    EXPECT_EQ(gsv()._SCORE->P3Score, lastRoundEnd->getInt("3scr"));
    EXPECT_EQ(gsv()._SCORE->P4Score, lastRoundEnd->getInt("4scr"));
    EXPECT_EQ(gsv()._SCORE->sheetRows().size(), static_cast<std::size_t>(gsv().current_round));
    EXPECT_EQ(gsv()._SCORE->P1ArrayScore.back(), std::to_string(*lastRoundEnd->getInt("1scr")))
        << "the sheet's last row holds the totals";
    int above = 0;
    for (int n = 2; n <= 4; ++n) above += *lastRoundEnd->getInt(std::to_string(n) + "scr") > gsv()._SCORE->P1Score;
    EXPECT_EQ(gsv()._SCORE->myPlace, above + 1) << "the local place by the server's totals";

    harness.advance(0.5);
    shoot("summary");
    table()->ScoreSheetClickedBolaEnd();
    harness.advance(0.5);
    shoot("sheet");
    table()->ScoreSheetClickedBolaEnd();

    // The summary's back button: Home half a second later, no card view left.
    harness.tap("BolaEndMc.back");
    harness.advance(0.4);
    EXPECT_EQ(app->current_layout, "table");
    harness.advance(0.2);
    EXPECT_EQ(app->current_layout, "home");
    EXPECT_EQ(gsv().tableDeck->numChildren(), 0);
    for (const auto& seat : gsv().players) EXPECT_TRUE(!seat || !seat->playerDeck || seat->playerDeck->cards.empty());
}

INSTANTIATE_TEST_SUITE_P(Shapes, OnlineWholeGame, tabletest::kLanguageShots, tabletest::languageShotName);

// [SECTION] One round over WebSocket against the server binary

namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;

// The server binary with four dev accounts, unpaced tables and its traces in the log (a session it closes says
// why), and the client configuration file that points the app at it.
class RoundServer : public support::ServerProcess {
public:
    RoundServer() : ServerProcess("orvanta-online-round", {4, {"--table-pacing", "off"}, true}) {}
    bool start() {
        if (!ServerProcess::start()) return false;
        configPath = folder() / "gsv-config.xml";
        std::ofstream(configPath) << "<gsvConfig><ip>127.0.0.1</ip><port>" << wsPort()
                                  << "</port><zone>myOrvantaDemo</zone></gsvConfig>";
        return true;
    }

    fs::path configPath;
};

// What reached the app over its transport: how many events, and the end of the link when the server closed it.
struct WireTally {
    int received = 0;
    std::optional<std::string> lost;
};

// The app's WebSocket transport, counted.
class TalliedTransport : public gsv::Transport {
public:
    TalliedTransport(std::unique_ptr<gsv::Transport> inner, WireTally& tally)
        : inner_(std::move(inner)), tally_(tally) {
        forward_ = inner_->received.connect([this](const gsv::Event& e) {
            ++tally_.received;
            if (const auto* lost = std::get_if<gsv::ConnectionLost>(&e)) tally_.lost = lost->reason;
            received.emit(e);
        });
    }
    void open(const std::string& host, int port) override { inner_->open(host, port); }
    void close() override { inner_->close(); }
    void send(const gsv::Request& request) override { inner_->send(request); }

private:
    std::unique_ptr<gsv::Transport> inner_;
    WireTally& tally_;
    platform::Connection forward_;
};

// The app with its real WebSocket client, to the server its configuration file names.
class WireApp : public shell::orvanta_web9 {
public:
    WireApp(platform::Services& services, fs::path config)
        : orvanta_web9(
              services, [] {}, 7u),
          config_(std::move(config)),
          loop_(services.loop()) {}
    std::string gsvConfigPath() const override { return config_.string(); }
    std::unique_ptr<gsv::Client> makeGsvClient() override {
        return std::make_unique<gsv::TransportClient>(
            loop_, std::make_unique<TalliedTransport>(std::make_unique<gsv::WebSocketTransport>(loop_), tally));
    }

    WireTally tally;

private:
    fs::path config_;
    platform::Loop& loop_;
};

class OnlineRoundOverWebSocket : public ::testing::Test, protected GameWatch {
protected:
    ~OnlineRoundOverWebSocket() override {
        seats.clear();
        if (app) harness.stage().removeChild(app.get());
    }

    connection::Start_gsv& gsv() { return *app->gsv_class; }
    table::Table* table() { return app->screenAs<table::Table>("table"); }

    // Turns the loop without moving its clock until `done`: the wire answers in its own time. The bound is on the
    // wall clock, as for any loopback wait.
    bool turnUntil(const std::function<bool()>& done) {
        const auto end = WallClock::now() + std::chrono::seconds(10);
        while (!done() && WallClock::now() < end) harness.advance(0);
        return done();
    }

    // Plays on until `done`, a fault of the driver, a lost link or the wall-clock bound. The loop's clock moves only
    // while the app has table work in hand: replies waiting in its queue, or less than kSettle since one came or
    // left it (the longest wait of the table's own after a reply is 1 s, and the driver answers 0.25 s into a
    // prompt). Otherwise the next move is owed by the wire, and the loop turns without moving time until it comes:
    // a clock run ahead of the wire fires the app's timers as if minutes went by, and its keep-alives alone then
    // exceed the rate at which the zone closes a session as a flood. Nor does the clock run more than kSpeedUp
    // times the wall clock: a round's two minutes squeezed into half a second carry more than the zone's burst,
    // however fast the machine.
    bool playUntil(support::OnlineSeatDriver& driver, const std::function<bool()>& done) {
        constexpr double kStep = 0.05;
        constexpr double kSettle = 2.0;
        constexpr double kSpeedUp = 50;
        const auto wallStart = WallClock::now();
        const double start = harness.loop().now();
        int heard = app->tally.received;
        double busyAt = start;
        const auto end = wallStart + std::chrono::seconds(90);
        while (!done() && driver.faults().empty() && !linkLost() && WallClock::now() < end) {
            if (!gsv()._LOBBY->ServerCMDArray.empty() || app->tally.received != heard) {
                heard = app->tally.received;
                busyAt = harness.loop().now();
            }
            const double wall = std::chrono::duration<double>(WallClock::now() - wallStart).count();
            const bool settled = harness.loop().now() - busyAt >= kSettle;
            const bool ahead = harness.loop().now() - start >= kSpeedUp * wall;
            harness.advance(settled || ahead ? 0 : kStep);
            driver.act();
            if (table::Table* screen = table()) noteShownTricks(*screen);
        }
        return done();
    }

    // Whose link the server closed, and why; the app's first.
    std::optional<std::string> linkLost() const {
        if (app->tally.lost) return "the app's: " + *app->tally.lost;
        if (!seatsLost.empty()) return seatsLost.begin()->first + "'s: " + seatsLost.begin()->second;
        return std::nullopt;
    }

    // Where the app stood and what it last heard, for a round that did not end.
    std::string whereTheAppStood() {
        std::string out = "the app: " + gsv().current_state + ", turn of player " + std::to_string(gsv().who_is_turn) +
                          ", at " + std::to_string(harness.loop().now()) + " s, " +
                          std::to_string(gsv()._LOBBY->ServerCMDArray.size()) + " replies queued\n";
        if (auto lost = linkLost()) out += "link closed: " + *lost + "\n";
        for (const auto& line : lastHeard) out += line + "\n";
        return out;
    }

    RoundServer server;
    support::ServicesHarness harness{1920, 1080};
    std::shared_ptr<WireApp> app;
    std::vector<std::unique_ptr<support::ScriptedSeat>> seats;
    std::map<std::string, std::string> seatsLost;
    std::deque<std::string> lastHeard;
    platform::Connections listening;
};

TEST_F(OnlineRoundOverWebSocket, TheAppsSeatPlaysOneRoundByTapsAndShowsTheServersTricksAndTotals) {
    ASSERT_TRUE(server.start()) << server.log();
    app = std::make_shared<WireApp>(harness.services(), server.configPath);
    app->setLanguage(1);
    harness.stage().addChild(app);
    harness.advance(0.001);
    app->playerFbId = "dev1";
    app->playerFbName = "Sami";
    gsv().sessionToken = server.token("dev1");

    // Home over the wire, and the table its create-table dialog makes.
    app->addScreen("Home");
    ASSERT_NE(gsv().gsv, nullptr);
    ASSERT_TRUE(turnUntil([&] {
        for (const auto& room : gsv().gsv->joinedRooms())
            if (room.name == "homeChat") return true;
        return false;
    })) << "homeChat was not joined\n"
        << server.log();
    gsv().username = "dev1";
    gsv().allowAI = 0;
    lobby::LOBBY::of(gsv())->create_room_clicked();
    ASSERT_TRUE(turnUntil([&] { return app->current_layout == "table" && gsv().gsv->lastJoinedRoom(); }))
        << "the table did not open\n"
        << server.log();
    const int room = gsv().gsv->lastJoinedRoom()->id;
    watch(*gsv().gsv, 1, true);
    listening += gsv().gsv->events().extensionResponse.connect([this](const gsv::ExtensionResponse& r) {
        lastHeard.push_back(r.command + " " + r.params.describe());
        if (lastHeard.size() > 12) lastHeard.pop_front();
    });

    // Three scripted seats, each on a WebSocket of its own.
    int loggedIn = 0;
    platform::Connections logins;
    for (int seat = 2; seat <= 4; ++seat) {
        const std::string account = "dev" + std::to_string(seat);
        seats.push_back(std::make_unique<support::ScriptedSeat>(
            harness.loop(), std::make_unique<gsv::WebSocketTransport>(harness.loop()), server.wsPort(), account, seat,
            tabletest::SeatPlayer::Play::Strategies));
        gsv::ClientEvents& events = seats.back()->client().events();
        logins += events.login.connect([&](const gsv::LoginOk&) { ++loggedIn; });
        listening += events.connectionLost.connect(
            [this, account](const gsv::ConnectionLost& lost) { seatsLost.emplace(account, lost.reason); });
        watch(seats.back()->client(), seat, false);
        seats.back()->logIn(server.token(account));
    }
    ASSERT_TRUE(turnUntil([&] { return loggedIn == 3; })) << server.log();
    for (auto& s : seats) s->sit(room);

    support::OnlineSeatDriver driver(harness.stage(), *app);
    const bool shown = playUntil(driver, [&] {
        return lastRoundEnd && serverTricks.size() == 13 && shownTricks.size() == serverTricks.size() &&
               gsv()._SCORE->sheetRows().size() == 1;
    });
    ASSERT_TRUE(driver.faults().empty()) << driver.faults().front();
    ASSERT_TRUE(shown) << "the round was not played to its end: " << serverTricks.size() << " tricks sent, "
                       << shownTricks.size() << " shown\n"
                       << whereTheAppStood() << server.log();
    EXPECT_TRUE(leaks.empty()) << leaks.front();

    // The app's seat moved only by the driver's taps, and what the app shows is the server's.
    EXPECT_EQ(appSeatCards, driver.cardsPlayed());
    EXPECT_EQ(driver.cardsPlayed().size(), 13u);
    EXPECT_EQ(driver.moves().noDash, 1);
    EXPECT_EQ(shownTricks, serverTricks);
    EXPECT_EQ(gsv()._SCORE->P1Score, lastRoundEnd->getInt("1scr"));
    EXPECT_EQ(gsv()._SCORE->P2Score, lastRoundEnd->getInt("2scr"));
    EXPECT_EQ(gsv()._SCORE->P3Score, lastRoundEnd->getInt("3scr"));
    EXPECT_EQ(gsv()._SCORE->P4Score, lastRoundEnd->getInt("4scr"));
    EXPECT_EQ(gsv()._SCORE->P1ArrayScore.back(), std::to_string(*lastRoundEnd->getInt("1scr")));

    seats.clear();
    EXPECT_EQ(server.stop(), 0) << "the server stops cleanly on SIGTERM\n" << server.log();
}

}  // namespace
}  // namespace connection_test
