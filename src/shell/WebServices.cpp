/*
 * Turns each service call into one HTTP request: a base address checked at construction, a fixed
 * path, and the call's values as query or body, handed to the client with its owner and callbacks.
 * Replies that are read pass through `expectXml`, and a player reply then through `readPlayer`;
 * the others go through `completionOnly`, which drops the reply. The session is the state the
 * calls share. A player record stores it and `authorise` adds it to later invitations and uploads,
 * so these carry one only after such a reply or a `setSession`.
 */
#include "shell/WebServices.h"

#include "platform/core/Text.h"
#include "platform/core/Trace.h"
#include "platform/net/Url.h"

namespace shell {

namespace {

void trace(std::string_view message) {
    platform::debugTrace("webservices", message);
}

// A server address that paths can follow: an http(s) address without query or fragment, without a trailing "/".
// Anything else gives an empty base, so that every request to it is refused by the HTTP client.
std::string serverBase(std::string_view setting, std::string_view which) {
    // The fixed paths begin with "/", so a slash left at the end of the setting would double up
    // where the two are joined.
    const std::string base(platform::withoutTrailingSlashes(setting));
    const auto url = platform::parseWebUrl(base);
    // Paths are appended as plain text: after a base ending in "?a=1", "/pellunaMail.php" would
    // become part of the query instead of the path.
    if (!url || url->target.find_first_of("?#") != std::string::npos) {
        trace(std::string(which) + " \"" + platform::redactedUrl(setting) +
              "\" is not an http(s) server address; its requests are refused");
        return {};
    }
    return base;
}

// A whole decimal number, optionally signed, with nothing else but surrounding white space.
std::optional<int> wholeNumber(std::string_view text) {
    text = platform::trimmed(text);
    // "+12" goes on to the parser as "12"; a minus sign is left for the parser to handle.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return platform::wholeNumber(text);
}

}  // namespace

// A bad setting does not stop construction: only the server it names gets an empty base, and
// requests to the other still work.
WebServices::WebServices(platform::HttpClient& http, const platform::AppSettings& settings)
    : http_(http),
      webServer_(serverBase(settings.webServer, "the web server")),
      mailServer_(serverBase(settings.mailServer, "the mail server")) {}

WebServices::WebServices(const platform::Services& services) : WebServices(services.http(), services.settings()) {}

bool WebServices::cancel(platform::HttpRequestId id) {
    return http_.cancel(id);
}

// Must run before the request is moved into `send`. Requests that skip it keep the client's own
// timeouts.
void WebServices::boundAsModal(platform::HttpRequest& request) {
    request.connectTimeout = kModalConnectTimeout;
    request.totalTimeout = kModalTotalTimeout;
}

// The failure handler is passed through as it is; only the success side needs wrapping, to drop
// the reply that `Done` has no parameter for.
platform::HttpCallbacks WebServices::completionOnly(Done onSent, Failed onFailure) {
    platform::HttpCallbacks callbacks;
    callbacks.onReply = [onSent = std::move(onSent)](const platform::HttpReply&) {
        platform::runHandler("webservices", onSent);
    };
    callbacks.onFailure = std::move(onFailure);
    return callbacks;
}

platform::HttpRequestId WebServices::getGameSetting(platform::Owner owner,
                                                    std::function<void(const platform::XmlDocument&)> onDocument,
                                                    Failed onFailure) {
    platform::HttpRequest request;
    request.method = platform::HttpMethod::Get;
    request.url = webAddress(kGameSettingPath);
    boundAsModal(request);
    return http_.send(std::move(request), std::move(owner),
                      platform::expectXml(std::move(onDocument), std::move(onFailure)));
}

// Checks run from presence to content, so `error` names the first rule broken. An empty "username"
// passes, while an "id" of nothing but white space is refused.
std::optional<PlayerRecord> WebServices::readPlayer(const platform::XmlDocument& document, std::string& error) {
    const pugi::xml_node root = document.root();
    // Keeps a missing element apart from an empty one: no child gives nullopt, an empty child
    // gives "".
    auto text = [&](const char* key) -> std::optional<std::string> {
        const pugi::xml_node node = root.child(key);
        if (!node) return std::nullopt;
        return std::string(node.text().get());
    };
    const auto username = text("username");
    const auto id = text("id");
    const auto gold = text("gold");
    const auto star = text("star");
    if (!username || !id || !gold || !star) {
        error = "the player record lacks one of \"username\", \"id\", \"gold\" and \"star\"";
        return std::nullopt;
    }
    const std::string accountId(platform::trimmed(*id));
    if (accountId.empty()) {
        error = "the player record has an empty \"id\"";
        return std::nullopt;
    }
    // One unreadable number refuses the whole record: a "gold" of "12.5" is an error, not 12 or 0.
    const auto goldValue = wholeNumber(*gold);
    const auto starValue = wholeNumber(*star);
    if (!goldValue || !starValue) {
        error = "the player record's \"gold\" or \"star\" is not a whole number";
        return std::nullopt;
    }
    // "session" is optional: for a missing child pugixml yields an empty string, so the field ends
    // up empty without an error.
    return PlayerRecord{.username = *username,
                        .id = accountId,
                        .gold = *goldValue,
                        .star = *starValue,
                        .session = std::string(platform::trimmed(root.child("session").text().get())),
                        .document = document};
}

platform::HttpRequestId WebServices::getPlayer(const PlayerQuery& query, platform::Owner owner,
                                               std::function<void(const PlayerRecord&)> onPlayer, Failed onFailure) {
    platform::HttpRequest request;
    request.method = platform::HttpMethod::Post;
    request.url = webAddress(kGetPlayerPath);
    boundAsModal(request);
    request.query = {{"fid", query.fid},
                     {"username", query.username},
                     {"device_token", query.device_token},
                     {"device_type", query.device_type}};
    // Without a token the POST goes out with no body and no content type; the query alone carries
    // the player.
    if (!query.accessToken.empty()) {
        request.form = {{std::string(kAccessTokenKey), query.accessToken}};
        const std::string encoded = platform::encodePairs(request.form);
        request.body.assign(encoded.begin(), encoded.end());
        request.contentType = std::string(platform::HttpClient::kFormType);
    }
    // The lambda holds the shared session string rather than `this`, so it stays valid if this
    // object goes first. `onFailure` is copied, not moved, because `expectXml` below needs it too,
    // for failures that come before there is a document.
    auto onDocument = [session = session_, onPlayer = std::move(onPlayer),
                       onFailure](const platform::XmlDocument& document) {
        std::string error;
        auto record = readPlayer(document, error);
        if (!record) {
            trace("player record refused: " + error);
            // The handler receives only the parsed document, so the status is given as a fixed 200
            // and the reason travels in `error`.
            platform::runHandler("webservices", onFailure,
                                 platform::HttpFailure{platform::HttpFailureKind::Malformed, 200, error, {}});
            return;
        }
        // Stored before `onPlayer` runs, so an invitation or upload sent from inside that handler
        // already carries the new session. A record without one leaves the current session in
        // place.
        if (!record->session.empty()) *session = record->session;
        platform::runHandler("webservices", onPlayer, *record);
    };
    return http_.send(std::move(request), std::move(owner),
                      platform::expectXml(std::move(onDocument), std::move(onFailure)));
}

// The header is fixed when the request is built; a session set later does not reach requests
// already sent. With no session the request still goes out, just without the header.
void WebServices::authorise(platform::HttpRequest& request) const {
    if (!session_->empty()) request.headers.emplace_back("Authorization", "Bearer " + *session_);
}

platform::HttpRequestId WebServices::invite(const std::string& sender, const std::string& reciever,
                                            const std::string& tableid, platform::Owner owner, Done onSent,
                                            Failed onFailure) {
    platform::HttpRequest request;
    request.url = webAddress(kInvitePath);
    request.query = {{"sender", sender}, {"reciever", reciever}, {"tableid", tableid}};
    authorise(request);
    return http_.send(std::move(request), std::move(owner), completionOnly(std::move(onSent), std::move(onFailure)));
}

// The body is the bare JPEG bytes, which leaves the query as the place for the player. The bytes
// are moved along, not copied again.
platform::HttpRequestId WebServices::uploadShare(const std::string& player, std::vector<std::uint8_t> jpeg,
                                                 platform::Owner owner, Done onSent, Failed onFailure) {
    platform::HttpRequest request;
    request.method = platform::HttpMethod::Post;
    request.url = webAddress(kUploadPath);
    request.query = {{"player", player}};
    request.body = std::move(jpeg);
    request.contentType = std::string(kJpegType);
    authorise(request);
    return http_.send(std::move(request), std::move(owner), completionOnly(std::move(onSent), std::move(onFailure)));
}

// Goes to the mail server and skips `authorise`, so the account's session is never sent there.
platform::HttpRequestId WebServices::sendMail(const std::string& to, const std::string& subject,
                                              const std::string& message, platform::Owner owner, Done onSent,
                                              Failed onFailure) {
    return http_.get(mailAddress(kMailPath), {{"to", to}, {"subject", subject}, {"message", message}}, std::move(owner),
                     completionOnly(std::move(onSent), std::move(onFailure)));
}

}  // namespace shell
