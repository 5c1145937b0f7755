// Home's tables list: rows from a search result by the slot rule, and the refresh cycle on the virtual clock.
//
// Index:
//   [SECTION] Rows
//   [SECTION] Refresh cycle at a real zone
//   [SECTION] Searching again

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "platform/display/DisplayObject.h"
#include "shell/DialogIds.h"

namespace lobbytest {
namespace {

// Writes the three variables that describe one slot, with the slot number in front: slot 2 gives
// "2ch", "2nm" and "2id". The slot and the position in it are separate, so a player in slot 2 may
// sit on position 3.
void seat(gsv::Room& r, int slot, const std::string& position, const std::string& name) {
    const std::string s = std::to_string(slot);
    r.variables.putText(s + "ch", position).putText(s + "nm", name).putText(s + "id", "id-" + name);
}

// [SECTION] Rows

TEST(TablesList, RowsFollowTheSlotRule) {
    struct Case {
        const char* name;
        std::function<void(gsv::Room&)> change;
        // Position 1..4 shown taken by this name, or "" for free.
        std::array<const char*, 4> names;
    };
    // A slot counts as taken when its id is there, whatever the id's type, its name is text, and
    // its position is one of the four. If one of these fails, the seat is shown free. The name
    // appears at the position that the slot holds, not at the slot's own number: slot 2 on
    // "position3" fills field 3 and leaves field 2 empty.
    const Case cases[] = {
        {"every seat free", [](gsv::Room&) {}, {"", "", "", ""}},
        {"slot 2 on position 3", [](gsv::Room& r) { seat(r, 2, "position3", "Mona"); }, {"", "", "Mona", ""}},
        {"slot 1 on position 1", [](gsv::Room& r) { seat(r, 1, "position1", "Ali"); }, {"Ali", "", "", ""}},
        {"no id",
         [](gsv::Room& r) {
             seat(r, 2, "position2", "Mona");
             r.variables.remove("2id");
         },
         {"", "", "", ""}},
        {"an id of another type counts",
         [](gsv::Room& r) {
             seat(r, 2, "position2", "Mona");
             r.variables.putInt("2id", 77);
         },
         {"", "Mona", "", ""}},
        {"a name of another type",
         [](gsv::Room& r) {
             seat(r, 2, "position2", "Mona");
             r.variables.putInt("2nm", 5);
         },
         {"", "", "", ""}},
        {"a position that is no position", [](gsv::Room& r) { seat(r, 2, "position9", "Mona"); }, {"", "", "", ""}},
        {"markup stays text", [](gsv::Room& r) { seat(r, 4, "position4", "<b>Zed</b>"); }, {"", "", "", "<b>Zed</b>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gsv::Room room = tableRoom(30, "Table Sami");
        c.change(room);
        // The room is changed before Home lists it, because the rows are built from the rooms of
        // the search result.
        ListedHome h({room});
        auto rows = h.f.rows();
        ASSERT_EQ(rows.size(), 1u);
        for (int p = 1; p <= 4; ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(rows[0]->nameField(p).text(), c.names[p - 1]);
            // The name and the join button of a position exclude each other: the button is shown
            // exactly where no name is.
            EXPECT_EQ(rows[0]->join(p)->visible(), std::string(c.names[p - 1]).empty());
        }
        EXPECT_FALSE(rows[0]->part("lockMc")->visible());
        EXPECT_FALSE(rows[0]->part("lockShape")->visible());
        for (int e = 1; e <= 4; ++e) EXPECT_FALSE(rows[0]->part("eye" + std::to_string(e))->visible());
    }
}

// Nineteen rooms go in. The nameless one is dropped without using up a row, so the locked one
// comes first and T0 to T13 fill the other 14; T14, T15 and T16 are over the limit of 15.
TEST(TablesList, RoomsWithoutANameAndOverFifteenAreLeftOutAndNamesAreClipped) {
    std::vector<gsv::Room> rooms;
    gsv::Room nameless = tableRoom(99, "x");
    nameless.variables.remove("TN");
    rooms.push_back(nameless);
    gsv::Room locked = tableRoom(100, std::string(80, 'n'));
    locked.hasPassword = true;
    rooms.push_back(locked);
    for (int i = 0; i < 17; ++i) rooms.push_back(tableRoom(101 + i, "T" + std::to_string(i)));
    ListedHome h(rooms);
    auto rows = h.f.rows();
    ASSERT_EQ(rows.size(), 15u);
    ASSERT_EQ(h.f.lobby().homeRoomsArrayData.size(), 15u);
    EXPECT_EQ(h.f.lobby().homeRoomsArrayData[0].tableId, 100);
    EXPECT_EQ(h.f.lobby().homeRoomsArrayData[0].protectd, "1");
    EXPECT_TRUE(rows[0]->part("lockMc")->visible());
    // The name has 80 letters, so its title is cut to the limit.
    EXPECT_EQ(LobbyFixture::titleOf(*rows[0]).size(), lobby::tableThumb::kTableNameLimit);
    EXPECT_EQ(LobbyFixture::titleOf(*rows[1]), "T0");
}

TEST(TablesList, TheFriendsFilterListsOnlyTheFoundTablesOfOnlineBuddies) {
    LobbyFixture f(LobbyFixture::Server::Recording);
    f.app->addScreen("Home");
    f.advance(0.001);
    auto& c = *f.recording();
    auto buddy = [](const std::string& name, bool online, const std::string& state) {
        gsv::Buddy b;
        b.name = name;
        b.online = online;
        b.variables.putText(std::string(gsv::kBuddyState), state);
        return b;
    };
    // The connection is brought up by hand, because the buddy list and room 40 have to be known to
    // the client before the lobby room is joined and the search goes.
    c.push(gsv::ConfigLoaded{});
    c.push(gsv::ConnectionResult{true, {}});
    c.push(gsv::LoginOk{gsv::User{11, "dev1"}, "myOrvantaDemo", {}});
    // At a found table twice, at a table the search did not find, offline at a found table, in the lobby room.
    c.push(gsv::BuddyListInit{{buddy("dev2", true, "31"), buddy("dev3", true, "31"), buddy("dev4", true, "40"),
                               buddy("dev5", false, "30"), buddy("dev6", true, "1"), buddy("dev7", true, "x")},
                              {}});
    c.push(gsv::RoomAdded{tableRoom(40, "Full table", {1, 2, 3, 4})});
    gsv::Room lobbyRoom;
    lobbyRoom.id = 1;
    lobbyRoom.name = "homeChat";
    c.push(gsv::RoomJoined{lobbyRoom});
    f.advance(0.01);
    // The filter is set before the first search goes, so its very first result is already
    // filtered.
    f.lobby().friendsOption = true;
    f.advance(1.05);
    c.push(gsv::RoomFindResult{{tableRoom(30, "Thirty"), tableRoom(31, "Thirty-one")}});
    f.advance(0.01);
    // Two buddies at table 31 give one entry. The offline buddy, the one in the lobby room and the
    // one whose state is no number give none. Table 40 is in this list because the client knows
    // the room, although the search did not find it.
    EXPECT_EQ(f.lobby().friendsTableIds, (std::vector<std::string>{"31", "40"}));
    // What remains after the found rooms 30 and 31 are compared with the buddies' tables: 40 was
    // not found, and 30 has no buddy online. These are the ids that become rows.
    EXPECT_EQ(f.lobby().emptyChairsArray, std::vector<std::string>{"31"});
    auto rows = f.rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(LobbyFixture::titleOf(*rows[0]), "Thirty-one");
}

TEST(TablesList, ARoomTheClientDoesNotKnowIsNotListed) {
    ListedHome h({tableRoom(30, "Known")});
    // The ids are given directly, with the unknown one first. It must be skipped without leaving
    // an empty row or a gap in the data, so 30 ends up at index 0.
    h.f.lobby().arrange_rooms({999, 30});
    ASSERT_EQ(h.f.rows().size(), 1u);
    EXPECT_EQ(h.f.lobby().homeRoomsArrayData.size(), 1u);
    EXPECT_EQ(h.f.lobby().homeRoomsArrayData[0].tableId, 30);
}

TEST(TablesList, AResultThatNoSearchAskedForIsDropped) {
    ListedHome h({});
    // The search that filled Home has had its answer, so no search is waiting. A result that comes
    // now belongs to nobody and must not build rows.
    ASSERT_TRUE(h.f.lobby().pendingSearches().empty());
    h.f.recording()->push(gsv::RoomFindResult{{tableRoom(30, "Late")}});
    h.f.advance(0.01);
    EXPECT_TRUE(h.f.rows().empty());
    EXPECT_TRUE(h.f.lobby().homeRoomsArrayData.empty());
}

TEST(TablesList, ARebuildScrollsToTheTop) {
    std::vector<gsv::Room> rooms;
    for (int i = 0; i < 8; ++i) rooms.push_back(tableRoom(200 + i, "T" + std::to_string(i)));
    ListedHome h(rooms);
    // Scrolled far down a list of eight. The new list has one row, which would be out of sight if
    // the old offset stayed.
    h.f.home()->tablesMc->setY(-900);
    // The search is needed for the result below to be taken at all; without one waiting it would
    // be dropped.
    h.f.lobby().searchRooms("", "");
    h.f.recording()->push(gsv::RoomFindResult{{tableRoom(300, "Alone")}});
    h.f.advance(0.01);
    ASSERT_EQ(h.f.rows().size(), 1u);
    EXPECT_EQ(h.f.home()->tablesMc->y(), 0);
}

TEST(TablesList, ARefreshThatChangesNothingChangesNoObject) {
    ListedHome h({tableRoom(30, "Table Sami")});
    h.f.advance(1.01);  // the first refresh settles the rows
    // The revision is one count for the whole display tree, so an equal value means that the
    // refresh did not touch any object, not even to set the value it already had.
    const auto before = platform::DisplayObject::treeRevision();
    h.f.advance(1);
    EXPECT_EQ(platform::DisplayObject::treeRevision(), before);
}

// [SECTION] Refresh cycle at a real zone

TEST(TablesListAtTheZone, AJoinShowsWithinASecondAndATableThatGoesIsDimmedAtTheNextTick) {
    LobbyFixture f;
    const auto ids = f.openTables({"Table of Mona"});
    f.openHome();
    f.advance(1.1);
    ASSERT_EQ(f.rows().size(), 1u);
    EXPECT_TRUE(f.rows()[0]->join(2)->visible());

    TableHost joiner(f.harness.loop(), *f.zone, "dev20");
    f.advance(0.1);
    gsv::GsvObject hello;
    // The seat request below is meant for the table's extension, so the client enters the room
    // first and gets a moment for the answer.
    joiner.client().joinRoom(ids[0]);
    f.advance(0.05);
    hello.putText("ch2", "position2").putText("playerFbID", "dev20").putText("playerFbName", "Omar");
    hello.putText("lvl", "1").putText("img", "x&dev20");
    joiner.client().sendExtensionRequest("joinRoom", hello);
    f.advance(1);
    EXPECT_FALSE(f.rows()[0]->join(2)->visible());
    // The client sent "Omar" as its name, but the row shows "Player 20": the name comes from the
    // zone's side and not from the message.
    EXPECT_EQ(f.rows()[0]->nameField(2).text(), "Player 20");
    EXPECT_EQ(f.rows()[0]->alpha(), 1);

    // The table goes when both the joiner and its host have left. The row is not taken away at
    // once; it is dimmed and its lock shape is shown.
    joiner.leave();
    f.hosts[0]->leave();
    f.advance(1);
    ASSERT_EQ(f.rows().size(), 1u);
    EXPECT_EQ(f.rows()[0]->alpha(), 0.5);
    EXPECT_TRUE(f.rows()[0]->part("lockShape")->visible());
    f.advance(3);
    EXPECT_EQ(f.rows()[0]->alpha(), 0.5) << "it stays until the next search rebuilds the list";
}

// [SECTION] Searching again

// The times at which list searches went, from the first.
std::vector<double> searchTimes(LobbyFixture& f, double seconds, const std::function<void()>& answer) {
    std::vector<double> times;
    const double start = f.harness.loop().now();
    // Searches sent before this call are left out of the count, so the times belong to this run
    // alone.
    std::size_t seen = f.recording()->sent<gsv::FindRoomsRequest>().size();
    for (double t = 0; t < seconds; t += 0.05) {
        f.advance(0.05);
        const auto now = f.recording()->sent<gsv::FindRoomsRequest>().size();
        if (now > seen) {
            // Rounded to a tenth, because a sum of many steps of 0.05 is not exact and the tests
            // compare the times for equality.
            times.push_back(std::round((f.harness.loop().now() - start) * 10) / 10);
            seen = now;
            // The answer is pushed as soon as the search is seen and is handled in the next step,
            // so the wait for the following search starts right after it.
            answer();
        }
    }
    return times;
}

TEST(TablesList, WithNoTablesASearchGoesEveryTwoSeconds) {
    LobbyFixture f(LobbyFixture::Server::Recording);
    f.openHome();
    // The first search goes a second after the join and each empty answer brings the next two
    // seconds later: 1, 3, 5, 7. The one due at 9 is outside the 7.2 seconds.
    const auto times = searchTimes(f, 7.2, [&] { f.recording()->push(gsv::RoomFindResult{}); });
    EXPECT_EQ(times, (std::vector<double>{1.0, 3.0, 5.0, 7.0}));
    EXPECT_EQ(f.harness.dialogs().last(shell::dialog_ids::kNotice), nullptr)
        << "only the player's own search says it found nothing";
}

TEST(TablesList, WithTheFriendsFilterAndNoBuddySeatedTheNextSearchComesThreeSecondsLater) {
    LobbyFixture f(LobbyFixture::Server::Recording);
    f.openHome();
    f.lobby().friendsOption = true;
    // The search does find a table, but no buddy sits there, so the filter leaves nothing to list.
    // That makes the wait three seconds and not the two of an empty answer: 1, 4, 7.
    const auto times = searchTimes(f, 7.2, [&] { f.recording()->push(gsv::RoomFindResult{{tableRoom(30, "T")}}); });
    EXPECT_EQ(times, (std::vector<double>{1.0, 4.0, 7.0}));
    EXPECT_TRUE(f.rows().empty());
}

TEST(TablesList, NothingRunsOnceHomeIsGone) {
    LobbyFixture f(LobbyFixture::Server::Recording);
    f.openHome();
    f.advance(1.05);
    f.recording()->push(gsv::RoomFindResult{{tableRoom(30, "T")}});
    f.advance(0.01);
    ASSERT_EQ(f.rows().size(), 1u);
    f.app->addScreen("Menu");
    // Counted after Home is left, so requests sent by the change of screen itself do not matter.
    // The five seconds that follow are longer than the waits of two and three seconds after which
    // a search would go on Home.
    const auto before = f.recording()->requests().size();
    f.advance(5);
    EXPECT_EQ(f.recording()->requests().size(), before);
    EXPECT_FALSE(f.lobby().myTimer.running()) << "a tick off Home does not start the clock again";
}

}  // namespace
}  // namespace lobbytest
