#pragma once
// The real zone with the table extension in the test's process, on the test's virtual clock, and the app whose
// game-server clients reach it over the in-memory transport. Free of any test framework, so that a benchmark
// plays against it too.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/gsv/TransportClient.h"
#include "server/accounts/MemoryAccounts.h"
#include "server/auth/SessionToken.h"
#include "server/core/Extension.h"
#include "server/core/PicturePolicy.h"
#include "server/core/Zone.h"
#include "server/table/TableExtension.h"
#include "server/testing/LoopClock.h"
#include "server/testing/MemoryTransport.h"
#include "shell/orvanta_web9.h"

namespace connection_test {

namespace gsv = platform::gsv;

// A zone on the test's clock with dev accounts "dev1".."dev6" and the table extension, and a configuration file
// that names it.
class ZoneInProcess {
public:
    explicit ZoneInProcess(platform::Loop& loop) : clock(loop) {
        accounts.addDevAccounts(6);
        registry.add(std::string(server::core::kTableExtensionId), std::string(server::core::kTableExtensionClass),
                     [](server::core::ExtensionContext& context) {
                         return std::make_unique<server::table::TableExtension>(context, server::core::PicturePolicy{},
                                                                                23);
                     });
        // Named by the process too: tests run as parallel processes, whose sanitized heaps hand out the same addresses.
        configPath =
            std::filesystem::temp_directory_path() / ("orvanta-gsv-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".xml");
        std::ofstream(configPath) << "<gsvConfig><ip>127.0.0.1</ip><port>9933</port><zone>myOrvantaDemo</zone>"
                                     "</gsvConfig>";
    }
    ~ZoneInProcess() { std::filesystem::remove(configPath); }

    std::string tokenFor(const std::string& account) { return tokens.issue(account, clock.epochSeconds()); }

    server::testing::LoopClock clock;
    server::accounts::MemoryAccounts accounts;
    server::auth::SessionTokens tokens{std::string(32, 's')};
    server::core::ExtensionRegistry registry;
    server::core::Zone zone{clock, accounts, tokens, registry};
    std::filesystem::path configPath;
};

// The app whose clients reach the zone in this process.
class LoopbackApp : public shell::orvanta_web9 {
public:
    LoopbackApp(platform::Services& services, ZoneInProcess& zone)
        : orvanta_web9(
              services, [] {}, 7u),
          zone_(zone),
          loop_(services.loop()) {}
    std::string gsvConfigPath() const override { return zone_.configPath.string(); }
    std::unique_ptr<gsv::Client> makeGsvClient() override {
        return std::make_unique<gsv::TransportClient>(
            loop_, std::make_unique<server::testing::MemoryTransport>(loop_, zone_.zone));
    }

private:
    ZoneInProcess& zone_;
    platform::Loop& loop_;
};

}  // namespace connection_test
