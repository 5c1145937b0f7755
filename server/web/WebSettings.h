#pragma once
// The settings of the web services. The server's settings file carries them under "web"; every key is optional:
//
//   {
//     "httpPort": 8080,
//     "publicBase": "",                    the address the app reaches the services at; empty: the bound address
//     "contact": "support@orvanta.example.org",
//     "socialFile": "",                    the desktop social stand-in's players (see SocialVerifier.h)
//     "argon2": {"memoryKiB": 19456, "passes": 2},
//     "smtp": {"url": "smtp://mail.example.org:587", "from": "...", "user": "...", "password": "..."}
//   }

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "server/mail/Outbox.h"
#include "server/web/HttpServer.h"
#include "server/web/PasswordHasher.h"

namespace web {

struct WebSettings {
    std::string bind = "127.0.0.1";
    unsigned short port = 8080;  // 0: a free one
    // The address the app reaches the services at ("http://host:port"); empty: the bound address.
    std::string publicBase;
    std::filesystem::path dataFolder;  // orvanta.db, outbox/, players-images/, players-share/
    std::filesystem::path wwwFolder = std::filesystem::path(ORVANTA_SERVER_DIR) / "www";
    // Where the contact form's mail goes, whatever the form names.
    std::string contactAddress = "support@orvanta.example.org";
    // A desktop stand-in of the social network: players' ids, names and access tokens (the app's social.json form);
    // empty: every social login is refused.
    std::filesystem::path socialFile;
    Argon2Cost argon2;
    mail::SmtpSettings smtp;
    HttpLimits limits;
    // The secret that keys the stored code hashes (the server's own secret).
    std::string secret;

    // Reads the "web" object over these settings; answers the error of a key of the wrong kind, else empty.
    std::string read(std::string_view json, std::vector<std::string>& warnings);
};

}  // namespace web
