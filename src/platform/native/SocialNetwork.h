#pragma once
// The social network: login with read permissions, the own profile, the friends list, profile-picture addresses,
// the session's access token, and the share sheet. Every answer comes on the loop, never inside the call.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Signal.h"

namespace platform {

struct SocialProfile {
    std::string id;
    std::string name;
    std::optional<std::string> email;
    friend bool operator==(const SocialProfile&, const SocialProfile&) = default;
};

struct SocialFriend {
    std::string id;
    std::string name;
    friend bool operator==(const SocialFriend&, const SocialFriend&) = default;
};

enum class SocialFailure {
    NotConfigured,       // no account on this device (the desktop stand-in without its file)
    Cancelled,           // the player closed the login
    PermissionsRefused,  // the player refused a permission asked for
    NotLoggedIn,         // a request without a session
    Failed,              // anything else: network, service, a malformed answer
};

struct SocialError {
    SocialFailure kind = SocialFailure::Failed;
    std::string message;
    friend bool operator==(const SocialError&, const SocialError&) = default;
};

// What the share sheet offers: a subject, a plain text and, optionally, a JPEG picture.
struct ShareContent {
    std::string subject;
    std::string text;
    std::vector<std::uint8_t> jpeg;
};

enum class ShareOutcome { Shared, Cancelled, Failed };

class SocialNetwork {
public:
    virtual ~SocialNetwork() = default;

    virtual void init(const std::string& applicationId) = 0;
    // Whether a login of this run still holds.
    virtual bool hasSession() const = 0;
    // Answers loggedIn or loginFailed. With a session already, answers loggedIn without asking the player.
    virtual void login(const std::vector<std::string>& readPermissions) = 0;
    virtual void logout() = 0;
    // Answer profileArrived / friendsArrived, or the failure.
    virtual void requestProfile() = 0;
    virtual void requestFriends() = 0;
    // The session's token, for web services that check the player; absent without a session.
    virtual std::optional<std::string> accessToken() const = 0;
    // The address of a user's profile picture on the network's picture host.
    virtual std::string pictureAddress(std::string_view userId) const = 0;

    // Whether the device has a share sheet; without one, `share` answers ShareOutcome::Failed.
    virtual bool canShare() const = 0;
    virtual void share(ShareContent content) = 0;

    Signal<> loggedIn;
    Signal<const SocialError&> loginFailed;
    Signal<const SocialProfile&> profileArrived;
    Signal<const SocialError&> profileFailed;
    Signal<const std::vector<SocialFriend>&> friendsArrived;
    Signal<const SocialError&> friendsFailed;
    Signal<ShareOutcome> shareFinished;
};

// `host` followed by "/", the id (percent-encoded) and "/picture?type=large".
std::string socialPictureAddress(std::string_view host, std::string_view userId);

}  // namespace platform
