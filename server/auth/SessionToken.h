#pragma once
// Session tokens: what the web services hand a player at login and the game server takes as the zone login's
// password. A token is base64url(claims JSON) "." base64url(HMAC-SHA256 of the first part, keyed with the server
// secret). The claims name the account, when the token was issued, when it expires (seconds since 1970) and a random
// id. Checking compares the signature in constant time before anything of the claims is trusted.
//
// A token is a secret: it never goes to a log or a trace.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server::auth {

struct TokenClaims {
    std::string account;
    std::int64_t issued = 0;
    std::int64_t expires = 0;
    std::string id;  // random, 16 bytes as base64url

    friend bool operator==(const TokenClaims&, const TokenClaims&) = default;
};

enum class TokenProblem { Malformed, BadSignature, Expired };
std::string_view problemName(TokenProblem problem);

struct TokenCheck {
    std::optional<TokenClaims> claims;  // set when the token is good
    TokenProblem problem = TokenProblem::Malformed;

    explicit operator bool() const { return claims.has_value(); }
};

class SessionTokens {
public:
    // How long a token lives unless the caller says otherwise.
    static constexpr std::int64_t kDefaultLifetime = 30 * 24 * 3600;
    // Longest token text accepted; anything longer is malformed without being decoded.
    static constexpr std::size_t kMaxTokenLength = 1024;

    // `secret` is the raw key (the 32 bytes of <data>/secret).
    explicit SessionTokens(std::string secret);

    std::string issue(std::string_view account, std::int64_t now, std::int64_t lifetime = kDefaultLifetime) const;
    TokenCheck check(std::string_view token, std::int64_t now) const;

private:
    std::string sign(std::string_view payload) const;
    std::string secret_;
};

// [SECTION] base64url without padding, shared with the web services
std::string base64UrlEncode(std::string_view bytes);
std::optional<std::string> base64UrlDecode(std::string_view text);

}  // namespace server::auth
