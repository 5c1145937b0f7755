/*
 * Builds profile-picture addresses, percent-encoding the user id byte by byte so that a slash or
 * question mark in it cannot end the path segment.
 */
#include "platform/native/SocialNetwork.h"

#include "platform/core/Text.h"

namespace platform {

std::string socialPictureAddress(std::string_view host, std::string_view userId) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(withoutTrailingSlashes(host));
    out += '/';
    for (const char c : userId) {
        // Unsigned, because a negative char would index kHex out of range; the byte 0xC3 becomes
        // %C3.
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        }
    }
    out += "/picture?type=large";
    return out;
}

}  // namespace platform
