#pragma once
// The server's real clock: delayed calls run on the io_context that runs the zone, so everything happens on its one
// thread.
//
// Every pending call waits in one ordered queue behind a single timer, armed for the earliest: a table's move or a
// session's probe re-arms a call many times a second across thousands of them, and a timer object and a wait each
// would cost an allocation and the io_context's own queue work every time.

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "server/core/Clock.h"

namespace server::net {

class AsioClock : public core::Clock {
public:
    explicit AsioClock(boost::asio::io_context& io);
    ~AsioClock() override;

    core::Seconds now() const override;
    std::int64_t epochSeconds() const override;
    core::TimerId callLater(core::Seconds delay, std::function<void()> fn) override;
    bool cancel(core::TimerId id) override;

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    void arm();
    void fire();

    std::chrono::steady_clock::time_point start_;
    core::TimerId nextId_ = 1;
    // Due time, then the order armed: calls due at one instant run in the order they were armed.
    std::map<std::pair<TimePoint, core::TimerId>, std::function<void()>> calls_;
    std::unordered_map<core::TimerId, TimePoint> dueOf_;
    boost::asio::steady_timer timer_;
    bool waiting_ = false;
    TimePoint armedFor_{};
    std::uint64_t generation_ = 0;  // a wait cut short by re-arming finds it moved on
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace server::net
