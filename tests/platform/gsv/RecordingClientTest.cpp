#include "platform/gsv/RecordingGsvClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Loop.h"
#include "platform/core/Trace.h"

namespace gsv = platform::gsv;
using platform::Connections;
using platform::Loop;

namespace {

gsv::User user(int id, std::string name) {
    return gsv::User{id, std::move(name)};
}

gsv::Room room(int id, std::string name, std::vector<gsv::User> users = {}) {
    gsv::Room r;
    r.id = id;
    r.name = std::move(name);
    r.users = std::move(users);
    return r;
}

// An empty nickname leaves the variable out instead of storing an empty text, so nickname() on
// such a buddy answers absent.
gsv::Buddy buddy(int id, std::string name, bool online, std::string nickname = {}) {
    gsv::Buddy b;
    b.id = id;
    b.name = std::move(name);
    b.online = online;
    if (!nickname.empty()) b.variables.putText(std::string(gsv::kBuddyNickname), std::move(nickname));
    return b;
}

class RecordingClientTest : public ::testing::Test {
protected:
    // Connects and logs in as user 7 "1001", then delivers.
    void logIn() {
        // Both events wait in the queue until the advance below, so the connection is up by the
        // time the login is applied. The login lists homeChat as a room of the zone but does not
        // join it, so there is no last joined room yet.
        client.push(gsv::ConnectionResult{true, {}});
        client.push(gsv::LoginOk{user(7, "1001"), "myOrvantaDemo", {room(1, "homeChat")}});
        loop.advance(0);
    }

    // Declaration order matters, as members are destroyed in reverse: first the connections, whose
    // listeners capture locals of a finished test, then the client, and last the loop it was built
    // on.
    Loop loop;
    gsv::RecordingClient client{loop};
    Connections connections;
};

// [SECTION] Delivery on the loop

TEST_F(RecordingClientTest, PushedEventsNeverFireInsidePushAndArriveInOrderOnTheLoop) {
    // Three listeners on three different signals write into one list, which shows that order holds
    // across signals and not just within one.
    std::vector<std::string> seen;
    connections += client.events().connection.connect([&](const gsv::ConnectionResult&) { seen.push_back("c"); });
    connections += client.events().login.connect([&](const gsv::LoginOk& e) { seen.push_back(e.user.name); });
    connections += client.events().extensionResponse.connect(
        [&](const gsv::ExtensionResponse& e) { seen.push_back(e.command + ":" + *e.params.getText("k")); });

    client.push(gsv::ConnectionResult{true, {}});
    client.push(gsv::LoginOk{user(7, "1001"), "z", {}});
    gsv::GsvObject params;
    params.putText("k", "v");
    client.push(gsv::ExtensionResponse{"GetVars", params, 5});
    EXPECT_TRUE(seen.empty()) << "nothing is delivered inside push";
    EXPECT_EQ(client.pendingEvents(), 3u);
    EXPECT_FALSE(client.isConnected()) << "the state changes on delivery, not on push";

    // Advancing by zero time is enough to deliver all that was queued before the call.
    loop.advance(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"c", "1001", "GetVars:v"}));
    EXPECT_EQ(client.pendingEvents(), 0u);
    EXPECT_TRUE(client.isConnected());
}

TEST_F(RecordingClientTest, EventPushedByAListenerWaitsForTheNextTurn) {
    int lost = 0;
    // Pushing from inside a listener only queues the event; the loss is not delivered in the
    // middle of the connection event.
    connections += client.events().connection.connect(
        [&](const gsv::ConnectionResult&) { client.push(gsv::ConnectionLost{"network"}); });
    connections += client.events().connectionLost.connect([&](const gsv::ConnectionLost& e) {
        EXPECT_EQ(e.reason, "network");
        ++lost;
    });
    client.push(gsv::ConnectionResult{true, {}});
    // The first advance delivers the connection, whose listener queues the loss. The second gives
    // that loss its turn.
    loop.advance(0);
    loop.advance(0);
    EXPECT_EQ(lost, 1);
}

TEST_F(RecordingClientTest, TheWorldShowsAnEventBeforeItsListenersRun) {
    logIn();
    std::optional<gsv::Room> lastSeen;
    connections += client.events().roomJoined.connect([&](const gsv::RoomJoined&) {
        // Copies what the client shows at this very moment, so the checks after the advance judge
        // the state the listener saw and not a later one.
        lastSeen = client.lastJoinedRoom();
        EXPECT_TRUE(client.sendPublicMessage("hi")) << "a listener can already talk to the joined room";
    });
    client.push(gsv::RoomJoined{room(42, "1001-1700000000000", {user(7, "1001"), user(8, "1002")})});
    loop.advance(0);
    // Stops the test here if the listener never ran, since the next line reads through the
    // optional.
    ASSERT_TRUE(lastSeen);
    EXPECT_EQ(lastSeen->id, 42);
    EXPECT_EQ(client.lastSent<gsv::PublicMessageRequest>()->roomId, 42);
}

// A delivery still waiting in the loop must not reach a client that is gone. The loop outlives the
// client here, so advancing it afterwards would run such a leftover.
TEST_F(RecordingClientTest, EventsPendingWhenTheClientIsDestroyedAreDropped) {
    auto doomed = std::make_unique<gsv::RecordingClient>(loop);
    int calls = 0;
    // The handle is kept until the end of the test, so the zero count comes from destroying the
    // client and not from the listener being disconnected early.
    auto c = doomed->events().login.connect([&](const gsv::LoginOk&) { ++calls; });
    doomed->push(gsv::LoginOk{});
    doomed.reset();
    loop.advance(1);
    EXPECT_EQ(calls, 0);
}

TEST_F(RecordingClientTest, AListenerMayDropTheClientWhileItsEventIsDelivered) {
    auto owned = std::make_unique<gsv::RecordingClient>(loop);
    int later = 0;
    // Destroys the client, and with it the signal that is calling this listener, while a second
    // listener is still waiting for its turn.
    auto first = owned->events().connectionLost.connect([&](const gsv::ConnectionLost&) { owned.reset(); });
    auto second = owned->events().connectionLost.connect([&](const gsv::ConnectionLost&) { ++later; });
    owned->push(gsv::ConnectionLost{"x"});
    owned->push(gsv::ConnectionLost{"y"});
    // Delivers "x": the first listener drops the client and the second still counts, giving 1. The
    // queued "y" goes with the client, otherwise the count would be 2.
    loop.advance(0);
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(later, 1) << "the listeners of the event under way still run, the next event never arrives";
}

// [SECTION] Requests

TEST_F(RecordingClientTest, RecordsTheLoginRoadWithItsArguments) {
    client.loadConfig("gsv-config.xml");
    client.push(gsv::ConnectionResult{true, {}});
    loop.advance(0);
    client.login("1001", "session-token", "myOrvantaDemo");
    client.initBuddyList();
    client.setBuddyPresence(gsv::BuddyPresence::Online);
    gsv::GsvObject nick;
    nick.putText(std::string(gsv::kBuddyNickname), "Sami");
    client.setBuddyVariables(nick);
    client.joinRoom("homeChat");
    client.sendKeepAlive();

    // Names follow the order of the calls. The keep-alive has no name of its own: it is recorded
    // as an ordinary extension request with the command "t".
    EXPECT_EQ(client.requestNames(), (std::vector<std::string>{"loadConfig", "login", "initBuddyList", "buddyPresence",
                                                               "setBuddyVariables", "joinRoom", "extension"}));
    // loadConfig was called with the file name alone, so connecting after the load is the default.
    EXPECT_EQ(client.lastSent<gsv::LoadConfigRequest>()->after, gsv::AfterLoad::Connect);
    EXPECT_EQ(*client.lastSent<gsv::LoginRequest>(), (gsv::LoginRequest{"1001", "session-token", "myOrvantaDemo"}));
    // Spells the key out although it was stored through the constant, so a change to the
    // constant's text is noticed.
    EXPECT_EQ(client.lastSent<gsv::SetBuddyVariablesRequest>()->variables.getText("$__BV_NICKNAME__"), "Sami");
    // The room of a join request is a variant. Joining by name must fill the string alternative,
    // and std::get throws if another one is held.
    EXPECT_EQ(std::get<std::string>(client.lastSent<gsv::JoinRoomRequest>()->room), "homeChat");
    const auto keepAlive = *client.lastSent<gsv::ExtensionRequest>();
    EXPECT_EQ(keepAlive.command, "t");
    EXPECT_FALSE(keepAlive.roomId) << "the keep-alive goes to the zone";
    EXPECT_TRUE(keepAlive.params.empty());
}

TEST_F(RecordingClientTest, TracesNeverCarryTheLoginPassword) {
    // Has to exist before the login so that it sees the trace of it.
    platform::TraceCapture traces;
    client.login("1001", "s3cret-token", "z");
    // Proves that the login was traced at all; with an empty capture the check for the token would
    // pass without meaning anything.
    EXPECT_TRUE(traces.contains("login"));
    EXPECT_FALSE(traces.contains("s3cret-token"));
}

TEST_F(RecordingClientTest, RoomRequestsGoToTheLastJoinedRoomAndNowhereWithoutOne) {
    logIn();
    // Being logged in is not enough. Without a joined room these calls return false, and they
    // record nothing, so a caller can tell from the result that no message went out.
    EXPECT_FALSE(client.sendExtensionRequest("AdminJoin", {}));
    EXPECT_FALSE(client.sendPublicMessage("hello"));
    EXPECT_FALSE(client.leaveRoom());
    EXPECT_TRUE(client.requests().empty()) << "nothing is sent before a room is joined";

    // Two joins in a row make room 42 the default target, while room 1 can still be addressed by
    // naming it.
    client.push(gsv::RoomJoined{room(1, "homeChat")});
    client.push(gsv::RoomJoined{room(42, "table")});
    loop.advance(0);
    gsv::GsvObject params;
    params.putInt("ch", 0);
    EXPECT_TRUE(client.sendExtensionRequest("FT", params));
    // An explicit target wins over the last joined room, so this request carries room 1 and the
    // one before it carries 42.
    EXPECT_TRUE(client.sendExtensionRequest("x", {}, gsv::RequestTarget::room(1)));
    EXPECT_TRUE(client.leaveRoom());
    const auto ext = client.sent<gsv::ExtensionRequest>();
    // Both elements are read by index below, so a wrong size has to end the test here.
    ASSERT_EQ(ext.size(), 2u);
    EXPECT_EQ(ext[0].roomId, 42);
    EXPECT_EQ(ext[0].params.getInt("ch"), 0);
    EXPECT_EQ(ext[1].roomId, 1);
    EXPECT_EQ(client.lastSent<gsv::LeaveRoomRequest>()->roomId, 42);
}

TEST_F(RecordingClientTest, RecordsSearchCreationAndPrivateMessages) {
    using gsv::MatchOp;
    using gsv::MatchTerm;
    // Kept in a variable so that the recorded expression can be compared with the very one that
    // was passed in.
    const gsv::MatchExpression search =
        MatchTerm::integer("${UC}", MatchOp::Less, 4) && MatchTerm::flag("${ISP}", MatchOp::Equals, false);
    client.findRooms(search, "default", 15);

    gsv::RoomSettings settings;
    // The two adjacent literals join into the single name "10011700000000000", with nothing
    // between them.
    settings.name =
        "1001"
        "1700000000000";
    settings.maxUsers = 4;
    settings.isGame = true;
    settings.password = "pw";
    settings.extension = gsv::RoomExtension{"myOrvantaDemo", "com.qev.games.OrvantaExtension"};
    client.createRoom(settings, gsv::JoinOnCreation::Yes);
    client.sendPrivateMessage("Invite Play", 8);

    const auto find = *client.lastSent<gsv::FindRoomsRequest>();
    EXPECT_EQ(find.expression, search);
    EXPECT_EQ(find.limit, 15);
    // Compares the settings as a whole, so a field lost on the way into the record shows up
    // without a check of its own.
    EXPECT_EQ(client.lastSent<gsv::CreateRoomRequest>()->settings, settings);
    EXPECT_EQ(client.lastSent<gsv::PrivateMessageRequest>()->recipientId, 8);
}

TEST_F(RecordingClientTest, DisconnectIsReportedAsLostOnlyWhenConnected) {
    int lost = 0;
    connections += client.events().connectionLost.connect([&](const gsv::ConnectionLost& e) {
        EXPECT_EQ(e.reason, "manual");
        ++lost;
    });
    // Nothing has connected yet, so this call must queue no loss; the advance gives a wrong one
    // the chance to appear.
    client.disconnect();
    loop.advance(0);
    EXPECT_EQ(lost, 0) << "a client that is not connected has nothing to lose";

    logIn();
    // The loss takes the same road as a pushed event: it is queued here and reported on the next
    // advance, with the reason "manual".
    client.disconnect();
    EXPECT_EQ(lost, 0) << "not inside the call";
    loop.advance(0);
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(client.isConnected());
    EXPECT_FALSE(client.me());

    // In Silent mode disconnect() reports no loss. As the state changes through delivered events,
    // this client still counts as connected afterwards, which lets a test decide itself when, or
    // whether, the loss arrives.
    gsv::RecordingClient silent(loop, gsv::RecordingClient::DisconnectReport::Silent);
    silent.push(gsv::ConnectionResult{true, {}});
    loop.advance(0);
    silent.disconnect();
    loop.advance(0);
    EXPECT_TRUE(silent.isConnected());
}

// [SECTION] The client's copy of the world

TEST_F(RecordingClientTest, LostConnectionForgetsTheSession) {
    logIn();
    client.push(gsv::RoomJoined{room(1, "homeChat", {user(7, "1001")})});
    client.push(gsv::BuddyListInit{{buddy(9, "1009", true)}, {}});
    loop.advance(0);
    // Makes sure there was a joined room to forget before the connection is lost.
    ASSERT_TRUE(client.lastJoinedRoom());
    client.push(gsv::ConnectionLost{"idle"});
    loop.advance(0);
    EXPECT_FALSE(client.isConnected());
    EXPECT_FALSE(client.me());
    EXPECT_FALSE(client.lastJoinedRoom());
    EXPECT_TRUE(client.rooms().empty());
    EXPECT_TRUE(client.buddies().empty());
    EXPECT_FALSE(client.buddyListReady());
}

// Follows one client through two rooms. Rooms become known through the login, a search or a join,
// and each later event updates the same entry, looked up by id or name.
TEST_F(RecordingClientTest, RoomsFollowJoinsLeavesSearchesAndRemovals) {
    logIn();
    EXPECT_TRUE(client.roomByName("homeChat")) << "the zone's rooms are known from the login";

    client.push(gsv::RoomJoined{room(1, "homeChat", {user(7, "1001"), user(8, "1002")})});
    // Adds a third user to room 1, whose join event brought only users 7 and 8.
    client.push(gsv::UserEnterRoom{user(9, "1003"), 1});
    loop.advance(0);
    EXPECT_EQ(client.userByName("1003")->id, 9);
    EXPECT_EQ(client.userById(8)->name, "1002");

    gsv::Room found = room(30, "t30");
    found.variables.putText("1ch", "Empty");
    client.push(gsv::RoomFindResult{{found}});
    loop.advance(0);
    EXPECT_EQ(client.roomById(30)->variables.getText("1ch"), "Empty") << "found rooms become known";

    // The update carries the whole room with its new values plus the names of the changed
    // variables. The value known from the search must give way to the new one.
    found.variables.putText("1ch", "position1");
    client.push(gsv::RoomVariablesUpdate{found, {"1ch"}});
    loop.advance(0);
    EXPECT_EQ(client.roomById(30)->variables.getText("1ch"), "position1");

    client.push(gsv::RoomJoined{room(30, "t30", {user(7, "1001")})});
    // The user leaving is the client's own user 7, so this event means that the client has left
    // room 1. Room 30 was joined just before and stays the last joined one.
    client.push(gsv::UserExitRoom{user(7, "1001"), 1});
    loop.advance(0);
    EXPECT_EQ(client.lastJoinedRoom()->id, 30);
    EXPECT_EQ(client.joinedRooms().size(), 1u);
    // User 9 was seen only in room 1, so leaving that room takes the user out of the known ones
    // too.
    EXPECT_FALSE(client.userByName("1003")) << "users of a room left are no longer known";

    // Removing the room drops it from the known rooms and from the joined ones together, so no
    // last joined room is left.
    client.push(gsv::RoomRemoved{room(30, "t30")});
    loop.advance(0);
    EXPECT_FALSE(client.roomById(30));
    EXPECT_FALSE(client.lastJoinedRoom());
}

// Buddy events come in two kinds, told apart by isItMe: those about others change the buddy list,
// those about the own user change myBuddyVariables and myBuddyOnline and add no entry to the list.
TEST_F(RecordingClientTest, BuddyListFollowsPresenceAndVariables) {
    logIn();
    std::vector<std::string> presence;
    connections += client.events().buddyOnlineStateUpdate.connect([&](const gsv::BuddyOnlineStateUpdate& e) {
        // The listener reads the new state through the client, as the lobby does; the own user is no buddy.
        if (e.isItMe) return;
        // Looks the buddy up again instead of trusting the event's copy, which shows that the list
        // was already updated. User 9 starts offline and must read as online here.
        const auto b = client.buddyByName(e.buddy.name);
        ASSERT_TRUE(b);
        presence.push_back(e.buddy.name + (b->online ? " on" : " off"));
    });
    gsv::GsvObject mine;
    mine.putText(std::string(gsv::kBuddyNickname), "Me");
    client.push(gsv::BuddyListInit{{buddy(9, "1009", false, "Lina"), buddy(10, "1010", true)}, mine});
    client.push(gsv::BuddyOnlineStateUpdate{buddy(9, "1009", true, "Lina"), false});
    loop.advance(0);
    EXPECT_TRUE(client.buddyListReady());
    EXPECT_EQ(client.myBuddyVariables().getText("$__BV_NICKNAME__"), "Me");
    // Only the update for 1009 appears. Buddy 1010 is online from the start, yet its arrival with
    // the list raises no presence event.
    EXPECT_EQ(presence, std::vector<std::string>{"1009 on"});
    EXPECT_EQ(client.buddyByName("1009")->nickname(), "Lina");
    EXPECT_FALSE(client.buddyByName("1010")->nickname()) << "a buddy without a nickname answers absent";

    gsv::Buddy atTable = buddy(9, "1009", true, "Lina");
    atTable.variables.putText(std::string(gsv::kBuddyState), "42");
    // Between the buddy and the isItMe flag stands the list of the names that changed.
    client.push(gsv::BuddyVariablesUpdate{atTable, {"$__BV_STATE__"}, false});
    gsv::Buddy me = buddy(7, "1001", true, "Me again");
    client.push(gsv::BuddyVariablesUpdate{me, {"$__BV_NICKNAME__"}, true});
    // The listener above returns early for this one. Without that, its lookup of 1001 would find
    // no buddy and the assertion inside it would fail.
    client.push(gsv::BuddyOnlineStateUpdate{me, true});
    loop.advance(0);
    EXPECT_EQ(client.buddyByName("1009")->state(), "42");
    EXPECT_FALSE(client.buddyByName("1001")) << "the own user is not a buddy";
    EXPECT_EQ(client.myBuddyVariables().getText("$__BV_NICKNAME__"), "Me again");
    EXPECT_TRUE(client.myBuddyOnline());

    client.push(gsv::BuddyAdded{buddy(11, "1011", false)});
    client.push(gsv::BuddyRemoved{buddy(10, "1010", true)});
    loop.advance(0);
    EXPECT_TRUE(client.buddyByName("1011"));
    EXPECT_FALSE(client.buddyByName("1010"));
}

// Collects everything into one list with a prefix for each signal, so a message that reached the
// wrong signal, or arrived out of order, changes the result.
TEST_F(RecordingClientTest, MessagesAndErrorsReachTheirSignals) {
    logIn();
    std::vector<std::string> seen;
    // isMe needs the login: it holds for sender 7, giving "own:hi/Sami". The second message has no
    // playerName, so value_or supplies the dash in "other:yo/-".
    connections += client.events().publicMessage.connect([&](const gsv::PublicMessage& m) {
        seen.push_back((client.isMe(m.sender) ? "own:" : "other:") + m.message + "/" +
                       m.params.getText("playerName").value_or("-"));
    });
    connections += client.events().privateMessage.connect(
        [&](const gsv::PrivateMessage& m) { seen.push_back("pm:" + m.message + "@" + std::to_string(m.sender.id)); });
    connections += client.events().roomJoinError.connect(
        [&](const gsv::RoomJoinError& e) { seen.push_back("joinError:" + e.error.message); });
    connections += client.events().loginError.connect([&](const gsv::LoginError&) { seen.push_back("loginError"); });
    connections += client.events().roomCreationError.connect(
        [&](const gsv::RoomCreationError&) { seen.push_back("creationError"); });
    connections += client.events().buddyError.connect([&](const gsv::BuddyError&) { seen.push_back("buddyError"); });

    gsv::GsvObject params;
    params.putText("playerName", "Sami");
    client.push(gsv::PublicMessage{user(7, "1001"), 1, "hi", params});
    client.push(gsv::PublicMessage{user(8, "1002"), 1, "yo", {}});
    client.push(gsv::PrivateMessage{user(8, "1002"), "Invite buddy&Lina", {}});
    // The inner braces build the error with its code and message, the outer ones the event around
    // it. Just the join error's text is checked; the other errors only have to reach their signal.
    client.push(gsv::RoomJoinError{{20, "wrong password"}});
    client.push(gsv::LoginError{{2, "refused"}});
    client.push(gsv::RoomCreationError{{12, "exists"}});
    client.push(gsv::BuddyError{{3, "full"}});
    // One advance delivers all seven events in the order they were pushed, although they belong to
    // six different signals.
    loop.advance(0);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"own:hi/Sami", "other:yo/-", "pm:Invite buddy&Lina@8",
                                        "joinError:wrong password", "loginError", "creationError", "buddyError"}));
}

}  // namespace
