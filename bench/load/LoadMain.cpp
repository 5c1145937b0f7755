// orvanta-load: how many players one orvanta-server process holds on one core, and how fast it relays their chat.
//
//   orvanta-load [--mode chat|table] [--clients N] [--seconds S] [--threads T] [--server PATH] [--quick]
//                [--logins-per-second R] [--core C] [--series]
//
// Starts orvanta-server on a free loopback port with dev accounts, pinned to core C (0 unless told), and N clients
// spread over T threads pinned to the cores after it. Every client logs in with a dev token, joins "homeChat", and the
// clients go four by four to tables (the first of each four creates it, the others join it by name, and all leave
// "homeChat" as the app does). At its table each client sends one public message every 2 s and the keep-alive "t" every
// 9 s. Every message carries its send time; each member notes how long it took to arrive. After S seconds of sending
// (and a short drain) it prints one JSON object: clients held, connections lost, messages sent, arrivals expected and
// seen, the p50/p99/max relay time in milliseconds, and how busy the server's core and each client thread were (a
// client thread that is busy reads late, and its lateness counts as relay time). --series adds the relay p99 of each
// second of the window, to tell a tail on a beat from one spread over the run. --quick: 40 clients for 4 s, for the
// test suite.
// --logins-per-second R: meanwhile an account signed up through the web services logs in R times a second over
// HTTP (its password hashed at the product's cost on the server's core); the report adds how many logins were
// answered, per second, and their p50/p99 time.
// Exits 1 when a client was not held or an arrival was lost.
//
// --mode table: the four at each table play its game instead of chatting, each seat answering its turn 100 to
// 300 ms after the reply that gave it arrived; the relay time is from a move's sending to its reply's arrival at each
// of the four ("Bid", "Call" and "Card"; a "Dash" answer is held by the table until all four are in). The tables
// sit down over a few seconds (some 200 a second), not all in the same instant.

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/gsv/GsvEnvelope.h"
#include "server/auth/ServerSecret.h"
#include "server/auth/SessionToken.h"
#include "tests/server/table/SeatPlayer.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace gsv = platform::gsv;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

std::int64_t nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

void pin(int core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core % static_cast<int>(std::thread::hardware_concurrency()), &set);
    sched_setaffinity(0, sizeof set, &set);
}

struct Options {
    int clients = 1000;
    int seconds = 30;
    int threads = 3;
    std::string server = ORVANTA_SERVER_BINARY;
    bool quick = false;
    bool tables = false;  // --mode table
    int loginsPerSecond = 0;
    int core = 0;         // the server's; the clients' threads take the ones after it
    bool series = false;  // chat: add the relay p99 of each second of the window
};

// [SECTION] The server process

struct ServerProcess {
    pid_t pid = -1;
    int err = -1;
    int port = 0;
    int httpPort = 0;
    std::filesystem::path data;

    bool start(const Options& o, int accounts) {
        data = std::filesystem::temp_directory_path() / ("orvanta-load-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        const auto ready = data / "ready.json";
        int fds[2];
        if (::pipe(fds) != 0) return false;
        pid = ::fork();
        if (pid == 0) {
            pin(o.core);
            ::dup2(fds[1], 2);
            ::close(fds[0]);
            ::close(fds[1]);
            std::vector<std::string> args{o.server,       "--data",         (data / "data").string(),
                                          "--ports",      "auto",           "--ready-file",
                                          ready.string(), "--dev-accounts", std::to_string(accounts)};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(o.server.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        err = fds[0];
        std::string text;
        // Two minutes, for a server run under a profiler (--server can name a script that starts it so).
        const auto until = Clock::now() + std::chrono::seconds(120);
        while (text.find("orvanta-server: ready") == std::string::npos) {
            pollfd p{err, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
            char buf[1024];
            const ssize_t n = ::read(err, buf, sizeof buf);
            if (n <= 0) return false;
            text.append(buf, static_cast<std::size_t>(n));
        }
        std::ifstream in(ready);
        const auto doc = nlohmann::json::parse(in, nullptr, false);
        if (!doc.is_object() || !doc["ports"]["ws"].is_number_integer()) return false;
        port = doc["ports"]["ws"].get<int>();
        if (doc["ports"]["http"].is_number_integer()) httpPort = doc["ports"]["http"].get<int>();
        return true;
    }

    // Ends the server as a supervisor would; answers whether it exited 0 within 10 s, and how long it took.
    double stopSeconds = 0;
    bool stop() {
        if (pid <= 0) return false;
        ::kill(pid, SIGTERM);
        pollfd p{err, POLLIN, 0};
        const auto began = Clock::now();
        const auto until = began + std::chrono::seconds(10);
        char buf[1024];
        bool ended = false;  // its standard error closed: it is exiting
        while (!ended && Clock::now() < until) {
            const int left =
                static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
            if (::poll(&p, 1, std::max(left, 1)) <= 0) break;
            ended = ::read(err, buf, sizeof buf) <= 0;
        }
        int status = 0;
        if (!ended) ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        stopSeconds = std::chrono::duration<double>(Clock::now() - began).count();
        if (!ended) return false;
        std::filesystem::remove_all(data);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

// Seconds of CPU the process (or one thread of this one) has used, user and system, from /proc.
double cpuSeconds(pid_t pid, pid_t thread = 0) {
    std::ifstream in(thread ? "/proc/self/task/" + std::to_string(thread) + "/stat"
                            : "/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::atof(field.c_str());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// [SECTION] One client

struct Shared {
    std::atomic<int> seated{0};
    std::atomic<int> lost{0};
    std::atomic<bool> sending{false};
    std::atomic<bool> stopping{false};
    std::atomic<std::int64_t> windowStart{0};  // micros, when sending began
    bool tables = false;
    std::atomic<int> faults{0};
};

struct Stats {
    std::int64_t sent = 0;
    std::int64_t expected = 0;
    std::int64_t arrived = 0;
    std::vector<std::uint32_t> micros;
    // Chat: the second of the window each arrival fell in, beside its relay time.
    std::vector<std::uint16_t> second;
    // CPU seconds the thread used over the window.
    double cpu = 0;
};

std::mt19937 seeded(int index) {
    std::seed_seq seq{index, 0x6c6f6164};
    return std::mt19937(seq);
}

class Client : public std::enable_shared_from_this<Client> {
public:
    Client(asio::io_context& io, Shared& shared, Stats& stats, int index, std::string token, int port,
           std::vector<std::shared_ptr<Client>>* group)
        : io_(io),
          shared_(shared),
          stats_(stats),
          index_(index),
          token_(std::move(token)),
          port_(port),
          group_(group),
          ws_(io),
          chatTimer_(io),
          keepAliveTimer_(io),
          moveTimer_(io),
          seat_(index % 4 + 1) {}

    void start() {
        auto self = shared_from_this();
        beast::get_lowest_layer(ws_).async_connect(
            tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)),
            [self](beast::error_code ec) {
                if (ec) return self->fail();
                beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ec);
                self->ws_.async_handshake("127.0.0.1", "/", [self](beast::error_code ec2) {
                    if (ec2) return self->fail();
                    self->read();
                    self->send(
                        gsv::LoginRequest{"dev" + std::to_string(self->index_ + 1), self->token_, "myOrvantaDemo"}, 1);
                });
            });
    }

    bool creator() const { return index_ % 4 == 0; }
    std::string tableName() const { return "load-" + std::to_string(index_ / 4); }
    bool seated() const { return seated_; }
    bool held() const { return seated_ && !failed_; }
    // Called by the table's creator once the table exists; a guest not yet in the lobby joins when it gets there.
    void joinTable() {
        if (inLobby_ && !joining_) {
            joining_ = true;
            send(gsv::JoinRoomRequest{tableName(), ""}, 3);
        }
    }
    void close() {
        chatTimer_.cancel();
        keepAliveTimer_.cancel();
        moveTimer_.cancel();
        beast::error_code ec;
        beast::get_lowest_layer(ws_).socket().close(ec);
    }

private:
    void fail() {
        if (failed_) return;
        failed_ = true;
        if (!shared_.stopping) shared_.lost++;
    }

    void send(const gsv::Request& r, std::optional<gsv::MessageId> id = {}) {
        auto text = gsv::encodeRequest(r, id);
        if (!text) return;
        queue_.push_back(std::move(*text.value));
        if (queue_.size() == 1) write();
    }
    void write() {
        auto self = shared_from_this();
        ws_.text(true);
        ws_.async_write(asio::buffer(queue_.front()), [self](beast::error_code ec, std::size_t) {
            if (ec) return self->fail();
            self->queue_.pop_front();
            if (!self->queue_.empty()) self->write();
        });
    }
    void read() {
        auto self = shared_from_this();
        ws_.async_read(buffer_, [self](beast::error_code ec, std::size_t) {
            if (ec) return self->fail();
            self->onFrame(beast::buffers_to_string(self->buffer_.data()));
            self->buffer_.consume(self->buffer_.size());
            self->read();
        });
    }

    void onFrame(const std::string& text) {
        auto frame = gsv::decodeEvent(text);
        if (!frame) return;
        std::visit(
            [&](const auto& e) {
                using T = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<T, gsv::LoginOk>) {
                    send(gsv::JoinRoomRequest{std::string("homeChat"), ""}, 2);
                } else if constexpr (std::is_same_v<T, gsv::RoomJoined>) {
                    if (e.room.name == "homeChat") {
                        lobbyId_ = e.room.id;
                        inLobby_ = true;
                        if (!creator() && (*group_)[0]->seated()) joinTable();
                        if (creator()) {
                            gsv::RoomSettings s;
                            s.name = tableName();
                            s.maxUsers = 4;
                            s.isGame = true;
                            s.maxVariables = 200;
                            s.extension = gsv::RoomExtension{"myOrvantaDemo", "com.qev.games.OrvantaExtension"};
                            send(gsv::CreateRoomRequest{s, gsv::JoinOnCreation::Yes}, 4);
                        }
                    } else {
                        tableId_ = e.room.id;
                        send(gsv::LeaveRoomRequest{lobbyId_});
                        seated_ = true;
                        shared_.seated++;
                        if (creator())
                            for (std::size_t i = 1; i < group_->size(); ++i) (*group_)[i]->joinTable();
                        const auto now = Clock::now();
                        if (!shared_.tables)
                            armChat(now + std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1999)(rng_)));
                        armKeepAlive(now +
                                     std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 8999)(rng_)));
                    }
                } else if constexpr (std::is_same_v<T, gsv::PublicMessage>) {
                    onChat(e.message);
                } else if constexpr (std::is_same_v<T, gsv::ExtensionResponse>) {
                    if (shared_.tables && e.roomId == std::optional<int>(tableId_)) onTableReply(e.command, e.params);
                }
            },
            frame.value->event);
    }

    void onChat(const std::string& message) {
        // "<sent micros>" as written by the sender.
        std::int64_t sent = 0;
        const auto [end, ec] = std::from_chars(message.data(), message.data() + message.size(), sent);
        if (ec != std::errc() || sent == 0) return;
        const std::int64_t now = nowMicros();
        std::lock_guard lock(statsMutex());
        stats_.arrived++;
        stats_.micros.push_back(static_cast<std::uint32_t>(std::clamp<std::int64_t>(now - sent, 0, 1 << 30)));
        stats_.second.push_back(
            static_cast<std::uint16_t>(std::clamp<std::int64_t>((now - shared_.windowStart) / 1'000'000, 0, 65535)));
    }

    // [SECTION] Table mode

    void onTableReply(const std::string& command, const gsv::GsvObject& params) {
        Client& creator = *(*group_)[0];
        if (creator.moveSent_ && command == creator.moveCommand_) {
            std::lock_guard lock(statsMutex());
            stats_.arrived++;
            stats_.micros.push_back(
                static_cast<std::uint32_t>(std::clamp<std::int64_t>(nowMicros() - creator.moveSent_, 0, 1 << 30)));
        }
        const bool hadFault = !seat_.fault.empty();
        seat_.onReply(command, params, [this](const std::string& cmd, const gsv::GsvObject& move) {
            pending_.push_back({cmd, move});
        });
        if (!hadFault && !seat_.fault.empty()) shared_.faults++;
        if (!pending_.empty() && !moving_) armMove();
    }

    void armMove() {
        moving_ = true;
        auto self = shared_from_this();
        moveTimer_.expires_after(std::chrono::milliseconds(std::uniform_int_distribution<int>(100, 300)(rng_)));
        moveTimer_.async_wait([self](beast::error_code ec) {
            if (ec) return;
            auto [cmd, move] = std::move(self->pending_.front());
            self->pending_.pop_front();
            // Only moves sent in the measured window count, each until the next move at the table.
            const bool measured = (cmd == "Bid" || cmd == "Call" || cmd == "Card") && self->shared_.sending;
            Client& creator = *(*self->group_)[0];
            creator.moveSent_ = measured ? nowMicros() : 0;
            creator.moveCommand_ = cmd;
            if (measured) {
                std::lock_guard lock(statsMutex());
                self->stats_.sent++;
                self->stats_.expected += 4;
            }
            self->send(gsv::ExtensionRequest{cmd, move, self->tableId_});
            self->moving_ = false;
            if (!self->pending_.empty()) self->armMove();
        });
    }

    // Each client keeps its own beat: the next message is due a period after the last was due, not after its
    // handler ran, so that a thread's late spell does not bunch its clients into bursts that real players (each on
    // a device of its own) would not make.
    void armChat(Clock::time_point due) {
        auto self = shared_from_this();
        chatTimer_.expires_at(due);
        chatTimer_.async_wait([self, due](beast::error_code ec) {
            if (ec) return;
            if (self->shared_.sending) {
                self->send(gsv::PublicMessageRequest{std::to_string(nowMicros()), {}, self->tableId_});
                std::lock_guard lock(statsMutex());
                self->stats_.sent++;
                self->stats_.expected += 4;
            }
            self->armChat(due + std::chrono::seconds(2));
        });
    }
    void armKeepAlive(Clock::time_point due) {
        auto self = shared_from_this();
        keepAliveTimer_.expires_at(due);
        keepAliveTimer_.async_wait([self, due](beast::error_code ec) {
            if (ec) return;
            self->send(gsv::ExtensionRequest{"t", {}, std::nullopt});
            self->armKeepAlive(due + std::chrono::seconds(9));
        });
    }

public:
    static std::mutex& statsMutex() {
        static std::mutex m;
        return m;
    }

private:
    asio::io_context& io_;
    Shared& shared_;
    Stats& stats_;
    int index_;
    std::string token_;
    int port_;
    std::vector<std::shared_ptr<Client>>* group_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
    asio::steady_timer chatTimer_;
    asio::steady_timer keepAliveTimer_;
    // Seeded through a seed sequence: the first draws of a linear generator seeded 1, 2, 3... rise with the seed,
    // which would line the clients' beats up in a pattern.
    std::mt19937 rng_ = seeded(index_);
    int lobbyId_ = 0;
    int tableId_ = 0;
    std::atomic<bool> seated_{false};
    std::atomic<bool> failed_{false};
    bool inLobby_ = false;
    bool joining_ = false;
    // Table mode: the seat's player, its moves waiting for their moment, and (kept by the table's creator for all
    // four) the last measured move's sending time and command.
    asio::steady_timer moveTimer_;
    tabletest::SeatPlayer seat_;
    std::deque<std::pair<std::string, gsv::GsvObject>> pending_;
    bool moving_ = false;
    std::int64_t moveSent_ = 0;
    std::string moveCommand_;
};

// [SECTION] Web logins

// One POST of a form on a new connection; answers the status (0 when it failed) and the body.
std::pair<int, std::string> postForm(int port, const std::string& target, const std::string& form) {
    namespace http = beast::http;
    try {
        asio::io_context io;
        beast::tcp_stream stream(io);
        stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
        http::request<http::string_body> request(http::verb::post, target, 11);
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::content_type, "application/x-www-form-urlencoded");
        request.body() = form;
        request.prepare_payload();
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        return {response.result_int(), response.body()};
    } catch (const std::exception&) {
        return {0, {}};
    }
}

// Signs an account up and activates it with the code from the server's outbox; answers whether it can log in.
bool webAccount(const ServerProcess& server) {
    const std::string form = "email=load%40players.test&password=load%20password&username=Load%20Player";
    if (postForm(server.httpPort, "/orvanta/webservice/signup.php", form).first != 200) return false;
    std::string code;
    for (const auto& entry : std::filesystem::directory_iterator(server.data / "data" / "outbox")) {
        std::ifstream in(entry.path());
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (const auto at = text.find("code is "); at != std::string::npos) code = text.substr(at + 8, 6);
    }
    const auto activated =
        postForm(server.httpPort, "/orvanta/webservice/activate.php", "email=load%40players.test&token=" + code);
    return activated.second.find("<session>") != std::string::npos;
}

struct Logins {
    std::atomic<int> answered{0};
    std::atomic<int> refused{0};
    std::mutex mutex;
    std::vector<std::uint32_t> micros;
};

double percentile(std::vector<std::uint32_t>& v, double p) {
    if (v.empty()) return 0;
    const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k] / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--quick") {
            o.quick = true;
            o.clients = 40;
            o.seconds = 4;
            o.threads = 1;
        } else if (a == "--clients") {
            o.clients = std::max(4, std::atoi(next().c_str()) / 4 * 4);
        } else if (a == "--seconds") {
            o.seconds = std::max(1, std::atoi(next().c_str()));
        } else if (a == "--threads") {
            o.threads = std::max(1, std::atoi(next().c_str()));
        } else if (a == "--server") {
            o.server = next();
        } else if (a == "--mode") {
            const std::string mode = next();
            if (mode != "chat" && mode != "table") {
                std::cerr << "orvanta-load: --mode is chat or table\n";
                return 2;
            }
            o.tables = mode == "table";
        } else if (a == "--series") {
            o.series = true;
        } else if (a == "--core") {
            o.core = std::max(0, std::atoi(next().c_str()));
        } else if (a == "--logins-per-second") {
            o.loginsPerSecond = std::clamp(std::atoi(next().c_str()), 1, 1000);
        } else {
            std::cerr << "usage: orvanta-load [--mode chat|table] [--clients N] [--seconds S] [--threads T] [--server "
                         "PATH] [--quick] "
                         "[--logins-per-second R] [--core C] [--series]\n";
            return 2;
        }
    }
    // Each client is a socket here and one in the server.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    ::signal(SIGPIPE, SIG_IGN);

    ServerProcess server;
    if (!server.start(o, o.clients)) {
        std::cerr << "orvanta-load: the server did not start\n";
        server.stop();  // one that started but never said it was ready is not left running
        return 1;
    }
    std::string error;
    const auto secret = server::auth::loadOrCreateSecret(server.data / "data" / "secret", error);
    if (!secret) {
        std::cerr << "orvanta-load: " << error << "\n";
        server.stop();
        return 1;
    }
    const server::auth::SessionTokens tokens(*secret);
    const auto epoch =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();

    Shared shared;
    shared.tables = o.tables;
    const int threads = std::min(o.threads, o.clients / 4);
    std::vector<std::unique_ptr<asio::io_context>> ios;
    std::vector<Stats> stats(static_cast<std::size_t>(threads));
    std::vector<std::vector<std::shared_ptr<Client>>> groups(static_cast<std::size_t>(o.clients / 4));
    for (int t = 0; t < threads; ++t) ios.push_back(std::make_unique<asio::io_context>(1));
    for (int i = 0; i < o.clients; ++i) {
        const int group = i / 4;
        const int t = group % threads;  // a table's four share a thread, so the creator can call its guests in
        auto& members = groups[static_cast<std::size_t>(group)];
        members.push_back(
            std::make_shared<Client>(*ios[static_cast<std::size_t>(t)], shared, stats[static_cast<std::size_t>(t)], i,
                                     tokens.issue("dev" + std::to_string(i + 1), epoch), server.port, &members));
    }

    std::vector<std::thread> workers;
    std::vector<std::atomic<pid_t>> workerTids(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            workerTids[static_cast<std::size_t>(t)] = ::gettid();
            pin(o.core + 1 + t);
            auto& io = *ios[static_cast<std::size_t>(t)];
            // Connections open in steps, so that the server's accept queue is never flooded. Tables open one per
            // thread a step, some 200 a second: opened all at once they would deal, end their rounds and get
            // their keep-alive pings at the same moments for the whole run, as tables never do.
            asio::steady_timer ramp(io);
            std::size_t next = static_cast<std::size_t>(t);
            const int groupsPerStep = shared.tables ? 1 : 25;
            std::function<void()> step = [&] {
                for (int k = 0; k < groupsPerStep && next < groups.size();
                     ++k, next += static_cast<std::size_t>(threads))
                    for (auto& c : groups[next]) c->start();
                if (next < groups.size()) {
                    ramp.expires_after(std::chrono::milliseconds(10));
                    ramp.async_wait([&](beast::error_code) { step(); });
                }
            };
            step();
            auto guard = asio::make_work_guard(io);
            while (!shared.stopping) io.run_for(std::chrono::milliseconds(100));
            for (std::size_t g = static_cast<std::size_t>(t); g < groups.size(); g += static_cast<std::size_t>(threads))
                for (auto& c : groups[g]) c->close();
            guard.reset();
            io.run_for(std::chrono::milliseconds(500));
        });
    }

    // Seating, bounded; then the measured window and a drain for the last messages.
    const auto seatBy = Clock::now() + std::chrono::seconds(30 + o.clients / 200);
    while (shared.seated < o.clients && Clock::now() < seatBy && shared.lost == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int seated = shared.seated;
    Logins logins;
    std::vector<std::thread> loginThreads;
    const bool withLogins = o.loginsPerSecond > 0 && server.httpPort > 0 && webAccount(server);
    shared.windowStart = nowMicros();
    shared.sending = true;
    if (withLogins) {
        // Four senders, each on its own schedule, so that a slow answer does not hold back the next login.
        constexpr int kSenders = 4;
        for (int k = 0; k < kSenders; ++k) {
            loginThreads.emplace_back([&, k] {
                pin(o.core + 1 + o.threads + k);
                const auto period = std::chrono::microseconds(1'000'000 * kSenders / o.loginsPerSecond);
                auto next = Clock::now() + period * k / kSenders;
                while (shared.sending) {
                    std::this_thread::sleep_until(next);
                    next += period;
                    const auto start = nowMicros();
                    const auto [status, body] = postForm(server.httpPort, "/orvanta/webservice/login.php",
                                                         "email=load%40players.test&password=load%20password");
                    const auto took = static_cast<std::uint32_t>(nowMicros() - start);
                    if (status == 200 && body.find("<session>") != std::string::npos) {
                        ++logins.answered;
                        std::lock_guard lock(logins.mutex);
                        logins.micros.push_back(took);
                    } else {
                        ++logins.refused;
                    }
                }
            });
        }
    }
    const double cpuBefore = cpuSeconds(server.pid);
    for (int t = 0; t < threads; ++t)
        stats[static_cast<std::size_t>(t)].cpu = -cpuSeconds(0, workerTids[static_cast<std::size_t>(t)]);
    std::this_thread::sleep_for(std::chrono::seconds(o.seconds));
    const double serverCpu = (cpuSeconds(server.pid) - cpuBefore) / o.seconds;
    for (int t = 0; t < threads; ++t)
        stats[static_cast<std::size_t>(t)].cpu += cpuSeconds(0, workerTids[static_cast<std::size_t>(t)]);
    shared.sending = false;
    for (auto& t : loginThreads) t.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const int lost = shared.lost;
    int held = 0;
    for (auto& g : groups)
        for (auto& c : g) held += c->held() ? 1 : 0;
    shared.stopping = true;
    for (auto& w : workers) w.join();
    const bool serverStopped = server.stop();

    Stats all;
    nlohmann::json clientBusy = nlohmann::json::array();
    for (auto& s : stats) {
        clientBusy.push_back(std::round(s.cpu / o.seconds * 1000) / 1000);
        all.second.insert(all.second.end(), s.second.begin(), s.second.end());
        all.sent += s.sent;
        all.expected += s.expected;
        all.arrived += s.arrived;
        all.micros.insert(all.micros.end(), s.micros.begin(), s.micros.end());
    }
    // Before the percentiles below reorder the relay times.
    nlohmann::json relaySeries = nlohmann::json::array();
    if (o.series && !o.tables) {
        // Relay p99 per second of arrival: a tail that comes back on a beat shows here as a row of high seconds.
        std::vector<std::vector<std::uint32_t>> bySecond;
        for (std::size_t i = 0; i < all.second.size() && i < all.micros.size(); ++i) {
            if (all.second[i] >= bySecond.size()) bySecond.resize(all.second[i] + 1u);
            bySecond[all.second[i]].push_back(all.micros[i]);
        }
        for (auto& v : bySecond) relaySeries.push_back(std::round(percentile(v, 0.99) * 10) / 10);
    }
    nlohmann::json report{
        {"mode", o.tables ? "table" : "chat"},
        {"clients", o.clients},
        {"seated", seated},
        {"held", held},
        {"connectionsLost", lost},
        {"seconds", o.seconds},
        {"messagesSent", all.sent},
        {"arrivalsExpected", all.expected},
        {"arrivals", all.arrived},
        {"arrivalsLost", all.expected - all.arrived},
        {"relayMs",
         {{"p50", percentile(all.micros, 0.50)},
          {"p99", percentile(all.micros, 0.99)},
          {"max", percentile(all.micros, 1.0)}}},
        {"serverCoreBusy", serverCpu},
        {"clientThreadsBusy", clientBusy},
        {"serverStoppedCleanly", serverStopped},
        {"serverStopSeconds", server.stopSeconds},
        {"replyFaults", shared.faults.load()},
    };
    if (o.loginsPerSecond > 0) {
        std::lock_guard lock(logins.mutex);
        report["logins"] = {
            {"asked", o.loginsPerSecond},
            {"ready", withLogins},
            {"answered", logins.answered.load()},
            {"refused", logins.refused.load()},
            {"perSecond", static_cast<double>(logins.answered) / o.seconds},
            {"ms", {{"p50", percentile(logins.micros, 0.50)}, {"p99", percentile(logins.micros, 0.99)}}}};
    }
    if (o.series && !o.tables) report["relayP99BySecond"] = relaySeries;
    std::cout << report.dump() << std::endl;
    const bool ok =
        held == o.clients && all.expected == all.arrived && all.sent > 0 && serverStopped && shared.faults == 0;
    return ok ? 0 : 1;
}
