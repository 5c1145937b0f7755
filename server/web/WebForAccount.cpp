/*
 * Serves requests made on behalf of a logged-in account: points and gold, invitations, and picture
 * uploads, along with the pictures themselves. The account handlers begin with authorise(), which
 * ties the request to the session's account and sends the refusal itself, so a handler that gets
 * nothing back must simply return. Uploads then pass through storePicture(), which follows the
 * same convention, and land in folders under the data folder from which servePicture() reads.
 */
#include "server/web/WebServices.h"

// [SECTION] For an account

#include <charconv>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

#include "server/web/Jpeg.h"

namespace web {

namespace fs = std::filesystem;

namespace {

void log(const std::string& message) {
    std::fprintf(stderr, "orvanta-server: web: %s\n", message.c_str());
}

// Accepts a non-negative decimal number that fills the whole text. "12a", "-3", an empty text and
// a value too large for 64 bits are all refused, while "007" is read as 7.
std::optional<std::int64_t> number(std::string_view text) {
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < 0) return std::nullopt;
    return n;
}

Reply status(unsigned code, std::string_view reason) {
    return Reply{code, "text/xml; charset=utf-8", errorXml(reason), {}};
}

// The time is in UTC, whatever the server's own zone: 0 gives "1970-01-01 00:00".
std::string dateText(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
    return text;
}

// Writes to a neighbour named with ".part" and then renames it over the target, so a reader finds
// the old picture or the new one, not half of one. The neighbour is in the same folder because a
// rename can't cross file systems. A failure to create the folder isn't checked here, since
// opening the file then fails and is reported.
bool writeAtomically(const fs::path& file, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path temp = fs::path(file).concat(".part");
    {
        // The inner block closes the file before it is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) return false;
    }
    fs::rename(temp, file, ec);
    return !ec;
}

// "<account>_<day>_<month from 0>_<yyyy>_<ms>": the share's account, or empty when the name is not one.
std::optional<std::int64_t> shareAccount(std::string_view name) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const auto next = name.find('_', at);
        // On the last part next is npos, which makes the length larger than what is left; substr()
        // then takes everything to the end.
        parts.push_back(name.substr(at, next - at));
        if (next == std::string_view::npos) break;
        at = next + 1;
    }
    if (parts.size() != 5) return std::nullopt;
    const auto account = number(parts[0]);
    const auto day = number(parts[1]);
    const auto month = number(parts[2]);
    const auto year = number(parts[3]);
    const auto millis = number(parts[4]);
    // For example "7_31_0_2024_1700000000000" belongs to account 7, with month 0 as January; month
    // 12 or a year of two digits is refused. Since number() has accepted each part, no slash or
    // dot can be in the name, which uploadShare() and servicing of pictures rely on when they use
    // it as a file name. The length limits keep that file name short.
    if (!account || !day || !month || !year || !millis || *day < 1 || *day > 31 || *month > 11 ||
        parts[3].size() != 4 || parts[4].size() > 16 || parts[0].size() > 18)
        return std::nullopt;
    return account;
}

}  // namespace

// Finds the account behind the bearer token and, when `claimed` holds a value, requires it to name
// that same account. Passing nullopt skips this second check. An empty result means the reply has
// been sent, so the caller must not respond again.
std::optional<std::int64_t> WebServices::authorise(const Request& r, Respond& respond,
                                                   std::optional<std::string> claimed) {
    const std::string token = r.bearer();
    const auto account = token.empty() ? std::nullopt : sessions_.accountOf(token);
    if (!account) {
        respond(
            Reply{401, "text/xml; charset=utf-8", errorXml("a session is needed"), {{"WWW-Authenticate", "Bearer"}}});
        return std::nullopt;
    }
    // The comparison is between texts, so "007" does not pass for account 7, and the empty string
    // that callers pass for a missing parameter matches no account.
    if (claimed && *claimed != std::to_string(*account)) {
        log("account " + std::to_string(*account) + " named another account");
        respond(status(403, "not your account"));
        return std::nullopt;
    }
    return account;
}

void WebServices::getInfo(const Request& r, Respond& respond) {
    const auto id = authorise(r, respond, r.param("id").value_or(""));
    if (!id) return;
    const auto account = accounts_.byId(*id);
    if (!account) return respond(status(404, "no such account"));
    respond(Reply::xml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<result><points>" +
                       std::to_string(account->points) + "</points><star>" + std::to_string(levelOf(account->points)) +
                       "</star><gold>" + std::to_string(account->gold) + "</gold></result>\n"));
}

void WebServices::update(const Request& r, Respond& respond) {
    // The table credits rewards itself; a total sent by the app is never stored.
    const auto id = authorise(r, respond, r.param("id").value_or(""));
    if (!id) return;
    const auto account = accounts_.byId(*id);
    if (!account) return respond(status(404, "no such account"));
    respond(Reply::xml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<result><points>" +
                       std::to_string(account->points) + "</points></result>\n"));
}

// Records an invitation to a table at which the sender sits. The sender parameter may be left out,
// as the session already tells who it is, but if given it must agree.
void WebServices::invite(const Request& r, Respond& respond) {
    const auto sender = authorise(r, respond, r.param("sender"));
    if (!sender) return;
    const auto receiverName = r.param("reciever");
    const auto table = number(r.param("tableid").value_or(""));
    if (!receiverName || !table) return respond(Reply::xml(errorXml("sender, reciever and tableid")));
    std::optional<store::Account> receiver;
    // A numeric name is tried as an account id first and as a username only if no such account
    // exists, so a username made of digits can be hidden by another player's id.
    if (const auto asId = number(*receiverName)) receiver = accounts_.byId(*asId);
    if (!receiver) receiver = accounts_.byUsername(*receiverName);
    if (!receiver || receiver->id == *sender) return respond(Reply::xml(errorXml("no such player")));
    if (!tables_.seated(*table, *sender)) return respond(Reply::xml(errorXml("not seated at that table")));
    // Counts the past 3600 seconds, not a clock hour, and before the new invitation is added, so
    // the sender reaches kInvitesPerHour and no more.
    if (accounts_.invitationsSentSince(*sender, now_() - 3600) >= kInvitesPerHour)
        return respond(status(429, "too many invitations"));
    accounts_.addInvitation(*sender, receiver->id, *table, now_());
    log("account " + std::to_string(*sender) + " invited account " + std::to_string(receiver->id));
    respond(Reply::xml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<result><status>ok</status></result>\n"));
}

// Lists invitations from the last 24 hours whose tables are still open, up to kInvitationsListed
// of them.
void WebServices::getInvitations(const Request& r, Respond& respond) {
    const auto id = authorise(r, respond, r.param("id").value_or(""));
    if (!id) return;
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<invitations>";
    int listed = 0;
    // Ended tables are skipped, so more rows are read than are listed.
    for (const auto& row : accounts_.invitationsFor(*id, now_() - 24 * 3600, kInvitationsListed * 10)) {
        if (listed == kInvitationsListed) break;
        if (!tables_.open(row.tableId)) continue;
        xml += "<invitation><table_id>" + std::to_string(row.tableId) + "</table_id><username>" +
               escapeXml(row.senderName) + "</username><date>" + dateText(row.created) + "</date><fid>" +
               escapeXml(row.senderSocialId) + "</fid></invitation>";
        ++listed;
    }
    respond(Reply::xml(xml + "</invitations>\n"));
}

// Checks method, byte size, format and dimensions in turn, so nothing is written to disk until all
// have passed. On false the refusal has been sent; on true nothing has, and the caller must
// answer. The size limits are inclusive: a side of exactly maxSide pixels is accepted.
bool WebServices::storePicture(const Request& r, Respond& respond, const fs::path& file, int maxSide) {
    if (r.method != Method::Post) {
        respond(status(405, "send the picture as a POST"));
        return false;
    }
    if (r.body.size() > kUploadBytes) {
        respond(status(413, "the picture is larger than 512 KiB"));
        return false;
    }
    const auto size = readJpeg(r.body);
    if (!size) {
        respond(status(415, "not a JPEG picture"));
        return false;
    }
    if (size->width > maxSide || size->height > maxSide) {
        respond(status(413, "the picture is larger than " + std::to_string(maxSide) + " pixels a side"));
        return false;
    }
    if (!writeAtomically(file, r.body)) {
        respond(status(500, "could not store the picture"));
        return false;
    }
    return true;
}

void WebServices::uploadAvatar(const Request& r, Respond& respond) {
    const auto id = authorise(r, respond, r.param("player").value_or(""));
    if (!id) return;
    // The name is built from the session's account, so each account has one avatar and a new
    // upload replaces it.
    const fs::path file = settings_.dataFolder / "players-images" / "avatar" / (std::to_string(*id) + ".jpg");
    if (!storePicture(r, respond, file, 1024)) return;
    log("account " + std::to_string(*id) + " uploaded an avatar");
    respond(Reply::xml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<result><status>ok</status></result>\n"));
}

void WebServices::uploadShare(const Request& r, Respond& respond) {
    // No claimed account is passed because the picture's name carries one, which is compared with
    // the session's below.
    const auto id = authorise(r, respond, std::nullopt);
    if (!id) return;
    const std::string name = r.param("player").value_or("");
    const auto owner = shareAccount(name);
    if (!owner) return respond(status(400, "not a picture name"));
    if (*owner != *id) {
        log("account " + std::to_string(*id) + " named another account's share");
        return respond(status(403, "not your account"));
    }
    const fs::path folder = settings_.dataFolder / "players-share";
    if (!storePicture(r, respond, folder / (name + ".jpg"), 960)) return;
    // The new picture is on disk before it is recorded. recordUpload() hands back the names of
    // shares to discard, and a file that can't be removed does not fail the upload.
    for (const auto& old : accounts_.recordUpload(*id, "share", name, now_(), kSharesKept)) {
        std::error_code ec;
        fs::remove(folder / (old + ".jpg"), ec);
    }
    log("account " + std::to_string(*id) + " uploaded a screenshot");
    respond(Reply::xml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<result><status>ok</status></result>\n"));
}

void WebServices::servePicture(const Request& r, Respond& respond) {
    // Only names this server writes are served, so no path can leave the two folders.
    const bool avatar = r.path.starts_with("/orvanta/players-images/avatar/");
    // Only the part after the last slash is used, so folders named in the request never reach the
    // file path.
    const std::string name = r.path.substr(r.path.rfind('/') + 1);
    if (!name.ends_with(".jpg")) return respond(Reply::text(404, "not found\n"));
    const std::string stem = name.substr(0, name.size() - 4);
    // An avatar's stem must be an account number and a share's must have the five-part form. A
    // well-formed name without a file still ends in the 404 below.
    const bool valid = avatar ? number(stem).has_value() : shareAccount(stem).has_value();
    if (!valid) return respond(Reply::text(404, "not found\n"));
    const fs::path file = settings_.dataFolder / (avatar ? "players-images/avatar" : "players-share") / name;
    std::ifstream in(file, std::ios::binary);
    if (!in) return respond(Reply::text(404, "not found\n"));
    respond(Reply{200, "image/jpeg", {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, {}});
}

}  // namespace web
