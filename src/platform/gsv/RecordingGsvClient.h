#pragma once
// A game-server client for tests: it records every request and sends nothing; the test plays the server by pushing
// events. A pushed event reaches the listeners on the loop (a zero delay), never inside `push`, in push order.

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Loop.h"
#include "platform/gsv/GsvClient.h"

namespace platform::gsv {

class RecordingClient : public Client {
public:
    // What the client does when asked to disconnect while connected: report it as a lost connection with the
    // reason "manual", as a real client does, or stay silent and leave it to the test.
    enum class DisconnectReport { ConnectionLost, Silent };

    explicit RecordingClient(Loop& loop, DisconnectReport report = DisconnectReport::ConnectionLost);

    // [SECTION] Requests
    const std::vector<Request>& requests() const { return requests_; }
    // The requests of one kind, oldest first.
    template <typename R>
    std::vector<R> sent() const {
        std::vector<R> out;
        for (const auto& r : requests_)
            if (const R* one = std::get_if<R>(&r)) out.push_back(*one);
        return out;
    }
    template <typename R>
    std::optional<R> lastSent() const {
        for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
            if (const R* one = std::get_if<R>(&*it)) return *one;
        return std::nullopt;
    }
    // The kinds in order ("login", "initBuddyList", ...), for comparing sequences at a glance.
    std::vector<std::string> requestNames() const;
    // The extension requests' commands in order.
    std::vector<std::string> extensionCommands() const;
    void clearRequests() { requests_.clear(); }

    // [SECTION] Events
    void push(Event event);
    // Events pushed and not yet delivered.
    std::size_t pendingEvents() const { return pending_; }

protected:
    void send(Request request) override;

private:
    Loop& loop_;
    DisconnectReport report_;
    std::vector<Request> requests_;
    std::size_t pending_ = 0;
    Lifetime lifetime_;
};

}  // namespace platform::gsv
