/*
 * Follows rooms through their life: creation, joining, leaving and removal, with the events that
 * members and watchers get at each stage. Requests go through FakeClient, and last<T>() then reads
 * the newest event of a kind, so forget() is called before a step whose events must not be
 * confused with earlier ones. Tables made by the fixture have four seats and the table extension;
 * the lobby is a room that behaves differently in what it lists and announces.
 */
#include <gtest/gtest.h>

#include "ZoneFixture.h"

namespace server::core::testing {
namespace {

using ServerRooms = ZoneTest;

TEST_F(ServerRooms, CreatingATableJoinsItsCreatorWhoIsGreetedByTheExtension) {
    auto a = player(1);
    const auto number = a->send(gsv::CreateRoomRequest{table("dev1 table"), gsv::JoinOnCreation::Yes});
    auto added = a->last<gsv::RoomAdded>();
    auto joined = a->last<gsv::RoomJoined>();
    ASSERT_TRUE(added && joined);
    // Creation with joining is answered by the join: RoomJoined carries the number of the create
    // request.
    EXPECT_EQ(a->lastRe<gsv::RoomJoined>(), number);
    EXPECT_TRUE(joined->room.isGame);
    EXPECT_EQ(joined->room.maxUsers, 4);
    EXPECT_EQ(joined->room.userCount, 1);
    EXPECT_EQ(joined->room.users, (std::vector<gsv::User>{{a->userId, "dev1"}}));
    auto greeting = a->last<gsv::ExtensionResponse>();
    ASSERT_TRUE(greeting);
    EXPECT_EQ(greeting->command, "RoomCreated");
    EXPECT_EQ(greeting->roomId, joined->room.id);
    // Joining also changes the creator's own buddy state, which it is told about in an update
    // marked as being about itself.
    auto state = a->last<gsv::BuddyVariablesUpdate>();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->isItMe);
    EXPECT_EQ(state->buddy.state(), std::to_string(joined->room.id)) << "the state is the room joined last";
}

TEST_F(ServerRooms, JoiningChecksPasswordRoomAndSpace) {
    auto owner = player(1);
    const int locked = createTable(*owner, "locked", "pw");
    auto b = player(2);
    auto c = player(3);
    auto d = player(4);
    auto e = player(5);
    // The rows run in order on one table and build on each other. The owner has the first seat,
    // then b, c and d take the other three, so e finds it full. A room can be named by id or by
    // name.
    const struct {
        const char* name;
        FakeClient* who;
        gsv::JoinRoomRequest request;
        std::optional<ErrorCode> refused;
    } cases[] = {
        {"no password", b.get(), {locked, ""}, ErrorCode::WrongPassword},
        {"wrong password", b.get(), {locked, "PW"}, ErrorCode::WrongPassword},
        {"longer password", b.get(), {locked, "pwx"}, ErrorCode::WrongPassword},
        {"right password", b.get(), {locked, "pw"}, std::nullopt},
        {"again", b.get(), {locked, "pw"}, ErrorCode::AlreadyInRoom},
        {"by name", c.get(), {std::string("locked"), "pw"}, std::nullopt},
        {"fourth", d.get(), {locked, "pw"}, std::nullopt},
        {"full", e.get(), {locked, "pw"}, ErrorCode::RoomFull},
        {"gone id", e.get(), {9999, ""}, ErrorCode::RoomGone},
        {"gone name", e.get(), {std::string("nowhere"), ""}, ErrorCode::RoomGone},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // Without this, an answer from an earlier row for the same client could pass for this
        // one's.
        t.who->forget();
        const auto number = t.who->send(t.request);
        if (t.refused) {
            auto error = t.who->last<gsv::RoomJoinError>();
            ASSERT_TRUE(error);
            EXPECT_EQ(error->error.code, static_cast<int>(*t.refused));
            EXPECT_EQ(t.who->lastRe<gsv::RoomJoinError>(), number);
        } else {
            auto joined = t.who->last<gsv::RoomJoined>();
            ASSERT_TRUE(joined);
            EXPECT_TRUE(joined->room.hasPassword);
            // A joiner is put at the end of the room's user list.
            EXPECT_EQ(joined->room.users.back().id, t.who->userId);
            EXPECT_EQ(t.who->last<gsv::ExtensionResponse>()->command, "UserJoined");
        }
    }
    // One entry each for b, c and d: neither the refused attempts nor b's repeated join are
    // announced to the owner.
    EXPECT_EQ(owner->count<gsv::UserEnterRoom>(), 3u);
}

TEST_F(ServerRooms, CreationRefusesWhatATableMayNotBe) {
    auto a = player(1);
    ASSERT_NE(createTable(*a, "taken"), 0);
    auto b = player(2);
    // Each of these starts from valid settings and spoils a single one, so a refusal can be put
    // down to that setting.
    auto withVariables = table("vars");
    withVariables.variables.putText("1ch", "position1");
    auto lobbyLike = table("lobby like");
    lobbyLike.isGame = false;
    auto noExtension = table("plain");
    noExtension.extension.reset();
    auto otherExtension = table("other");
    otherExtension.extension->className = "some.other.Extension";
    auto huge = table("huge");
    huge.maxUsers = 1000;
    auto spectators = table("watched");
    spectators.maxSpectators = 2;
    // Settings out of bounds give BadRoomSettings, while a well-formed room of a kind that users
    // may not make gives CreationRefused. The name of 65 characters is one longer than the 64
    // accepted at the end of this test.
    const struct {
        const char* name;
        gsv::CreateRoomRequest request;
        ErrorCode code;
    } cases[] = {
        {"duplicate", {table("taken"), gsv::JoinOnCreation::Yes}, ErrorCode::DuplicateRoomName},
        {"empty name", {table(""), gsv::JoinOnCreation::Yes}, ErrorCode::BadRoomSettings},
        {"long name", {table(std::string(65, 'n')), gsv::JoinOnCreation::Yes}, ErrorCode::BadRoomSettings},
        {"long password", {table("p", std::string(33, 'p')), gsv::JoinOnCreation::Yes}, ErrorCode::BadRoomSettings},
        {"maxUsers 1000", {huge, gsv::JoinOnCreation::Yes}, ErrorCode::BadRoomSettings},
        {"spectators", {spectators, gsv::JoinOnCreation::Yes}, ErrorCode::BadRoomSettings},
        {"variables", {withVariables, gsv::JoinOnCreation::Yes}, ErrorCode::BadRoomSettings},
        {"not a game", {lobbyLike, gsv::JoinOnCreation::Yes}, ErrorCode::CreationRefused},
        {"no extension", {noExtension, gsv::JoinOnCreation::Yes}, ErrorCode::CreationRefused},
        {"unknown extension", {otherExtension, gsv::JoinOnCreation::Yes}, ErrorCode::CreationRefused},
        {"without joining", {table("lonely"), gsv::JoinOnCreation::No}, ErrorCode::CreationRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock.advance(10);  // past the creation rate
        b->forget();
        b->send(c.request);
        auto error = b->last<gsv::RoomCreationError>();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->error.code, static_cast<int>(c.code));
        // A refused creation must not be announced as a room either.
        EXPECT_FALSE(b->last<gsv::RoomAdded>());
    }
    // 64 characters of Arabic are 128 bytes and still a good name.
    std::string arabic;
    // Each pass adds the two UTF-8 bytes of one letter. The limit counts characters; one of 64
    // bytes would be passed at the 33rd letter.
    for (int i = 0; i < 64; ++i) arabic += "\xD8\xB3";
    clock.advance(10);
    EXPECT_NE(createTable(*b, arabic), 0);
}

TEST_F(ServerRooms, TheLastOneOutSeesTheTableRemovedAndSoDoWatchers) {
    auto a = player(1);
    auto b = player(2);
    auto watcher = player(3);
    const int id = createTable(*a, "short lived");
    b->send(gsv::JoinRoomRequest{id, ""});
    // An empty expression matches every room, and having found the table is what makes watcher
    // hear of it without sitting there.
    watcher->send(gsv::FindRoomsRequest{gsv::MatchExpression{}, "default", std::nullopt});
    watcher->forget();

    a->send(gsv::LeaveRoomRequest{id});
    // The one who leaves gets the exit event as well as those who stay. Someone watching from
    // outside gets the new user count instead, here 1 for b.
    EXPECT_EQ(a->last<gsv::UserExitRoom>()->user.id, a->userId);
    EXPECT_EQ(b->last<gsv::UserExitRoom>()->user.id, a->userId);
    EXPECT_EQ(watcher->last<gsv::RoomVariablesUpdate>()->room.userCount, 1);
    // The room lives on with b in it, so a is told only of its own exit.
    EXPECT_FALSE(a->last<gsv::RoomRemoved>());

    // Clears a's exit from b's events, so that what follows comes from b's own leaving.
    b->forget();
    b->send(gsv::LeaveRoomRequest{id});
    ASSERT_TRUE(b->last<gsv::RoomRemoved>());
    EXPECT_EQ(b->last<gsv::RoomRemoved>()->room.id, id);
    EXPECT_TRUE(watcher->last<gsv::RoomRemoved>());
    // With its last player gone the room is out of the directory, and its id is refused like one
    // that never existed.
    EXPECT_EQ(zone().directory().room(id), nullptr);
    b->send(gsv::JoinRoomRequest{id, ""});
    EXPECT_EQ(b->last<gsv::RoomJoinError>()->error.code, static_cast<int>(ErrorCode::RoomGone));
}

TEST_F(ServerRooms, JoiningATableLeavesTheOtherTableButNotTheLobby) {
    auto a = player(1);
    auto b = player(2);
    const int first = createTable(*a, "first");
    const int second = createTable(*b, "second");
    a->forget();
    a->send(gsv::JoinRoomRequest{second, ""});
    // The move is an exit from the first table, which then stands empty and is removed, all within
    // one join request.
    EXPECT_EQ(a->last<gsv::UserExitRoom>()->roomId, first);
    EXPECT_TRUE(a->last<gsv::RoomRemoved>()) << "first had only a";
    // Both players came through the lobby and are still counted there, although each has sat at a
    // table.
    EXPECT_EQ(zone().directory().room(zone().lobbyRoomId())->room.userCount, 2);
}

TEST_F(ServerRooms, TheLobbyListsOnlyTheJoinerAndSendsNoEntries) {
    auto a = player(1);
    // Stays out of the lobby at first, because player() forgets its events and the join answer is
    // what this test reads.
    auto b = player(2, false);
    b->send(gsv::JoinRoomRequest{std::string("homeChat"), ""});
    auto joined = b->last<gsv::RoomJoined>();
    ASSERT_TRUE(joined);
    // The list names the joiner alone while the count says 2, so a client cannot take the list's
    // length for the number of people in the lobby.
    EXPECT_EQ(joined->room.users, (std::vector<gsv::User>{{b->userId, "dev2"}}));
    EXPECT_EQ(joined->room.userCount, 2);
    EXPECT_EQ(a->count<gsv::UserEnterRoom>(), 0u);
    EXPECT_EQ(a->count<gsv::RoomVariablesUpdate>(), 0u);
}

}  // namespace
}  // namespace server::core::testing
