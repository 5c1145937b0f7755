// Every refused move: the table's value is left as it was, and only the sender hears of it, with the command and
// the reason.

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "server/table/TableHarness.h"

using namespace tabletest;

namespace {

// A deal in which every seat holds every suit: card i of the sorted deck goes to seat i mod 4 + 1.
std::array<std::vector<Card>, 4> everySuitDeal() {
    // Card i has value 2 + i % 13 and suit i / 13. Seat 1 so gets cards 0, 4, 8 and 12, the clubs
    // 2, 6, 10 and 14; seat 2 gets the clubs 3, 7 and 11 and then card 13, the 2 of suit 1. The
    // card cases below rely on these holdings.
    std::array<std::vector<Card>, 4> hands;
    for (int i = 0; i < 52; ++i) hands[static_cast<std::size_t>(i % 4)].push_back(Card{2 + i % 13, i / 13});
    return hands;
}

// The positions build() can stop at. It picks them by equality, so a new value needs its own
// branch there; without one it runs on to the end and yields the TrickFollowing position.
enum class At {
    Waiting,         // members 1 and 2 seated, no computers
    WaitingAI,       // member 1 seated at a table with computers, not started
    Voted,           // the same, member 1 has voted to start
    StartedAI,       // member 1 and three computers, Dash question out
    Dash,            // four humans, the fixed deal, no answer yet
    DashAnswered,    // member 1 has answered
    RestartAsked,    // member 1 has asked for a restart
    Smiled,          // member 1 has sent a smiley
    Auction,         // seat 1 to bid
    AuctionRaised,   // seat 1 bid 5 Hearts, seat 2 to bid
    FinalBid,        // seat 1 won with 5 Hearts and fixes the final bid
    CallsOpen,       // final bid 5 Hearts, seat 2 to call
    LastCaller,      // seats 2 and 3 called 3 and 2, seat 4 is the last caller (3 forbidden)
    Tricks,          // seat 4 called 0, seat 1 leads
    TrickFollowing,  // seat 1 led the two of clubs, seat 2 to follow
};

// Reaches a position by sending real requests and returning early. From Dash on the positions lie
// on one path, with DashAnswered, RestartAsked and Smiled as side branches, so changing an early
// move changes the positions after it.
Harness build(At at) {
    Harness h;
    switch (at) {
        case At::Waiting:
            h.seatHumans(2);
            return h;
        case At::WaitingAI:
        case At::Voted:
            h.seatHumans(1, 1);
            // Member 2 is in the room but has not sent joinRoom, so it holds no seat;
            // MoveWithoutASeat depends on that.
            h.join(2);
            if (at == At::Voted) {
                // With member 2 greeted as well, member 1's vote must leave the game unstarted:
                // StartVoteTwice expects "already voted", not the "game started" of StartedAI.
                h.send(2, "joinRoom", joinRoom(2));
                h.send(1, "FT", Params{}.putInt("ch", 0));
            }
            return h;
        case At::StartedAI:
            h.startWithComputers();
            return h;
        default:
            break;
    }
    h.startFour();
    // The known deal goes in before any Dash answer. EXPECT and not ASSERT, because a fatal
    // assertion returns without a value and would not compile in a function that returns a
    // Harness.
    EXPECT_TRUE(h.table.dealForTest(everySuitDeal()));
    if (at == At::Dash) return h;
    if (at == At::DashAnswered) {
        h.send(1, "Dash", dash(false));
        return h;
    }
    if (at == At::RestartAsked) {
        h.send(1, "rst");
        return h;
    }
    if (at == At::Smiled) {
        h.send(1, "SendSmile", Params{}.putInt("SmileNumber", 3).putText("SmileTo", "2").putInt("catgr", 1));
        return h;
    }
    for (int n = 1; n <= 4; ++n) h.send(n, "Dash", dash(false));
    if (at == At::Auction) return h;
    h.send(1, "Bid", bid(5, 2));
    if (at == At::AuctionRaised) return h;
    for (int n = 2; n <= 4; ++n) h.send(n, "Bid", pass());
    if (at == At::FinalBid) return h;
    // The final bid may equal the winning one; finalBid(5, 1) in the same position is refused as
    // below it.
    h.send(1, "Call", finalBid(5, 2));
    if (at == At::CallsOpen) return h;
    // The final bid of 5 and the calls 3 and 2 make 10, so a 3 from seat 4 would bring the sum to
    // 13, the number of tricks: that is the forbidden call. The 0 sent below leaves the sum at 10.
    h.send(2, "Call", call(3));
    h.send(3, "Call", call(2));
    if (at == At::LastCaller) return h;
    h.send(4, "Call", call(0));
    if (at == At::Tricks) return h;
    h.send(1, "Card", card({2, 0}));
    return h;
}

// One refused request. The name becomes part of the test's name, so it must be unique and hold
// only characters gtest accepts there, which rules out spaces.
struct RefusalCase {
    const char* name;
    At at;
    int member;
    std::string cmd;
    // A function, so that the record is built when the case runs; named functions such as pass fit
    // here as well as lambdas.
    std::function<Params()> params;
    std::string reason;
};

// MC holds text instead of an integer while IsBid and MS are well typed, so the type alone brings
// the refusal.
Params mistypedBid() {
    return Params{}.putBool("IsBid", true).putText("MC", "5").putInt("MS", 0);
}

// The three out-of-range cases each spoil one argument: category 64, number 256 or addressee "4".
Params smile(int number, const char* to, int category) {
    return Params{}.putInt("SmileNumber", number).putText("SmileTo", to).putInt("catgr", category);
}

// The reason must match word for word, so a case also fixes which check answers. After 5 in suit 2
// the minimum is 5 in suit 3, hence both bid(5, 1) and bid(5, 2) are below it. Seat 2 is refused a
// smiley right after seat 1's, so the wait applies across the table and not just to the sender.
const RefusalCase kCases[] = {
    {"BidOutOfTurn", At::Auction, 2, "Bid", [] { return bid(5, 0); }, "not your turn"},
    {"BidBelowMinimum", At::AuctionRaised, 2, "Bid", [] { return bid(5, 1); }, "below the minimum"},
    {"BidEqualToTheStandingBid", At::AuctionRaised, 2, "Bid", [] { return bid(5, 2); }, "below the minimum"},
    {"BidUnderFour", At::Auction, 1, "Bid", [] { return bid(3, 4); }, "no such bid"},
    {"BidSuitOutOfRange", At::Auction, 1, "Bid", [] { return bid(5, 7); }, "no such bid"},
    {"BidMistyped", At::Auction, 1, "Bid", mistypedBid, "missing or mistyped key"},
    {"BidWithoutIsBid", At::Auction, 1, "Bid", [] { return Params{}.putInt("MC", 5); }, "missing or mistyped key"},
    {"BidInTheDash", At::Dash, 1, "Bid", [] { return bid(4, 0); }, "not the auction"},
    {"PassOutOfTurn", At::Auction, 3, "Bid", pass, "not your turn"},
    {"PassByTheBidWinner", At::FinalBid, 1, "Bid", pass, "not the auction"},
    {"DashTwice", At::DashAnswered, 1, "Dash", [] { return dash(true); }, "already answered"},
    {"DashBadAnswer", At::Dash, 1, "Dash", [] { return Params{}.putText("D", "maybe"); }, "missing or mistyped key"},
    {"DashAsBool", At::Dash, 1, "Dash", [] { return Params{}.putBool("D", true); }, "missing or mistyped key"},
    {"DashInTheAuction", At::Auction, 1, "Dash", [] { return dash(false); }, "not the Dash phase"},
    {"FinalBidBelowTheWinningBid", At::FinalBid, 1, "Call", [] { return finalBid(5, 1); }, "below the winning bid"},
    {"FinalBidOverThirteen", At::FinalBid, 1, "Call", [] { return finalBid(14, 0); }, "no such bid"},
    {"FinalBidByAnother", At::FinalBid, 2, "Call", [] { return finalBid(6, 0); }, "not your turn"},
    {"FinalBidWithoutSuit", At::FinalBid, 1, "Call", [] { return Params{}.putBool("IsBW", true).putInt("FC", 6); },
     "missing or mistyped key"},
    {"FinalBidDuringTheCalls", At::CallsOpen, 2, "Call", [] { return finalBid(6, 0); }, "not the final bid"},
    {"CallAboveTheFinalBid", At::CallsOpen, 2, "Call", [] { return call(6); }, "call out of bounds"},
    {"CallBelowZero", At::CallsOpen, 2, "Call", [] { return call(-1); }, "call out of bounds"},
    {"CallOutOfTurn", At::CallsOpen, 3, "Call", [] { return call(1); }, "not your turn"},
    {"TheForbiddenCall", At::LastCaller, 4, "Call", [] { return call(3); }, "the forbidden call"},
    {"CallInTheAuction", At::Auction, 1, "Call", [] { return call(1); }, "not the calls"},
    {"CardNotHeld", At::Tricks, 1, "Card",
     [] {
         // The 3 of clubs is card 1 of the deal and lies with seat 2, while seat 1 is to lead.
         return card({3, 0});
     },
     "card not held"},
    {"CardOutOfTurn", At::Tricks, 2, "Card",
     [] {
         // Seat 2 does hold this card, so only the turn is wrong.
         return card({3, 0});
     },
     "not your turn"},
    {"FollowSuitBroken", At::TrickFollowing, 2, "Card",
     [] {
         // Seat 2 holds this card too, but it also has the clubs 3, 7 and 11 and clubs were led.
         return card({2, 1});
     },
     "follow suit"},
    {"CardValueOutOfRange", At::Tricks, 1, "Card",
     [] {
         // Card values run from 2 to 14, so 15 is the first one too high.
         return card({15, 0});
     },
     "no such card"},
    {"CardSuitSans", At::Tricks, 1, "Card",
     [] {
         // Suit 4 exists in bids, as sans, but cards have only suits 0 to 3.
         return card({6, 4});
     },
     "no such card"},
    {"CardWithoutValue", At::Tricks, 1, "Card", [] { return Params{}.putInt("CS", 0); }, "missing or mistyped key"},
    {"CardDuringTheCalls", At::CallsOpen, 2, "Card",
     [] {
         // Seat 2 holds the card and is the seat to act, so the phase is what refuses it.
         return card({3, 0});
     },
     "not the card play"},
    {"StartVoteWithoutComputers", At::Waiting, 1, "FT", [] { return Params{}.putInt("ch", 0); },
     "computers not admitted"},
    {"StartVoteTwice", At::Voted, 1, "FT", [] { return Params{}.putInt("ch", 0); }, "already voted"},
    {"StartVoteAfterTheStart", At::StartedAI, 1, "FT", [] { return Params{}.putInt("ch", 0); }, "game started"},
    {"RestartBeforeTheStart", At::Waiting, 1, "rst", [] { return Params{}; }, "before the start"},
    {"RestartTwice", At::RestartAsked, 1, "rst", [] { return Params{}; }, "already voted"},
    {"UnknownCommand", At::Dash, 1, "Teleport", [] { return Params{}; }, "unknown command"},
    {"SeeCardsNotRelayed", At::Dash, 1, "See Cards", [] { return Params{}; }, "unknown command"},
    {"ShowCardsNotRelayed", At::Dash, 1, "Show Cards", [] { return Params{}; }, "unknown command"},
    {"SavedGameNotServed", At::Dash, 1, "Get_Load_Game", [] { return Params{}; }, "unknown command"},
    {"MoveWithoutASeat", At::WaitingAI, 2, "Bid", pass, "no seat"},
    {"AdminJoinRepeated", At::Waiting, 1, "AdminJoin", [] { return adminJoin(1); }, "repeated greeting"},
    {"AdminJoinByAJoiner", At::WaitingAI, 2, "AdminJoin", [] { return adminJoin(1); }, "not the creator"},
    {"JoinRoomWhenSeated", At::Waiting, 2, "joinRoom", [] { return joinRoom(3); }, "repeated greeting"},
    {"SmileCategoryOutOfRange", At::Dash, 1, "SendSmile", [] { return smile(3, "1", 64); }, "out of range"},
    {"SmileNumberOutOfRange", At::Dash, 1, "SendSmile", [] { return smile(256, "1", 2); }, "out of range"},
    {"SmileToNoPanel", At::Dash, 1, "SendSmile", [] { return smile(3, "4", 2); }, "out of range"},
    {"SmileTooSoonFromTheSeat", At::Smiled, 1, "SendSmile", [] { return smile(3, "1", 2); }, "too soon"},
    {"SmileTooSoonAtTheTable", At::Smiled, 2, "SendSmile", [] { return smile(3, "1", 2); }, "too soon"},
};

class TableRefusals : public ::testing::TestWithParam<RefusalCase> {};

}  // namespace

TEST_P(TableRefusals, LeaveTheTableEqualAndAnswerOnlyTheSender) {
    const RefusalCase& c = GetParam();
    Harness h = build(c.at);
    // The copy serves both the comparison of whole states and, at the end, the old due time.
    const TableState before = h.table;
    const auto digest = h.table.digest();
    // Drops the replies build() caused, so that the count below covers the refused request alone.
    h.clear();
    h.send(c.member, c.cmd, c.params());
    EXPECT_EQ(h.table.digest(), digest);
    EXPECT_TRUE(h.table == before);
    // The harness keeps the replies to all members, so exactly one means nobody else was told. It
    // is an ASSERT because front() on an empty container is undefined.
    ASSERT_EQ(h.replies.size(), 1u);
    const Reply& r = h.replies.front();
    EXPECT_EQ(r.user, person(c.member).user);
    EXPECT_EQ(r.cmd, "Refused");
    EXPECT_EQ(r.params.getText("cmd"), c.cmd);
    EXPECT_EQ(r.params.getText("reason"), c.reason);
    EXPECT_EQ(h.table.nextDue(), before.nextDue()) << "a refusal moved the clock";
}

// The prefix makes this suite TableRefusals/TableRefusals, so the plain TESTs of suite
// TableRefusals below do not clash with the fixture class.
INSTANTIATE_TEST_SUITE_P(TableRefusals, TableRefusals, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same table after an accepted move is not equal, so the check above can fail.
TEST(TableRefusals, AnAcceptedMoveChangesTheDigest) {
    Harness h = build(At::Auction);
    const auto digest = h.table.digest();
    // The opening minimum is 4 in suit 0 and seat 1 is to bid, so this bid is accepted.
    h.send(1, "Bid", bid(5, 0));
    EXPECT_NE(h.table.digest(), digest);
}

TEST(TableRefusals, RepeatedOrStrangeGreetingsAreDroppedOrRefused) {
    Harness h;
    h.join(1);
    h.clear();
    h.join(1);
    EXPECT_TRUE(h.replies.empty()) << "a second greeting for the same member";
    // AI is text here where a number is needed. Neither this refusal nor the next uses up the
    // creator's greeting: the well-formed AdminJoin further down still seats member 1.
    h.send(1, "AdminJoin", Params{}.putText("AI", "1").putInt("idle", 10).putText("TN", "T"));
    EXPECT_EQ(h.last(1).params.getText("reason"), "missing or mistyped key");
    h.send(1, "joinRoom", joinRoom(2));
    EXPECT_EQ(h.last(1).params.getText("reason"), "the creator answers with AdminJoin");
    // Unsuitable settings are adjusted instead of refused: the idle of 99 ends as a turn time of
    // 10.
    h.send(1, "AdminJoin", adminJoin(1, 99, "A table\nwith a name far longer than thirty-two characters"));
    EXPECT_EQ(h.table.turnTime(), 10);
    // The newline is dropped with nothing in its place, and the rest is cut to 32 characters: 7
    // from "A table" and 25 after it.
    EXPECT_EQ(h.table.tableName(), "A tablewith a name far longer th");
    EXPECT_EQ(h.table.seatOf("user1"), 1);
    const auto record = h.last(1, "GetVars").params;
    EXPECT_EQ(record.getInt("ch"), 0);
    EXPECT_EQ(record.getInt("AI"), 1);
    EXPECT_EQ(record.getText("bd2"), "no");
}

// Records of every shape, from every seat, in every phase: nothing crashes, and whatever is refused leaves the
// table as it was.
TEST(TableRefusals, RandomRecordsAreAppliedWholeOrRefusedWhole) {
    const char* commands[] = {"Dash", "Bid", "Call", "Card", "FT", "rst", "SendSmile", "AdminJoin", "joinRoom", "x"};
    const char* keys[] = {"D",   "Pl", "IsBid",       "MC",      "MS",    "IsBW", "FC",   "FS", "IsLC", "CV", "CS",
                          "krt", "ch", "SmileNumber", "SmileTo", "catgr", "AI",   "idle", "TN", "ch1",  "ch3"};
    std::mt19937 random(99);
    // Gives 0 to n - 1; n must not be 0, as it is the divisor.
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int refused = 0;
    int applied = 0;
    for (At at : {At::Dash, At::Auction, At::FinalBid, At::CallsOpen, At::LastCaller, At::Tricks}) {
        // Built once per phase and not per record, so an accepted record moves the table on and
        // the later ones meet the new position.
        Harness h = build(at);
        for (int i = 0; i < 600; ++i) {
            Params p;
            // Zero to four keys, so empty records occur as well.
            for (int k = pick(5); k > 0; --k) {
                const std::string key = keys[pick(std::size(keys))];
                switch (pick(4)) {
                    case 0:
                        // Gives -3 to 16, which passes both ends of the legal ranges: calls start
                        // at 0, bids stop at 13 and card values at 14.
                        p.putInt(key, pick(20) - 3);
                        break;
                    case 1:
                        p.putBool(key, pick(2) == 1);
                        break;
                    case 2:
                        p.putText(key, pick(2) ? "true" : "position" + std::to_string(pick(6)));
                        break;
                    default:
                        p.putDouble(key, 4.5);
                        break;
                }
            }
            const auto before = h.table.digest();
            h.clear();
            // Members 1 to 5, one more than the four who are seated.
            h.send(1 + pick(5), commands[pick(std::size(commands))], p);
            const bool wasRefused = !h.replies.empty() && h.replies.front().cmd == "Refused";
            if (wasRefused) {
                ++refused;
                ASSERT_EQ(h.replies.size(), 1u);
                ASSERT_EQ(h.table.digest(), before) << p.describe();
            } else {
                // A record can also be dropped without a reply, as a repeated join is, so only a
                // changed digest counts as applied.
                applied += h.table.digest() != before ? 1 : 0;
            }
        }
    }
    // Out of 3600 records. Without these two floors the test could pass with one of its branches
    // hardly ever taken.
    EXPECT_GT(refused, 500);
    EXPECT_GT(applied, 5) << "some random records are good moves, and those change the table";
}
