/*
 * Runs the zone: it takes connections as sessions, logs them in and moves users through rooms,
 * chat and buddy lists. A message enters at receive, which applies the flood limit, decodes it and
 * hands it to dispatch, whose handlers answer over the session's link. Sessions, users, accounts
 * online and followers are indexes over the same state, so login fills them and leaveEverything
 * clears them together. enter and exit carry membership changes, keeping member lists, directory
 * counts, views and extensions in step. An extension reaches back through its RoomContext, whose
 * membership changes go through the clock.
 */
#include "server/core/Zone.h"

// Index:
//   [SECTION] State
//   [SECTION] Room context (what an extension sees)
//   [SECTION] Sessions and keep-alive
//   [SECTION] Sending
//   [SECTION] Dispatch
//   [SECTION] Login
//   [SECTION] Rooms: join, create, leave, views
//   [SECTION] Search
//   [SECTION] Extension requests and messages
//   [SECTION] Buddies

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Trace.h"
#include "server/core/ReplyText.h"

namespace server::core {

namespace gsv = platform::gsv;
using gsv::MessageId;
using platform::debugTrace;

namespace {

void trace(std::string_view message) {
    debugTrace("zone", message);
}

std::string who(SessionId id) {
    return "session " + std::to_string(id);
}

gsv::GsvError error(ErrorCode code, std::string message) {
    return gsv::GsvError{static_cast<int>(code), std::move(message)};
}

// Characters of a UTF-8 text (the wire has checked it is valid).
std::size_t characters(std::string_view text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the two bytes C3 A9
    // count as one character.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// [SECTION] State

struct Zone::Session {
    SessionId id = 0;
    // Not owned. The link must outlive the session, since drop still calls close on it after the
    // session is erased.
    SessionLink* link = nullptr;
    Seconds lastHeard = 0;
    ScopedTimer pingTimer;
    ScopedTimer silenceTimer;
    ScopedTimer loginTimer;
    TokenBucket all, chat, privates, creations, searches;

    bool loggedIn = false;
    // A new number at each login, so an id kept from an earlier login finds no session instead of
    // someone else's.
    int userId = 0;
    accounts::Account account;
    // enter appends here; refreshView reads back() as the room a buddy is in now, and
    // leaveEverything leaves from the back.
    std::vector<int> joined;  // oldest join first
    std::vector<accounts::BuddyEntry> buddyList;
    bool online = false;
    GsvObject buddyVariables;
    // May still hold ids of rooms that have since been removed; refreshView filters them out.
    std::vector<int> lastSearch;
    std::vector<int> invited;
    // Mirrors RoomState::watchers: a room id is here while that room's watchers hold this session,
    // so both sides must change together.
    std::set<int> view;                // rooms whose events this session gets
    std::map<int, Seconds> wroteToMe;  // user id -> when it last sent this session a private message
};

// The zone's live part of a room; its name, password and variables sit in the directory's
// RoomRecord under the same id. The lobby has neither context nor extension, so both pointers may
// be null.
struct Zone::RoomState {
    std::vector<int> members;      // user ids, in the order they joined
    std::set<SessionId> watchers;  // sessions whose view holds the room
    std::unique_ptr<RoomContext> context;
    // Declared after context so that it is destroyed first: the extension was built with a
    // reference to that context.
    std::unique_ptr<Extension> extension;
};

// [SECTION] Room context

class Zone::RoomContext : public ExtensionContext {
public:
    RoomContext(Zone& zone, int roomId) : zone_(zone), roomId_(roomId) {}
    ~RoomContext() override {
        // The armed calls capture this context, so they must be cancelled before it goes.
        for (TimerId id : timers_) zone_.clock_.cancel(id);
    }

    int roomId() const override { return roomId_; }
    const std::string& roomName() const override { return record().room.name; }
    bool isPasswordProtected() const override { return !record().password.empty(); }
    std::vector<Member> members() const override {
        std::vector<Member> out;
        if (const RoomState* state = zone_.roomState(roomId_)) {
            for (int userId : state->members)
                if (const Session* s = zone_.sessionOfUser(userId)) out.push_back(zone_.memberOf(*s));
        }
        return out;
    }
    std::optional<Member> member(int userId) const override {
        const RoomState* state = zone_.roomState(roomId_);
        if (!state || std::find(state->members.begin(), state->members.end(), userId) == state->members.end())
            return std::nullopt;
        const Session* s = zone_.sessionOfUser(userId);
        if (!s) return std::nullopt;
        return zone_.memberOf(*s);
    }
    const GsvObject& roomVariables() const override { return record().room.variables; }
    void setRoomVariables(const GsvObject& changes) override { zone_.setRoomVariables(roomId_, changes, {}); }
    void removeRoomVariables(const std::vector<std::string>& names) override {
        zone_.setRoomVariables(roomId_, {}, names);
    }

    // Drops the reply unless the user is in the room at this moment. exit takes a leaver out of
    // members before it calls left, so a reply sent to the leaver from there goes nowhere.
    void send(int userId, std::string_view command, const GsvObject& params) override {
        const RoomState* state = zone_.roomState(roomId_);
        if (!state || std::find(state->members.begin(), state->members.end(), userId) == state->members.end()) {
            trace("room " + std::to_string(roomId_) + ": reply to a user not in the room dropped");
            return;
        }
        if (Session* s = zone_.sessionOfUser(userId)) {
            if (const auto text = reply(command, params)) zone_.sendText(*s, *text);
        }
    }
    // Replaces the base class's loop to encode at most once: the text is made for the first
    // recipient found and reused for the rest. When it can't be encoded the loop ends, since every
    // later recipient would fail alike.
    void sendToEach(const std::vector<int>& userIds, std::string_view command, const GsvObject& params) override {
        const RoomState* state = zone_.roomState(roomId_);
        if (!state) return;
        std::optional<std::string> text;
        for (int userId : userIds) {
            if (std::find(state->members.begin(), state->members.end(), userId) == state->members.end()) {
                trace("room " + std::to_string(roomId_) + ": reply to a user not in the room dropped");
                continue;
            }
            Session* s = zone_.sessionOfUser(userId);
            if (!s) continue;
            if (!text) text = reply(command, params);
            if (!text) return;
            zone_.sendText(*s, *text);
        }
    }
    void sendToAll(std::string_view command, const GsvObject& params) override {
        RoomState* state = zone_.roomState(roomId_);
        if (!state) return;
        const auto text = reply(command, params);
        if (!text) return;
        for (int userId : state->members)
            if (Session* s = zone_.sessionOfUser(userId)) zone_.sendText(*s, *text);
    }

    Seconds now() const override { return zone_.clock_.now(); }
    // Records the armed id in timers_, so that cancel and the destructor can reach it. The slot is
    // filled after arming, so the clock must not run the call from within its own callLater.
    TimerId callLater(Seconds delay, std::function<void()> fn) override {
        // The id is known only once armed, so the call finds itself through a shared slot.
        auto slot = std::make_shared<TimerId>(0);
        const TimerId id = zone_.clock_.callLater(delay, [this, slot, fn = std::move(fn)] {
            // Forget the timer before running the call: fn may remove the room and with it this
            // context, after which timers_ must not be touched.
            timers_.erase(*slot);
            fn();
        });
        *slot = id;
        timers_.insert(id);
        return id;
    }
    bool cancel(TimerId id) override {
        // Only ids in timers_ count, so an extension can't cancel a timer of another room or of
        // the zone.
        if (!timers_.erase(id)) return false;
        return zone_.clock_.cancel(id);
    }

    void removeUser(int userId) override {
        // If the user has left the room by the time this runs, exit does nothing, so asking twice
        // has no further effect.
        later([userId](Zone& zone, int roomId) {
            if (Session* s = zone.sessionOfUser(userId)) zone.exit(*s, roomId, true);
        });
    }
    void disconnectUser(int userId) override {
        // The session is looked up by user id when the call runs: a user who has logged in again
        // by then has a new id and keeps the new session.
        later([userId](Zone& zone, int) {
            if (Session* s = zone.sessionOfUser(userId)) zone.drop(*s, "removed by the room's extension");
        });
    }
    accounts::AccountDirectory& accounts() override { return zone_.accounts_; }

private:
    // Dereferenced unchecked, so the room must still be in the directory. removeRoom deletes the
    // record before it destroys the extension, so an extension's destructor must not ask for the
    // name, the password flag or the variables.
    const RoomRecord& record() const { return *zone_.directory_->room(roomId_); }
    // A reply's text, written directly where the record allows it (the table's always do).
    std::optional<std::string> reply(std::string_view command, const GsvObject& params) const {
        if (auto text = extensionResponseText(command, params, roomId_)) return text;
        return zone_.encode(gsv::ExtensionResponse{std::string(command), params, roomId_});
    }
    // Membership changes wait until the extension's current call has returned; they die with the room.
    void later(std::function<void(Zone&, int)> change) {
        callLater(0, [this, change = std::move(change)] { change(zone_, roomId_); });
    }

    Zone& zone_;
    int roomId_;
    std::set<TimerId> timers_;
};

// [SECTION] Sessions and keep-alive

Zone::Zone(Clock& clock, accounts::AccountDirectory& accounts, const auth::SessionTokens& tokens,
           const ExtensionRegistry& extensions, ZoneSettings settings, Directory* directory)
    : clock_(clock),
      accounts_(accounts),
      tokens_(tokens),
      extensions_(extensions),
      settings_(std::move(settings)),
      pictures_(settings_.pictures),
      ownDirectory_(directory ? nullptr : std::make_unique<LocalDirectory>()),
      directory_(directory ? directory : ownDirectory_.get()) {
    lobbyId_ = makeLobby();
}

void Zone::usePictureBases(PictureBases bases) {
    // Copied before the move below, since both the settings and the policy need the bases. Public
    // messages are checked against the new ones from here on.
    settings_.pictures = bases;
    pictures_ = PicturePolicy(std::move(bases));
}

Zone::~Zone() {
    // Extensions go before the sessions they may still name.
    rooms_.clear();
    sessions_.clear();
}

// Gives the lobby a bare RoomState, without context or extension. Its capacity equals the zone's
// client limit, so every session the zone accepts can be in it at once.
int Zone::makeLobby() {
    RoomRecord lobby;
    lobby.room.id = directory_->nextRoomId();
    lobby.room.name = settings_.lobbyRoom;
    lobby.room.isGame = false;
    lobby.room.maxUsers = static_cast<int>(settings_.maxClients);
    lobby.order = nextOrder_++;
    const int id = lobby.room.id;
    directory_->putRoom(std::move(lobby));
    rooms_.emplace(id, std::make_unique<RoomState>());
    return id;
}

Zone::Session* Zone::find(SessionId id) {
    auto it = sessions_.find(id);
    return it == sessions_.end() ? nullptr : it->second.get();
}

// users_ holds raw pointers to logged-in sessions. They stay valid because sessions_ keeps each
// session in its own unique_ptr, and leaveEverything erases the entry before the session goes.
Zone::Session* Zone::sessionOfUser(int userId) {
    auto it = users_.find(userId);
    return it == users_.end() ? nullptr : it->second;
}

Zone::Session* Zone::sessionOfAccount(std::string_view accountId) {
    auto it = accountsOnline_.find(accountId);
    return it == accountsOnline_.end() ? nullptr : find(it->second);
}

// Starts a session for a new link, or gives nothing when the zone is full. The session begins
// logged out, with its login deadline, silence check and first ping already armed; the returned id
// is what receive, heard and closed take.
std::optional<SessionId> Zone::open(SessionLink& link) {
    if (sessions_.size() >= settings_.maxClients) {
        trace("a connection refused: the zone is full");
        return std::nullopt;
    }
    auto s = std::make_unique<Session>();
    const Seconds now = clock_.now();
    s->id = nextSession_++;
    s->link = &link;
    s->lastHeard = now;
    const ZoneRates& r = settings_.rates;
    s->all = TokenBucket(r.all, now);
    s->chat = TokenBucket(r.chat, now);
    s->privates = TokenBucket(r.privates, now);
    s->creations = TokenBucket(r.creations, now);
    s->searches = TokenBucket(r.searches, now);
    const SessionId id = s->id;
    // Captures the id, not the pointer: the session may be gone when the timer fires, and find
    // then returns null. A session that has logged in is left alone.
    s->loginTimer = ScopedTimer(clock_, clock_.callLater(settings_.loginLimit, [this, id] {
        if (Session* s = find(id); s && !s->loggedIn) drop(*s, "not logged in in time");
    }));
    Session& ref = *s;
    sessions_.emplace(id, std::move(s));
    armSilence(ref);
    armPing(ref, firstPingDelay(id));
    return id;
}

Seconds Zone::firstPingDelay(SessionId id) const {
    // Sessions opened together (a server start, a burst of reconnections) would otherwise be probed together every
    // period for as long as they stay, each time a burst of sends and answers that holds up everything behind it.
    // Each session's first probe falls instead at a phase of its own within the first period; the id's multiple of
    // the golden ratio spreads any run of consecutive ids evenly over it.
    constexpr double kGolden = 0.6180339887498949;
    // For id 1 the fraction is 0.618 and the phase 0.382; for id 2 the product 1.236 leaves 0.236
    // and the phase is 0.764. Subtracting from 1 keeps the phase above zero, so no first ping is
    // due at once.
    const double phase = 1.0 - std::fmod(static_cast<double>(id) * kGolden, 1.0);  // (0, 1]
    return settings_.pingEvery * phase;
}

// Waits out what is left of the allowed silence. With a limit of 60 s and a message heard at 50, a
// timer set at 0 fires at 60, finds 10 s of silence and re-arms for 50 + 60 - 60 = 50 s, so until
// 110.
void Zone::armSilence(Session& s) {
    const SessionId id = s.id;
    const Seconds due = std::max(0.0, s.lastHeard + settings_.silentLimit - clock_.now());
    s.silenceTimer = ScopedTimer(clock_, clock_.callLater(due, [this, id] {
        Session* s = find(id);
        if (!s) return;
        if (clock_.now() - s->lastHeard >= settings_.silentLimit) {
            drop(*s, "silent too long");
        } else {
            armSilence(*s);
        }
    }));
}

void Zone::armPing(Session& s, Seconds delay) {
    const SessionId id = s.id;
    s.pingTimer = ScopedTimer(clock_, clock_.callLater(delay, [this, id] {
        Session* s = find(id);
        if (!s) return;
        s->link->ping();
        armPing(*s, settings_.pingEvery);
    }));
}

void Zone::touch(Session& s) {
    // The silence timer checks the last time heard when it fires, so a message costs no timer work.
    s.lastHeard = clock_.now();
}

void Zone::heard(SessionId id) {
    if (Session* s = find(id)) touch(*s);
}

void Zone::receiveBinary(SessionId id) {
    if (Session* s = find(id)) {
        touch(*s);
        trace(who(id) + ": a binary frame dropped");
    }
}

// Ends the session before closing the link, so a closed() that follows for this id finds nothing
// to do. link and id are copied first because endSession destroys s; callers must not use s
// afterwards either.
void Zone::drop(Session& s, std::string_view reason) {
    trace(who(s.id) + " closed: " + std::string(reason));
    SessionLink* link = s.link;
    const SessionId id = s.id;
    endSession(id);
    link->close(reason);
}

void Zone::closed(SessionId id) {
    if (find(id)) endSession(id);
}

void Zone::closeAll(std::string_view reason) {
    // Oldest first; a drop may end others.
    std::vector<SessionId> ids;
    ids.reserve(sessions_.size());
    for (const auto& [id, s] : sessions_) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    for (SessionId id : ids)
        if (Session* s = find(id)) drop(*s, reason);
}

// Shared by logout and endSession: takes the session out of its rooms and, when it was logged in,
// out of the user, account, presence and follower indexes. The session object stays. userId and
// account must remain intact until the end, since exit and the presence messages still name the
// user by them.
void Zone::leaveEverything(Session& s) {
    // The session stops watching first, so that nothing of its own leaving is sent back to it.
    for (int roomId : s.view)
        if (RoomState* state = roomState(roomId)) state->watchers.erase(s.id);
    s.view.clear();
    // Newest first, so that a game room goes before the lobby.
    while (!s.joined.empty()) exit(s, s.joined.back(), false);
    if (s.loggedIn) {
        // followers_ maps an account to the sessions that list it; a set that runs empty is
        // dropped here, so the map doesn't keep accounts nobody follows.
        for (const auto& entry : s.buddyList) {
            auto it = followers_.find(entry.accountId);
            if (it == followers_.end()) continue;
            it->second.erase(s.id);
            if (it->second.empty()) followers_.erase(it);
        }
        if (s.online) {
            // Cleared before the followers are told, because buddyAsSeenBy reads it from this
            // session, which accountsOnline_ still names at this point.
            s.online = false;
            tellFollowersPresence(s);
        }
        directory_->clearPresence(s.account.id);
        users_.erase(s.userId);
        accountsOnline_.erase(s.account.id);
        s.loggedIn = false;
    }
}

void Zone::endSession(SessionId id) {
    Session* s = find(id);
    if (!s) return;
    leaveEverything(*s);
    sessions_.erase(id);
}

// [SECTION] Sending

std::optional<std::string> Zone::encode(const gsv::Event& event) {
    // For events that go to several sessions: the text is made once and passed to sendText for
    // each. It carries no request id, so an answer to a request goes through send instead.
    auto text = gsv::encodeEvent(event);
    if (!text) {
        trace(std::string(gsv::eventName(event)) + " not sent: " + text.error);
        return std::nullopt;
    }
    return std::move(*text.value);
}

void Zone::sendText(Session& s, const std::string& text) {
    s.link->sendText(text);
}

void Zone::send(Session& s, const gsv::Event& event, std::optional<MessageId> re) {
    auto text = gsv::encodeEvent(event, re);
    if (!text) {
        trace(who(s.id) + ": " + std::string(gsv::eventName(event)) + " not sent: " + text.error);
        return;
    }
    s.link->sendText(*text.value);
}

// [SECTION] Dispatch

void Zone::receive(SessionId id, std::string_view text) {
    Session* s = find(id);
    if (!s) return;
    touch(*s);
    // The token is taken before decoding, so malformed messages count towards the flood limit too.
    // drop destroys the session, hence the return.
    if (!s->all.take(clock_.now())) {
        drop(*s, "flood");
        return;
    }
    auto frame = gsv::decodeRequest(text, gsv::kClientMessageLimits);
    if (!frame) {
        // The reason may quote a kind or key from the message; a short piece of it is enough to tell what was wrong.
        trace(who(id) + ": a message of " + std::to_string(text.size()) +
              " bytes dropped: " + frame.error.substr(0, 160));
        return;
    }
    // Only a login passes while logged out, so the other handlers can rely on s.account and
    // s.userId being set.
    if (!s->loggedIn && !std::holds_alternative<gsv::LoginRequest>(frame.value->request)) {
        trace(who(id) + ": " + std::string(gsv::requestName(frame.value->request)) + " before login dropped");
        return;
    }
    dispatch(*s, std::move(*frame.value));
}

// Picks the handler by the request's type. re is the client's own id for the request, handed on so
// that the answer can be paired with it; handlers that don't take it send their events unpaired.
void Zone::dispatch(Session& s, gsv::RequestFrame frame) {
    const auto re = frame.id;
    std::visit(
        [&](auto& r) {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, gsv::LoginRequest>) {
                login(s, r, re);
            } else if constexpr (std::is_same_v<T, gsv::LogoutRequest>) {
                logout(s, re);
            } else if constexpr (std::is_same_v<T, gsv::JoinRoomRequest>) {
                join(s, r, re);
            } else if constexpr (std::is_same_v<T, gsv::LeaveRoomRequest>) {
                if (std::find(s.joined.begin(), s.joined.end(), r.roomId) == s.joined.end()) {
                    trace(who(s.id) + ": leave of a room not joined dropped");
                } else {
                    exit(s, r.roomId, true);
                }
            } else if constexpr (std::is_same_v<T, gsv::FindRoomsRequest>) {
                search(s, r, re);
            } else if constexpr (std::is_same_v<T, gsv::CreateRoomRequest>) {
                create(s, r, re);
            } else if constexpr (std::is_same_v<T, gsv::ExtensionRequest>) {
                extensionRequest(s, r);
            } else if constexpr (std::is_same_v<T, gsv::PublicMessageRequest>) {
                publicMessage(s, r);
            } else if constexpr (std::is_same_v<T, gsv::PrivateMessageRequest>) {
                privateMessage(s, r);
            } else if constexpr (std::is_same_v<T, gsv::InitBuddyListRequest>) {
                initBuddyList(s, re);
            } else if constexpr (std::is_same_v<T, gsv::AddBuddyRequest>) {
                addBuddy(s, r.name, re);
            } else if constexpr (std::is_same_v<T, gsv::RemoveBuddyRequest>) {
                removeBuddy(s, r.name, re);
            } else if constexpr (std::is_same_v<T, gsv::BlockBuddyRequest>) {
                blockBuddy(s, r, re);
            } else if constexpr (std::is_same_v<T, gsv::BuddyPresenceRequest>) {
                setPresence(s, r.presence == gsv::BuddyPresence::Online);
            } else if constexpr (std::is_same_v<T, gsv::SetBuddyVariablesRequest>) {
                setBuddyVariables(s, r.variables);
            } else {
                trace(who(s.id) + ": " + std::string(gsv::requestName(r)) + " is not for the server");
            }
        },
        frame.request);
}

// [SECTION] Login

void Zone::login(Session& s, const gsv::LoginRequest& r, std::optional<MessageId> re) {
    const auto refuse = [&](ErrorCode code, std::string why) {
        trace(who(s.id) + ": login refused: " + why);
        send(s, gsv::LoginError{error(code, std::move(why))}, re);
    };
    if (s.loggedIn) return refuse(ErrorCode::AlreadyLoggedIn, "already logged in");
    if (r.zone != settings_.zone) return refuse(ErrorCode::WrongZone, "no such zone");
    const auto check = tokens_.check(r.password, clock_.epochSeconds());
    if (!check) {
        return refuse(check.problem == auth::TokenProblem::Expired ? ErrorCode::TokenExpired : ErrorCode::BadToken,
                      check.problem == auth::TokenProblem::Expired ? "session expired" : "bad session token");
    }
    // A token stands for one account, so the user name must be that account; otherwise a valid
    // token would open any other account by name.
    if (check.claims->account != r.userName) return refuse(ErrorCode::OtherAccountsToken, "token of another account");
    auto account = accounts_.find(r.userName);
    if (!account) return refuse(ErrorCode::UnknownAccount, "no such account");
    // Tokens issued before sessionsAfter no longer count: with a value of 1000, a token issued at
    // 999 is refused and one issued at 1000 passes.
    if (check.claims->issued < account->sessionsAfter) return refuse(ErrorCode::BadToken, "bad session token");

    // One session per account. The older one must be gone before the new one is indexed, because
    // its leaveEverything erases accountsOnline_ by account id and would take the new entry with
    // it.
    if (Session* older = sessionOfAccount(account->id)) drop(*older, "logged in elsewhere");

    s.loginTimer.cancel();
    s.loggedIn = true;
    s.userId = nextUser_++;
    s.account = std::move(*account);
    s.buddyList = accounts_.buddies(s.account.id);
    s.invited = accounts_.invitationRooms(s.account.id);
    s.buddyVariables.clear();
    s.buddyVariables.putText(std::string(gsv::kBuddyNickname), s.account.displayName);
    users_[s.userId] = &s;
    accountsOnline_[s.account.id] = s.id;
    for (const auto& entry : s.buddyList) followers_[entry.accountId].insert(s.id);
    directory_->setPresence(s.account.id, Presence{s.userId, false, s.buddyVariables});
    trace(who(s.id) + ": logged in as user " + std::to_string(s.userId));

    // The rooms of the view come with the login, so they need no RoomAdded of their own.
    refreshView(s, {}, false);
    // The lobby is added by hand because refreshView keeps it out of every view. Login only lists
    // it; the client enters it with a join request of its own.
    std::vector<gsv::Room> rooms{roomView(lobbyId_, false)};
    for (int id : s.view) rooms.push_back(roomView(id, false));
    send(s, gsv::LoginOk{gsv::User{s.userId, s.account.id}, settings_.zone, std::move(rooms)}, re);
}

void Zone::logout(Session& s, std::optional<MessageId> re) {
    // leaveEverything clears the indexes but not the lists copied from the account or gathered
    // while playing. They are emptied here, so that the next login on this connection, perhaps of
    // another account, starts without them.
    leaveEverything(s);
    s.buddyList.clear();
    s.buddyVariables.clear();
    s.lastSearch.clear();
    s.invited.clear();
    s.wroteToMe.clear();
    const SessionId id = s.id;
    s.loginTimer = ScopedTimer(clock_, clock_.callLater(settings_.loginLimit, [this, id] {
        if (Session* s = find(id); s && !s->loggedIn) drop(*s, "not logged in in time");
    }));
    send(s, gsv::LogoutDone{}, re);
}

// [SECTION] Rooms: join, create, leave, views

Zone::RoomState* Zone::roomState(int roomId) {
    auto it = rooms_.find(roomId);
    return it == rooms_.end() ? nullptr : it->second.get();
}

Member Zone::memberOf(const Session& s) const {
    return Member{s.userId, s.account.id, s.account.displayName};
}

// Gives the directory's record as clients see it: the password becomes a flag and the user count
// comes from the live members. Users are listed only when asked for. A room the directory doesn't
// know gives a default Room, not an error.
gsv::Room Zone::roomView(int roomId, bool withUsers) const {
    const RoomRecord* record = directory_->room(roomId);
    if (!record) return gsv::Room{};
    gsv::Room room = record->room;
    room.hasPassword = !record->password.empty();
    auto it = rooms_.find(roomId);
    if (it != rooms_.end()) {
        room.userCount = static_cast<int>(it->second->members.size());
        if (withUsers) {
            for (int userId : it->second->members) {
                if (auto u = users_.find(userId); u != users_.end())
                    room.users.push_back(gsv::User{userId, u->second->account.id});
            }
        }
    }
    return room;
}

// Finds the room by id or by name, then refuses in a fixed order: gone, already in it, wrong
// password, full. enter repeats none of these checks.
void Zone::join(Session& s, const gsv::JoinRoomRequest& r, std::optional<MessageId> re) {
    const RoomRecord* record = std::holds_alternative<int>(r.room)
                                   ? directory_->room(std::get<int>(r.room))
                                   : directory_->roomByName(std::get<std::string>(r.room));
    const auto refuse = [&](ErrorCode code, std::string why) {
        trace(who(s.id) + ": join refused: " + why);
        send(s, gsv::RoomJoinError{error(code, std::move(why))}, re);
    };
    RoomState* state = record ? roomState(record->room.id) : nullptr;
    if (!record || !state) return refuse(ErrorCode::RoomGone, "no such room");
    const int roomId = record->room.id;
    if (std::find(s.joined.begin(), s.joined.end(), roomId) != s.joined.end())
        return refuse(ErrorCode::AlreadyInRoom, "already in the room");
    if (!record->password.empty()) {
        // Both sides are short; the comparison takes the same time wherever they differ.
        const std::string& want = record->password;
        bool same = want.size() == r.password.size();
        unsigned char diff = 0;
        for (std::size_t i = 0; same && i < want.size(); ++i)
            diff |= static_cast<unsigned char>(want[i] ^ r.password[i]);
        if (!same || diff != 0) return refuse(ErrorCode::WrongPassword, "wrong password");
    }
    if (static_cast<int>(state->members.size()) >= record->room.maxUsers)
        return refuse(ErrorCode::RoomFull, "the room is full");
    enter(s, roomId, Arrival::Joiner, re);
}

// Puts the user into a room the caller has already checked, for both join and create. The order
// counts: the user gets RoomJoined, a table's other members hear of it, then come the view and the
// buddy state, and last the extension's joined, whose replies so reach a client that already knows
// the room.
void Zone::enter(Session& s, int roomId, Arrival arrival, std::optional<MessageId> re) {
    const bool isGame = directory_->room(roomId)->room.isGame;
    if (isGame) {
        // A user sits at one table at a time.
        for (int other : std::vector<int>(s.joined))
            if (other != roomId && directory_->room(other) && directory_->room(other)->room.isGame)
                exit(s, other, true);
    }
    // Looked up only after the exits above, which can remove rooms and run extension code.
    RoomState* state = roomState(roomId);
    if (!state) return;
    state->members.push_back(s.userId);
    s.joined.push_back(roomId);
    directory_->updateRoom(roomId, [&](RoomRecord& r) { r.room.userCount = static_cast<int>(state->members.size()); });

    // The lobby lists only the joiner: thousands of users there would make every join cost thousands of messages.
    gsv::Room room = roomView(roomId, isGame);
    if (!isGame) room.users = {gsv::User{s.userId, s.account.id}};
    send(s, gsv::RoomJoined{std::move(room)}, re);
    if (isGame) {
        const auto text = encode(gsv::UserEnterRoom{gsv::User{s.userId, s.account.id}, roomId});
        for (int userId : state->members)
            if (userId != s.userId)
                if (Session* other = sessionOfUser(userId); other && text) sendText(*other, *text);
    }
    // The room is passed as already sent, since RoomJoined has described it. On entering a table
    // the view shrinks to the rooms joined, so updates of searched and invited rooms stop.
    refreshView(s, {roomId});
    // With no variable names given, this only carries the new user count to those who watch the
    // table.
    if (isGame) roomChanged(roomId, {});
    setState(s, roomId);
    if (state->extension) state->extension->joined(memberOf(s), arrival);
}

// Every leave of a room goes through here. toldToLeaver is false when the session is ending or
// logging out: the user then gets no UserExitRoom, and the view, already cleared, is not rebuilt.
void Zone::exit(Session& s, int roomId, bool toldToLeaver) {
    RoomState* state = roomState(roomId);
    auto joinedAt = std::find(s.joined.begin(), s.joined.end(), roomId);
    if (!state || joinedAt == s.joined.end()) return;
    // Membership is undone before anyone is told, so the loop below skips the leaver and the
    // extension's members() no longer holds the user when left runs.
    s.joined.erase(joinedAt);
    std::erase(state->members, s.userId);
    const RoomRecord* record = directory_->room(roomId);
    const bool isGame = record && record->room.isGame;
    directory_->updateRoom(roomId, [&](RoomRecord& r) { r.room.userCount = static_cast<int>(state->members.size()); });

    const gsv::User user{s.userId, s.account.id};
    if (toldToLeaver) send(s, gsv::UserExitRoom{user, roomId});
    if (isGame) {
        const auto text = encode(gsv::UserExitRoom{user, roomId});
        for (int userId : state->members)
            if (Session* other = sessionOfUser(userId); other && text) sendText(*other, *text);
    }
    if (state->extension) state->extension->left(memberOf(s));
    // Looked up again because the extension's code has just run.
    state = roomState(roomId);
    if (!state) return;
    // An empty table goes at once, but only after left has returned; the lobby is no game and
    // stays when empty.
    if (isGame && state->members.empty()) {
        removeRoom(roomId);
    } else if (isGame) {
        roomChanged(roomId, {});
    }
    if (toldToLeaver) refreshView(s);
}

// Takes the state out of rooms_ first, so that lookups no longer find the room while its watchers
// are told. The local pointer keeps the state, and with it the watchers being looped over, alive
// until the end.
void Zone::removeRoom(int roomId) {
    auto it = rooms_.find(roomId);
    if (it == rooms_.end()) return;
    std::unique_ptr<RoomState> state = std::move(it->second);
    rooms_.erase(it);
    // Encoded before the directory drops the record, because roomView needs it.
    const auto text = encode(gsv::RoomRemoved{roomView(roomId, false)});
    for (SessionId id : state->watchers) {
        Session* s = find(id);
        if (!s) continue;
        s->view.erase(roomId);
        if (text) sendText(*s, *text);
    }
    directory_->removeRoom(roomId);
    trace("room " + std::to_string(roomId) + " removed");
    // The extension and its context go last, with their pending calls.
    state.reset();
}

// Sends one encoded update to each session whose view holds the room, member or not. changed names
// the variables and is empty when only the user count moved.
void Zone::roomChanged(int roomId, const std::vector<std::string>& changed) {
    RoomState* state = roomState(roomId);
    if (!state || state->watchers.empty()) return;
    const auto text = encode(gsv::RoomVariablesUpdate{roomView(roomId, false), changed});
    if (!text) return;
    for (SessionId id : state->watchers)
        if (Session* s = find(id)) sendText(*s, *text);
}

void Zone::setRoomVariables(int roomId, const GsvObject& changes, const std::vector<std::string>& removed) {
    std::vector<std::string> changed;
    // Changes and removals go into the record in one updateRoom, and a single update then names
    // them all. Removing an absent name is not listed, and if nothing is listed no update goes
    // out. A variable set to the value it already had still counts as changed.
    directory_->updateRoom(roomId, [&](RoomRecord& r) {
        for (const std::string& key : changes.keys()) {
            // The record keeps the type the extension gave.
            r.room.variables.copyMember(changes, key);
            changed.push_back(key);
        }
        for (const std::string& key : removed)
            if (r.room.variables.remove(key)) changed.push_back(key);
    });
    if (!changed.empty()) roomChanged(roomId, changed);
}

// Works out afresh which rooms the session gets events for, then adds or removes it as a watcher
// only where that differs from the old view. announce and alreadySent hold back RoomAdded for
// rooms the client learns of another way. A room that drops out of the view is not announced at
// all.
void Zone::refreshView(Session& s, const std::set<int>& alreadySent, bool announce) {
    std::set<int> view(s.joined.begin(), s.joined.end());
    view.erase(lobbyId_);
    const bool atTable = std::any_of(s.joined.begin(), s.joined.end(), [&](int id) {
        const RoomRecord* r = directory_->room(id);
        return r && r->room.isGame;
    });
    if (!atTable) {
        // The rooms the lobby may show: the last search result, the buddies' tables and the invited tables.
        view.insert(s.lastSearch.begin(), s.lastSearch.end());
        view.insert(s.invited.begin(), s.invited.end());
        for (const auto& entry : s.buddyList) {
            const Session* buddy = sessionOfAccount(entry.accountId);
            if (!buddy || entry.blocked || !buddy->online || buddy->joined.empty()) continue;
            if (!presenceVisible(entry.accountId, buddy, s.account.id)) continue;
            // The room entered last: with the lobby joined first and a table after it, this is the
            // table. A buddy who is only in the lobby yields the lobby, which is erased below.
            view.insert(buddy->joined.back());
        }
    }
    // Old searches and invitations may name rooms that are gone. Dropping them here is what lets
    // roomState(id) be used below without a null check.
    std::erase_if(view, [&](int id) { return id == lobbyId_ || !rooms_.contains(id); });
    for (int id : s.view) {
        if (view.contains(id)) continue;
        if (RoomState* state = roomState(id)) state->watchers.erase(s.id);
    }
    for (int id : view) {
        if (s.view.contains(id)) continue;
        roomState(id)->watchers.insert(s.id);
        if (announce && !alreadySent.contains(id)) send(s, gsv::RoomAdded{roomView(id, false)});
    }
    s.view = std::move(view);
}

// Checks the whole request before anything is stored, so a refusal leaves nothing behind but the
// spent creation token. A new table is entered in the directory and in rooms_, gets its extension,
// and then takes its creator through enter, as a joiner would go.
void Zone::create(Session& s, const gsv::CreateRoomRequest& r, std::optional<MessageId> re) {
    const auto refuse = [&](ErrorCode code, std::string why) {
        trace(who(s.id) + ": creation refused: " + why);
        send(s, gsv::RoomCreationError{error(code, std::move(why))}, re);
    };
    const gsv::RoomSettings& set = r.settings;
    // Taken first, so refused attempts use up the allowance too.
    if (!s.creations.take(clock_.now())) return refuse(ErrorCode::TooManyCreations, "too many rooms created");
    const std::size_t nameLength = characters(set.name);
    if (nameLength < 1 || nameLength > settings_.maxRoomName) return refuse(ErrorCode::BadRoomSettings, "bad name");
    if (set.password.size() > settings_.maxRoomPassword) return refuse(ErrorCode::BadRoomSettings, "password too long");
    if (set.maxUsers < 1 || set.maxUsers > settings_.maxRoomUsers)
        return refuse(ErrorCode::BadRoomSettings, "bad number of users");
    if (set.maxSpectators != 0) return refuse(ErrorCode::BadRoomSettings, "tables take no spectators");
    if (set.maxVariables < 0 || set.maxVariables > settings_.maxRoomVariables)
        return refuse(ErrorCode::BadRoomSettings, "bad number of variables");
    if (set.groupId != "default") return refuse(ErrorCode::BadRoomSettings, "no such group");
    // The table extension sets every variable; a client's own would pass for the table's.
    if (!set.variables.empty()) return refuse(ErrorCode::BadRoomSettings, "a table starts without variables");
    if (!set.isGame || !set.extension) return refuse(ErrorCode::CreationRefused, "only tables may be created");
    const ExtensionFactory* factory = extensions_.find(set.extension->id, set.extension->className);
    if (!factory) return refuse(ErrorCode::CreationRefused, "no such extension");
    // A room nobody joins would never see its last user leave, so it would never go.
    if (r.join != gsv::JoinOnCreation::Yes) return refuse(ErrorCode::CreationRefused, "the creator must join");
    // join can look a room up by name, so a name must mean one room.
    if (directory_->roomByName(set.name)) return refuse(ErrorCode::DuplicateRoomName, "a room of that name exists");

    RoomRecord record;
    record.room.id = directory_->nextRoomId();
    record.room.name = set.name;
    record.room.groupId = set.groupId;
    record.room.isGame = true;
    record.room.maxUsers = set.maxUsers;
    record.room.maxSpectators = 0;
    record.password = set.password;
    record.order = nextOrder_++;
    const int roomId = record.room.id;
    directory_->putRoom(std::move(record));
    auto state = std::make_unique<RoomState>();
    state->context = std::make_unique<RoomContext>(*this, roomId);
    RoomState& ref = *state;
    rooms_.emplace(roomId, std::move(state));
    // The record and the state are in place before the factory runs, so an extension's constructor
    // can already read its room through the context. It finds no members yet; the creator enters
    // below.
    ref.extension = (*factory)(*ref.context);
    trace(who(s.id) + ": created room " + std::to_string(roomId));
    send(s, gsv::RoomAdded{roomView(roomId, false)});
    enter(s, roomId, Arrival::Creator, re);
}

// [SECTION] Search

void Zone::search(Session& s, const gsv::FindRoomsRequest& r, std::optional<MessageId> re) {
    // A refused search is answered in its turn all the same: the client pairs answers with its searches in order.
    const auto refuse = [&](ErrorCode code, const char* why) {
        trace(who(s.id) + ": search refused: " + why);
        send(s, gsv::RoomFindResult{{}, error(code, why)}, re);
    };
    if (!s.searches.take(clock_.now())) return refuse(ErrorCode::TooManySearches, "too many searches");
    const int limit = r.limit.value_or(settings_.searchLimit);
    if (limit < 1 || limit > settings_.searchLimit) return refuse(ErrorCode::BadSearchLimit, "limit out of range");
    std::vector<gsv::Room> found;
    // The callback tells whether to go on: with a limit of 3, the third match makes the size 3 and
    // it returns false. The expression is tested against roomView, so it sees the live user count
    // and the password flag.
    directory_->forEachRoomNewestFirst(r.groupId, [&](const RoomRecord& record) {
        gsv::Room room = roomView(record.room.id, false);
        if (r.expression.matches(room)) found.push_back(std::move(room));
        return static_cast<int>(found.size()) < limit;
    });
    // The new result replaces the old one, so rooms that only the last search had found fall out
    // of the view. The ids also go into sent, because the answer describes these rooms and they
    // need no RoomAdded.
    s.lastSearch.clear();
    std::set<int> sent;
    for (const auto& room : found) {
        s.lastSearch.push_back(room.id);
        sent.insert(room.id);
    }
    send(s, gsv::RoomFindResult{std::move(found)}, re);
    refreshView(s, sent);
}

// [SECTION] Extension requests and messages

void Zone::extensionRequest(Session& s, const gsv::ExtensionRequest& r) {
    if (!r.roomId) {
        // The keep-alive has done its work by arriving.
        if (r.command != gsv::kKeepAliveCommand) trace(who(s.id) + ": zone request dropped: unknown command");
        return;
    }
    RoomState* state = roomState(*r.roomId);
    if (!state || std::find(s.joined.begin(), s.joined.end(), *r.roomId) == s.joined.end()) {
        trace(who(s.id) + ": extension request dropped: not in room " + std::to_string(*r.roomId));
        return;
    }
    if (!state->extension) {
        trace(who(s.id) + ": extension request dropped: room " + std::to_string(*r.roomId) + " has no extension");
        return;
    }
    state->extension->request(memberOf(s), r.command, r.params);
}

void Zone::publicMessage(Session& s, const gsv::PublicMessageRequest& r) {
    RoomState* state = roomState(r.roomId);
    if (!state || std::find(s.joined.begin(), s.joined.end(), r.roomId) == s.joined.end()) {
        trace(who(s.id) + ": public message dropped: not in room " + std::to_string(r.roomId));
        return;
    }
    // Chat has a bucket of its own besides the overall one. Running over it loses the message but,
    // unlike a flood, keeps the session.
    if (!s.chat.take(clock_.now())) {
        trace(who(s.id) + ": public message dropped: too many");
        return;
    }
    // Senders may not name themselves: the name is the account's, the picture one the account may show.
    GsvObject params = r.params;
    params.putText("playerName", s.account.displayName);
    params.putText("playerImg", pictures_.check(r.params.getText("playerImg").value_or(""), s.account));
    const auto text = encode(gsv::PublicMessage{gsv::User{s.userId, s.account.id}, r.roomId, r.message, params});
    if (!text) return;
    for (int userId : state->members)
        if (Session* member = sessionOfUser(userId)) sendText(*member, *text);
}

// Delivers to one logged-in user if the two share a room, the sender lists the recipient
// unblocked, or the recipient wrote to the sender lately. A block by the recipient overrides all
// three. Refusals are only traced; the sender hears nothing.
void Zone::privateMessage(Session& s, const gsv::PrivateMessageRequest& r) {
    if (!s.privates.take(clock_.now())) {
        trace(who(s.id) + ": private message dropped: too many");
        return;
    }
    Session* to = sessionOfUser(r.recipientId);
    if (!to || to == &s) {
        trace(who(s.id) + ": private message dropped: no such recipient");
        return;
    }
    const bool sharesRoom = std::any_of(s.joined.begin(), s.joined.end(), [&](int id) {
        return std::find(to->joined.begin(), to->joined.end(), id) != to->joined.end();
    });
    const bool isBuddy = listHolds(s, to->account.id);
    // Finds when the recipient last wrote to this sender. With a reply window of 60 s, a message
    // received at 100 can be answered until 160.
    auto wrote = s.wroteToMe.find(to->userId);
    const bool answering = wrote != s.wroteToMe.end() && clock_.now() - wrote->second <= settings_.privateReplyWindow;
    const bool blockedByRecipient = std::any_of(to->buddyList.begin(), to->buddyList.end(), [&](const auto& e) {
        return e.accountId == s.account.id && e.blocked;
    });
    if (!(sharesRoom || isBuddy || answering) || blockedByRecipient) {
        trace(who(s.id) + ": private message dropped: not allowed to user " + std::to_string(r.recipientId));
        return;
    }
    GsvObject params = r.params;
    params.putText("senderName", s.account.displayName);
    // Noted on the recipient's side, which opens the recipient's own window to answer. Refused
    // messages don't get this far, so they open none.
    to->wroteToMe[s.userId] = clock_.now();
    send(*to, gsv::PrivateMessage{gsv::User{s.userId, s.account.id}, r.message, std::move(params)});
}

// [SECTION] Buddies

bool Zone::listHolds(const Session& s, std::string_view accountId) const {
    // A blocked entry counts as not held. presenceVisible relies on this to hide a player from the
    // buddies that player has blocked.
    return std::any_of(s.buddyList.begin(), s.buddyList.end(),
                       [&](const accounts::BuddyEntry& e) { return e.accountId == accountId && !e.blocked; });
}

// Presence shows only to accounts that the owner keeps, unblocked, in the owner's own list;
// following the owner is not enough. A logged-in owner is judged by the session's list, any other
// by the stored one.
bool Zone::presenceVisible(std::string_view ownerAccount, const Session* owner, std::string_view viewerAccount) const {
    if (owner) return listHolds(*owner, viewerAccount);
    const auto list = accounts_.buddies(ownerAccount);
    return std::any_of(list.begin(), list.end(),
                       [&](const accounts::BuddyEntry& e) { return e.accountId == viewerAccount && !e.blocked; });
}

// Builds one entry of the viewer's list. Where the owner doesn't let the viewer see it, the viewer
// gets just the name and the viewer's own block flag, without id, variables or online state.
gsv::Buddy Zone::buddyAsSeenBy(const Session& viewer, const accounts::BuddyEntry& entry) const {
    gsv::Buddy b;
    b.name = entry.accountId;
    b.blocked = entry.blocked;
    auto it = accountsOnline_.find(entry.accountId);
    const Session* owner = nullptr;
    if (it != accountsOnline_.end()) {
        auto s = sessions_.find(it->second);
        if (s != sessions_.end()) owner = s->second.get();
    }
    if (!presenceVisible(entry.accountId, owner, viewer.account.id)) return b;
    if (owner && owner->online) {
        b.id = owner->userId;
        b.online = true;
        b.variables = owner->buddyVariables;
    } else if (auto account = accounts_.find(entry.accountId)) {
        b.variables.putText(std::string(gsv::kBuddyNickname), account->displayName);
    }
    return b;
}

// The account id is tried first, so a name that is one player's account id and another's social id
// means the former.
std::optional<accounts::Account> Zone::resolveBuddy(const std::string& name) const {
    if (auto a = accounts_.find(name)) return a;
    return accounts_.findBySocialId(name);
}

// Sends nothing unless the viewer lists the owner. refreshView follows because the owner's
// presence decides whether the owner's table belongs in the viewer's view.
void Zone::tellOnePresence(Session& viewer, Session& owner) {
    for (const auto& entry : viewer.buddyList) {
        if (entry.accountId != owner.account.id) continue;
        send(viewer, gsv::BuddyOnlineStateUpdate{buddyAsSeenBy(viewer, entry), false});
        refreshView(viewer);
    }
}

void Zone::tellFollowersPresence(Session& s) {
    auto it = followers_.find(s.account.id);
    if (it == followers_.end()) return;
    // Loops over a copy of the ids, so a change to the follower set during the sends can't break
    // the iteration.
    for (SessionId id : std::vector<SessionId>(it->second.begin(), it->second.end())) {
        Session* viewer = find(id);
        if (!viewer || !listHolds(s, viewer->account.id)) continue;
        tellOnePresence(*viewer, s);
    }
}

// Silent while the owner is offline; variables changed meanwhile reach the followers with the
// update that shows the owner online.
void Zone::tellFollowersVariables(Session& s, const std::vector<std::string>& changed) {
    if (!s.online) return;
    auto it = followers_.find(s.account.id);
    if (it == followers_.end()) return;
    for (SessionId id : std::vector<SessionId>(it->second.begin(), it->second.end())) {
        Session* viewer = find(id);
        if (!viewer || !listHolds(s, viewer->account.id)) continue;
        for (const auto& entry : viewer->buddyList) {
            if (entry.accountId != s.account.id) continue;
            send(*viewer, gsv::BuddyVariablesUpdate{buddyAsSeenBy(*viewer, entry), changed, false});
            refreshView(*viewer);
        }
    }
}

// Publishes the room just entered as the buddy state, its id as text, so room 7 becomes "7". The
// directory, the user's own client and the followers get it in that order.
void Zone::setState(Session& s, int roomId) {
    s.buddyVariables.putText(std::string(gsv::kBuddyState), std::to_string(roomId));
    directory_->setPresence(s.account.id, Presence{s.userId, s.online, s.buddyVariables});
    const std::vector<std::string> changed{std::string(gsv::kBuddyState)};
    gsv::Buddy me{s.userId, s.account.id, s.online, false, s.buddyVariables};
    send(s, gsv::BuddyVariablesUpdate{me, changed, true});
    tellFollowersVariables(s, changed);
}

void Zone::initBuddyList(Session& s, std::optional<MessageId> re) {
    // The list may have changed since login (another process, the web services): read it again.
    for (const auto& entry : s.buddyList) {
        // Unfollows by the old list, so this must run before buddyList is replaced below.
        auto it = followers_.find(entry.accountId);
        if (it != followers_.end()) it->second.erase(s.id);
    }
    s.buddyList = accounts_.buddies(s.account.id);
    for (const auto& entry : s.buddyList) followers_[entry.accountId].insert(s.id);
    std::vector<gsv::Buddy> buddies;
    for (const auto& entry : s.buddyList) buddies.push_back(buddyAsSeenBy(s, entry));
    send(s, gsv::BuddyListInit{std::move(buddies), s.buddyVariables}, re);
}

void Zone::addBuddy(Session& s, const std::string& name, std::optional<MessageId> re) {
    auto account = resolveBuddy(name);
    if (!account || account->id == s.account.id) {
        send(s, gsv::BuddyError{error(ErrorCode::UnknownUser, "no such user")}, re);
        return;
    }
    accounts_.addBuddy(s.account.id, account->id);
    const bool known =
        std::any_of(s.buddyList.begin(), s.buddyList.end(), [&](const auto& e) { return e.accountId == account->id; });
    if (!known) {
        s.buddyList.push_back(accounts::BuddyEntry{account->id, false});
        followers_[account->id].insert(s.id);
    }
    const auto& entry = *std::find_if(s.buddyList.begin(), s.buddyList.end(),
                                      [&](const auto& e) { return e.accountId == account->id; });
    send(s, gsv::BuddyAdded{buddyAsSeenBy(s, entry)}, re);
    // The new buddy may now see this player, if it keeps this player in its own list.
    if (Session* other = sessionOfAccount(account->id); other && s.online) tellOnePresence(*other, s);
    refreshView(s);
}

void Zone::removeBuddy(Session& s, const std::string& name, std::optional<MessageId> re) {
    auto account = resolveBuddy(name);
    auto it = account ? std::find_if(s.buddyList.begin(), s.buddyList.end(),
                                     [&](const auto& e) { return e.accountId == account->id; })
                      : s.buddyList.end();
    if (it == s.buddyList.end()) {
        send(s, gsv::BuddyError{error(ErrorCode::NotABuddy, "not a buddy")}, re);
        return;
    }
    const gsv::Buddy gone{0, it->accountId, false, it->blocked, {}};
    accounts_.removeBuddy(s.account.id, account->id);
    s.buddyList.erase(it);
    if (auto f = followers_.find(account->id); f != followers_.end()) {
        f->second.erase(s.id);
        if (f->second.empty()) followers_.erase(f);
    }
    send(s, gsv::BuddyRemoved{gone}, re);
    // Comes after the list has changed: presenceVisible now says no, so the former buddy, if it
    // lists this player, is shown the player as offline.
    if (Session* other = sessionOfAccount(account->id); other && s.online) tellOnePresence(*other, s);
    refreshView(s);
}

void Zone::blockBuddy(Session& s, const gsv::BlockBuddyRequest& r, std::optional<MessageId> re) {
    auto account = resolveBuddy(r.name);
    auto it = account ? std::find_if(s.buddyList.begin(), s.buddyList.end(),
                                     [&](const auto& e) { return e.accountId == account->id; })
                      : s.buddyList.end();
    if (it == s.buddyList.end()) {
        send(s, gsv::BuddyError{error(ErrorCode::NotABuddy, "not a buddy")}, re);
        return;
    }
    it->blocked = r.state == gsv::BlockState::Blocked;
    accounts_.setBlocked(s.account.id, account->id, it->blocked);
    send(s, gsv::BuddyBlocked{buddyAsSeenBy(s, *it)}, re);
    // Serves both directions: after a block the buddy sees this player offline, and after an
    // unblock online again.
    if (Session* other = sessionOfAccount(account->id); other && s.online) tellOnePresence(*other, s);
    refreshView(s);
}

void Zone::setPresence(Session& s, bool online) {
    // A repeat of the current state is confirmed to the client, but neither the directory nor the
    // followers hear of it.
    if (s.online == online) {
        send(s, gsv::BuddyOnlineStateUpdate{gsv::Buddy{s.userId, s.account.id, online, false, s.buddyVariables}, true});
        return;
    }
    s.online = online;
    directory_->setPresence(s.account.id, Presence{s.userId, s.online, s.buddyVariables});
    send(s, gsv::BuddyOnlineStateUpdate{gsv::Buddy{s.userId, s.account.id, online, false, s.buddyVariables}, true});
    tellFollowersPresence(s);
}

void Zone::setBuddyVariables(Session& s, const GsvObject& variables) {
    // The nickname and the state are the server's: the display name and the room joined last.
    std::vector<std::string> changed;
    // Edits go to a copy that replaces the real variables only at the end, so a request refused
    // halfway changes nothing.
    GsvObject own = s.buddyVariables;
    for (const std::string& key : variables.keys()) {
        changed.push_back(key);
        if (key == gsv::kBuddyNickname || key == gsv::kBuddyState) continue;
        const auto type = *variables.typeOf(key);
        if (type == gsv::GsvType::Object || type == gsv::GsvType::ObjectArray) {
            send(s, gsv::BuddyError{error(ErrorCode::BadBuddyVariables, "buddy variables hold no records")});
            return;
        }
        if (auto t = variables.getText(key)) {
            own.putText(key, *t);
        } else if (auto i = variables.getInt(key)) {
            own.putInt(key, *i);
        } else if (auto b = variables.getBool(key)) {
            own.putBool(key, *b);
        } else if (auto d = variables.getDouble(key)) {
            own.putDouble(key, *d);
        } else {
            send(s, gsv::BuddyError{error(ErrorCode::BadBuddyVariables, "buddy variables hold single values")});
            return;
        }
    }
    // The 2 leaves room for the server's nickname and state: with a maximum of 5, own may hold 7.
    // Variables from earlier requests count too, since new ones are merged into them.
    if (own.size() > settings_.maxBuddyVariables + 2) {
        send(s, gsv::BuddyError{error(ErrorCode::BadBuddyVariables, "too many buddy variables")});
        return;
    }
    s.buddyVariables = std::move(own);
    directory_->setPresence(s.account.id, Presence{s.userId, s.online, s.buddyVariables});
    send(s, gsv::BuddyVariablesUpdate{gsv::Buddy{s.userId, s.account.id, s.online, false, s.buddyVariables}, changed,
                                      true});
    tellFollowersVariables(s, changed);
}

}  // namespace server::core
