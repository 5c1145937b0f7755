/*
 * Feeds a running zone malformed, oversized and misdirected messages, and checks that the damage
 * stays with the one message or connection. Each test connects players through the shared fixture,
 * sends raw frames or typed requests, and reads the events each player received. A bad message is
 * dropped with a trace while its sender stays connected. Flooding closes the sender, and a full
 * zone turns newcomers away.
 */
#include <gtest/gtest.h>

#include "ZoneFixture.h"
#include "platform/core/Trace.h"

namespace server::core::testing {
namespace {

using ServerBadInput = ZoneTest;

// Wraps an empty record in the given number of further records, each inside an array: nested(1)
// gives {"a":["o",{}]}. The depth row uses 9 to go past what the decoder accepts.
std::string nested(int depth) {
    std::string record = "{}";
    for (int i = 0; i < depth; ++i) record = R"({"a":["o",)" + record + "]}";
    return record;
}

TEST_F(ServerBadInput, EachBadMessageIsDroppedWithATraceAndNobodyElseNotices) {
    auto a = player(1);
    auto b = player(2);
    const int lobby = zone().lobbyRoomId();
    // Frames that should fail for one reason only carry the real lobby id, so that a wrong room
    // cannot be what stops them.
    const std::string l = std::to_string(lobby);
    // The last field is a part of the expected trace, which shows where the message was stopped.
    // The two integer rows go beyond a signed 32-bit value: 2147483648 is one more than the
    // maximum, and 4294967296 is two to the 32nd.
    const struct {
        const char* name;
        std::string frame;  // empty: a binary frame
        const char* traced;
    } cases[] = {
        {"not JSON", "{not json", "dropped"},
        {"binary frame", "", "binary frame"},
        {"bad UTF-8", "{\"t\":\"publicMessage\",\"roomId\":" + l + ",\"params\":{},\"message\":\"\xC3\x28\"}",
         "dropped"},
        {"wrong member type", R"({"t":"publicMessage","roomId":"1","params":{},"message":"x"})", "dropped"},
        {"missing member", R"({"t":"publicMessage","roomId":1,"params":{}})", "dropped"},
        {"i beyond 32 bits", R"({"t":"leaveRoom","roomId":2147483648})", "dropped"},
        {"typed i beyond 32 bits",
         "{\"t\":\"publicMessage\",\"roomId\":" + l + R"(,"message":"x","params":{"n":["i",4294967296]}})", "dropped"},
        {"unknown t", R"({"t":"shutdown"})", "unknown request kind"},
        {"over 4 KiB",
         "{\"t\":\"publicMessage\",\"roomId\":" + l + R"(,"params":{},"message":")" + std::string(4100, 'x') + "\"}",
         "bytes, more than"},
        {"deep record", R"({"t":"extension","command":"c","roomId":1,"params":)" + nested(9) + "}", "dropped"},
        {"limit 10^9", R"({"t":"findRooms","id":3,"group":"default","expression":{"all":[]},"limit":1000000000})",
         "limit out of range"},
        {"maxUsers 1000",
         R"({"t":"createRoom","id":4,"join":true,"settings":{"name":"n","password":"","maxUsers":1000,)"
         R"("maxSpectators":0,"isGame":true,"maxVariables":200,"group":"default","variables":{},)"
         R"("extension":{"id":"myOrvantaDemo","className":"com.qev.games.OrvantaExtension"}}})",
         "bad number of users"},
        {"unknown room to leave", R"({"t":"leaveRoom","roomId":9999})", "not joined"},
        {"unknown room to talk in", R"({"t":"publicMessage","roomId":9999,"params":{},"message":"x"})", "not in room"},
        {"unknown recipient", R"({"t":"privateMessage","recipientId":9999,"params":{},"message":"x"})",
         "no such recipient"},
        {"unknown room for the extension", R"({"t":"extension","command":"Card","roomId":9999,"params":{}})",
         "not in room"},
        {"the lobby has no extension", "{\"t\":\"extension\",\"command\":\"Card\",\"roomId\":" + l + ",\"params\":{}}",
         "has no extension"},
        {"client's own kind", R"({"t":"connect"})", "unknown request kind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one connection, so without a pause between them the rate limits could
        // close it before the table is done.
        clock.advance(1);  // within every rate
        platform::TraceCapture traces;
        // Player b's events are counted before the bad frame, so anything that leaks to b changes
        // the total.
        const auto bBefore = b->events.size();
        if (c.frame.empty()) {
            zone().receiveBinary(*a->id);
        } else {
            a->raw(c.frame);
        }
        EXPECT_TRUE(traces.contains(c.traced)) << (traces.lines().empty() ? "no trace" : traces.lines().back());
        EXPECT_FALSE(a->closed);
        EXPECT_EQ(b->events.size(), bBefore) << "b noticed";
        // Both carry on as before.
        a->send(gsv::PublicMessageRequest{"still here", {}, lobby});
        // One ordinary message arriving at b shows that a can still send and b can still receive.
        EXPECT_EQ(b->last<gsv::PublicMessage>()->message, "still here");
    }
}

TEST_F(ServerBadInput, AFloodClosesOnlyTheFlooder) {
    auto a = player(1);
    auto b = player(2);
    // The clock is not advanced, so all messages fall in the same instant. The loop stops once the
    // connection is closed, and its bound of 100 keeps the test finite if that never happens.
    for (int i = 0; i < 100 && !a->closed; ++i) a->send(gsv::ExtensionRequest{"t", {}, std::nullopt});
    EXPECT_TRUE(a->closed);
    EXPECT_EQ(a->reason, "flood");
    b->send(gsv::PublicMessageRequest{"fine", {}, zone().lobbyRoomId()});
    // b's own message comes back to it, so the zone still serves others after closing a.
    EXPECT_EQ(b->last<gsv::PublicMessage>()->message, "fine");
}

TEST_F(ServerBadInput, AFullZoneRefusesNewConnections) {
    // The limit is set before the first connection is made.
    settings.maxClients = 2;
    auto a = connect();
    auto b = connect();
    auto c = connect();
    EXPECT_TRUE(a->id && b->id);
    // A connection that was let in has an id. The third has none because two already fill the
    // zone.
    EXPECT_FALSE(c->id);
}

}  // namespace
}  // namespace server::core::testing
