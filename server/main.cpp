// orvanta-server: the game server (and, beside it, the web services) in one process on one io_context.
//
//   orvanta-server [--settings FILE] [--data DIR] [--ports auto] [--ready-file FILE] [--dev-accounts N]
//                  [--exit-with-pid PID] [--table-pacing on|off]
//   orvanta-server token ACCOUNT [--settings FILE] [--data DIR] [--lifetime SECONDS]
//
// --ports auto    every listener takes a free port; the ready file says which
// --ready-file F  written (atomically) once every listener is up:
//                 {"pid":N,"bind":"127.0.0.1","ports":{"ws":N,"http":N}}
// --exit-with-pid the process stops as on SIGTERM once that process is gone (the app that started it)
// --dev-accounts  accounts dev1..devN for tests and the load tool; only on a loopback bind
// --table-pacing  off: tables answer at once, without the pauses players follow (tests); overrides the settings
// token ACCOUNT   prints a session token for the account, signed with <data>/secret
//
// SIGTERM or SIGINT: every session is closed, and the process exits 0.

#include <signal.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/accounts/MemoryAccounts.h"
#include "server/auth/ServerSecret.h"
#include "server/auth/SessionToken.h"
#include "server/core/Extension.h"
#include "server/core/Zone.h"
#include "server/net/AsioClock.h"
#include "server/net/Listener.h"
#include "server/net/ServerSettings.h"
#include "server/net/WebSocketListener.h"
#include "server/store/SqliteAccounts.h"
#include "server/web/WebListener.h"
#include "server/web/WebServices.h"
#include "server/web/ZoneSeams.h"

namespace {

using server::net::ServerSettings;

struct Options {
    std::optional<std::filesystem::path> settings;
    std::optional<std::filesystem::path> data;
    bool autoPorts = false;
    std::optional<std::filesystem::path> readyFile;
    int devAccounts = 0;
    std::optional<std::string> tokenFor;
    std::int64_t lifetime = server::auth::SessionTokens::kDefaultLifetime;
    int exitWithPid = 0;
    std::optional<bool> tablePacing;
};

int usage(const std::string& problem) {
    std::cerr << "orvanta-server: " << problem << "\n"
              << "usage: orvanta-server [--settings FILE] [--data DIR] [--ports auto] [--ready-file FILE] "
                 "[--dev-accounts N] [--exit-with-pid PID] [--table-pacing on|off]\n"
              << "       orvanta-server token ACCOUNT [--settings FILE] [--data DIR] [--lifetime SECONDS]\n";
    return 2;
}

std::optional<long long> number(const std::string& text) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// Answers an error text, or empty when the arguments were read.
std::string parse(int argc, char** argv, Options& o) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::size_t i = 0;
    if (!args.empty() && args[0] == "token") {
        if (args.size() < 2 || args[1].empty() || args[1].starts_with("--")) return "token needs an account";
        o.tokenFor = args[1];
        i = 2;
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--settings" && hasValue) {
            o.settings = args[++i];
        } else if (a == "--data" && hasValue) {
            o.data = args[++i];
        } else if (a == "--ports" && hasValue) {
            if (args[++i] != "auto") return "--ports takes only \"auto\"";
            o.autoPorts = true;
        } else if (a == "--ready-file" && hasValue) {
            o.readyFile = args[++i];
        } else if (a == "--dev-accounts" && hasValue) {
            const auto n = number(args[++i]);
            if (!n || *n < 0 || *n > 1'000'000) return "--dev-accounts takes a count up to 1000000";
            o.devAccounts = static_cast<int>(*n);
        } else if (a == "--exit-with-pid" && hasValue) {
            const auto n = number(args[++i]);
            if (!n || *n < 1 || *n > 0x7FFFFFFF) return "--exit-with-pid takes a process id";
            o.exitWithPid = static_cast<int>(*n);
        } else if (a == "--table-pacing" && hasValue) {
            const std::string& v = args[++i];
            if (v != "on" && v != "off") return "--table-pacing takes \"on\" or \"off\"";
            o.tablePacing = v == "on";
        } else if (a == "--lifetime" && hasValue && o.tokenFor) {
            const auto n = number(args[++i]);
            if (!n || *n < 1) return "--lifetime takes seconds";
            o.lifetime = *n;
        } else {
            return "unknown argument \"" + a + "\"";
        }
    }
    return {};
}

// Written to a temporary name and renamed, so that a reader never sees half of it.
bool writeReadyFile(const std::filesystem::path& file, const nlohmann::json& content) {
    const auto temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!out) return false;
        out << content.dump() << "\n";
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    return !ec;
}

// No such process, or one that has ended and waits for its parent (a zombie).
bool processGone(int pid) {
    if (::kill(pid, 0) != 0) return errno == ESRCH;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto paren = text.rfind(')');
    return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'Z';
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (auto problem = parse(argc, argv, options); !problem.empty()) return usage(problem);

    std::vector<std::string> warnings;
    ServerSettings settings;
    if (options.settings) {
        auto loaded = ServerSettings::load(*options.settings, warnings);
        if (!loaded) {
            std::cerr << "orvanta-server: " << loaded.error << "\n";
            return 2;
        }
        settings = std::move(*loaded.value);
    }
    for (const auto& w : warnings) std::cerr << "orvanta-server: " << w << "\n";
    if (options.data) settings.data = *options.data;
    if (options.tablePacing) settings.tablePacing = *options.tablePacing;
    if (auto problem = settings.bindProblem(); !problem.empty()) {
        std::cerr << "orvanta-server: " << problem << "\n";
        return 2;
    }
    if (options.devAccounts > 0 && !settings.bindsLoopback()) {
        std::cerr << "orvanta-server: --dev-accounts is only for a loopback bind\n";
        return 2;
    }

    const auto data = settings.dataFolder();
    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    std::string error;
    const auto secret = server::auth::loadOrCreateSecret(data / "secret", error);
    if (!secret) {
        std::cerr << "orvanta-server: " << error << "\n";
        return 1;
    }
    const server::auth::SessionTokens tokens(*secret);

    if (options.tokenFor) {
        const auto now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        std::cout << tokens.issue(*options.tokenFor, now, options.lifetime) << "\n";
        return 0;
    }

    web::WebSettings webSettings;
    std::vector<std::string> webWarnings;
    if (auto problem = webSettings.read(settings.web, webWarnings); !problem.empty()) {
        std::cerr << "orvanta-server: " << problem << "\n";
        return 2;
    }
    for (const auto& w : webWarnings) std::cerr << "orvanta-server: " << w << "\n";
    webSettings.bind = settings.bind;
    webSettings.dataFolder = data;
    webSettings.secret = *secret;
    if (options.autoPorts) webSettings.port = 0;
    std::unique_ptr<store::SqliteAccounts> stored;
    try {
        stored = std::make_unique<store::SqliteAccounts>(data);
    } catch (const store::StoreError& e) {
        std::cerr << "orvanta-server: " << e.what() << "\n";
        return 1;
    }

    boost::asio::io_context io(1);
    server::net::AsioClock clock(io);
    stored->now = [&clock] { return clock.epochSeconds(); };
    // Dev accounts (tests, the load tool) live in memory; every other account is the web services' own.
    server::accounts::MemoryAccounts devAccounts;
    devAccounts.addDevAccounts(options.devAccounts);
    server::accounts::AccountDirectory& accounts =
        options.devAccounts > 0 ? static_cast<server::accounts::AccountDirectory&>(devAccounts) : *stored;
    // The pictures players may show are checked against these bases. With automatic ports the default picture base
    // names a port nobody listens on: the web listener's own address takes its place once it is known.
    auto pictureBases = std::make_shared<server::core::PictureBases>(settings.zone.pictures);
    const bool followWebPort =
        options.autoPorts && settings.zone.pictures.pictures == server::core::PictureBases{}.pictures;
    server::core::ExtensionRegistry extensions;
    server::core::registerBuiltInExtensions(extensions, pictureBases, settings.tablePacing);
    server::core::Zone zone(clock, accounts, tokens, extensions, settings.zone);
    web::TokenSessions sessions(tokens, *stored, [&clock] { return clock.epochSeconds(); });
    web::DirectoryTables tables(zone.directory());
    web::WebServices services(io, webSettings, *stored, sessions, tables, [&clock] { return clock.epochSeconds(); });

    // Taken before anyone can know the server is up (the ready file, the "ready" line): a SIGTERM that follows them
    // at once must stop the server cleanly, not end it by the signal's default.
    boost::asio::signal_set signals(io, SIGTERM, SIGINT);
    ::signal(SIGPIPE, SIG_IGN);

    // Every listener of the process, started in turn; the ready file carries all their ports.
    std::vector<std::unique_ptr<server::net::Listener>> listeners;
    server::net::WebSocketOptions ws;
    ws.bind = settings.bind;
    ws.port = options.autoPorts ? 0 : settings.wsPort;
    listeners.push_back(std::make_unique<server::net::WebSocketListener>(io, zone, ws));
    listeners.push_back(std::make_unique<web::WebListener>(services));

    nlohmann::json ports = nlohmann::json::object();
    for (auto& listener : listeners) {
        const auto port = listener->start(error);
        if (!port) {
            std::cerr << "orvanta-server: " << listener->name() << ": " << error << "\n";
            return 1;
        }
        ports[listener->name()] = *port;
        if (followWebPort && listener->name() == "http") {
            pictureBases->pictures = services.base();
            zone.usePictureBases(*pictureBases);
        }
        std::cerr << "orvanta-server: " << listener->name() << " listening on " << settings.bind << ":" << *port
                  << "\n";
    }
    if (options.readyFile &&
        !writeReadyFile(*options.readyFile,
                        nlohmann::json{{"pid", ::getpid()}, {"bind", settings.bind}, {"ports", ports}})) {
        std::cerr << "orvanta-server: cannot write " << options.readyFile->string() << "\n";
        return 1;
    }

    std::cerr << "orvanta-server: ready" << std::endl;

    boost::asio::steady_timer deadline(io);
    bool stopping = false;
    const auto stop = [&] {
        if (std::exchange(stopping, true)) return;
        std::cerr << "orvanta-server: stopping\n";
        for (auto& listener : listeners) listener->stop();
        zone.closeAll("server stopping");
        // Close frames get a moment to go out; then the process ends whatever is still open.
        deadline.expires_after(std::chrono::milliseconds(500));
        deadline.async_wait([&](const boost::system::error_code&) { io.stop(); });
    };
    signals.async_wait([&](const boost::system::error_code& sigError, int) {
        if (!sigError) stop();
    });
    // The app that started this server is looked for every second; once it is gone, so is the server.
    boost::asio::steady_timer watch(io);
    std::function<void()> look = [&] {
        watch.expires_after(std::chrono::seconds(1));
        watch.async_wait([&](const boost::system::error_code& e) {
            if (e || stopping) return;
            if (processGone(options.exitWithPid)) {
                std::cerr << "orvanta-server: process " << options.exitWithPid << " is gone\n";
                return stop();
            }
            look();
        });
    };
    if (options.exitWithPid > 0) look();
    io.run();
    listeners.clear();
    return 0;
}
