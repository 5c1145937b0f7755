/*
 * Loads the known players from a JSON file once, in the constructor, and answers verify() from
 * that list in memory, so a later change to the file has no effect on a running object. A file
 * that is absent, unreadable or malformed leaves the list empty, and verify() then refuses
 * everyone.
 */
#include "server/web/SocialVerifier.h"

#include <openssl/crypto.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace web {

namespace {

std::string textOf(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

FileSocialVerifier::FileSocialVerifier(std::filesystem::path file) {
    if (file.empty()) return;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "orvanta-server: no social stand-in at %s; social logins are refused\n", file.c_str());
        return;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // With exceptions switched off, malformed text gives a discarded value, neither array nor
    // object, which one() ignores.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    const auto one = [&](const nlohmann::json& j) {
        if (!j.is_object()) return;
        const auto profile = j.find("profile");
        if (profile == j.end() || !profile->is_object()) return;
        Player p{textOf(*profile, "id"), textOf(*profile, "name"), textOf(j, "accessToken")};
        // The app's stand-in makes up "desktop-<id>" when its file names no token.
        if (p.token.empty()) p.token = "desktop-" + p.id;
        if (!p.id.empty()) players_.push_back(std::move(p));
    };
    if (doc.is_array())
        for (const auto& j : doc) one(j);
    else
        one(doc);
    if (players_.empty()) std::fprintf(stderr, "orvanta-server: %s names no social player\n", file.c_str());
}

std::optional<std::string> FileSocialVerifier::verify(const std::string& socialId, const std::string& accessToken) {
    for (const Player& p : players_) {
        if (p.id != socialId) continue;
        // CRYPTO_memcmp takes the same time wherever the bytes differ, but it needs equal lengths,
        // so the sizes are compared first.
        if (p.token.size() == accessToken.size() &&
            CRYPTO_memcmp(p.token.data(), accessToken.data(), accessToken.size()) == 0)
            return p.name;
        // The first entry with this id decides; a later duplicate is not tried.
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace web
