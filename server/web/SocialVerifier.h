#pragma once
// Checks that a social-network id belongs to the holder of an access token. The desktop form reads a file of
// players in the app's social.json form (one object, or a list of them):
//   {"profile": {"id": "1001", "name": "Sami Haddad"}, "accessToken": "..."}
// Without a file every check fails.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace web {

class SocialVerifier {
public:
    virtual ~SocialVerifier() = default;
    // The verified player's name, or empty when the token does not belong to `socialId`.
    virtual std::optional<std::string> verify(const std::string& socialId, const std::string& accessToken) = 0;
};

class FileSocialVerifier : public SocialVerifier {
public:
    explicit FileSocialVerifier(std::filesystem::path file);
    std::optional<std::string> verify(const std::string& socialId, const std::string& accessToken) override;

private:
    struct Player {
        std::string id, name, token;
    };
    std::vector<Player> players_;
};

}  // namespace web
