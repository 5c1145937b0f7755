// The extension over its table: identities and pictures from the accounts, replies to the right users, room
// variables, the core's clock driving the automatic moves, rewards credited once, and the idle kick.

#include <gtest/gtest.h>

#include <map>

#include "server/accounts/MemoryAccounts.h"
#include "server/core/Clock.h"
#include "server/core/Extension.h"
#include "server/table/TableExtension.h"
#include "server/table/TableHarness.h"

using namespace tabletest;
using server::core::GsvObject;
using server::core::Member;

namespace {

// A room as the extension sees it, on a virtual clock.
class RoomDouble : public server::core::ExtensionContext {
public:
    // One entry per recipient, stamped with the virtual time of sending, so a test can check when
    // a reply went out as well as to whom.
    struct Sent {
        int user;
        std::string cmd;
        GsvObject params;
        double at;
    };

    server::core::VirtualClock clock;
    server::accounts::MemoryAccounts directory;
    std::vector<Member> people;
    GsvObject vars;
    std::vector<Sent> sent;
    // Only a record: asking for a disconnect neither takes the member out of `people` nor tells
    // the extension, so a test has to follow it with `Table::leave`.
    std::vector<int> disconnected;

    int roomId() const override { return 42; }
    const std::string& roomName() const override { return name_; }
    bool isPasswordProtected() const override { return false; }
    std::vector<Member> members() const override { return people; }
    std::optional<Member> member(int userId) const override {
        for (const auto& m : people)
            if (m.userId == userId) return m;
        return std::nullopt;
    }
    const GsvObject& roomVariables() const override { return vars; }
    // Merges rather than replaces: a key missing from `changes` keeps its old value. Only values
    // that read as an int or as text are copied.
    void setRoomVariables(const GsvObject& changes) override {
        for (const auto& k : changes.keys()) {
            if (auto i = changes.getInt(k)) vars.putInt(k, *i);
            if (auto t = changes.getText(k)) vars.putText(k, *t);
        }
    }
    void removeRoomVariables(const std::vector<std::string>& names) override {
        for (const auto& n : names) vars.remove(n);
    }
    void send(int userId, std::string_view command, const GsvObject& params) override {
        sent.push_back({userId, std::string(command), params, clock.now()});
    }
    // Fans out into one `Sent` per present member, so `to` finds broadcast and direct replies in
    // the same way.
    void sendToAll(std::string_view command, const GsvObject& params) override {
        for (const auto& m : people) send(m.userId, command, params);
    }
    server::core::Seconds now() const override { return clock.now(); }
    // Timers go on the same virtual clock that stamps the replies, so delayed work waits until the
    // test moves or runs that clock.
    server::core::TimerId callLater(server::core::Seconds delay, std::function<void()> fn) override {
        return clock.callLater(delay, std::move(fn));
    }
    bool cancel(server::core::TimerId id) override { return clock.cancel(id); }
    // Shares the list with `disconnectUser`, so a test cannot tell from `disconnected` which of
    // the two was called.
    void removeUser(int userId) override { disconnectUser(userId); }
    void disconnectUser(int userId) override { disconnected.push_back(userId); }
    server::accounts::AccountDirectory& accounts() override { return directory; }

    // Keeps the sending order, so `back()` on the result is the newest match. The entries are
    // copies and stay valid while more replies are sent.
    std::vector<Sent> to(int user, const std::string& cmd) const {
        std::vector<Sent> out;
        for (const auto& s : sent)
            if (s.user == user && s.cmd == cmd) out.push_back(s);
        return out;
    }

private:
    std::string name_ = "dev11800000000000";
};

struct Table {
    // Must stay declared before `ext`: members are destroyed in reverse order, so the extension,
    // which was built on a reference to the room, goes first.
    RoomDouble room;
    std::unique_ptr<server::table::TableExtension> ext;

    Table()
        : Table([](server::core::ExtensionContext& room) {
              return std::make_unique<server::table::TableExtension>(room, server::core::PicturePolicy{}, 5);
          }) {}
    // The extension as `make` builds it for the room.
    explicit Table(const server::core::ExtensionFactory& make) {
        room.directory.addDevAccounts(4);
        auto account = *room.directory.find("dev1");
        // Level 7 and 700 points differ from what the requests claim, so a test can see that a
        // value came from the account and measure a reward against a known start.
        account.level = 7;
        account.points = 700;
        room.directory.put(account);
        auto made = make(room);
        auto* table = dynamic_cast<server::table::TableExtension*>(made.get());
        EXPECT_NE(table, nullptr) << "the factory makes the table extension";
        // Ownership moves only once the cast has succeeded. Otherwise `made` still destroys the
        // object and `ext` stays null, which a caller must check before `enter`.
        if (table) ext.reset(static_cast<server::table::TableExtension*>(made.release()));
    }
    // User n is named "devN", matching its account, while the third field deliberately differs
    // from the account's display name. The member is listed in the room before `joined` runs, so
    // the extension can already find it there.
    Member enter(int n) {
        Member m{n, "dev" + std::to_string(n), "claimed name"};
        room.people.push_back(m);
        ext->joined(m, n == 1 ? server::core::Arrival::Creator : server::core::Arrival::Joiner);
        return m;
    }
    // Copies the member first, since the erase would leave nothing to look up, and reports the
    // departure when the room no longer lists it. Member n must be present, because the lookup is
    // dereferenced unchecked.
    void leave(int n) {
        const Member m = *room.member(n);
        std::erase(room.people, m);
        ext->left(m);
    }
    void ask(int n, const std::string& cmd, const GsvObject& params = {}) {
        ext->request(*room.member(n), cmd, params);
    }
};

}  // namespace

TEST(TableExtension, SeatsTheCreatorWithItsAccountsNameLevelAndAnAllowedPicture) {
    Table t;
    t.enter(1);
    ASSERT_EQ(t.room.to(1, "RoomCreated").size(), 1u);
    GsvObject join = adminJoin(1, 15, "Evening");
    // The request claims another user's id and a foreign picture address, on top of the false name
    // and level 99 that `adminJoin` fills in. None of these may reach the room variables.
    join.putText("1i", "http://elsewhere.test/someone.png&dev2");
    t.ask(1, "AdminJoin", join);
    EXPECT_EQ(t.room.vars.getText("1nm"), "Player 1");
    EXPECT_EQ(t.room.vars.getText("1lvl"), "7");
    EXPECT_EQ(t.room.vars.getText("1id"), "dev1");
    EXPECT_EQ(t.room.vars.getText("1i"), server::core::PicturePolicy{}.characterAddress(1) + "&dev1");
    EXPECT_EQ(t.room.vars.getText("TN"), "Evening");
    EXPECT_EQ(t.room.vars.getText("bd2"), "no");
    EXPECT_EQ(t.room.vars.getInt("end"), 0);
    EXPECT_EQ(t.room.vars.getText("2ch"), "Empty");
    const auto record = t.room.to(1, "GetVars");
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].params.getInt("idle"), 15);
    t.enter(2);
    EXPECT_EQ(t.room.to(2, "UserJoined").size(), 1u);
    // The second member wishes for seat 4, so the checks below can tell the wished seat from the
    // next free one.
    t.ask(2, "joinRoom", joinRoom(4));
    EXPECT_EQ(t.room.vars.getText("4ch"), "position4");
    EXPECT_EQ(t.room.to(1, "get_update_panels").back().params.getText("4nm"), "Player 2");
}

TEST(TableExtension, TheRegisteredFactoryChecksPicturesAgainstTheZonesBases) {
    const server::core::PictureBases bases{"http://pictures.test:9000", "http://graph.test:9001"};
    server::core::ExtensionRegistry registry;
    server::core::registerBuiltInExtensions(registry, std::make_shared<const server::core::PictureBases>(bases));
    const auto* factory = registry.find(server::core::kTableExtensionId, server::core::kTableExtensionClass);
    ASSERT_NE(factory, nullptr);
    RoomDouble room;
    room.directory.addDevAccounts(1);
    const auto ext = (*factory)(room);
    const Member m{1, "dev1", "claimed name"};
    room.people.push_back(m);
    ext->joined(m, server::core::Arrival::Creator);
    GsvObject join = adminJoin(1);
    const server::core::PicturePolicy zonePictures(bases);
    // Character 3 is chosen because a refused picture falls back to character 1 for this user, as
    // the first test shows. Finding 3 afterwards proves that the picture was accepted, not
    // replaced.
    join.putText("1i", zonePictures.characterAddress(3) + "&dev1");
    ext->request(m, "AdminJoin", join);
    EXPECT_EQ(room.vars.getText("1i"), zonePictures.characterAddress(3) + "&dev1");
}

TEST(TableExtension, TheCoresClockPlaysOnAfterTheIdleKickAndOnlyMembersAtTheEndAreRewarded) {
    Table t;
    t.enter(1);
    t.ask(1, "AdminJoin", adminJoin(1));
    t.ask(1, "FT", GsvObject{}.putInt("ch", 0));
    EXPECT_EQ(t.room.vars.getText("bd2"), "yes");
    EXPECT_EQ(t.room.vars.getText("3nm"), "Zaflat");
    // Member 1 never moves: the server answers for it, and the fourth card time-out takes it off. Its seat goes to
    // a computer and the game runs on to its end without anyone.
    for (int i = 0; i < 400 && t.room.disconnected.empty(); ++i) t.room.clock.advance(5);
    ASSERT_EQ(t.room.disconnected, std::vector<int>{1});
    // Plays the room's part after the kick, which the double merely recorded.
    t.leave(1);
    EXPECT_EQ(t.room.vars.getText("1ch"), "Empty");
    EXPECT_EQ(t.room.vars.getText("1nm"), "El-Saher");
    // The bound allows 50,000 virtual seconds, so a stalled game fails the check below instead of
    // hanging.
    for (int i = 0; i < 10000 && !t.ext->state().ended(); ++i) t.room.clock.advance(5);
    EXPECT_TRUE(t.ext->state().ended());
    EXPECT_EQ(t.room.vars.getInt("end"), 1);
    // A finished table must leave no timer behind.
    EXPECT_EQ(t.room.clock.pendingCount(), 0u);
    EXPECT_EQ(t.room.directory.find("dev1")->points, 700) << "a member who left before the end gets nothing";
}

TEST(TableExtension, RewardsGoToTheSeatedHumansAtTheEnd) {
    Table t;
    t.enter(1);
    t.ask(1, "AdminJoin", adminJoin(1));
    t.ask(1, "FT", GsvObject{}.putInt("ch", 0));
    // Member 1 plays every move itself as soon as it may, so it stays to the end.
    Harness mirror;  // reads the legal move from the extension's own state
    for (int i = 0; i < 100000 && !t.ext->state().ended(); ++i) {
        // Copied afresh on each pass, because every request or clock step can change the state
        // that `legalMove` reads.
        mirror.table = t.ext->state();
        const int seat = t.ext->state().seatOf("dev1");
        // Dash is answered by each seat without waiting for a turn, so an answer still reading
        // "empty" marks the move as open. In later phases the turn decides.
        const bool mine = t.ext->state().phase() == Phase::Dash ? t.ext->state().seat(seat).dash == "empty"
                                                                : t.ext->state().turn() == seat;
        if (mine && !t.ext->state().ended()) {
            auto [cmd, params] = mirror.legalMove(seat);
            t.ask(1, cmd, params);
        } else {
            t.room.clock.advance(0.5);
        }
    }
    ASSERT_TRUE(t.ext->state().ended());
    const auto places = server::table::placesByTotal(t.ext->state().score().totals());
    // Places count from 1 and the rewards from index 0: first place reads entry 0. Index 0 of
    // `places` is seat 1, the creator's.
    const int reward = server::table::kPlaceRewards[static_cast<std::size_t>(places[0] - 1)];
    // Exact equality also catches a reward credited twice.
    EXPECT_EQ(t.room.directory.find("dev1")->points, 700 + reward);
    const auto end = t.room.to(1, "Card").back();
    EXPECT_EQ(end.params.getBool("BE"), true);
}

// The server's table pacing setting reaches every table the registered factory makes: paced, a computer bids a
// second after the human's bid has shown; unpaced, at once.
TEST(TableExtension, TheRegisteredFactoryPacesItsTablesOrNotAsTheServerIsSet) {
    for (const bool paced : {true, false}) {
        SCOPED_TRACE(paced ? "paced" : "unpaced");
        server::core::ExtensionRegistry registry;
        server::core::registerBuiltInExtensions(registry, {}, paced);
        const auto* make = registry.find(server::core::kTableExtensionId, server::core::kTableExtensionClass);
        ASSERT_NE(make, nullptr);
        Table t(*make);
        // The constructor's own check does not stop the test, so a null extension has to be caught
        // here before it is used.
        ASSERT_NE(t.ext, nullptr);
        t.enter(1);
        t.ask(1, "AdminJoin", adminJoin(1));
        t.ask(1, "FT", GsvObject{}.putInt("ch", 0));
        // Runs what is already due without moving the time on.
        t.room.clock.runDue();
        t.ask(1, "Dash", dash(false));
        t.room.clock.runDue();
        t.ask(1, "Bid", bid(4, 0));
        ASSERT_EQ(t.room.to(1, "Bid").size(), 1u) << "the human's bid was taken";
        const double mine = t.room.to(1, "Bid").back().at;
        // The first pass advances by zero, so an unpaced bid carries the same time as the human's.
        // Later passes move a quarter second each: with the human's bid at 10.0, a paced one must
        // be stamped 11.0 or later.
        for (int i = 0; i < 100 && t.room.to(1, "Bid").size() < 2; ++i) t.room.clock.advance(i == 0 ? 0 : 0.25);
        const auto bids = t.room.to(1, "Bid");
        ASSERT_GE(bids.size(), 2u);
        EXPECT_EQ(bids[1].params.getInt("Pl"), 2);
        if (paced)
            EXPECT_GE(bids[1].at, mine + 1.0);
        else
            EXPECT_EQ(bids[1].at, mine) << "an unpaced computer bids at once";
    }
}
