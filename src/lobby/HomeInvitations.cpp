/*
 * Turns the invitations service's XML into a bounded list of records, and prepares the request
 * before it and the row text after it. Nothing is sent or drawn here: the caller sends the
 * request, passes the reply's body to `readInvitations` and gives each username to
 * `invitationText`. The functions share no state.
 */
#include "lobby/HomeInvitations.h"

#include "platform/core/Text.h"
#include "platform/core/Trace.h"
#include "platform/net/Xml.h"

namespace lobby {

namespace {

constexpr std::string_view kTrace = "home";

// The length of the UTF-8 sequence that starts with `lead`, 0 when it starts none.
std::size_t sequenceLength(unsigned char lead) {
    // The high bits of the first byte give the length: 0xD8, which starts some Arabic letters,
    // gives 2. A continuation byte (0x80 to 0xBF) gives 0.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

platform::HttpRequest invitationsRequest(std::string_view webServer, const std::string& playerFbId,
                                         const std::string& session) {
    // The path begins with a slash, so the base must not end with one.
    const std::string base(platform::withoutTrailingSlashes(webServer));
    platform::HttpRequest request;
    request.method = platform::HttpMethod::Get;
    request.url = base + std::string(kInvitationsPath);
    request.query = {{"id", playerFbId}};
    if (!session.empty()) request.headers.emplace_back("Authorization", "Bearer " + session);
    return request;
}

std::optional<std::vector<Invitation>> readInvitations(std::string_view body, std::string& error) {
    const platform::XmlParsed parsed = platform::parseXml(body);
    if (!parsed) {
        error = parsed.error;
        return std::nullopt;
    }
    // A well-formed reply without invitations returns this empty list, which callers can tell from
    // the nullopt of a failed parse.
    std::vector<Invitation> out;
    int skipped = 0;
    for (pugi::xml_node node : parsed.document->root().children("invitation")) {
        const auto table = platform::wholeNumber(platform::trimmed(node.child("table_id").text().get()));
        if (!table) {
            ++skipped;
            continue;
        }
        // Tested after the id, so rows without an id do not use up the limit.
        if (out.size() == kMaxInvitationRows) {
            platform::debugTrace(
                kTrace, "more than " + std::to_string(kMaxInvitationRows) + " invitations; the rest are left out");
            break;
        }
        out.push_back({.tableId = *table,
                       .username = node.child("username").text().get(),
                       .date = node.child("date").text().get(),
                       .fid = std::string(platform::trimmed(node.child("fid").text().get()))});
    }
    if (skipped) platform::debugTrace(kTrace, std::to_string(skipped) + " invitation(s) without a table id left out");
    return out;
}

std::string invitationText(std::string_view username) {
    return std::string(kLeftToRightMark) + clippedText(username, kInvitationNameChars) + std::string(kInvitedYou);
}

std::string clippedText(std::string_view text, std::size_t limit) {
    std::size_t at = 0;
    for (std::size_t count = 0; at < text.size() && count < limit; ++count) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(text[at]));
        // The length test must come first: it keeps the loop below from reading past the end. A
        // text cut after the first byte of a two-byte letter loses just that letter.
        if (length == 0 || at + length > text.size()) break;
        bool whole = true;
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) whole = false;
        if (!whole) break;
        at += length;
    }
    return std::string(text.substr(0, at));
}

}  // namespace lobby
