/*
 * Drives a real AsioClock through its io_context and records what ran in a string or a counter.
 * Calls are armed first and run only once the test turns the io_context, so each test arms, runs
 * for a bounded time and then compares.
 */
#include "server/net/AsioClock.h"

#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <functional>
#include <string>

namespace server::net {
namespace {

TEST(AsioClockTest, CallsRunOnTheIoContextInTimeOrderAndCancelledOnesDoNot) {
    boost::asio::io_context io;
    AsioClock clock(io);
    std::string order;
    clock.callLater(0.05, [&] { order += "b"; });
    clock.callLater(0.01, [&] {
        order += "a";
        // Armed while "a" runs at about 0.01 s, so it is due near 0.02 s, ahead of "b" at 0.05 s:
        // hence "anb".
        clock.callLater(0.01, [&] { order += "n"; });
    });
    const auto dropped = clock.callLater(0.02, [&] { order += "x"; });
    EXPECT_TRUE(clock.cancel(dropped));
    EXPECT_FALSE(clock.cancel(dropped));
    EXPECT_EQ(order, "") << "nothing runs inside the call that armed it";
    io.run_for(std::chrono::milliseconds(500));
    EXPECT_EQ(order, "anb");
    EXPECT_GE(clock.now(), 0.05);
}

TEST(AsioClockTest, AnEarlierCallArmedLaterRunsFirstAndCallsOfOneInstantKeepTheirOrder) {
    boost::asio::io_context io;
    AsioClock clock(io);
    std::string order;
    clock.callLater(0.2, [&] { order += "z"; });
    // Armed after the 0.2 s call, these are due first; the single timer must be brought forward for them.
    for (char c : std::string("abcd")) clock.callLater(0.01, [&order, c] { order += c; });
    const auto gone = clock.callLater(0.01, [&] { order += "x"; });
    clock.callLater(0,
                    [&] { EXPECT_TRUE(clock.cancel(gone)) << "a call due later in the same turn can be cancelled"; });
    io.run_for(std::chrono::milliseconds(500));
    EXPECT_EQ(order, "abcdz");
}

TEST(AsioClockTest, ACallThatKeepsArmingItselfLetsTheIoContextGoOn) {
    boost::asio::io_context io;
    AsioClock clock(io);
    int spins = 0;
    std::function<void()> spin = [&] {
        if (++spins < 100000) clock.callLater(0, spin);
    };
    clock.callLater(0, spin);
    bool posted = false;
    // The inner post is queued only when the outer handler runs, so the flag needs more than one
    // pass of the queue. A clock that ran due calls in a loop of its own would use up the spins
    // first.
    boost::asio::post(io, [&] { boost::asio::post(io, [&] { posted = true; }); });
    while (!posted && spins < 100000) io.run_one_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(posted);
    EXPECT_LT(spins, 100) << "the zero-delay calls ran one turn each, with the posted work between them";
}

}  // namespace
}  // namespace server::net
