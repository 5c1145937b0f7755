// The outbox with an SMTP server: a small one on 127.0.0.1 refuses the first delivery and takes the second, so the
// mail stays in the outbox after the failure and moves to sent/ once delivered. The retry period is short here;
// the test waits for the worker within a bound.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "server/mail/Outbox.h"
#include "tests/server/web/WebFixture.h"

namespace webtest {
namespace {

// Speaks just enough SMTP for libcurl; answers the first DATA with 451 and every later one with 250.
class TinySmtp {
public:
    TinySmtp() : acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        port_ = acceptor_.local_endpoint().port();
        thread_ = std::thread([this] { serve(); });
    }
    ~TinySmtp() {
        stopping_ = true;
        beast::error_code ec;
        // A connection of our own wakes the accept.
        asio::ip::tcp::socket wake(io_);
        wake.connect(acceptor_.local_endpoint(), ec);
        thread_.join();
    }
    unsigned short port() const { return port_; }
    int deliveries() const { return deliveries_.load(); }
    std::string lastMessage() {
        std::lock_guard lock(mutex_);
        return message_;
    }

private:
    void serve() {
        while (!stopping_) {
            asio::ip::tcp::socket s(io_);
            beast::error_code ec;
            acceptor_.accept(s, ec);
            if (ec || stopping_) return;
            session(s);
        }
    }
    void session(asio::ip::tcp::socket& s) {
        beast::error_code ec;
        asio::streambuf in;
        const auto say = [&](const std::string& text) { asio::write(s, asio::buffer(text), ec); };
        say("220 tiny\r\n");
        while (!ec) {
            asio::read_until(s, in, "\r\n", ec);
            if (ec) return;
            std::string line;
            std::istream stream(&in);
            std::getline(stream, line);
            if (line.starts_with("EHLO") || line.starts_with("HELO")) {
                say("250 tiny\r\n");
            } else if (line.starts_with("DATA")) {
                say("354 go on\r\n");
                asio::read_until(s, in, "\r\n.\r\n", ec);
                std::string data(asio::buffers_begin(in.data()), asio::buffers_end(in.data()));
                in.consume(in.size());
                if (++attempts_ == 1) {
                    say("451 try later\r\n");
                } else {
                    {
                        std::lock_guard lock(mutex_);
                        message_ = data;
                    }
                    ++deliveries_;
                    say("250 taken\r\n");
                }
            } else if (line.starts_with("QUIT")) {
                say("221 bye\r\n");
                return;
            } else {
                say("250 ok\r\n");
            }
        }
    }

    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    unsigned short port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> attempts_{0};
    std::atomic<int> deliveries_{0};
    std::mutex mutex_;
    std::string message_;
};

TEST(WebOutbox, KeepsAMailThatFailedAndSendsItOnTheRetry) {
    TinySmtp smtp;
    const fs::path folder = freshFolder("outbox");
    {
        mail::SmtpSettings settings;
        settings.url = "smtp://127.0.0.1:" + std::to_string(smtp.port());
        settings.from = "orvanta@maker.test";
        settings.retry = std::chrono::seconds(0);
        mail::Outbox outbox(folder, settings);
        ASSERT_TRUE(outbox.send({"sami@players.test", "Your code\r\nBcc: x@y.test", "code is 123456"}));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (smtp.deliveries() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        ASSERT_EQ(smtp.deliveries(), 1);
        // The file moves once the server has taken it.
        while (!outbox.waiting().empty() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        EXPECT_TRUE(outbox.waiting().empty());
    }
    std::size_t sent = 0;
    for (const auto& e : fs::directory_iterator(folder / "sent")) sent += e.path().extension() == ".eml";
    EXPECT_EQ(sent, 1u);
    const std::string message = smtp.lastMessage();
    EXPECT_NE(message.find("code is 123456"), std::string::npos);
    EXPECT_NE(message.find("Subject: Your code  Bcc: x@y.test"), std::string::npos);
    EXPECT_EQ(message.find("\nBcc:"), std::string::npos);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace webtest
