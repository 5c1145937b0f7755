/*
 * Encodes requests and events to JSON text frames, decodes them again and checks that nothing
 * changes on the way. The sample builders at the top supply the kinds that travel between client
 * and server, with optional parts both present and left out. The later tests turn to what must be
 * refused: kinds that stay inside the client, malformed frames, and frames beyond the size,
 * nesting or count limits. A refusal carries a reason text and a kind, which tells a broken frame
 * from one that is merely too big.
 */
#include "platform/gsv/GsvEnvelope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace platform::gsv;

namespace {

// The values are picked to strain the encoding: markup characters in a text, a zero that must not
// be taken for absence, and a key that starts with a digit. The user count agrees with the two
// users listed.
Room sampleRoom() {
    Room r;
    r.id = 12;
    r.name = "dev11700000000000";
    r.isGame = true;
    r.hasPassword = true;
    r.userCount = 2;
    r.maxUsers = 4;
    r.variables.putText("TN", "Table & <one>").putInt("end", 0).putText("1ch", "position1");
    r.users = {User{1, "dev1"}, User{2, "dev2"}};
    return r;
}

// The nickname is Arabic, so the round trips carry UTF-8 beyond ASCII. The state is the text "12"
// and must not come back as a number.
Buddy sampleBuddy() {
    Buddy b;
    b.id = 7;
    b.name = "dev7";
    b.online = true;
    b.variables.putText(std::string(kBuddyNickname), "سامي").putText(std::string(kBuddyState), "12");
    return b;
}

// Requests with alternatives appear more than once: a room joined by number and by name, a search
// with and without conditions and limit, an extension call with and without a room. A new request
// kind that travels needs an entry here, or the round-trip test will not cover it.
std::vector<Request> everyTravellingRequest() {
    GsvObject params;
    params.putInt("ch", 2).putTextArray("krt", {"2$1,", "3$2,"});
    RoomSettings settings;
    settings.name = "dev11700000000000";
    settings.password = "secret";
    settings.maxUsers = 4;
    settings.isGame = true;
    settings.maxVariables = 200;
    settings.extension = RoomExtension{"myOrvantaDemo", "com.qev.games.OrvantaExtension"};
    // The && and || here build an expression tree and evaluate nothing. The four terms cover a
    // bool, a text, an integer and a fractional number, so each value type of a term is written
    // and read once.
    const MatchExpression search =
        MatchTerm::flag("${ISG}", MatchOp::Equals, true) && MatchTerm::text("TN", MatchOp::Contains, "ab") &&
        (MatchTerm::integer("${UC}", MatchOp::Less, 4) || MatchTerm::number("x", MatchOp::GreaterOrEqual, 0.5));
    return {
        LoginRequest{"dev1", "token.sig", "myOrvantaDemo"},
        LogoutRequest{},
        JoinRoomRequest{12, "pw"},
        JoinRoomRequest{std::string("homeChat"), ""},
        LeaveRoomRequest{12},
        FindRoomsRequest{search, "default", 15},
        FindRoomsRequest{MatchExpression{}, "default", std::nullopt},
        CreateRoomRequest{settings, JoinOnCreation::Yes},
        ExtensionRequest{"Card", params, 12},
        ExtensionRequest{"t", {}, std::nullopt},
        PublicMessageRequest{"hello", params, 12},
        PrivateMessageRequest{"Invite buddy&Sam", 4, {}},
        InitBuddyListRequest{},
        AddBuddyRequest{"dev2"},
        RemoveBuddyRequest{"dev2"},
        BlockBuddyRequest{"dev2", BlockState::Unblocked},
        BuddyPresenceRequest{BuddyPresence::Offline},
        SetBuddyVariablesRequest{GsvObject{}.putText(std::string(kBuddyState), "12")},
    };
}

// The event counterpart of the request list. The search result appears twice, once with rooms and
// once empty with an error, and the extension response once without a room.
std::vector<Event> everyTravellingEvent() {
    GsvObject params;
    params.putText("playerName", "Sam").putDouble("d", 0.25);
    return {
        LoginOk{User{1, "dev1"}, "myOrvantaDemo", {sampleRoom()}},
        LoginError{GsvError{2, "bad token"}},
        LogoutDone{},
        RoomJoined{sampleRoom()},
        RoomJoinError{GsvError{20, "wrong password"}},
        RoomCreationError{GsvError{30, "bad name"}},
        RoomAdded{sampleRoom()},
        RoomRemoved{sampleRoom()},
        RoomVariablesUpdate{sampleRoom(), {"TN", "1ch"}},
        RoomFindResult{{sampleRoom(), sampleRoom()}},
        RoomFindResult{{}, GsvError{50, "too many searches"}},
        UserEnterRoom{User{3, "dev3"}, 12},
        UserExitRoom{User{3, "dev3"}, 12},
        ExtensionResponse{"GetVars", params, 12},
        ExtensionResponse{"zoneReply", {}, std::nullopt},
        PublicMessage{User{1, "dev1"}, 12, "hi", params},
        PrivateMessage{User{1, "dev1"}, "Invite Play", {}},
        BuddyListInit{{sampleBuddy()}, GsvObject{}.putText(std::string(kBuddyNickname), "Me")},
        BuddyError{GsvError{40, "unknown"}},
        BuddyAdded{sampleBuddy()},
        BuddyRemoved{sampleBuddy()},
        BuddyBlocked{sampleBuddy()},
        BuddyOnlineStateUpdate{sampleBuddy(), true},
        BuddyVariablesUpdate{sampleBuddy(), {std::string(kBuddyState)}, false},
    };
}

// [SECTION] Round trips

TEST(GsvEnvelopeTest, EveryRequestKindReadsBackEqualWithItsNumber) {
    MessageId id = 1;
    for (const Request& request : everyTravellingRequest()) {
        SCOPED_TRACE(describeRequest(request));
        // Only a request that expects an answer gets a number, and the counter moves on only for
        // those. For the others the decoded frame must hold no number either, which the last
        // comparison checks through the empty optional.
        const auto number = expectsAnswer(request) ? std::optional<MessageId>(id++) : std::nullopt;
        auto text = encodeRequest(request, number);
        ASSERT_TRUE(text) << text.error;
        auto back = decodeRequest(*text.value);
        ASSERT_TRUE(back) << back.error << " in " << *text.value;
        EXPECT_EQ(back.value->request, request);
        EXPECT_EQ(back.value->id, number);
    }
}

TEST(GsvEnvelopeTest, EveryEventKindReadsBackToTheSameFrame) {
    for (const Event& event : everyTravellingEvent()) {
        SCOPED_TRACE(std::string(eventName(event)));
        auto text = encodeEvent(event, 9);
        ASSERT_TRUE(text) << text.error;
        auto back = decodeEvent(*text.value);
        ASSERT_TRUE(back) << back.error << " in " << *text.value;
        // The index says which event kind the variant holds, so this catches a frame read back as
        // another kind. The contents are compared below by encoding the decoded event again, with
        // the same number 9, since another number alone would make the texts differ.
        EXPECT_EQ(back.value->event.index(), event.index());
        EXPECT_EQ(back.value->re, 9u);
        auto again = encodeEvent(back.value->event, 9);
        ASSERT_TRUE(again);
        EXPECT_EQ(*again.value, *text.value);
    }
}

TEST(GsvEnvelopeTest, ARoomKeepsItsUsersAndTypedVariables) {
    auto text = encodeEvent(RoomJoined{sampleRoom()});
    ASSERT_TRUE(text);
    auto back = decodeEvent(*text.value);
    ASSERT_TRUE(back);
    // Comparing the rooms themselves catches a field that the encoder leaves out; two frames that
    // both lack it would still be equal.
    EXPECT_EQ(std::get<RoomJoined>(back.value->event).room, sampleRoom());
    // No number was passed to the encoder, so the event must come back as one that answers no
    // request.
    EXPECT_FALSE(back.value->re);
}

// The ban holds in both directions: the encoder gives no text for these kinds, and the decoder
// refuses a hand-written frame that names one.
TEST(GsvEnvelopeTest, TheClientsOwnKindsNeverTravel) {
    EXPECT_FALSE(encodeRequest(ConnectRequest{}));
    EXPECT_FALSE(encodeRequest(DisconnectRequest{}));
    EXPECT_FALSE(encodeRequest(LoadConfigRequest{"gsv-config.xml"}));
    EXPECT_FALSE(encodeEvent(ConnectionLost{"manual"}));
    EXPECT_FALSE(encodeEvent(ConnectionResult{true, ""}));
    EXPECT_FALSE(decodeRequest(R"({"t":"connect"})"));
    EXPECT_FALSE(decodeEvent(R"({"t":"connectionLost","reason":"x"})"));
}

// [SECTION] Refused frames

TEST(GsvEnvelopeTest, RefusedClientFramesCarryAReasonAndItsKind) {
    const std::string big(5000, 'a');
    std::string longArray = "1";
    // The text already holds one element, so adding as many as the limit makes an array exactly
    // one too long.
    for (std::size_t i = 1; i <= kClientMessageLimits.maxArrayLength; ++i) longArray += ",1";
    std::string manyKeys;
    // Counting from zero up to and including the limit gives one key too many. The keys are
    // numbered to keep them distinct, because a duplicate key would be refused as malformed
    // instead.
    for (std::size_t i = 0; i <= kClientMessageLimits.maxKeys; ++i)
        manyKeys += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":[\"b\",true]";
    constexpr Refusal malformed = Refusal::Malformed;
    constexpr Refusal over = Refusal::OverLimits;
    // Where a case is about a number, it sits just past the range: 4294967296 is one more than 32
    // unsigned bits hold, 2147483648 one more than a signed 32-bit int. In the UTF-8 case the byte
    // C3 announces a second byte, but 28 cannot be one.
    const struct {
        const char* name;
        std::string text;
        Refusal kind;
    } cases[] = {
        {"not JSON", "hello", malformed},
        {"an array", "[1,2]", malformed},
        {"no kind", R"({"roomId":1})", malformed},
        {"kind not a text", R"({"t":5})", malformed},
        {"unknown kind", R"({"t":"explode"})", malformed},
        {"missing member", R"({"t":"leaveRoom"})", malformed},
        {"wrong type", R"({"t":"leaveRoom","roomId":"12"})", malformed},
        {"id beyond 32 bits", R"({"t":"leaveRoom","roomId":4294967296})", malformed},
        {"message number beyond 32 bits", R"({"t":"logout","id":4294967296})", malformed},
        {"negative message number", R"({"t":"logout","id":-1})", malformed},
        {"typed int beyond 32 bits", R"({"t":"extension","command":"c","params":{"x":["i",2147483648]}})", malformed},
        {"room neither id nor name", R"({"t":"joinRoom","room":["b",true],"password":""})", malformed},
        {"bad UTF-8", "{\"t\":\"addBuddy\",\"name\":\"\xC3\x28\"}", malformed},
        {"duplicate key", R"({"t":"leaveRoom","roomId":1,"roomId":2})", malformed},
        {"operator a bool does not take",
         R"({"t":"findRooms","group":"default","expression":{"v":"${ISG}","op":"<","val":["b",true]}})", malformed},
        {"unknown operator", R"({"t":"findRooms","group":"default","expression":{"v":"x","op":"~","val":["i",1]}})",
         malformed},
        {"over 4 KiB", R"({"t":"publicMessage","roomId":1,"params":{},"message":")" + big + "\"}", over},
        {"deep record",
         R"({"t":"extension","command":"c","params":{"a":["o",{"a":["o",{"a":["o",{"a":["o",{"a":["o",{"a":["o",{"a":["o",{"a":["o",{}]}]}]}]}]}]}]}]}})",
         over},
        {"an array past its length", R"({"t":"extension","command":"c","params":{"x":["i[]",[)" + longArray + "]]}}",
         over},
        {"a record of too many keys", R"({"t":"extension","command":"c","params":{)" + manyKeys + "}}", over},
        // The first fault met decides: a limit passed inside an otherwise broken frame still counts as passed.
        {"an array past its length in a frame of unknown kind",
         R"({"t":"explode","params":{"x":["i[]",[)" + longArray + "]]}}", over},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = decodeRequest(c.text);
        // Stops at the first frame that is wrongly accepted, since the refusal kind below means
        // something only for a refused one.
        ASSERT_FALSE(r);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.refusal, c.kind) << r.error;
    }
}

TEST(GsvEnvelopeTest, SearchesBeyondEightLevelsOrThirtyTwoTermsAreRefused) {
    const auto frame = [](const MatchExpression& e) {
        // Encoding with the server's limits lets an oversized search through as text, so that it
        // is the decoder that refuses it. That is why the tests assert that encoding succeeded
        // even for the searches beyond the limit.
        return encodeRequest(FindRoomsRequest{e, "default", 10}, 1, kServerMessageLimits);
    };
    MatchExpression deep = MatchTerm::integer("${UC}", MatchOp::Less, 4);
    // The single term is level one and each pass wraps it once more, so the loop starts at 1 and
    // makes seven passes for eight levels. The extra group below makes the ninth.
    for (int level = 1; level < kMaxExpressionDepth; ++level) deep = MatchExpression::any({deep});
    auto atLimit = frame(deep);
    ASSERT_TRUE(atLimit);
    EXPECT_TRUE(decodeRequest(*atLimit.value)) << "eight levels are allowed";
    auto beyond = frame(MatchExpression::all({deep}));
    ASSERT_TRUE(beyond);
    auto refused = decodeRequest(*beyond.value);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.refusal, Refusal::OverLimits);

    // The group around the terms does not count as a term: 32 inside one group still pass, and the
    // 33rd is refused.
    std::vector<MatchExpression> terms(kMaxExpressionTerms, MatchTerm::integer("${UC}", MatchOp::Less, 4));
    auto full = frame(MatchExpression::all(terms));
    ASSERT_TRUE(full);
    EXPECT_TRUE(decodeRequest(*full.value));
    terms.push_back(MatchTerm::integer("${UC}", MatchOp::Less, 4));
    auto over = frame(MatchExpression::all(terms));
    ASSERT_TRUE(over);
    auto tooMany = decodeRequest(*over.value);
    ASSERT_FALSE(tooMany);
    EXPECT_EQ(tooMany.refusal, Refusal::OverLimits);
}

// The fuzzer starts from one seed per request kind; a seed the protocol no longer reads would start it nowhere.
TEST(GsvEnvelopeTest, TheServerFuzzersSeedsAreGoodRequests) {
    // The corpus lies beside the assets folder. The path given by the build must not end in a
    // slash, because parent_path would then return the assets folder itself.
    const auto folder = std::filesystem::path(ORVANTA_ASSETS_DIR).parent_path() / "fuzz" / "corpus" / "server-message";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        auto frame = decodeRequest(text.str());
        EXPECT_TRUE(frame) << entry.path().filename() << ": " << frame.error;
        ++seeds;
    }
    // A minimum count keeps the test from passing on an empty or nearly empty folder, where the
    // loop would check next to nothing.
    EXPECT_GE(seeds, 15);
}

// Without explicit limits the encoder applies the client's 4 KiB bound, so 5000 characters fail at
// the sender. The 3000 leave ample room for the rest of the frame.
TEST(GsvEnvelopeTest, AClientCannotSendWhatTheServerWouldRefuse) {
    PublicMessageRequest big{std::string(5000, 'x'), {}, 1};
    EXPECT_FALSE(encodeRequest(big));
    EXPECT_TRUE(encodeRequest(PublicMessageRequest{std::string(3000, 'x'), {}, 1}));
}

}  // namespace
