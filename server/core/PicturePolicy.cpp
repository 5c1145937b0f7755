/*
 * Builds the picture addresses the server accepts and compares a client's claim with them by exact
 * text. check tries the account's own avatar, the numbered characters and the account's social
 * picture in turn, and falls back to character 1. The constructor trims the bases once, so that
 * every address is joined with a single slash.
 */
#include "server/core/PicturePolicy.h"

#include <optional>
#include <utility>

#include "platform/core/Text.h"

namespace server::core {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Turns each %XX into its byte: %41 gives 4 * 16 + 1 = 65, an A. A cut-off or non-hex escape gives
// nullopt rather than a partial text.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hexDigit(text[i + 1]);
        const int lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return out;
}
}  // namespace

PicturePolicy::PicturePolicy(PictureBases bases) : bases_(std::move(bases)) {
    bases_.pictures = std::string(platform::withoutTrailingSlashes(bases_.pictures));
    bases_.graph = std::string(platform::withoutTrailingSlashes(bases_.graph));
}

std::string PicturePolicy::avatarAddress(std::string_view accountId) const {
    return bases_.pictures + "/orvanta/players-images/avatar/" + std::string(accountId) + ".jpg";
}

std::string PicturePolicy::characterAddress(int character) const {
    return bases_.pictures + "/orvanta/players-images/characters/" + std::to_string(character) + ".jpg";
}

bool PicturePolicy::isOwnSocialPicture(std::string_view claimed, const accounts::Account& account) const {
    if (account.socialId.empty()) return false;
    const std::string prefix = bases_.graph + "/";
    constexpr std::string_view suffix = "/picture?type=large";
    // The length test asks for at least one character between prefix and suffix and keeps the two
    // from overlapping, so the substr length below can't wrap.
    if (claimed.size() <= prefix.size() + suffix.size() || !claimed.starts_with(prefix) || !claimed.ends_with(suffix))
        return false;
    const auto id = percentDecoded(claimed.substr(prefix.size(), claimed.size() - prefix.size() - suffix.size()));
    // Compared after decoding, so the client may escape the id or not.
    return id && *id == account.socialId;
}

std::string PicturePolicy::check(std::string_view claimed, const accounts::Account& account) const {
    if (claimed == avatarAddress(account.id)) return std::string(claimed);
    for (int c = 1; c <= kCharacters; ++c)
        if (claimed == characterAddress(c)) return std::string(claimed);
    if (isOwnSocialPicture(claimed, account)) return std::string(claimed);
    return characterAddress(1);
}

}  // namespace server::core
