// Every client event on every screen: the sink it reaches, or nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OnlineFixture.h"

namespace connection_test {
namespace {

// The room each case joins first. Replies for this id belong to the table, and kTableRoom + 1
// stands for another room.
constexpr int kTableRoom = 41;

gsv::Room room(int id, std::string name) {
    gsv::Room r;
    r.id = id;
    r.name = std::move(name);
    return r;
}

// The id is the same for every buddy, so the cases differ by name alone: "dev5" is somebody else,
// "dev1" the local player.
gsv::Buddy buddy(std::string name) {
    gsv::Buddy b;
    b.id = 5;
    b.name = std::move(name);
    return b;
}

// One row of the routing table. The push is a function because the events have different types and
// one row sends several. The expected text is what reachedSince() returns, compared whole, so an
// additional call to a sink fails the row as well.
struct RoutingCase {
    const char* event;
    std::function<void(OnlineFixture&, gsv::RecordingClient&)> push;
    // What reaches a sink, per screen: Menu, Login, home, table, Avatar ("" = dropped).
    std::array<const char*, 5> reached;
};

// Same order as the columns of RoutingCase::reached; the two are matched by index, so a screen
// added here needs a column in every row.
const char* const kLayouts[] = {"Menu", "Login", "home", "table", "Avatar"};

const RoutingCase kCases[] = {
    {"room joined",
     [](auto&, auto& c) { c.push(gsv::RoomJoined{room(1, "homeChat")}); },
     {"onRoomJoin homeChat", "onRoomJoin homeChat", "onRoomJoin homeChat", "onRoomJoin homeChat",
      "onRoomJoin homeChat"}},
    {"join error", [](auto&, auto& c) { c.push(gsv::RoomJoinError{}); }, {"", "", "onJoinError", "onJoinError", ""}},
    {"creation error",
     [](auto&, auto& c) { c.push(gsv::RoomCreationError{}); },
     {"", "", "onRoomCreationError", "", ""}},
    // The lobby pairs every result with its search, on any screen.
    {"search result",
     [](auto&, auto& c) { c.push(gsv::RoomFindResult{}); },
     {"searchResultArrived", "searchResultArrived", "searchResultArrived", "searchResultArrived",
      "searchResultArrived"}},
    {"table reply",
     [](auto&, auto& c) {
         // Queued on the table screen only, although every run has joined this room: the screen
         // decides as well as the room id.
         c.push(gsv::ExtensionResponse{"Test", {}, kTableRoom});
     },
     {"", "", "", "queued Test", ""}},
    {"reply of another room",
     [](auto&, auto& c) {
         // The row above with the room id changed, which shows that the table screen alone is not
         // enough to let a reply into the queue.
         c.push(gsv::ExtensionResponse{"Test", {}, kTableRoom + 1});
     },
     {"", "", "", "", ""}},
    {"public message",
     [](auto&, auto& c) {
         c.push(gsv::PublicMessage{gsv::User{5, "dev5"}, kTableRoom, "hi", {}});
     },
     {"", "", "publicMessage home", "publicMessage table", ""}},
    {"a buddy's presence",
     [](auto&, auto& c) {
         c.push(gsv::BuddyOnlineStateUpdate{buddy("dev5"), false});
     },
     {"", "", "updateUrBuddysView dev5", "tableBuddyView dev5", ""}},
    {"own presence, as the server marks it",
     [](auto&, auto& c) {
         // The name is somebody else's and only the flag says it is the local player. The next row
         // turns this round, with the local name and no flag, so either sign alone has to drop the
         // event.
         c.push(gsv::BuddyOnlineStateUpdate{buddy("dev5"), true});
     },
     {"", "", "", "", ""}},
    {"own presence, by name",
     [](auto&, auto& c) {
         c.push(gsv::BuddyOnlineStateUpdate{buddy("dev1"), false});
     },
     {"", "", "", "", ""}},
    {"buddy added, error, variables",
     [](auto&, auto& c) {
         // Five events share a row because nothing may come of them on any screen. The texts are
         // joined, so a single one that gets through makes the result non-empty.
         c.push(gsv::BuddyAdded{buddy("dev5")});
         c.push(gsv::BuddyError{});
         c.push(gsv::BuddyVariablesUpdate{buddy("dev5"), {}, false});
         c.push(gsv::RoomAdded{room(50, "Other")});
         c.push(gsv::UserEnterRoom{gsv::User{5, "dev5"}, kTableRoom});
     },
     {"", "", "", "", ""}},
};

// Everything that reached a sink since `from`, in one text.
std::string reachedSince(OnlineFixture& f, std::size_t lobbyFrom, std::size_t appFrom) {
    // Lobby calls come first, then app sinks, then queued commands, with no separator, so a row
    // that reached two sinks would have to expect both texts run together in this order.
    std::string out;
    const auto& lobby = f.lobby().received;
    for (auto i = lobbyFrom; i < lobby.size(); ++i) out += lobby[i];
    for (auto i = appFrom; i < f.app.sinks.size(); ++i) out += f.app.sinks[i];
    // The queue is read whole, without a starting mark; this works because each run has a new
    // fixture with an empty queue.
    for (const auto& command : f.gsv._LOBBY->ServerCMDArray) out += "queued " + command;
    return out;
}

TEST(EventRouting, EachEventReachesItsScreensSinkOrNothing) {
    for (const auto& c : kCases) {
        for (std::size_t screen = 0; screen < 5; ++screen) {
            SCOPED_TRACE(std::string(c.event) + " on " + kLayouts[screen]);
            // A new fixture per event and screen, so that neither a queued command nor a joined
            // room carries over into the next pair.
            OnlineFixture f;
            auto& client = f.logInRecorded();
            client.push(gsv::RoomJoined{room(kTableRoom, "Table of Sami")});  // the table room, shown
            f.advance(0);
            ASSERT_EQ(f.app.layout, "table");
            // The marks are taken after the table room is joined, otherwise the calls that join
            // itself caused would count as the result of the event under test.
            const auto lobbyFrom = f.lobby().received.size();
            const auto appFrom = f.app.sinks.size();
            // Only the layout name changes. The login and the joined room stay as they were, so
            // the differences between columns come from the screen alone.
            f.app.layout = kLayouts[screen];
            c.push(f, client);
            f.advance(0);
            EXPECT_EQ(reachedSince(f, lobbyFrom, appFrom), c.reached[screen]);
        }
    }
}

TEST(EventRouting, AReplyAfterTheTableHasGoneNeverReachesTheQueue) {
    OnlineFixture f;
    auto& client = f.logInRecorded();
    client.push(gsv::RoomJoined{room(kTableRoom, "Table of Sami")});
    f.advance(0);
    f.app.layout = "home";
    // The reply names the room that was joined, so its id would let it through; the changed layout
    // is what has to stop it.
    client.push(gsv::ExtensionResponse{"GetVars", {}, kTableRoom});
    // Three seconds rather than zero, so that a reply held back and queued late would be noticed
    // too.
    f.advance(3);
    EXPECT_TRUE(f.gsv._LOBBY->ServerCMDArray.empty());
}

}  // namespace
}  // namespace connection_test
