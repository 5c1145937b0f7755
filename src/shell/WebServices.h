#pragma once
// The client of the maker's web services and of the studio's mail script: every request that the shell and the
// table screen send them, in one place. Addresses come from the settings (the web server and the mail server, scheme
// included) and the fixed paths below; only http and https addresses are used, anything else fails as refused.
//
// Every request takes an owner: once the owner is gone the request is cancelled and none of its callbacks run.
// Callbacks run on the loop, never inside the call that sent the request, and each request ends in exactly one of
// its two callbacks. Replies that are read are checked here: a reply that is not what the caller relies on is a
// failure of kind Malformed, with a debug trace, never a crash.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AppSettings.h"
#include "platform/Services.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Xml.h"

namespace shell {

// The player record of the social-network login.
struct PlayerQuery {
    std::string fid{};           // the player's social-network id
    std::string username{};      // the social-network name
    std::string device_token{};  // the push token, possibly empty
    std::string device_type{};   // "android" or "ios"
    // The social-network session's access token, by which the service checks that `fid` is the signed-in player.
    // It travels in the POST body, never in the address.
    std::string accessToken{};
};

struct PlayerRecord {
    std::string username;  // display name
    std::string id;        // account id
    int gold = 0;
    int star = 0;         // the level
    std::string session;  // the account's session for the services that act for it; empty when none came
    // The whole reply, for the parts that read more of it.
    platform::XmlDocument document;
};

class WebServices {
public:
    static constexpr std::string_view kGameSettingPath = "/orvanta/xml/gameSetting.xml";
    static constexpr std::string_view kGetPlayerPath = "/orvanta/webservice/get_player.php";
    static constexpr std::string_view kInvitePath = "/orvanta/webservice/invite.php";
    static constexpr std::string_view kUploadPath = "/orvanta/players-share/upload.php";
    static constexpr std::string_view kMailPath = "/pellunaMail.php";
    static constexpr std::string_view kAccessTokenKey = "access_token";
    static constexpr std::string_view kJpegType = "image/jpeg";

    // A request that a modal dialog waits on gives up well before the client's own total timeout, so that a dead
    // server holds the player for seconds, not half a minute.
    static constexpr platform::Seconds kModalConnectTimeout = 5;
    static constexpr platform::Seconds kModalTotalTimeout = 12;

    using Failed = std::function<void(const platform::HttpFailure&)>;
    using Done = std::function<void()>;

    // The client must outlive this object; the addresses are read once, here.
    WebServices(platform::HttpClient& http, const platform::AppSettings& settings);
    explicit WebServices(const platform::Services& services);

    // The game-settings document, parsed; a reply that is not XML is a failure. Bounded as a modal request.
    platform::HttpRequestId getGameSetting(platform::Owner owner,
                                           std::function<void(const platform::XmlDocument&)> onDocument,
                                           Failed onFailure);
    // The player record: a POST with "fid", "username", "device_token" and "device_type" in the query. The reply's
    // root must have the children "username", "id" (not empty), "gold" and "star" (whole numbers). Bounded as a
    // modal request.
    platform::HttpRequestId getPlayer(const PlayerQuery& query, platform::Owner owner,
                                      std::function<void(const PlayerRecord&)> onPlayer, Failed onFailure);
    // The record of an invitation to a table ("sender", "reciever", "tableid"), with the session; the reply is not
    // read.
    platform::HttpRequestId invite(const std::string& sender, const std::string& reciever, const std::string& tableid,
                                   platform::Owner owner, Done onSent, Failed onFailure);
    // A shared screenshot: a POST of the JPEG bytes as the body, with "player" in the query and the session; the
    // reply is not read.
    platform::HttpRequestId uploadShare(const std::string& player, std::vector<std::uint8_t> jpeg,
                                        platform::Owner owner, Done onSent, Failed onFailure);
    // The contact form's mail, on the mail server ("to", "subject", "message"); the reply is not read.
    platform::HttpRequestId sendMail(const std::string& to, const std::string& subject, const std::string& message,
                                     platform::Owner owner, Done onSent, Failed onFailure);

    // Answers whether the request was still pending; after it, nothing of the request runs.
    bool cancel(platform::HttpRequestId id);

    // The session of the logged-in account ("session" of a login or player record), sent as
    // "Authorization: Bearer <session>" by the services that act for the account. A player record sets it.
    void setSession(std::string session) { *session_ = std::move(session); }
    const std::string& session() const { return *session_; }

    // The full addresses, without their queries.
    std::string webAddress(std::string_view path) const { return webServer_ + std::string(path); }
    std::string mailAddress(std::string_view path) const { return mailServer_ + std::string(path); }

    // Reads a player record; empty, with the reason in `error`, when it is not one.
    static std::optional<PlayerRecord> readPlayer(const platform::XmlDocument& document, std::string& error);

private:
    static platform::HttpCallbacks completionOnly(Done onSent, Failed onFailure);
    static void boundAsModal(platform::HttpRequest& request);
    void authorise(platform::HttpRequest& request) const;

    platform::HttpClient& http_;
    std::string webServer_;
    std::string mailServer_;
    // Shared with the player record's reply, which may outlive this object.
    std::shared_ptr<std::string> session_ = std::make_shared<std::string>();
};

}  // namespace shell
