#pragma once
// The web services in-process: SQLite in a temporary folder, the HTTP listener on 127.0.0.1 at a free port, the
// io_context on a thread of its own, and a plain blocking HTTP client for the test's requests. Anything the test
// reads of the store runs on the io_context (`onServer`), as the services do.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast.hpp>

#include "platform/net/Url.h"
#include "server/store/SqliteAccounts.h"
#include "server/web/WebServices.h"
#include "server/web/ZoneSeams.h"

namespace webtest {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace fs = std::filesystem;

// A light argon2id cost, so that the suite stays quick; the product's cost is the settings' default.
inline web::Argon2Cost testCost() {
    return {.memoryKiB = 64, .passes = 1, .lanes = 1};
}

inline fs::path freshFolder(const std::string& what) {
    const fs::path folder = fs::temp_directory_path() / ("orvanta-" + what + "-" + std::to_string(::getpid()) + "-" +
                                                         std::to_string(std::random_device{}()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

struct Answer {
    unsigned status = 0;
    std::string body;
    std::map<std::string, std::string> headers;
};

// One request on a new connection.
inline Answer fetch(unsigned short port, http::verb method, const std::string& target, const std::string& body = {},
                    const std::string& contentType = {}, const std::string& bearer = {}) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> request(method, target, 11);
    request.set(http::field::host, "127.0.0.1");
    if (!contentType.empty()) request.set(http::field::content_type, contentType);
    if (!bearer.empty()) request.set(http::field::authorization, "Bearer " + bearer);
    request.body() = body;
    request.prepare_payload();
    // A server that refuses a body by its announced length answers before it has read it: the rest of the write may
    // fail, and the answer is read all the same.
    beast::error_code writeError;
    http::write(stream, request, writeError);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(8 * 1024 * 1024);
    http::read(stream, buffer, parser);
    Answer answer;
    answer.status = parser.get().result_int();
    answer.body = parser.get().body();
    for (const auto& field : parser.get()) answer.headers[std::string(field.name_string())] = field.value();
    beast::error_code ec;
    stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    return answer;
}

class TestTables : public web::Tables {
public:
    void seat(std::int64_t table, std::int64_t account) {
        std::lock_guard lock(mutex_);
        seated_.insert({table, account});
        open_.insert(table);
    }
    void end(std::int64_t table) {
        std::lock_guard lock(mutex_);
        open_.erase(table);
    }
    bool seated(std::int64_t table, std::int64_t account) const override {
        std::lock_guard lock(mutex_);
        return open_.count(table) && seated_.count({table, account});
    }
    bool open(std::int64_t table) const override {
        std::lock_guard lock(mutex_);
        return open_.count(table) > 0;
    }

private:
    mutable std::mutex mutex_;
    std::set<std::pair<std::int64_t, std::int64_t>> seated_;
    std::set<std::int64_t> open_;
};

class WebFixture : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override {
        stopServer();
        fs::remove_all(data);
    }

    virtual web::WebSettings settings() {
        web::WebSettings s;
        s.port = 0;
        s.dataFolder = data;
        s.argon2 = testCost();
        s.contactAddress = "care@maker.test";
        s.secret = "test secret of the code hashes";
        return s;
    }

    void start() {
        accounts = std::make_unique<store::SqliteAccounts>(data);
        accounts->now = [this] { return now.load(); };
        sessions = std::make_unique<web::TokenSessions>(tokens, *accounts, [this] { return now.load(); });
        services = std::make_unique<web::WebServices>(io, settings(), *accounts, *sessions, tables,
                                                      [this] { return now.load(); });
        port = services->start();
        guard.emplace(io.get_executor());
        runner = std::thread([this] { io.run(); });
    }

    template <typename Fn>
    auto onServer(Fn fn) {
        std::packaged_task<decltype(fn())()> task(std::move(fn));
        auto result = task.get_future();
        asio::post(io, [&task] { task(); });
        return result.get();
    }

    // The account of a session, as the services see it.
    std::optional<std::int64_t> sessionAccount(const std::string& token) {
        return onServer([&] { return sessions->accountOf(token); });
    }

    void stopServer() {
        if (!runner.joinable()) return;
        onServer([this] { services->stop(); });
        guard.reset();
        io.stop();
        runner.join();
        services.reset();
        sessions.reset();
        accounts.reset();
        io.restart();
    }

    Answer get(const std::string& target, const std::string& bearer = {}) {
        return fetch(port, http::verb::get, target, {}, {}, bearer);
    }
    Answer post(const std::string& path, const platform::HttpPairs& form, const std::string& bearer = {}) {
        return fetch(port, http::verb::post, path, platform::encodePairs(form), "application/x-www-form-urlencoded",
                     bearer);
    }
    Answer postBytes(const std::string& target, const std::string& bytes, const std::string& bearer = {}) {
        return fetch(port, http::verb::post, target, bytes, "application/octet-stream", bearer);
    }

    // The mails in the outbox, oldest first.
    std::vector<mail::Mail> mails() {
        std::vector<mail::Mail> out;
        for (const auto& file : services->outbox().waiting())
            if (auto m = mail::Outbox::read(file)) out.push_back(*m);
        return out;
    }

    fs::path data = freshFolder("web");
    // The zone's virtual clock starts at the same second, so that one token serves both.
    std::atomic<std::int64_t> now{1'800'000'000};
    asio::io_context io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard;
    std::thread runner;
    TestTables tables;
    server::auth::SessionTokens tokens{std::string(32, 's')};
    std::unique_ptr<store::SqliteAccounts> accounts;
    std::unique_ptr<web::TokenSessions> sessions;
    std::unique_ptr<web::WebServices> services;
    unsigned short port = 0;
};

inline std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace webtest

#include <pugixml.hpp>

namespace webtest {

// The text of the root's child `name`, unescaped, or empty.
inline std::string element(const std::string& xml, const std::string& name) {
    pugi::xml_document doc;
    if (!doc.load_string(xml.c_str())) return {};
    return doc.document_element().child(name.c_str()).text().get();
}

// The root's children as the app counts them: elements and text that is not blank.
inline int children(const std::string& xml) {
    pugi::xml_document doc;
    if (!doc.load_string(xml.c_str())) return -1;
    int n = 0;
    for (pugi::xml_node c : doc.document_element().children()) {
        if (c.type() == pugi::node_element) ++n;
        if (c.type() == pugi::node_pcdata &&
            std::string_view(c.value()).find_first_not_of(" \t\r\n") != std::string_view::npos)
            ++n;
    }
    return n;
}

}  // namespace webtest

#include <jpeglib.h>

namespace webtest {

// A real JPEG of the given size, a gradient so that it does not compress to nothing.
inline std::string makeJpeg(int width, int height, int quality = 90) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    std::mt19937 noise(7);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            row[x * 3] = static_cast<unsigned char>(x * 255 / width);
            row[x * 3 + 1] = static_cast<unsigned char>(info.next_scanline * 255 / height);
            row[x * 3 + 2] = static_cast<unsigned char>(noise());
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

// An activated account made straight in the store, and a session of it.
struct Player {
    std::int64_t id = 0;
    std::string session;
};

}  // namespace webtest
