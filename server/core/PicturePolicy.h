#pragma once
// Which picture address a player may show to others. A client names its own picture ("playerImg" in chat, the
// picture text of a table join); the server keeps it only when it is one the account may use (its own avatar, one
// of the four built-in characters, or its own social-network picture) and puts character 1 in its place otherwise,
// so that nobody shows another player's face or an address of their choosing.

#include <string>
#include <string_view>

#include "server/accounts/AccountDirectory.h"

namespace server::core {

struct PictureBases {
    std::string pictures = "http://127.0.0.1:8080";  // the maker's picture and upload server
    std::string graph = "http://127.0.0.1:8080";     // the social network's graph address

    friend bool operator==(const PictureBases&, const PictureBases&) = default;
};

class PicturePolicy {
public:
    static constexpr int kCharacters = 4;

    explicit PicturePolicy(PictureBases bases = {});

    std::string avatarAddress(std::string_view accountId) const;
    std::string characterAddress(int character) const;

    // `claimed` when the account may show it, else character 1.
    std::string check(std::string_view claimed, const accounts::Account& account) const;

private:
    bool isOwnSocialPicture(std::string_view claimed, const accounts::Account& account) const;

    PictureBases bases_;
};

}  // namespace server::core
