/*
 * Runs a real Zone in the test process, with FakeClient in place of a network connection. A
 * request is encoded, handed to the zone, and the clock's due work is run before send returns, so
 * a test can read the answers on the next line. ZoneTest owns the clock, accounts, tokens,
 * extensions and settings and builds the zone from them when first asked. A test that changes
 * settings or registers extensions does so before its first client.
 */
#pragma once
// A zone on a virtual clock with dev accounts, and clients that speak to it in encoded frames and keep what it sends
// back, decoded. Tests read the events by kind.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gsv/GsvEnvelope.h"
#include "server/accounts/MemoryAccounts.h"
#include "server/auth/SessionToken.h"
#include "server/core/Clock.h"
#include "server/core/Extension.h"
#include "server/core/Zone.h"

namespace server::core::testing {

namespace gsv = platform::gsv;

// The zone is given a reference to this object and calls back through it, so a client must stay at
// one address; connect() hands it out in a unique_ptr for that.
class FakeClient : public SessionLink {
public:
    FakeClient(Zone& zone, VirtualClock& clock) : zone_(zone), clock_(clock) { id = zone.open(*this); }
    // Reports the end of the session unless the zone has closed it itself.
    ~FakeClient() override {
        if (open()) zone_.closed(*id);
    }

    void sendText(std::string_view text) override {
        auto frame = gsv::decodeEvent(text);
        // On failure this leaves the method, so a frame that cannot be decoded is not recorded.
        ASSERT_TRUE(frame) << frame.error << " in " << text;
        if (const auto* ok = std::get_if<gsv::LoginOk>(&frame.value->event)) userId = ok->user.id;
        frames.emplace_back(text);
        events.push_back(std::move(*frame.value));
    }
    void ping() override {
        ++pings;
        // The answer is queued on the clock with no delay, so the zone is not called back while it
        // is still inside its own call to ping().
        if (answerPings && open()) clock_.callLater(0, [this, session = *id] { zone_.heard(session); });
    }
    // Notes the closing without calling zone_.closed, since it is the zone that ended the session.
    // From here on open() is false and nothing more is sent.
    void close(std::string_view why) override {
        closed = true;
        reason = std::string(why);
    }

    bool open() const { return id && !closed; }

    // Sends a request with a message number when it expects an answer; runs what falls due.
    gsv::MessageId send(const gsv::Request& request) {
        // A number is used up even when the request expects no answer and goes out without one.
        const gsv::MessageId number = nextId_++;
        auto text = gsv::encodeRequest(request, gsv::expectsAnswer(request) ? std::optional(number) : std::nullopt,
                                       gsv::kServerMessageLimits);
        EXPECT_TRUE(text) << text.error;
        if (text) raw(*text.value);
        return number;
    }
    // On a closed client the text goes nowhere, but due work still runs.
    void raw(std::string_view text) {
        if (open()) zone_.receive(*id, text);
        clock_.runDue();
    }

    template <typename T>
    std::vector<T> all() const {
        std::vector<T> out;
        for (const auto& f : events)
            if (const T* e = std::get_if<T>(&f.event)) out.push_back(*e);
        return out;
    }
    template <typename T>
    std::optional<T> last() const {
        // Searches from the newest event backwards; empty when there is none of this kind.
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (const T* e = std::get_if<T>(&it->event)) return *e;
        return std::nullopt;
    }
    template <typename T>
    std::size_t count() const {
        return all<T>().size();
    }
    // The message number of the last answer of this kind.
    template <typename T>
    std::optional<gsv::MessageId> lastRe() const {
        // Empty both when no such event came and when the newest one carried no number.
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (std::holds_alternative<T>(it->event)) return it->re;
        return std::nullopt;
    }
    // Drops the recorded events and texts but keeps the user id, ping count and closing state.
    void forget() {
        events.clear();
        frames.clear();
    }

    std::optional<SessionId> id;
    int userId = 0;  // once logged in
    std::vector<gsv::EventFrame> events;
    std::vector<std::string> frames;
    int pings = 0;
    bool answerPings = true;
    bool closed = false;
    std::string reason;

private:
    Zone& zone_;
    VirtualClock& clock_;
    gsv::MessageId nextId_ = 1;
};

class ZoneTest : public ::testing::Test {
protected:
    ZoneTest() {
        accounts.addDevAccounts(8);
        registerBuiltInExtensions(registry);
    }

    // Built on first use, so a test can still change settings or the registry before it connects
    // anyone.
    Zone& zone() {
        if (!zone_) zone_ = std::make_unique<Zone>(clock, accounts, tokens, registry, settings);
        return *zone_;
    }
    std::unique_ptr<FakeClient> connect() { return std::make_unique<FakeClient>(zone(), clock); }
    // Valid from the virtual clock's present second; a short lifetime lets a test outlast it with
    // clock.advance.
    std::string token(std::string_view account, std::int64_t lifetime = auth::SessionTokens::kDefaultLifetime) {
        return tokens.issue(account, clock.epochSeconds(), lifetime);
    }
    // A client logged in as dev<n>, its buddy list ready and online, in the lobby.
    std::unique_ptr<FakeClient> player(int n, bool inLobby = true) {
        auto c = connect();
        const std::string account = accounts::MemoryAccounts::devAccountId(n);
        c->send(gsv::LoginRequest{account, token(account), "myOrvantaDemo"});
        EXPECT_TRUE(c->last<gsv::LoginOk>()) << "dev" << n << " did not log in";
        c->send(gsv::InitBuddyListRequest{});
        c->send(gsv::BuddyPresenceRequest{gsv::BuddyPresence::Online});
        if (inLobby) c->send(gsv::JoinRoomRequest{std::string("homeChat"), ""});
        // The test starts with no events from the set-up; userId stays known.
        c->forget();
        return c;
    }
    // Settings that the zone accepts, for tests to use as they are or to spoil one by one.
    static gsv::RoomSettings table(std::string name, std::string password = "") {
        gsv::RoomSettings s;
        s.name = std::move(name);
        s.password = std::move(password);
        s.maxUsers = 4;
        s.isGame = true;
        s.maxVariables = 200;
        s.extension = gsv::RoomExtension{std::string(kTableExtensionId), std::string(kTableExtensionClass)};
        return s;
    }
    // Creates a table as `c` and answers its room id (0 when refused).
    int createTable(FakeClient& c, std::string name, std::string password = "") {
        c.send(gsv::CreateRoomRequest{table(std::move(name), std::move(password)), gsv::JoinOnCreation::Yes});
        // Takes the newest RoomJoined, so c should hold none from an earlier join, as is the case
        // straight after player().
        auto joined = c.last<gsv::RoomJoined>();
        return joined ? joined->room.id : 0;
    }
    VirtualClock clock;
    accounts::MemoryAccounts accounts;
    auth::SessionTokens tokens{std::string(32, 's')};
    ExtensionRegistry registry;
    ZoneSettings settings;

private:
    // Declared last and so destroyed first, while the clock, accounts, tokens and registry it was
    // built with still exist.
    std::unique_ptr<Zone> zone_;
};

}  // namespace server::core::testing
