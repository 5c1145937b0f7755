#include "server/net/AsioClock.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace server::net
