// Feeds arbitrary bytes to the server as one client message: the envelope's reader, then the zone's checks, from a
// logged-in session in a room at a table. Nothing may crash; a message that reads must be written and read back the
// same; the zone keeps answering a well-formed client afterwards. The app's reader of server messages takes the
// same bytes. Built with clang and libFuzzer (CMake option ORVANTA_FUZZ); scripts/fuzz runs it for a bounded time.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gsv/GsvEnvelope.h"
#include "server/accounts/MemoryAccounts.h"
#include "server/auth/SessionToken.h"
#include "server/core/Clock.h"
#include "server/core/Extension.h"
#include "server/core/Zone.h"

namespace {

namespace gsv = platform::gsv;
using namespace server;

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "server message: %s\n", what);
    std::abort();
}

struct Link : core::SessionLink {
    std::size_t frames = 0;
    bool closed = false;
    void sendText(std::string_view text) override {
        ++frames;
        require(static_cast<bool>(gsv::decodeEvent(text)), "the server sent a frame its own client cannot read");
    }
    void ping() override {}
    void close(std::string_view) override { closed = true; }
};

// One zone for the whole run, with a fuzzed session that is renewed whenever the fuzzer gets it closed.
struct World {
    core::VirtualClock clock;
    accounts::MemoryAccounts accounts;
    auth::SessionTokens tokens{std::string(32, 'f')};
    core::ExtensionRegistry registry;
    std::unique_ptr<core::Zone> zone;
    std::unique_ptr<Link> link;
    core::SessionId session = 0;
    int table = 0;

    World() {
        accounts.addDevAccounts(2);
        core::registerBuiltInExtensions(registry);
        core::ZoneSettings settings;
        settings.rates.all = {1e9, 1e9};
        zone = std::make_unique<core::Zone>(clock, accounts, tokens, registry, settings);
    }

    void send(const gsv::Request& r) {
        zone->receive(session, *gsv::encodeRequest(r, 1, gsv::kServerMessageLimits).value);
    }

    void renew() {
        link = std::make_unique<Link>();
        session = *zone->open(*link);
        send(gsv::LoginRequest{"dev1", tokens.issue("dev1", clock.epochSeconds()), "myOrvantaDemo"});
        send(gsv::InitBuddyListRequest{});
        send(gsv::JoinRoomRequest{std::string("homeChat"), ""});
    }
};

World& world() {
    static World w;
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    auto frame = gsv::decodeRequest(text);
    if (frame) {
        auto again = gsv::encodeRequest(frame.value->request, frame.value->id, gsv::kServerMessageLimits);
        require(static_cast<bool>(again), "a message that reads cannot be written");
        auto back = gsv::decodeRequest(*again.value, gsv::kServerMessageLimits);
        require(back && back.value->request == frame.value->request && back.value->id == frame.value->id,
                "a message does not read back the same");
    } else {
        require(!frame.error.empty(), "a refusal without a reason");
    }
    (void)gsv::decodeEvent(text);

    World& w = world();
    if (!w.link || w.link->closed) w.renew();
    w.zone->receive(w.session, text);
    w.clock.advance(1);
    if (!w.link->closed && w.zone->loggedInCount() == 0) {
        // Logged out: the next input starts from a fresh login.
        w.zone->closed(w.session);
        w.link->closed = true;
    }
    if (!w.link->closed) {
        // The session still answers: a search always does.
        const auto before = w.link->frames;
        w.send(gsv::FindRoomsRequest{{}, "default", 1});
        require(w.link->closed || w.link->frames > before, "the zone stopped answering after a message");
    }
    return 0;
}
