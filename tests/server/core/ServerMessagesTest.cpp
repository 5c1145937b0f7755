/*
 * Checks who receives public and private messages and which of the sender's parameters the server
 * replaces. A message sent by one FakeClient shows up in the events of the others before send
 * returns, so delivery is judged by reading or counting those events. The clients differ in their
 * rooms, buddy lists and blocks, which are what the zone decides by.
 */
#include <gtest/gtest.h>

#include "ZoneFixture.h"

namespace server::core::testing {
namespace {

using ServerMessages = ZoneTest;

// The picture the server puts in for dev1 when the one sent is not accepted.
const char* kCharacter1 = "http://127.0.0.1:8080/orvanta/players-images/characters/1.jpg";

TEST_F(ServerMessages, APublicMessageReachesEveryMemberSenderIncludedWithTheServersNameAndPicture) {
    auto a = player(1);
    auto b = player(2);
    auto elsewhere = player(3, false);
    GsvObject params;
    // a claims another player's name and a picture from elsewhere. The server overwrites both and
    // passes on extra, which it has no view of its own about.
    params.putText("playerName", "Player 2").putText("playerImg", "http://evil.example/x.jpg").putInt("extra", 5);
    a->send(gsv::PublicMessageRequest{"hello <b>&", params, zone().lobbyRoomId()});
    for (FakeClient* c : {a.get(), b.get()}) {
        auto m = c->last<gsv::PublicMessage>();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->sender, (gsv::User{a->userId, "dev1"}));
        EXPECT_EQ(m->roomId, zone().lobbyRoomId());
        EXPECT_EQ(m->message, "hello <b>&");
        EXPECT_EQ(m->params.getText("playerName"), "Player 1");
        EXPECT_EQ(m->params.getText("playerImg"), kCharacter1);
        EXPECT_EQ(m->params.getInt("extra"), 5);
    }
    EXPECT_FALSE(elsewhere->last<gsv::PublicMessage>());

    // A picture at the sender's own avatar path is kept, so the replacement above depends on the
    // value sent.
    const std::string own = "http://127.0.0.1:8080/orvanta/players-images/avatar/dev1.jpg";
    a->send(gsv::PublicMessageRequest{"me", GsvObject{}.putText("playerImg", own), zone().lobbyRoomId()});
    EXPECT_EQ(b->last<gsv::PublicMessage>()->params.getText("playerImg"), own);

    elsewhere->send(gsv::PublicMessageRequest{"not a member", {}, zone().lobbyRoomId()});
    // The two are a's messages; the one from outside the room added nothing.
    EXPECT_EQ(b->count<gsv::PublicMessage>(), 2u);
}

TEST_F(ServerMessages, ChatBeyondTheRateIsDroppedAndTheSessionStays) {
    auto a = player(1);
    // Ten messages at one instant: six pass and four are dropped. A second later there is room for
    // another, which makes seven.
    for (int i = 0; i < 10; ++i) a->send(gsv::PublicMessageRequest{"spam", {}, zone().lobbyRoomId()});
    EXPECT_EQ(a->count<gsv::PublicMessage>(), 6u);
    clock.advance(1);
    a->send(gsv::PublicMessageRequest{"later", {}, zone().lobbyRoomId()});
    EXPECT_EQ(a->count<gsv::PublicMessage>(), 7u);
    EXPECT_FALSE(a->closed);
}

TEST_F(ServerMessages, APrivateMessageGoesOnlyWhereTheSenderHasAReason) {
    auto a = player(1);
    auto b = player(2);
    auto stranger = player(3, false);
    auto tableMate = player(4);
    // The blocker shares a's table, which would be reason enough to deliver, so its refusal below
    // shows that a block outweighs a shared room.
    auto blocker = player(5);
    const int id = createTable(*a, "a's table");
    tableMate->send(gsv::JoinRoomRequest{id, ""});
    blocker->send(gsv::JoinRoomRequest{id, ""});
    blocker->send(gsv::AddBuddyRequest{"dev1"});
    blocker->send(gsv::BlockBuddyRequest{"dev1", gsv::BlockState::Blocked});
    a->send(gsv::AddBuddyRequest{"dev2"});
    // The stranger keeps a as a buddy and writes; a, who keeps no such buddy, may answer for ten minutes.
    stranger->send(gsv::AddBuddyRequest{"dev1"});
    stranger->send(gsv::PrivateMessageRequest{"Invite buddy&Player 3", a->userId, {}});
    ASSERT_TRUE(a->last<gsv::PrivateMessage>());

    // Compares the recipient's count before and after one send. The client watched and the id
    // written to are separate arguments, so an id that belongs to nobody can be tried while
    // watching a itself.
    const auto delivered = [&](FakeClient& to, int recipientId) {
        const auto before = to.count<gsv::PrivateMessage>();
        a->send(gsv::PrivateMessageRequest{"Invite Play", recipientId, {}});
        return to.count<gsv::PrivateMessage>() > before;
    };
    EXPECT_TRUE(delivered(*b, b->userId)) << "a buddy";
    EXPECT_TRUE(delivered(*tableMate, tableMate->userId)) << "shares a room";
    EXPECT_TRUE(delivered(*stranger, stranger->userId)) << "answering";
    EXPECT_FALSE(delivered(*blocker, blocker->userId)) << "blocked by the recipient";
    auto other = player(6, false);
    EXPECT_FALSE(delivered(*other, other->userId)) << "no reason";
    EXPECT_FALSE(delivered(*a, a->userId)) << "oneself";
    EXPECT_FALSE(delivered(*a, 9999)) << "nobody";
    // The stranger's message opened a window of 600 s for answers; 601 s is just past it, and
    // nothing else links the two from a's side.
    clock.advance(601);
    EXPECT_FALSE(delivered(*stranger, stranger->userId)) << "ten minutes later";

    auto m = b->last<gsv::PrivateMessage>();
    EXPECT_EQ(m->sender, (gsv::User{a->userId, "dev1"}));
    EXPECT_EQ(m->message, "Invite Play");
    // a sent empty parameters, so the name was filled in by the server.
    EXPECT_EQ(m->params.getText("senderName"), "Player 1");
}

}  // namespace
}  // namespace server::core::testing
