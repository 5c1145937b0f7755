// The HTTP listener's bounds over real sockets: header fields and bytes, keep-alive between requests, a client that
// stops halfway closed at its read limit, and connections past the cap closed at once. The read limit is short
// here so that the stalled client is let go quickly.

#include <gtest/gtest.h>

#include "support/WallClockWait.h"
#include "tests/server/web/WebFixture.h"

namespace webtest {
namespace {

class WebListener : public WebFixture {
protected:
    web::WebSettings settings() override {
        auto s = WebFixture::settings();
        s.limits.readTime = std::chrono::milliseconds(150);
        s.limits.maxConnections = 3;
        return s;
    }
    struct Connection {
        asio::io_context io;
        beast::tcp_stream stream{io};
        beast::flat_buffer buffer;
        explicit Connection(unsigned short port) {
            stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        }
        void write(const std::string& text) { asio::write(stream, asio::buffer(text)); }
        unsigned status() {
            http::response<http::string_body> response;
            http::read(stream, buffer, response);
            return response.result_int();
        }
        // Blocks until the server closes the connection; answers whether it did.
        bool closedByServer() {
            char byte;
            beast::error_code ec;
            stream.expires_after(std::chrono::seconds(5));
            stream.read_some(asio::buffer(&byte, 1), ec);
            return ec == asio::error::eof || ec == asio::error::connection_reset;
        }
    };
};

TEST_F(WebListener, KeepsAConnectionAliveBetweenRequests) {
    Connection c(port);
    for (int i = 0; i < 3; ++i) {
        c.write("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_EQ(c.status(), 200u) << i;
    }
    c.write("GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(c.status(), 200u);
    EXPECT_TRUE(c.closedByServer());
}

TEST_F(WebListener, RefusesTooManyOrTooLargeHeaders) {
    std::string many = "GET /health HTTP/1.1\r\nHost: x\r\n";
    for (int i = 0; i < 70; ++i) many += "X-F" + std::to_string(i) + ": v\r\n";
    Connection a(port);
    a.write(many + "\r\n");
    EXPECT_EQ(a.status(), 431u);
    EXPECT_TRUE(a.closedByServer());

    Connection b(port);
    b.write("GET /health HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(9000, 'v') + "\r\n\r\n");
    EXPECT_EQ(b.status(), 431u);

    Connection c(port);
    c.write("NOT HTTP AT ALL\r\n\r\n");
    EXPECT_EQ(c.status(), 400u);
}

TEST_F(WebListener, ASlowClientIsLetGoAtItsReadLimit) {
    Connection slow(port);
    slow.write("GET /health HTTP/1.1\r\nHo");
    EXPECT_TRUE(slow.closedByServer());
    // Meanwhile and afterwards the others are served.
    EXPECT_EQ(get("/health").status, 200u);
}

TEST_F(WebListener, ConnectionsPastTheCapAreClosedAtOnce) {
    std::vector<std::unique_ptr<Connection>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<Connection>(port));
        held.back()->write("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_EQ(held.back()->status(), 200u);
    }
    // The fourth is closed without an answer.
    Connection extra(port);
    beast::error_code ec;
    asio::write(extra.stream, asio::buffer(std::string("GET /health HTTP/1.1\r\nHost: x\r\n\r\n")), ec);
    EXPECT_ANY_THROW(extra.status());
    held.clear();
    // Once they are gone there is room again (the server notices the closes as it reads them).
    support::turnUntilWall([this] { return onServer([this] { return services->connections(); }) == 0; }, [] {});
    EXPECT_EQ(get("/health").status, 200u);
}

}  // namespace
}  // namespace webtest
