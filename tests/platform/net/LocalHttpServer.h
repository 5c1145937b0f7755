#pragma once
// A small HTTP server on 127.0.0.1 for the real round trips of the HTTP client, on its own thread.
//
//   GET  /echo...        200, the request target as the body (the test decodes the query it sent)
//   POST /form           200, "<content type>\n<body>"
//   GET  /status/<n>     status n, body "status body"
//   GET  /big            200, 100000 bytes
//   GET  /xml, /badxml   200, a well-formed and a malformed document
//   GET  /held           200 "held", sent only once the test calls releaseHeld()
//   GET  /drip           200 "dripdrip", its head at once and then one byte of the body every 0.3 s
//   GET  /redirect/<n>   302 to /redirect/<n-1>; /redirect/0 is 200 "redirected"
//   POST /see-other      303 to /echo?after-post
//   GET, POST /moved/<n>/<rest>  status n to https://127.0.0.1:<this port>/<rest>
//   GET  a mounted path  200, the bytes of the file mounted there (a file at its target, a folder's files below it)
//   anything else        404

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast.hpp>

namespace testing_net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Serves `path` at the request target `prefix`: a file at exactly that target, or the files of a folder below a
// prefix that ends with "/".
struct Mount {
    std::string prefix;
    std::filesystem::path path;
};

class LocalHttpServer {
public:
    explicit LocalHttpServer(std::vector<Mount> mounts = {})
        : mounts_(std::move(mounts)), acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        port_ = acceptor_.local_endpoint().port();
        accept();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~LocalHttpServer() {
        io_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int requestsHandled() const { return handled_.load(); }
    // Sends the replies of every /held request received so far.
    void releaseHeld() {
        asio::post(io_, [this] {
            std::vector<std::shared_ptr<Session>> held;
            {
                std::lock_guard lock(heldMutex_);
                held.swap(held_);
            }
            for (auto& s : held) s->write();
        });
    }

    // A port on 127.0.0.1 that nothing listens on: bound and closed again.
    static int closedPort() {
        asio::io_context io;
        tcp::acceptor probe(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        const int port = probe.local_endpoint().port();
        probe.close();
        return port;
    }

private:
    struct Session : std::enable_shared_from_this<Session> {
        Session(tcp::socket s, LocalHttpServer& server) : socket(std::move(s)), server(server) {}
        tcp::socket socket;
        asio::steady_timer pause{socket.get_executor()};
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        http::response<http::string_body> response;
        LocalHttpServer& server;

        // The bytes of the file mounted at `target`; none outside every mount or for a target with "..".
        std::optional<std::string> mounted(const std::string& target) const {
            if (target.find("..") != std::string::npos) return std::nullopt;
            for (const Mount& mount : server.mounts_) {
                std::filesystem::path file;
                if (target == mount.prefix) {
                    file = mount.path;
                } else if (mount.prefix.ends_with('/') && target.starts_with(mount.prefix)) {
                    file = mount.path / target.substr(mount.prefix.size());
                }
                if (file.empty() || !std::filesystem::is_regular_file(file)) continue;
                std::ifstream in(file, std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            return std::nullopt;
        }

        void start() {
            auto self = shared_from_this();
            http::async_read(socket, buffer, request, [self](beast::error_code ec, std::size_t) {
                if (ec) return;
                self->respond();
            });
        }

        void respond() {
            const std::string target(request.target());
            response.version(request.version());
            response.keep_alive(false);
            response.set(http::field::content_type, "text/plain");
            response.result(http::status::ok);
            if (target.rfind("/echo", 0) == 0 && request.method() == http::verb::get) {
                response.body() = target;
            } else if (target == "/form" && request.method() == http::verb::post) {
                response.body() = std::string(request[http::field::content_type]) + "\n" + request.body();
            } else if (target.rfind("/status/", 0) == 0) {
                response.result(static_cast<unsigned>(std::stoi(target.substr(8))));
                response.body() = "status body";
            } else if (target.rfind("/redirect/", 0) == 0) {
                const int left = std::stoi(target.substr(10));
                if (left > 0) {
                    response.result(http::status::found);
                    response.set(http::field::location, "/redirect/" + std::to_string(left - 1));
                }
                response.body() = left > 0 ? "moved" : "redirected";
            } else if (target.rfind("/moved/", 0) == 0) {
                const std::size_t slash = target.find('/', 7);
                response.result(static_cast<unsigned>(std::stoi(target.substr(7, slash - 7))));
                response.set(http::field::location, "https://127.0.0.1:" + std::to_string(server.port_) +
                                                        (slash == std::string::npos ? "/" : target.substr(slash)));
                response.body() = "moved";
            } else if (target == "/see-other" && request.method() == http::verb::post) {
                response.result(http::status::see_other);
                response.set(http::field::location, "/echo?after-post");
            } else if (target == "/big") {
                response.body() = std::string(100000, 'b');
            } else if (target == "/xml") {
                response.body() = "<gameSetting version=\"4.5.0\"><item/></gameSetting>";
            } else if (target == "/badxml") {
                response.body() = "<gameSetting><item></gameSetting>";
            } else if (target == "/held") {
                response.body() = "held";
                response.prepare_payload();
                std::lock_guard lock(server.heldMutex_);
                server.held_.push_back(shared_from_this());
                ++server.handled_;
                return;
            } else if (target == "/drip") {
                ++server.handled_;
                drip("HTTP/1.1 200 OK\r\nContent-Length: 8\r\nConnection: close\r\n\r\n", "dripdrip");
                return;
            } else if (auto bytes = request.method() == http::verb::get ? mounted(target) : std::nullopt) {
                response.set(http::field::content_type, "application/octet-stream");
                response.body() = std::move(*bytes);
            } else {
                response.result(http::status::not_found);
                response.body() = "not found";
            }
            response.prepare_payload();
            ++server.handled_;
            write();
        }

        // Sends `now`, then the first byte of `later` after a pause, and so on.
        void drip(std::string now, std::string later) {
            auto self = shared_from_this();
            auto text = std::make_shared<std::string>(std::move(now));
            asio::async_write(socket, asio::buffer(*text), [self, text, later](beast::error_code ec, std::size_t) {
                if (ec || later.empty()) return;
                self->pause.expires_after(std::chrono::milliseconds(300));
                self->pause.async_wait([self, later](beast::error_code ec) {
                    if (!ec) self->drip(later.substr(0, 1), later.substr(1));
                });
            });
        }

        void write() {
            auto self = shared_from_this();
            http::async_write(socket, response, [self](beast::error_code, std::size_t) {
                beast::error_code ignored;
                self->socket.shutdown(tcp::socket::shutdown_send, ignored);
            });
        }
    };

    void accept() {
        acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
            if (ec) return;
            std::make_shared<Session>(std::move(socket), *this)->start();
            accept();
        });
    }

    const std::vector<Mount> mounts_;
    asio::io_context io_;
    tcp::acceptor acceptor_;
    int port_ = 0;
    std::atomic<int> handled_{0};
    std::mutex heldMutex_;
    std::vector<std::shared_ptr<Session>> held_;
    std::thread thread_;
};

}  // namespace testing_net
