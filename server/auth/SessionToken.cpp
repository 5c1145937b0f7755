/*
 * Issues and checks signed session tokens, with the base64url coding they rest on. issue turns the
 * claims into JSON, encodes that as the payload and appends a dot and the signature from sign.
 * check goes the other way, signing the received payload again and comparing before it decodes
 * anything. The signature covers the encoded text, not the JSON, so a token passes only with the
 * same payload spelling and the same secret.
 */
#include "server/auth/SessionToken.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace server::auth {

namespace {
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Inverse of kAlphabet, so the two must stay in step. Answers -1 for a character outside it, the
// padding sign '=' included.
int digitOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}
}  // namespace

std::string_view problemName(TokenProblem problem) {
    switch (problem) {
        case TokenProblem::Malformed:
            return "malformed";
        case TokenProblem::BadSignature:
            return "bad signature";
        case TokenProblem::Expired:
            return "expired";
    }
    return "?";
}

// Collects bits in acc and emits a character for every six; older bits that shift out of acc are
// already written. The byte 'M' (01001101) gives 010011, which is 'T', and the leftover 01 is
// filled with zeros to 010000, which is 'Q', so the text is "TQ".
std::string base64UrlEncode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t acc = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        acc = (acc << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(acc >> bits) & 63]);
        }
    }
    if (bits > 0) out.push_back(kAlphabet[(acc << (6 - bits)) & 63]);
    return out;
}

// "TQ" gives 12 bits: the upper eight are 'M' and the lower four are zero. "TR" would leave 0001
// and is refused.
std::optional<std::string> base64UrlDecode(std::string_view text) {
    // A lone last character carries six bits, too few for a byte, so no encoding has such a
    // length.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        const int d = digitOf(c);
        if (d < 0) return std::nullopt;
        acc = (acc << 6) | static_cast<std::uint32_t>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    // Leftover bits must be zero, so that every token has exactly one spelling.
    if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

SessionTokens::SessionTokens(std::string secret) : secret_(std::move(secret)) {
    if (secret_.empty()) throw std::invalid_argument("a session-token secret may not be empty");
}

// The HMAC-SHA256 is 32 bytes long, which makes a signature of 43 characters.
std::string SessionTokens::sign(std::string_view payload) const {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
         reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), mac.data(), &length);
    return base64UrlEncode(std::string_view(reinterpret_cast<const char*>(mac.data()), length));
}

// The 16 random bytes keep two tokens for the same account and second apart. Throws when no random
// bytes can be had.
std::string SessionTokens::issue(std::string_view account, std::int64_t now, std::int64_t lifetime) const {
    std::array<unsigned char, 16> random{};
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1)
        throw std::runtime_error("no random bytes for a session token");
    nlohmann::json claims{
        {"a", std::string(account)},
        {"iat", now},
        {"exp", now + lifetime},
        {"jti", base64UrlEncode(std::string_view(reinterpret_cast<const char*>(random.data()), random.size()))}};
    const std::string payload = base64UrlEncode(claims.dump());
    return payload + "." + sign(payload);
}

TokenCheck SessionTokens::check(std::string_view token, std::int64_t now) const {
    // The problem starts as Malformed, so a return below that does not set another one reports
    // that.
    TokenCheck out;
    if (token.size() > kMaxTokenLength) return out;
    const auto dot = token.find('.');
    if (dot == std::string_view::npos || token.find('.', dot + 1) != std::string_view::npos) return out;
    const std::string_view payload = token.substr(0, dot);
    const std::string_view signature = token.substr(dot + 1);
    const std::string expected = sign(payload);
    // The lengths must match first, because CRYPTO_memcmp reads expected.size() bytes from both
    // sides.
    if (signature.size() != expected.size() || CRYPTO_memcmp(signature.data(), expected.data(), expected.size()) != 0) {
        out.problem = TokenProblem::BadSignature;
        return out;
    }
    // Signed by us: what follows reads only our own writing, yet stays careful.
    const auto text = base64UrlDecode(payload);
    if (!text) return out;
    // With exceptions switched off, bad JSON gives a discarded value, which the is_object test
    // refuses.
    const auto claims = nlohmann::json::parse(*text, nullptr, false);
    if (!claims.is_object()) return out;
    const auto a = claims.find("a");
    const auto iat = claims.find("iat");
    const auto exp = claims.find("exp");
    const auto jti = claims.find("jti");
    if (a == claims.end() || !a->is_string() || iat == claims.end() || !iat->is_number_integer() ||
        exp == claims.end() || !exp->is_number_integer() || jti == claims.end() || !jti->is_string())
        return out;
    TokenClaims c{a->get<std::string>(), iat->get<std::int64_t>(), exp->get<std::int64_t>(), jti->get<std::string>()};
    if (c.account.empty()) return out;
    // The expiry second itself is too late: with exp 100 a token passes at 99 and fails at 100.
    if (now >= c.expires) {
        out.problem = TokenProblem::Expired;
        return out;
    }
    out.claims = std::move(c);
    return out;
}

}  // namespace server::auth
