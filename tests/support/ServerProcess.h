#pragma once
// The orvanta-server binary as scripts/run starts it: every listener on a free port of 127.0.0.1, a temporary data
// folder, the ports read from its ready file, its log in a file of that folder. Stopped by SIGTERM and reaped when
// the test is done with it; it also goes with the test process should that end early. Every wait is bounded by the
// wall clock, as the binary runs at the machine's pace. A test that includes this defines ORVANTA_SERVER_BINARY.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/auth/ServerSecret.h"
#include "server/auth/SessionToken.h"
#include "support/WallClockWait.h"

extern char** environ;

namespace support {

struct ServerOptions {
    int devAccounts = 1;
    std::vector<std::string> extraArgs;  // more of the binary's options ("--table-pacing", "off")
    bool trace = false;                  // its debug traces in the log as well
};

class ServerProcess {
public:
    using Options = ServerOptions;

    // `name` names the data folder, which is made anew (with this process's id, so that runs never meet).
    explicit ServerProcess(const std::string& name, Options options = {})
        : folder_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))),
          options_(std::move(options)) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess() {
        stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Starts the binary and waits for its ready file; false, with the log to tell why, when the binary cannot start,
    // ends first, or does not get ready within the bound.
    bool start() {
        const std::filesystem::path ready = folder_ / "ready.json";
        std::vector<std::string> args = {ORVANTA_SERVER_BINARY,
                                         "--data",
                                         dataFolder().string(),
                                         "--ports",
                                         "auto",
                                         "--ready-file",
                                         ready.string(),
                                         "--dev-accounts",
                                         std::to_string(options_.devAccounts),
                                         "--exit-with-pid",
                                         std::to_string(::getpid())};
        args.insert(args.end(), options_.extraArgs.begin(), options_.extraArgs.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        if (options_.trace) env.emplace_back("ORVANTA_TRACE=1");
        for (char** e = environ; *e; ++e)
            if (!options_.trace || !std::string_view(*e).starts_with("ORVANTA_TRACE=")) env.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, (folder_ / "server.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid_ = -1;
            return false;
        }
        // The binary writes the file whole (by a rename), so a file that is there can be read.
        const auto readable = [&] {
            std::error_code ec;
            return std::filesystem::file_size(ready, ec) > 0 && !ec;
        };
        turnUntilWall([&] { return readable() || exited(); }, [] { std::this_thread::yield(); });
        if (!readable()) return false;
        std::ifstream in(ready);
        const auto doc = nlohmann::json::parse(in, nullptr, false);
        const auto port = [&](const char* listener) {
            if (!doc.is_object() || !doc.contains("ports") || !doc["ports"].is_object()) return 0;
            const auto& ports = doc["ports"];
            return ports.contains(listener) && ports[listener].is_number_integer() ? ports[listener].get<int>() : 0;
        };
        wsPort_ = port("ws");
        httpPort_ = port("http");
        if (wsPort_ <= 0 || httpPort_ <= 0) return false;
        std::string error;
        const auto secret = server::auth::loadOrCreateSecret(dataFolder() / "secret", error);
        if (!secret) return false;
        tokens_.emplace(*secret);
        return true;
    }

    // The ports of the ready file (0 until it has been read).
    int wsPort() const { return wsPort_; }
    int httpPort() const { return httpPort_; }
    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path dataFolder() const { return folder_ / "data"; }

    // A session token for `account`, signed with the data folder's secret, as the web services issue it.
    std::string token(const std::string& account) const {
        const auto now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        return tokens_ ? tokens_->issue(account, now) : std::string();
    }
    std::string log() const {
        std::ifstream in(folder_ / "server.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Asks the binary to stop, as the app does; `exited` tells when it has gone.
    void terminate() {
        if (pid_ > 0) ::kill(pid_, SIGTERM);
    }
    // Whether the binary has ended (it is reaped then): never waits.
    bool exited() {
        if (pid_ <= 0) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
        return true;
    }
    // Its exit code once it has ended; -1 while it runs, when a signal ended it or when it had to be killed.
    int exitCode() const { return exitCode_; }

    // SIGTERM, and the exit code once it has gone; killed past the bound.
    int stop() {
        if (pid_ <= 0) return exitCode_;
        terminate();
        if (!turnUntilWall([&] { return exited(); }, [] { std::this_thread::yield(); }, kStopLimit)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            exitCode_ = -1;
        }
        return exitCode_;
    }

private:
    static constexpr std::chrono::seconds kStopLimit{10};

    std::filesystem::path folder_;
    Options options_;
    pid_t pid_ = -1;
    int exitCode_ = -1;
    int wsPort_ = 0;
    int httpPort_ = 0;
    std::optional<server::auth::SessionTokens> tokens_;
};

}  // namespace support
