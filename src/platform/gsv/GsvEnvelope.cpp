/*
 * Converts requests and events to JSON text frames and back, within given `WireLimits`. Encoding
 * first refuses kinds that stay inside the client, then `encodeFrame` writes the envelope and lets
 * `requestMembers` or `eventMembers` add the rest through a `Writer`. Decoding goes the other way:
 * `openFrame` checks the envelope, then `readRequest` or `readEvent` picks the members to read by
 * the kind text, using a `Reader`. Writer and Reader both remember the first error, which becomes
 * the reason in the returned `Parsed`. Each writing function has a reading twin that must use the
 * same keys and tags, so the two have to be changed together.
 */
#include "platform/gsv/GsvEnvelope.h"

// Index:
//   [SECTION] Which kinds travel
//   [SECTION] Reading members
//   [SECTION] Shared records (user, room, buddy, error, match expression)
//   [SECTION] Requests
//   [SECTION] Events

#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform::gsv {

using json = WireJson;

namespace {

// [SECTION] Which kinds travel

template <typename T>
constexpr bool kLocalRequest =
    std::is_same_v<T, LoadConfigRequest> || std::is_same_v<T, ConnectRequest> || std::is_same_v<T, DisconnectRequest>;

// Events about the configuration file and the connection itself. `travels` answers false for them,
// so `encodeEvent` refuses them, and `readEvent` has no kind for them either.
template <typename T>
constexpr bool kLocalEvent = std::is_same_v<T, ConfigLoaded> || std::is_same_v<T, ConfigLoadFailed> ||
                             std::is_same_v<T, ConnectionResult> || std::is_same_v<T, ConnectionLost>;

// The requests for which `expectsAnswer` is true. Leaving a room, messages, buddy presence and
// buddy variables are outside the set, and so are extension requests, although an
// `ExtensionResponse` event exists.
template <typename T>
constexpr bool kAnswered =
    std::is_same_v<T, LoginRequest> || std::is_same_v<T, LogoutRequest> || std::is_same_v<T, JoinRoomRequest> ||
    std::is_same_v<T, CreateRoomRequest> || std::is_same_v<T, FindRoomsRequest> ||
    std::is_same_v<T, InitBuddyListRequest> || std::is_same_v<T, AddBuddyRequest> ||
    std::is_same_v<T, RemoveBuddyRequest> || std::is_same_v<T, BlockBuddyRequest>;

// [SECTION] Reading members
//
// Each reader answers false with the reason in `error`; the first reason wins.

struct Reader {
    // Held by reference, so the limits must outlive the reader; the decode functions create one
    // for the length of a single call.
    const WireLimits& limits;
    std::string error;
    // Tells a frame that is wrongly built from one that is well built but too large. It belongs to
    // `error` and is set only together with it.
    Refusal refusal = Refusal::Malformed;

    // Returns false so that a reader can write `return fail(...)`. A later call changes neither
    // the text nor the refusal, which keeps the innermost cause: a bad name inside a user is
    // reported as such, and an outer reader cannot cover it.
    bool fail(std::string reason, Refusal why = Refusal::Malformed) {
        if (error.empty()) {
            error = std::move(reason);
            refusal = why;
        }
        return false;
    }

    // Null means the key is absent or `obj` is no object. A member whose value is JSON null is
    // present and gives a valid pointer, which is why the typed readers still check the type.
    const json* member(const json& obj, std::string_view key) {
        if (!obj.is_object()) return nullptr;
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }

    // Gives a clear reason when a record has the wrong shape. Without it, an array in place of a
    // user would be reported as a missing "id".
    bool object(const json& j, std::string_view what) {
        return j.is_object() || fail(std::string(what) + ": expected an object");
    }

    bool text(const json& obj, std::string_view key, std::string& out) {
        const json* m = member(obj, key);
        if (!m || !m->is_string()) return fail("\"" + std::string(key) + "\": expected a text");
        out = m->get<std::string>();
        return true;
    }

    bool flag(const json& obj, std::string_view key, bool& out) {
        const json* m = member(obj, key);
        if (!m || !m->is_boolean()) return fail("\"" + std::string(key) + "\": expected a bool");
        out = m->get<bool>();
        return true;
    }

    // Unsigned is tested first because the JSON library also counts unsigned values as integers,
    // and one above the signed 64-bit maximum would turn negative in the conversion. Numbers
    // written with a fraction, such as 3.0, are stored as floating point and give no value.
    static std::optional<std::int64_t> integral(const json& j) {
        if (j.is_number_unsigned()) {
            const auto v = j.get<json::number_unsigned_t>();
            if (v > static_cast<json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) return {};
            return static_cast<std::int64_t>(v);
        }
        if (j.is_number_integer()) return j.get<json::number_integer_t>();
        return {};
    }

    // Checks the range in 64 bits before narrowing: 2147483647 passes, while 2147483648 is refused
    // instead of wrapping to a negative number. A missing member gives the same reason as one of
    // the wrong type.
    bool integer(const json& obj, std::string_view key, int& out) {
        const json* m = member(obj, key);
        const auto v = m ? integral(*m) : std::nullopt;
        if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
            return fail("\"" + std::string(key) + "\": expected an integer within 32 bits");
        out = static_cast<int>(*v);
        return true;
    }

    // Only an absent key counts as "not given". A key with the value null, or with a text, goes on
    // to `integer` and fails the frame. The value is read into a local first, so `out` is left
    // alone on failure.
    bool optionalInteger(const json& obj, std::string_view key, std::optional<int>& out) {
        if (!member(obj, key)) {
            out.reset();
            return true;
        }
        int v = 0;
        if (!integer(obj, key, v)) return false;
        out = v;
        return true;
    }

    // Hands the nested record to `objectFromJson` with the reader's limits and passes on its
    // refusal as well as its reason, so a record that is too large is not reported as merely
    // malformed.
    bool record(const json& obj, std::string_view key, GsvObject& out) {
        const json* m = member(obj, key);
        if (!m) return fail("\"" + std::string(key) + "\": expected a record");
        auto r = objectFromJson(*m, limits);
        if (!r) return fail("\"" + std::string(key) + "\": " + r.error, r.refusal);
        out = std::move(*r.value);
        return true;
    }

    // One element that is not a text fails the whole list; nothing is skipped. `out` may then hold
    // the elements read before it, so callers drop it on failure.
    bool texts(const json& obj, std::string_view key, std::vector<std::string>& out) {
        const json* m = member(obj, key);
        if (!m || !m->is_array()) return fail("\"" + std::string(key) + "\": expected an array of texts");
        out.clear();
        for (const auto& e : *m) {
            if (!e.is_string()) return fail("\"" + std::string(key) + "\": expected an array of texts");
            out.push_back(e.get<std::string>());
        }
        return true;
    }

    // `read` has the form `bool(const json&, T&)` and reports its own reason, so nothing is added
    // here when it fails. T needs a default constructor, because each item is created empty and
    // then filled. An empty array is valid and gives an empty vector.
    template <typename T, typename Read>
    bool list(const json& obj, std::string_view key, std::vector<T>& out, Read read) {
        const json* m = member(obj, key);
        if (!m || !m->is_array()) return fail("\"" + std::string(key) + "\": expected an array");
        out.clear();
        out.reserve(m->size());
        for (const auto& e : *m) {
            T item;
            if (!read(e, item)) return false;
            out.push_back(std::move(item));
        }
        return true;
    }

    // Reports only that the member is missing. A member of the wrong shape is passed on to `read`,
    // which has to check it.
    template <typename T, typename Read>
    bool nested(const json& obj, std::string_view key, T& out, Read read) {
        const json* m = member(obj, key);
        if (!m) return fail("\"" + std::string(key) + "\": missing");
        return read(*m, out);
    }
};

// Records are written within the same limits they are read with, so that nothing is sent that the peer refuses.
struct Writer {
    const WireLimits& limits;
    std::string error;

    // On failure it keeps the first error and returns an empty object, so the code building the
    // JSON needs no error paths of its own. That placeholder never leaves: `encodeFrame` looks at
    // `error` before it makes any text.
    json record(const GsvObject& r) {
        auto j = objectToJson(r, limits);
        if (!j) {
            if (error.empty()) error = j.error;
            return json::object();
        }
        return std::move(*j.value);
    }
};

// [SECTION] Shared records

json userJson(const User& u) {
    return json{{"id", u.id}, {"name", u.name}};
}

// The chain stops at the first failure, so the fields after it keep their old values. The record
// readers below work the same way, and their results are used only when they answer true.
bool readUser(Reader& in, const json& j, User& u) {
    return in.object(j, "user") && in.integer(j, "id", u.id) && in.text(j, "name", u.name);
}

json errorJson(const GsvError& e) {
    return json{{"code", e.code}, {"message", e.message}};
}

bool readError(Reader& in, const json& j, GsvError& e) {
    return in.object(j, "error") && in.integer(j, "code", e.code) && in.text(j, "message", e.message);
}

// The users are written as a list of their own beside `userCount`, and neither is derived from the
// other. Variables go through the Writer because they are the part that can exceed the limits.
json roomJson(Writer& out, const Room& r) {
    json users = json::array();
    for (const auto& u : r.users) users.push_back(userJson(u));
    return json{{"id", r.id},
                {"name", r.name},
                {"group", r.groupId},
                {"isGame", r.isGame},
                {"hasPassword", r.hasPassword},
                {"userCount", r.userCount},
                {"maxUsers", r.maxUsers},
                {"spectatorCount", r.spectatorCount},
                {"maxSpectators", r.maxSpectators},
                {"variables", out.record(r.variables)},
                {"users", std::move(users)}};
}

// All eleven members are required, even for an empty room, which must still carry "users" and
// "variables". `userCount` is taken as sent and not compared with the length of the user list.
bool readRoom(Reader& in, const json& j, Room& r) {
    return in.object(j, "room") && in.integer(j, "id", r.id) && in.text(j, "name", r.name) &&
           in.text(j, "group", r.groupId) && in.flag(j, "isGame", r.isGame) &&
           in.flag(j, "hasPassword", r.hasPassword) && in.integer(j, "userCount", r.userCount) &&
           in.integer(j, "maxUsers", r.maxUsers) && in.integer(j, "spectatorCount", r.spectatorCount) &&
           in.integer(j, "maxSpectators", r.maxSpectators) && in.record(j, "variables", r.variables) &&
           in.list(j, "users", r.users, [&](const json& e, User& u) { return readUser(in, e, u); });
}

json roomsJson(Writer& out, const std::vector<Room>& rooms) {
    json list = json::array();
    for (const auto& r : rooms) list.push_back(roomJson(out, r));
    return list;
}

// Takes the enclosing object and a key, unlike `readRoom`, which takes the room's own JSON. One
// bad room refuses the whole list.
bool readRooms(Reader& in, const json& j, std::string_view key, std::vector<Room>& rooms) {
    return in.list(j, key, rooms, [&](const json& e, Room& r) { return readRoom(in, e, r); });
}

json buddyJson(Writer& out, const Buddy& b) {
    return json{{"id", b.id},
                {"name", b.name},
                {"online", b.online},
                {"blocked", b.blocked},
                {"variables", out.record(b.variables)}};
}

bool readBuddy(Reader& in, const json& j, Buddy& b) {
    return in.object(j, "buddy") && in.integer(j, "id", b.id) && in.text(j, "name", b.name) &&
           in.flag(j, "online", b.online) && in.flag(j, "blocked", b.blocked) && in.record(j, "variables", b.variables);
}

// The operators `readExpression` can recognise, found by comparing `opName` with the text. An
// operator left out of this table could still be written by `expressionJson`, but would be refused
// on reading.
constexpr MatchOp kOps[] = {MatchOp::Equals,      MatchOp::NotEquals,  MatchOp::Less,
                            MatchOp::LessOrEqual, MatchOp::Greater,    MatchOp::GreaterOrEqual,
                            MatchOp::Contains,    MatchOp::StartsWith, MatchOp::EndsWith};

// The tag keeps the exact type, which a bare JSON number could lose. The int 5 is written as ["i",
// 5] and comes back as an int, while ["d", 5] is read back as the double 5.0.
json matchValueJson(const MatchValue& v) {
    if (const bool* b = std::get_if<bool>(&v)) return json::array({"b", *b});
    if (const int* i = std::get_if<int>(&v)) return json::array({"i", *i});
    if (const double* d = std::get_if<double>(&v)) return json::array({"d", *d});
    return json::array({"s", std::get<std::string>(v)});
}

// A term becomes an object with "v", "op" and "val"; a group becomes an object with the single key
// "all" or "any" holding its parts. Two terms joined by "all" therefore give {"all": [{...},
// {...}]}. The recursion checks no depth: that limit is applied when reading.
json expressionJson(const MatchExpression& e) {
    if (e.kind() == MatchExpression::Kind::Term) {
        const MatchTerm& t = e.term();
        return json{{"v", t.variable}, {"op", opName(t.op)}, {"val", matchValueJson(t.value)}};
    }
    json parts = json::array();
    for (const auto& p : e.parts()) parts.push_back(expressionJson(p));
    return json{{e.kind() == MatchExpression::Kind::All ? "all" : "any", std::move(parts)}};
}

// Tag and value must agree. ["i", 5.0] is refused because the number is stored as floating point,
// and ["b", 1] because 1 is not a bool. For "d" both 5 and 5.0 are accepted, but the value must be
// finite.
bool readMatchValue(Reader& in, const json& j, MatchValue& v) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_string()) return in.fail("a term's value: expected [tag, value]");
    const std::string& tag = j[0].get_ref<const std::string&>();
    const json& p = j[1];
    if (tag == "b" && p.is_boolean()) {
        v = p.get<bool>();
    } else if (tag == "i" && Reader::integral(p) && *Reader::integral(p) >= std::numeric_limits<int>::min() &&
               *Reader::integral(p) <= std::numeric_limits<int>::max()) {
        v = static_cast<int>(*Reader::integral(p));
    } else if (tag == "d" && p.is_number() && std::isfinite(p.get<double>())) {
        v = p.get<double>();
    } else if (tag == "s" && p.is_string()) {
        v = p.get<std::string>();
    } else {
        return in.fail("a term's value: a bad \"" + tag + "\" value");
    }
    return true;
}

// `depth` is passed by value and counts the levels above this node, while `terms` is one counter
// shared by the entire tree. The first bounds the recursion and the second the total size, so a
// flat group with many terms is caught as well as a deep one. The root is level 1, so a term
// inside two nested groups is at level 3.
bool readExpression(Reader& in, const json& j, int depth, int& terms, MatchExpression& out) {
    if (!j.is_object()) return in.fail("expression: expected an object");
    // Must come before the parts are read, since it is what stops the recursion on deeply nested
    // input.
    if (depth > kMaxExpressionDepth)
        return in.fail("expression: nested deeper than " + std::to_string(kMaxExpressionDepth) + " levels",
                       Refusal::OverLimits);
    const json* all = in.member(j, "all");
    const json* any = in.member(j, "any");
    // Either key makes this a group, and "v", "op" and "val" are then not looked at. Groups add
    // nothing to `terms`.
    if (all || any) {
        const json& parts = all ? *all : *any;
        if (!parts.is_array()) return in.fail("expression: expected an array of parts");
        std::vector<MatchExpression> items(parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (!readExpression(in, parts[i], depth + 1, terms, items[i])) return false;
        out = all ? MatchExpression::all(std::move(items)) : MatchExpression::any(std::move(items));
        return true;
    }
    // Counted before the term is read, so that reading ends at the first term over the limit.
    if (++terms > kMaxExpressionTerms)
        return in.fail("expression: more than " + std::to_string(kMaxExpressionTerms) + " terms", Refusal::OverLimits);
    MatchTerm term;
    std::string op;
    if (!in.text(j, "v", term.variable) || !in.text(j, "op", op)) return false;
    bool known = false;
    for (MatchOp candidate : kOps) {
        if (opName(candidate) == op) {
            term.op = candidate;
            known = true;
        }
    }
    if (!known) return in.fail("expression: unknown operator \"" + op + "\"");
    const json* val = in.member(j, "val");
    if (!val) return in.fail("expression: a term without \"val\"");
    if (!readMatchValue(in, *val, term.value)) return false;
    // Can only be checked once both operator and value are known, because whether a value is
    // allowed depends on the operator.
    if (!term.valid()) return in.fail("expression: operator \"" + op + "\" does not take that value");
    out = MatchExpression(std::move(term));
    return true;
}

// [SECTION] Requests

void requestMembers(Writer& out, json& j, const Request& request) {
    std::visit(
        [&](const auto& r) {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, LoginRequest>) {
                j["userName"] = r.userName;
                j["password"] = r.password;
                j["zone"] = r.zone;
            } else if constexpr (std::is_same_v<T, JoinRoomRequest>) {
                // The room is tagged like a match value, so an id and a name made of digits stay
                // apart: ["i", 12] is the room with id 12, ["s", "12"] the room with that name.
                if (const int* id = std::get_if<int>(&r.room)) {
                    j["room"] = json::array({"i", *id});
                } else {
                    j["room"] = json::array({"s", std::get<std::string>(r.room)});
                }
                j["password"] = r.password;
            } else if constexpr (std::is_same_v<T, LeaveRoomRequest>) {
                j["roomId"] = r.roomId;
            } else if constexpr (std::is_same_v<T, FindRoomsRequest>) {
                j["expression"] = expressionJson(r.expression);
                j["group"] = r.groupId;
                // Left out when there is no limit. Writing null instead would be refused by
                // `optionalInteger` on the other side.
                if (r.limit) j["limit"] = *r.limit;
            } else if constexpr (std::is_same_v<T, CreateRoomRequest>) {
                const RoomSettings& s = r.settings;
                json settings{{"name", s.name},         {"password", s.password},
                              {"maxUsers", s.maxUsers}, {"maxSpectators", s.maxSpectators},
                              {"isGame", s.isGame},     {"maxVariables", s.maxVariables},
                              {"group", s.groupId},     {"variables", out.record(s.variables)}};
                if (s.extension)
                    settings["extension"] = json{{"id", s.extension->id}, {"className", s.extension->className}};
                j["settings"] = std::move(settings);
                j["join"] = r.join == JoinOnCreation::Yes;
            } else if constexpr (std::is_same_v<T, ExtensionRequest>) {
                j["command"] = r.command;
                j["params"] = out.record(r.params);
                // The absence of "roomId" is itself the message: it marks a request to the zone.
                if (r.roomId) j["roomId"] = *r.roomId;
            } else if constexpr (std::is_same_v<T, PublicMessageRequest>) {
                j["message"] = r.message;
                j["params"] = out.record(r.params);
                j["roomId"] = r.roomId;
            } else if constexpr (std::is_same_v<T, PrivateMessageRequest>) {
                j["message"] = r.message;
                j["recipientId"] = r.recipientId;
                j["params"] = out.record(r.params);
            } else if constexpr (std::is_same_v<T, AddBuddyRequest> || std::is_same_v<T, RemoveBuddyRequest>) {
                j["name"] = r.name;
            } else if constexpr (std::is_same_v<T, BlockBuddyRequest>) {
                j["name"] = r.name;
                j["blocked"] = r.state == BlockState::Blocked;
            } else if constexpr (std::is_same_v<T, BuddyPresenceRequest>) {
                j["online"] = r.presence == BuddyPresence::Online;
            } else if constexpr (std::is_same_v<T, SetBuddyVariablesRequest>) {
                j["variables"] = out.record(r.variables);
            }
        },
        request);
}

// Picks the members to read by the kind text, which must equal what `requestName` gives for the
// same type. A branch whose members fail falls through to the empty result at the end, with the
// reason already in `in`. Members with unknown names are ignored.
std::optional<Request> readRequest(Reader& in, std::string_view kind, const json& j) {
    if (kind == "login") {
        LoginRequest r;
        if (in.text(j, "userName", r.userName) && in.text(j, "password", r.password) && in.text(j, "zone", r.zone))
            return r;
    } else if (kind == "logout") {
        return LogoutRequest{};
    } else if (kind == "joinRoom") {
        JoinRoomRequest r;
        const json* room = in.member(j, "room");
        if (!room || !room->is_array() || room->size() != 2 || !(*room)[0].is_string()) {
            in.fail("\"room\": expected [\"i\", id] or [\"s\", name]");
            return {};
        }
        // The reference points into the parsed document, which outlives this call, so no copy is
        // needed.
        const std::string& tag = (*room)[0].get_ref<const std::string&>();
        const json& v = (*room)[1];
        const auto id = Reader::integral(v);
        // The range is tested on the 64-bit value before the cast, as in `Reader::integer`.
        if (tag == "i" && id && *id >= std::numeric_limits<std::int32_t>::min() &&
            *id <= std::numeric_limits<std::int32_t>::max()) {
            r.room = static_cast<int>(*id);
        } else if (tag == "s" && v.is_string()) {
            r.room = v.get<std::string>();
        } else {
            in.fail("\"room\": expected [\"i\", id] or [\"s\", name]");
            return {};
        }
        if (in.text(j, "password", r.password)) return r;
    } else if (kind == "leaveRoom") {
        LeaveRoomRequest r;
        if (in.integer(j, "roomId", r.roomId)) return r;
    } else if (kind == "findRooms") {
        FindRoomsRequest r;
        // Starts at zero for each request and is shared through the lambda's capture, so the limit
        // applies to the expression as a whole. The depth starts at 1 for the root.
        int terms = 0;
        if (in.nested(j, "expression", r.expression,
                      [&](const json& e, MatchExpression& out) { return readExpression(in, e, 1, terms, out); }) &&
            in.text(j, "group", r.groupId) && in.optionalInteger(j, "limit", r.limit))
            return r;
    } else if (kind == "createRoom") {
        CreateRoomRequest r;
        RoomSettings& s = r.settings;
        // The initial value never reaches the result: "join" is required, and a frame without it
        // is refused, not treated as a wish to join.
        bool join = true;
        const json* settings = in.member(j, "settings");
        if (!settings || !settings->is_object()) {
            in.fail("\"settings\": expected an object");
            return {};
        }
        const json& sj = *settings;
        if (!(in.text(sj, "name", s.name) && in.text(sj, "password", s.password) &&
              in.integer(sj, "maxUsers", s.maxUsers) && in.integer(sj, "maxSpectators", s.maxSpectators) &&
              in.flag(sj, "isGame", s.isGame) && in.integer(sj, "maxVariables", s.maxVariables) &&
              in.text(sj, "group", s.groupId) && in.record(sj, "variables", s.variables) && in.flag(j, "join", join)))
            return {};
        // The extension may be absent, but when it is present both "id" and "className" are
        // required. It is filled in a local first and assigned only when complete.
        if (const json* ext = in.member(sj, "extension")) {
            RoomExtension e;
            if (!(in.object(*ext, "extension") && in.text(*ext, "id", e.id) && in.text(*ext, "className", e.className)))
                return {};
            s.extension = std::move(e);
        }
        r.join = join ? JoinOnCreation::Yes : JoinOnCreation::No;
        return r;
    } else if (kind == "extension") {
        ExtensionRequest r;
        if (in.text(j, "command", r.command) && in.record(j, "params", r.params) &&
            in.optionalInteger(j, "roomId", r.roomId))
            return r;
    } else if (kind == "publicMessage") {
        PublicMessageRequest r;
        if (in.text(j, "message", r.message) && in.record(j, "params", r.params) && in.integer(j, "roomId", r.roomId))
            return r;
    } else if (kind == "privateMessage") {
        PrivateMessageRequest r;
        if (in.text(j, "message", r.message) && in.integer(j, "recipientId", r.recipientId) &&
            in.record(j, "params", r.params))
            return r;
    } else if (kind == "initBuddyList") {
        return InitBuddyListRequest{};
    } else if (kind == "addBuddy") {
        AddBuddyRequest r;
        if (in.text(j, "name", r.name)) return r;
    } else if (kind == "removeBuddy") {
        RemoveBuddyRequest r;
        if (in.text(j, "name", r.name)) return r;
    } else if (kind == "blockBuddy") {
        BlockBuddyRequest r;
        bool blocked = true;
        if (in.text(j, "name", r.name) && in.flag(j, "blocked", blocked)) {
            r.state = blocked ? BlockState::Blocked : BlockState::Unblocked;
            return r;
        }
    } else if (kind == "buddyPresence") {
        BuddyPresenceRequest r;
        bool online = true;
        if (in.flag(j, "online", online)) {
            r.presence = online ? BuddyPresence::Online : BuddyPresence::Offline;
            return r;
        }
    } else if (kind == "setBuddyVariables") {
        SetBuddyVariablesRequest r;
        if (in.record(j, "variables", r.variables)) return r;
    } else {
        in.fail("unknown request kind \"" + std::string(kind) + "\"");
    }
    return {};
}

// [SECTION] Events

void eventMembers(Writer& out, json& j, const Event& event) {
    std::visit(
        [&](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, LoginOk>) {
                j["user"] = userJson(e.user);
                j["zone"] = e.zone;
                // Every room is written with its variables and users, so the size of this event
                // grows with the zone, and one room's variables over the limits fail the entire
                // frame.
                j["rooms"] = roomsJson(out, e.rooms);
            } else if constexpr (std::is_same_v<T, LoginError> || std::is_same_v<T, RoomJoinError> ||
                                 std::is_same_v<T, RoomCreationError> || std::is_same_v<T, BuddyError>) {
                j["error"] = errorJson(e.error);
            } else if constexpr (std::is_same_v<T, RoomJoined> || std::is_same_v<T, RoomAdded> ||
                                 std::is_same_v<T, RoomRemoved>) {
                j["room"] = roomJson(out, e.room);
            } else if constexpr (std::is_same_v<T, RoomVariablesUpdate>) {
                j["room"] = roomJson(out, e.room);
                j["changed"] = e.changed;
            } else if constexpr (std::is_same_v<T, RoomFindResult>) {
                j["rooms"] = roomsJson(out, e.rooms);
                // Written beside "rooms", not in place of it: the list is present even when the
                // search was refused, and `readEvent` requires it.
                if (e.error) j["error"] = errorJson(*e.error);
            } else if constexpr (std::is_same_v<T, UserEnterRoom> || std::is_same_v<T, UserExitRoom>) {
                j["user"] = userJson(e.user);
                j["roomId"] = e.roomId;
            } else if constexpr (std::is_same_v<T, ExtensionResponse>) {
                j["command"] = e.command;
                j["params"] = out.record(e.params);
                if (e.roomId) j["roomId"] = *e.roomId;
            } else if constexpr (std::is_same_v<T, PublicMessage>) {
                j["sender"] = userJson(e.sender);
                j["roomId"] = e.roomId;
                j["message"] = e.message;
                j["params"] = out.record(e.params);
            } else if constexpr (std::is_same_v<T, PrivateMessage>) {
                j["sender"] = userJson(e.sender);
                j["message"] = e.message;
                j["params"] = out.record(e.params);
            } else if constexpr (std::is_same_v<T, BuddyListInit>) {
                json list = json::array();
                for (const auto& b : e.buddies) list.push_back(buddyJson(out, b));
                j["buddies"] = std::move(list);
                j["myVariables"] = out.record(e.myVariables);
            } else if constexpr (std::is_same_v<T, BuddyAdded> || std::is_same_v<T, BuddyRemoved> ||
                                 std::is_same_v<T, BuddyBlocked>) {
                j["buddy"] = buddyJson(out, e.buddy);
            } else if constexpr (std::is_same_v<T, BuddyOnlineStateUpdate>) {
                j["buddy"] = buddyJson(out, e.buddy);
                j["isItMe"] = e.isItMe;
            } else if constexpr (std::is_same_v<T, BuddyVariablesUpdate>) {
                j["buddy"] = buddyJson(out, e.buddy);
                // The names of the changed variables only; their values are in the buddy's
                // "variables".
                j["changed"] = e.changed;
                j["isItMe"] = e.isItMe;
            }
        },
        event);
}

// Reads any event whose only member is `error`. T needs that field and a default constructor;
// `withRoom` and `withBuddy` do the same for `room` and `buddy`.
template <typename T>
std::optional<Event> withError(Reader& in, const json& j) {
    T e;
    if (in.nested(j, "error", e.error, [&](const json& x, GsvError& out) { return readError(in, x, out); })) return e;
    return {};
}

template <typename T>
std::optional<Event> withRoom(Reader& in, const json& j) {
    T e;
    if (in.nested(j, "room", e.room, [&](const json& x, Room& out) { return readRoom(in, x, out); })) return e;
    return {};
}

template <typename T>
std::optional<Event> withUserInRoom(Reader& in, const json& j) {
    T e;
    if (in.nested(j, "user", e.user, [&](const json& x, User& out) { return readUser(in, x, out); }) &&
        in.integer(j, "roomId", e.roomId))
        return e;
    return {};
}

// Kept apart from `withBuddy` because two buddy events carry more members and must go on reading
// into the same object after the buddy.
template <typename T>
bool readBuddyMember(Reader& in, const json& j, T& e) {
    return in.nested(j, "buddy", e.buddy, [&](const json& x, Buddy& out) { return readBuddy(in, x, out); });
}

template <typename T>
std::optional<Event> withBuddy(Reader& in, const json& j) {
    T e;
    if (readBuddyMember(in, j, e)) return e;
    return {};
}

bool readSender(Reader& in, const json& j, User& sender) {
    return in.nested(j, "sender", sender, [&](const json& x, User& out) { return readUser(in, x, out); });
}

// Works like `readRequest`, with the kind texts of `eventName`. "login" and "logout" name a
// request as well as an event, so a frame's kind alone does not tell its direction; the caller
// settles that by choosing `decodeRequest` or `decodeEvent`.
std::optional<Event> readEvent(Reader& in, std::string_view kind, const json& j) {
    if (kind == "login") {
        LoginOk e;
        if (in.nested(j, "user", e.user, [&](const json& x, User& out) { return readUser(in, x, out); }) &&
            in.text(j, "zone", e.zone) && readRooms(in, j, "rooms", e.rooms))
            return e;
    } else if (kind == "loginError") {
        return withError<LoginError>(in, j);
    } else if (kind == "logout") {
        return LogoutDone{};
    } else if (kind == "roomJoined") {
        return withRoom<RoomJoined>(in, j);
    } else if (kind == "roomJoinError") {
        return withError<RoomJoinError>(in, j);
    } else if (kind == "roomCreationError") {
        return withError<RoomCreationError>(in, j);
    } else if (kind == "roomAdded") {
        return withRoom<RoomAdded>(in, j);
    } else if (kind == "roomRemoved") {
        return withRoom<RoomRemoved>(in, j);
    } else if (kind == "roomVariablesUpdate") {
        RoomVariablesUpdate e;
        if (in.nested(j, "room", e.room, [&](const json& x, Room& out) { return readRoom(in, x, out); }) &&
            in.texts(j, "changed", e.changed))
            return e;
    } else if (kind == "roomFindResult") {
        RoomFindResult e;
        if (!readRooms(in, j, "rooms", e.rooms)) return std::nullopt;
        const json* error = in.member(j, "error");
        // Without "error" the result stands as it is. With it, the error must be readable, or the
        // frame is refused although its rooms were fine.
        if (!error) return e;
        GsvError refused;
        if (readError(in, *error, refused)) {
            e.error = std::move(refused);
            return e;
        }
    } else if (kind == "userEnterRoom") {
        return withUserInRoom<UserEnterRoom>(in, j);
    } else if (kind == "userExitRoom") {
        return withUserInRoom<UserExitRoom>(in, j);
    } else if (kind == "extensionResponse") {
        ExtensionResponse e;
        if (in.text(j, "command", e.command) && in.record(j, "params", e.params) &&
            in.optionalInteger(j, "roomId", e.roomId))
            return e;
    } else if (kind == "publicMessage") {
        PublicMessage e;
        if (readSender(in, j, e.sender) && in.integer(j, "roomId", e.roomId) && in.text(j, "message", e.message) &&
            in.record(j, "params", e.params))
            return e;
    } else if (kind == "privateMessage") {
        PrivateMessage e;
        if (readSender(in, j, e.sender) && in.text(j, "message", e.message) && in.record(j, "params", e.params))
            return e;
    } else if (kind == "buddyListInit") {
        BuddyListInit e;
        if (in.list(j, "buddies", e.buddies, [&](const json& x, Buddy& b) { return readBuddy(in, x, b); }) &&
            in.record(j, "myVariables", e.myVariables))
            return e;
    } else if (kind == "buddyError") {
        return withError<BuddyError>(in, j);
    } else if (kind == "buddyAdded") {
        return withBuddy<BuddyAdded>(in, j);
    } else if (kind == "buddyRemoved") {
        return withBuddy<BuddyRemoved>(in, j);
    } else if (kind == "buddyBlocked") {
        return withBuddy<BuddyBlocked>(in, j);
    } else if (kind == "buddyOnlineStateUpdate") {
        BuddyOnlineStateUpdate e;
        if (readBuddyMember(in, j, e) && in.flag(j, "isItMe", e.isItMe)) return e;
    } else if (kind == "buddyVariablesUpdate") {
        BuddyVariablesUpdate e;
        if (readBuddyMember(in, j, e) && in.texts(j, "changed", e.changed) && in.flag(j, "isItMe", e.isItMe)) return e;
    } else {
        in.fail("unknown event kind \"" + std::string(kind) + "\"");
    }
    return {};
}

// The envelope around the members: "t" first, then "id" or "re", then the members in a fixed order.
Parsed<std::string> encodeFrame(std::string_view kind, std::string_view numberKey, std::optional<MessageId> number,
                                const WireLimits& limits, const std::function<void(Writer&, json&)>& members) {
    Writer out{limits, {}};
    json j = json::object();
    j["t"] = kind;
    // A frame without a number leaves the key out, and `openFrame` reads that back as no number.
    if (number) j[std::string(numberKey)] = *number;
    members(out, j);
    // Checked before the text is made, because a record that failed has left an empty object in
    // `j`. Dumping first would produce a frame that looks valid but has lost data.
    if (!out.error.empty()) return Parsed<std::string>::fail(out.error);
    return dumpWireJson(j, limits);
}

// Reads "t" and the optional message number; answers the parsed document.
struct Opened {
    json doc;
    std::string kind;
    std::optional<MessageId> number;
};

// Checks only the envelope and keeps the whole document, since the member readers need it
// afterwards. Whether the kind is known is decided later, by `readRequest` or `readEvent`.
Parsed<Opened> openFrame(std::string_view text, std::string_view numberKey, const WireLimits& limits) {
    auto parsed = parseWireJson(text, limits);
    if (!parsed) return Parsed<Opened>::failWith(std::move(parsed));
    Opened o{std::move(*parsed.value), {}, {}};
    if (!o.doc.is_object()) return Parsed<Opened>::fail("a message must be a JSON object");
    auto t = o.doc.find("t");
    if (t == o.doc.end() || !t->is_string()) return Parsed<Opened>::fail("\"t\": expected the kind as a text");
    o.kind = t->get<std::string>();
    auto n = o.doc.find(numberKey);
    if (n != o.doc.end()) {
        const auto v = Reader::integral(*n);
        // The sign is tested before the comparison with the maximum, and both before the cast, so
        // -1 is refused and cannot turn into a large number. A number that is present but unusable
        // fails the frame; it is not treated as absent.
        if (!v || *v < 0 || *v > std::numeric_limits<MessageId>::max())
            return Parsed<Opened>::fail("\"" + std::string(numberKey) + "\": expected an integer within 32 bits");
        o.number = static_cast<MessageId>(*v);
    }
    return Parsed<Opened>::ok(std::move(o));
}

}  // namespace

// Looks only at the request's type, never at its contents, so two requests of one type always get
// the same answer.
bool expectsAnswer(const Request& request) {
    return std::visit([](const auto& r) { return kAnswered<std::decay_t<decltype(r)>>; }, request);
}

// False for loading the configuration, connecting and disconnecting, which the client's own side
// has to carry out.
bool travels(const Request& request) {
    return std::visit([](const auto& r) { return !kLocalRequest<std::decay_t<decltype(r)>>; }, request);
}

bool travels(const Event& event) {
    return std::visit([](const auto& e) { return !kLocalEvent<std::decay_t<decltype(e)>>; }, event);
}

// The refusal of local requests matters because `requestMembers` has no branch for them and would
// quietly give a frame with nothing but its envelope. The number is optional and is written as
// given; nothing here ties it to `expectsAnswer`.
Parsed<std::string> encodeRequest(const Request& request, std::optional<MessageId> id, const WireLimits& limits) {
    if (!travels(request))
        return Parsed<std::string>::fail(std::string(requestName(request)) + " is the client's own and never travels");
    return encodeFrame(requestName(request), "id", id, limits,
                       [&](Writer& out, json& j) { requestMembers(out, j, request); });
}

// Envelope errors are passed on as they are, while member errors get the kind in front, as in:
// login: "zone": expected a text. The reader's refusal goes along, so the caller can tell a frame
// over the limits from a malformed one.
Parsed<RequestFrame> decodeRequest(std::string_view text, const WireLimits& limits) {
    auto opened = openFrame(text, "id", limits);
    if (!opened) return Parsed<RequestFrame>::failWith(std::move(opened));
    Reader in{limits, {}};
    // The request is built from values copied out of the document, so it stays valid after
    // `opened` is gone.
    auto request = readRequest(in, opened.value->kind, opened.value->doc);
    if (!request) return Parsed<RequestFrame>::fail(opened.value->kind + ": " + in.error, in.refusal);
    return Parsed<RequestFrame>::ok(RequestFrame{std::move(*request), opened.value->number});
}

// The number goes under "re" here, where a request uses "id". `decodeEvent` looks only for "re",
// so the two keys must not be exchanged.
Parsed<std::string> encodeEvent(const Event& event, std::optional<MessageId> re, const WireLimits& limits) {
    if (!travels(event))
        return Parsed<std::string>::fail(std::string(eventName(event)) + " is the client's own and never travels");
    return encodeFrame(eventName(event), "re", re, limits, [&](Writer& out, json& j) { eventMembers(out, j, event); });
}

// Mirrors `decodeRequest` step for step. An "id" in an event frame is ignored like any unknown
// member, leaving the frame without a number.
Parsed<EventFrame> decodeEvent(std::string_view text, const WireLimits& limits) {
    auto opened = openFrame(text, "re", limits);
    if (!opened) return Parsed<EventFrame>::failWith(std::move(opened));
    Reader in{limits, {}};
    auto event = readEvent(in, opened.value->kind, opened.value->doc);
    if (!event) return Parsed<EventFrame>::fail(opened.value->kind + ": " + in.error, in.refusal);
    return Parsed<EventFrame>::ok(EventFrame{std::move(*event), opened.value->number});
}

}  // namespace platform::gsv
