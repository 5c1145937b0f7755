#pragma once
// A gsv::Transport that joins the app's client to a Zone in the same process: every request is encoded as the
// WebSocket would carry it and decoded by the zone, every event the other way, each hop a later call on the test's
// Loop. Keep-alive probes are answered as a WebSocket peer answers them, unless a test plays a dead peer.

#include <optional>
#include <string>

#include "platform/core/Loop.h"
#include "platform/gsv/GsvEnvelope.h"
#include "platform/gsv/GsvTransport.h"
#include "server/core/Zone.h"

namespace server::testing {

class MemoryTransport : public platform::gsv::Transport {
public:
    MemoryTransport(platform::Loop& loop, core::Zone& zone);
    ~MemoryTransport() override;

    void open(const std::string& host, int port) override;
    void close() override;
    void send(const platform::gsv::Request& request) override;

    // A frame as a misbehaving client would send it.
    void sendRaw(std::string text);
    // false: probes go unanswered, as from a peer that has gone away without a word.
    void answerPings(bool answer) { answerPings_ = answer; }
    std::optional<core::SessionId> session() const { return session_; }

private:
    class Link : public core::SessionLink {
    public:
        explicit Link(MemoryTransport& owner) : owner_(owner) {}
        void sendText(std::string_view text) override;
        void ping() override;
        void close(std::string_view reason) override;

    private:
        MemoryTransport& owner_;
    };

    void post(std::function<void()> fn);

    platform::Loop& loop_;
    core::Zone& zone_;
    Link link_{*this};
    std::optional<core::SessionId> session_;
    platform::gsv::MessageId nextId_ = 1;
    bool answerPings_ = true;
    platform::Lifetime lifetime_;
};

}  // namespace server::testing
