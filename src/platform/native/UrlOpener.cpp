/*
 * Judges an address by its text alone, without decoding or resolving it: length and forbidden
 * bytes first, then the scheme, then the presence of a host.
 */
#include "platform/native/UrlOpener.h"

#include "platform/core/Text.h"

namespace platform {

bool isOpenableUrl(std::string_view url) {
    constexpr std::size_t kMaxLength = 4096;
    if (url.size() > kMaxLength) return false;
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Browsers read a backslash as a slash, which would end the host at another place than the
        // search below does.
        if (u <= 0x20 || u == 0x7F || c == '\\') return false;
    }
    std::string_view rest;
    if (startsWithIgnoringCase(url, "https://")) {
        rest = url.substr(8);
    } else if (startsWithIgnoringCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // The host is what follows any user part; an address without one goes nowhere.
    const auto at = authority.rfind('@');
    // With user@:80 the part after the last @ is :80, a port without a host, so the address is
    // refused.
    const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

}  // namespace platform
