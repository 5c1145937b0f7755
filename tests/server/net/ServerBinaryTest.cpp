// The orvanta-server binary as scripts/run and the load tool start it: a temporary data folder, free ports, a ready
// file, and a stop by SIGTERM.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "server/auth/ServerSecret.h"
#include "server/auth/SessionToken.h"

namespace {

namespace fs = std::filesystem;

// A running binary whose output (standard output and error together) the test reads; every wait is bounded by poll.
class Server {
public:
    // Forks with a pipe: the child points both output streams at the write end and becomes the
    // binary, while the parent keeps the read end. If the pipe cannot be made, pid_ and err_ stay
    // -1 and the destructor has nothing to release.
    explicit Server(std::vector<std::string> args) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            ::dup2(fds[1], 2);
            ::close(fds[0]);
            ::close(fds[1]);
            // The pointers borrow from `binary` and `args`, which both outlive the execv call;
            // execv needs the closing null pointer.
            std::vector<char*> argv;
            std::string binary = ORVANTA_SERVER_BINARY;
            argv.push_back(binary.data());
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(binary.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        // The parent's copy of the write end is closed by now. Were it still open, the pipe would
        // not report its end when the child exits, and exitWithin would run into its timeout.
        err_ = fds[0];
    }
    // A test that stops at a failed assertion leaves its child running, so it is killed and reaped
    // here. After exitWithin has reaped it, the pid may belong to another process and must not be
    // signalled.
    ~Server() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (err_ >= 0) ::close(err_);
    }

    // Reads standard error until `text` shows or the stream ends; false when neither happens within `ms`.
    bool waitFor(const std::string& text, int ms = 5000) {
        // The search covers everything read so far, so a text split over two reads, or one that
        // came before this call, is found. `ms` bounds each poll, and new output starts it afresh.
        while (stderrText.find(text) == std::string::npos) {
            if (!readSome(ms)) return false;
        }
        return true;
    }
    // Waits for the process to end within `ms`; answers its exit code, or -1.
    int exitWithin(int ms) {
        // Reading on to the end also keeps the child from blocking on a full pipe. The end of the
        // stream is taken as the exit, and only then is waitpid called, since it waits without a
        // bound.
        while (readSome(ms)) {
        }
        if (!eof_) return -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        // Death by a signal gives -1, the same answer as a timeout.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void terminate() { ::kill(pid_, SIGTERM); }

    std::string stderrText;

private:
    // A timeout leaves eof_ unset, which is how exitWithin tells a child that is still running
    // from one that closed its output.
    bool readSome(int ms) {
        if (eof_) return false;
        pollfd p{err_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        char buf[4096];
        const ssize_t n = ::read(err_, buf, sizeof buf);
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        stderrText.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int err_ = -1;
    bool eof_ = false;
    bool reaped_ = false;
};

class ServerBinary : public ::testing::Test {
protected:
    void SetUp() override {
        // The pid and the test name keep tests that run side by side out of each other's folders;
        // a folder left under the same name is cleared first.
        dir = fs::temp_directory_path() / ("orvanta-server-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ServerBinary, WritesTheReadyFileWithItsPortsAndStopsOnSigtermWithExitZero) {
    const auto ready = dir / "ready.json";
    Server server(
        {"--data", (dir / "data").string(), "--ports", "auto", "--ready-file", ready.string(), "--dev-accounts", "2"});
    ASSERT_TRUE(server.waitFor("orvanta-server: ready")) << server.stderrText;
    std::ifstream in(ready);
    // With exceptions off, a missing or broken file parses to a discarded value, which is not an
    // object, so the next assertion fails instead of a throw.
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(doc.is_object());
    ASSERT_TRUE(doc["ports"]["ws"].is_number_integer());
    const int port = doc["ports"]["ws"].get<int>();
    EXPECT_GT(port, 0);
    EXPECT_NE(port, 9933) << "auto ports are free ones";
    EXPECT_EQ(doc["bind"], "127.0.0.1");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "data" / "secret").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    server.terminate();
    EXPECT_EQ(server.exitWithin(2000), 0) << server.stderrText;
}

TEST_F(ServerBinary, RefusesToBindEveryAddressUnlessRemoteIsAllowed) {
    std::ofstream(dir / "settings.json") << R"({"bind": "0.0.0.0"})";
    Server server(
        {"--settings", (dir / "settings.json").string(), "--data", (dir / "data").string(), "--ports", "auto"});
    EXPECT_EQ(server.exitWithin(5000), 2);
    EXPECT_NE(server.stderrText.find("allowRemote"), std::string::npos) << server.stderrText;
    EXPECT_EQ(server.stderrText.find("listening"), std::string::npos);
}

TEST_F(ServerBinary, ATokenFromTheCommandLineIsSignedWithTheDataFoldersSecret) {
    Server first({"token", "dev1", "--data", (dir / "data").string()});
    EXPECT_EQ(first.exitWithin(5000), 0);
    std::string error;
    // Reads the secret from the data folder the first run was given, so the check below passes
    // only if that run signed with it.
    const auto secret = server::auth::loadOrCreateSecret(dir / "data" / "secret", error);
    ASSERT_TRUE(secret) << error;
    // Both output streams land in stderrText, so anything printed besides the token would spoil
    // the check.
    std::string token = first.stderrText;
    while (!token.empty() && token.back() == '\n') token.pop_back();
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    auto check = server::auth::SessionTokens(*secret).check(token, now);
    ASSERT_TRUE(check) << token;
    EXPECT_EQ(check.claims->account, "dev1");
    Server bad({"--dev-accounts", "x"});
    EXPECT_EQ(bad.exitWithin(5000), 2);
}

}  // namespace

// A table pacing the server cannot read stops it before it listens, with the option or setting named.
TEST_F(ServerBinary, RefusesATablePacingItCannotRead) {
    // Written once for all the cases, but only the last one names it on its command line.
    std::ofstream(dir / "settings.json") << R"({"tablePacing": "off"})";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--table-pacing", "no"}, "--table-pacing takes"},
        {{"--table-pacing"}, "unknown argument \"--table-pacing\""},
        {{"--settings", (dir / "settings.json").string()}, "\"tablePacing\": expected a bool"},
    };
    for (const auto& [extra, message] : cases) {
        // The extra arguments go last so that the bare --table-pacing has nothing after it; placed
        // earlier, it would be followed by another argument that could pass for its value.
        std::vector<std::string> args = {"--data", (dir / "data").string(), "--ports", "auto"};
        args.insert(args.end(), extra.begin(), extra.end());
        Server server(args);
        EXPECT_EQ(server.exitWithin(5000), 2) << message;
        EXPECT_NE(server.stderrText.find(message), std::string::npos) << server.stderrText;
        EXPECT_EQ(server.stderrText.find("listening"), std::string::npos) << message;
    }
}
