#pragma once
// A stand-in for the social network on the desktop, configured by a local JSON file read at each login:
//
//   {"profile": {"id": "100001", "name": "Sami", "email": "sami@example.com"},
//    "friends": [{"id": "100002", "name": "Lina"}],
//    "accessToken": "any text"}
//
// "email", "friends" and "accessToken" may be left out. Without the file the login fails (NotConfigured); a file
// that does not read as above fails it too (Failed), with the reason in a debug trace. Every read permission asked
// for is granted. With a share folder, the share sheet saves the picture there; without one, there is no share
// sheet.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Loop.h"
#include "platform/native/SocialNetwork.h"

namespace platform {

class DesktopSocialNetwork : public SocialNetwork {
public:
    DesktopSocialNetwork(Loop& loop, std::filesystem::path configFile, std::string pictureHost,
                         std::optional<std::filesystem::path> shareFolder = std::nullopt);

    void init(const std::string& applicationId) override;
    bool hasSession() const override { return session_.has_value(); }
    void login(const std::vector<std::string>& readPermissions) override;
    void logout() override { session_.reset(); }
    void requestProfile() override;
    void requestFriends() override;
    std::optional<std::string> accessToken() const override;
    std::string pictureAddress(std::string_view userId) const override;
    bool canShare() const override { return shareFolder_.has_value(); }
    void share(ShareContent content) override;

    struct Session {
        SocialProfile profile;
        std::vector<SocialFriend> friends;
        std::string accessToken;
    };
    // Reads the stand-in's file text; the reason when it does not read.
    static std::optional<Session> parseConfig(const std::string& text, std::string& error);

private:
    void later(std::function<void()> fn);

    Loop& loop_;
    std::filesystem::path configFile_;
    std::string pictureHost_;
    std::optional<std::filesystem::path> shareFolder_;
    std::optional<Session> session_;
    Lifetime lifetime_;
};

}  // namespace platform
