#pragma once
// The server's real clock: delayed calls are timers on the io_context that runs the zone, so everything happens on
// its one thread.

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <map>
#include <memory>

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
    boost::asio::io_context& io_;
    std::chrono::steady_clock::time_point start_;
    core::TimerId nextId_ = 1;
    std::map<core::TimerId, std::unique_ptr<boost::asio::steady_timer>> timers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace server::net
