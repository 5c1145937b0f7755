#pragma once
// The game's WebSocket port: one text frame per request and event, fed to the zone on the io_context's thread.
//
// Nothing here blocks. Frames are gathered per connection, and those of a burst leave in few socket writes; a reader
// that lets more than `maxQueuedBytes` pile up is closed, since it would otherwise hold the server's memory. A
// connection that has not finished its WebSocket handshake within `handshakeTimeout` is dropped before the zone hears
// of it.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "server/core/Zone.h"
#include "server/net/Listener.h"

namespace server::net {

struct WebSocketOptions {
    std::string bind = "127.0.0.1";
    int port = 9933;  // 0: any free port
    std::size_t maxQueuedBytes = 1024 * 1024;
    double handshakeTimeout = 10;
    // Frames up to this size are read and handed to the zone, which refuses those over its own limit with a trace;
    // anything larger ends the connection.
    std::size_t maxFrameBytes = 64 * 1024;
};

class WebSocketListener : public Listener {
public:
    WebSocketListener(boost::asio::io_context& io, core::Zone& zone, WebSocketOptions options);
    ~WebSocketListener() override;

    std::string name() const override { return "ws"; }
    std::optional<int> start(std::string& error) override;
    void stop() override;

    std::size_t connectionCount() const { return connections_.size(); }

private:
    class Connection;
    friend class Connection;

    void accept();
    void forget(std::uint64_t key);

    boost::asio::io_context& io_;
    core::Zone& zone_;
    WebSocketOptions options_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::uint64_t nextKey_ = 1;
    std::map<std::uint64_t, std::shared_ptr<Connection>> connections_;
    bool stopped_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace server::net
