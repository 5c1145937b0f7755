#pragma once
// A WebSocket server on 127.0.0.1 at a free port, on its own thread, for the transport's tests: it takes the
// handshake, keeps every text frame it receives, and sends whatever frames a test asks for, well formed or not. As
// `Silent` it accepts TCP connections and never answers a byte, which is how a stalled server looks to a client.

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace testing_gsv {

namespace peer_detail {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
}  // namespace peer_detail

class WebSocketPeer {
    using tcp = peer_detail::tcp;

public:
    enum class Mode { WebSocket, Silent };
    explicit WebSocketPeer(Mode mode = Mode::WebSocket)
        : mode_(mode), acceptor_(io_, tcp::endpoint(peer_detail::asio::ip::make_address("127.0.0.1"), 0)) {
        port_ = acceptor_.local_endpoint().port();
        accept();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~WebSocketPeer() {
        io_.stop();
        thread_.join();
    }
    WebSocketPeer(const WebSocketPeer&) = delete;
    WebSocketPeer& operator=(const WebSocketPeer&) = delete;

    int port() const { return port_; }
    // Connections accepted so far, and those whose WebSocket is open now.
    int accepted() const { return accepted_.load(); }
    int open() const { return open_.load(); }
    std::vector<std::string> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

    // To every open session.
    void sendText(std::string frame) { post(false, std::move(frame)); }
    void sendBinary(std::string frame) { post(true, std::move(frame)); }
    // A WebSocket goodbye with a reason, as a server that shuts down in order sends it.
    void closeAll(std::string reason) {
        peer_detail::asio::post(io_, [this, reason = std::move(reason)] {
            for (const auto& s : sessions_)
                s->ws.async_close({peer_detail::websocket::close_code::going_away, reason},
                                  [](const boost::system::error_code&) {});
        });
    }
    // Closes every socket and stops listening: the server process is gone.
    void stop() {
        peer_detail::asio::post(io_, [this] {
            boost::system::error_code ignored;
            acceptor_.close(ignored);
            for (const auto& s : sessions_) s->ws.next_layer().close(ignored);
            for (auto& socket : silent_) socket.close(ignored);
        });
    }

    // A port on 127.0.0.1 that nothing listens on: bound and closed again.
    static int closedPort() {
        peer_detail::asio::io_context io;
        tcp::acceptor probe(io, tcp::endpoint(peer_detail::asio::ip::make_address("127.0.0.1"), 0));
        return probe.local_endpoint().port();
    }

private:
    struct Session : std::enable_shared_from_this<Session> {
        Session(tcp::socket socket, WebSocketPeer& peer) : ws(std::move(socket)), peer(peer) {}
        peer_detail::websocket::stream<tcp::socket> ws;
        peer_detail::beast::flat_buffer inbox;
        std::deque<std::pair<bool, std::string>> outbox;  // binary?, bytes
        bool writing = false;
        WebSocketPeer& peer;

        void start() {
            ws.async_accept([self = shared_from_this()](const boost::system::error_code& ec) {
                if (ec) return;
                self->peer.sessions_.insert(self);
                ++self->peer.open_;
                self->read();
            });
        }
        void read() {
            ws.async_read(inbox, [self = shared_from_this()](const boost::system::error_code& ec, std::size_t) {
                if (ec) return self->end();
                {
                    std::lock_guard lock(self->peer.mutex_);
                    self->peer.received_.push_back(peer_detail::beast::buffers_to_string(self->inbox.data()));
                }
                self->inbox.consume(self->inbox.size());
                self->read();
            });
        }
        void queue(bool binary, std::string bytes) {
            outbox.emplace_back(binary, std::move(bytes));
            if (!writing) write();
        }
        void write() {
            if (outbox.empty()) return;
            writing = true;
            ws.binary(outbox.front().first);
            ws.async_write(peer_detail::asio::buffer(outbox.front().second),
                           [self = shared_from_this()](const boost::system::error_code& ec, std::size_t) {
                               self->writing = false;
                               if (ec) return;
                               self->outbox.pop_front();
                               self->write();
                           });
        }
        void end() {
            if (peer.sessions_.erase(shared_from_this()) > 0) --peer.open_;
        }
    };

    void accept() {
        acceptor_.async_accept([this](const boost::system::error_code& ec, tcp::socket socket) {
            if (ec) return;
            ++accepted_;
            if (mode_ == Mode::Silent) {
                silent_.push_back(std::move(socket));
            } else {
                std::make_shared<Session>(std::move(socket), *this)->start();
            }
            accept();
        });
    }

    void post(bool binary, std::string frame) {
        peer_detail::asio::post(io_, [this, binary, frame = std::move(frame)] {
            for (const auto& s : sessions_) s->queue(binary, frame);
        });
    }

    const Mode mode_;
    peer_detail::asio::io_context io_;
    tcp::acceptor acceptor_;
    int port_ = 0;
    std::atomic<int> accepted_{0};
    std::atomic<int> open_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
    // Touched only on the peer's thread.
    std::set<std::shared_ptr<Session>> sessions_;
    std::vector<tcp::socket> silent_;
    std::thread thread_;
};

}  // namespace testing_gsv
