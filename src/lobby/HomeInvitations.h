#pragma once
// The invitations list of Home: the request to the invitations web service, the reading of its reply, and the rows
// (`chalengeItem`) that the list shows in the place of the tables list. Home's `getChallengesData`,
// `challengesDatatLoaded`, `drawChallengesData` and `acceptInvitation` are built on these.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/net/HttpClient.h"

namespace lobby {

inline constexpr std::string_view kInvitationsPath = "/orvanta/webservice/get_invitations.php";
inline constexpr std::string_view kInvitationRowClass = "chalengeItem";
inline constexpr std::string_view kInvitationPictureClass = "homeInvitationPicture";
inline constexpr std::string_view kInvitedYou = " Invited you to a game.";
// Rows drawn from one reply at most; the rest of a longer reply is left out.
inline constexpr std::size_t kMaxInvitationRows = 100;
// What a row shows of a sender's name and of a date, in characters.
inline constexpr std::size_t kInvitationNameChars = 40;
inline constexpr std::size_t kInvitationDateChars = 32;
// Rows stand this far apart, below one another.
inline constexpr double kInvitationRowGap = 10;

struct Invitation {
    int tableId = 0;
    std::string username;
    std::string date;
    std::string fid;

    friend bool operator==(const Invitation&, const Invitation&) = default;
};

// The invitations request: a GET with `id`, the session in "Authorization: Bearer" when there is one.
platform::HttpRequest invitationsRequest(std::string_view webServer, const std::string& playerFbId,
                                         const std::string& session);

// Reads a reply: the `invitation` children of the root (of any name), in document order; one without a whole
// number in `table_id` is left out (traced), and at most kMaxInvitationRows are kept. None, with the reason in
// `error`, when the reply is not XML.
std::optional<std::vector<Invitation>> readInvitations(std::string_view body, std::string& error);

// A row's sentence: the sender's name (clipped) and " Invited you to a game.". The sentence is English whatever
// the name's script, so it starts with a left-to-right mark: an Arabic name must not turn it around.
std::string invitationText(std::string_view username);
inline constexpr std::string_view kLeftToRightMark = "\xE2\x80\x8E";

// The first `limit` characters of UTF-8 text (a broken sequence ends it), for a row's plain texts.
std::string clippedText(std::string_view text, std::size_t limit);

}  // namespace lobby
