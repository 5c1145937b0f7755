#pragma once
// The HTTP listener of the web services (Boost.Beast) on an io_context it is given. Requests are bounded (header
// bytes, header fields, body bytes), each read and write must finish in its time limit so a slow client cannot hold
// a connection, connections are kept alive between requests up to an idle limit, and past `maxConnections` a new
// connection is closed at once. A request that breaks a limit gets its 4xx status and the connection is closed.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "server/web/Http.h"

namespace web {

struct HttpLimits {
    std::size_t headerBytes = 8 * 1024;
    int headerFields = 64;
    std::size_t bodyBytes = 600 * 1024;
    std::chrono::milliseconds readTime{10000};
    std::chrono::milliseconds idleTime{30000};
    int maxConnections = 512;
};

class HttpServer {
public:
    HttpServer(boost::asio::io_context& io, Handler handler, HttpLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts accepting; port 0 takes a free one. Answers the bound port; throws on a bind failure.
    unsigned short listen(const std::string& address, unsigned short port);
    // Stops accepting and closes every connection.
    void stop();
    int connections() const;

    struct Shared;

private:
    void accept();

    boost::asio::io_context& io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace web
