/*
 * Answers the web services' questions about sessions and tables from the server's signed tokens,
 * its account directory and the zone's rooms.
 */
#include "server/web/ZoneSeams.h"

#include <charconv>

#include "platform/gsv/GsvTypes.h"

namespace web {

IssuedSession TokenSessions::issue(std::int64_t account) {
    const std::int64_t now = now_();
    return {tokens_.issue(std::to_string(account), now, kLifetime), now + kLifetime};
}

std::optional<std::int64_t> TokenSessions::accountOf(const std::string& token) {
    const auto check = tokens_.check(token, now_());
    if (!check) return std::nullopt;
    const auto account = accounts_.find(check.claims->account);
    // A token older than sessionsAfter is refused even while its lifetime lasts: with 500 there,
    // one issued at 499 fails and one issued at 500 passes.
    if (!account || check.claims->issued < account->sessionsAfter) return std::nullopt;
    std::int64_t id = 0;
    const auto& text = account->id;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be a number: "12x" parses as 12 but stops early and is refused.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return id;
}

bool DirectoryTables::open(std::int64_t tableId) const {
    const auto* record = directory_.room(static_cast<int>(tableId));
    if (!record || !record->room.isGame) return false;
    const auto end = record->room.variables.getInt("end");
    // A game room without an "end" variable counts as open.
    return !end || *end != 1;
}

bool DirectoryTables::seated(std::int64_t tableId, std::int64_t account) const {
    if (!open(tableId)) return false;
    const auto* presence = directory_.presence(std::to_string(account));
    if (!presence) return false;
    const auto state = presence->variables.getText(std::string(platform::gsv::kBuddyState));
    return state && *state == std::to_string(tableId);
}

}  // namespace web
