/*
 * Lays a JSON object over settings that already hold their defaults, so a key left out keeps its
 * value. Each known key is checked for its kind before it is stored, and the first wrong one ends
 * the reading with a message. Unknown names only add a warning.
 */
#include "server/web/WebSettings.h"

#include <nlohmann/json.hpp>

namespace web {

// Nothing is rolled back on an error: members stored before the bad key keep their new values.
std::string WebSettings::read(std::string_view text, std::vector<std::string>& warnings) {
    // The false turns exceptions off: broken JSON gives a discarded value, which is no object and
    // so meets the same error as a list or a number.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return "\"web\": expected an object";
    const auto textOf = [](const nlohmann::json& v, std::string& into) {
        if (!v.is_string()) return false;
        into = v.get<std::string>();
        return true;
    };
    for (const auto& [key, value] : doc.items()) {
        std::string path;
        if (key == "httpPort") {
            // The range is checked before the value is narrowed: 70000 would otherwise wrap to
            // 4464. 0 and 65535 pass, while 8080.0 is a float and is refused.
            if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 65535)
                return "\"web.httpPort\": expected a port number";
            port = value.get<unsigned short>();
        } else if (key == "publicBase") {
            if (!textOf(value, publicBase)) return "\"web.publicBase\": expected an address";
        } else if (key == "contact") {
            if (!textOf(value, contactAddress)) return "\"web.contact\": expected an address";
        } else if (key == "socialFile") {
            if (!textOf(value, path)) return "\"web.socialFile\": expected a file";
            socialFile = path;
        } else if (key == "argon2") {
            if (!value.is_object()) return "\"web.argon2\": expected an object";
            const auto memory = value.find("memoryKiB");
            const auto passes = value.find("passes");
            if (memory != value.end()) {
                if (!memory->is_number_unsigned() || memory->get<long long>() < 8) return "\"web.argon2.memoryKiB\"";
                argon2.memoryKiB = memory->get<std::uint32_t>();
            }
            if (passes != value.end()) {
                if (!passes->is_number_unsigned() || passes->get<long long>() < 1) return "\"web.argon2.passes\"";
                argon2.passes = passes->get<std::uint32_t>();
            }
        } else if (key == "smtp") {
            if (!value.is_object()) return "\"web.smtp\": expected an object";
            for (const auto& [name, field] : value.items()) {
                std::string* into = name == "url"        ? &smtp.url
                                    : name == "from"     ? &smtp.from
                                    : name == "user"     ? &smtp.user
                                    : name == "password" ? &smtp.password
                                                         : nullptr;
                if (!into) {
                    // The warning names the key and leaves out its value, so a password under a
                    // misspelt name does not show up in it.
                    warnings.push_back("unknown setting \"web.smtp." + name + "\" skipped");
                } else if (!textOf(field, *into)) {
                    return "\"web.smtp." + name + "\": expected a text";
                }
            }
        } else {
            warnings.push_back("unknown setting \"web." + key + "\" skipped");
        }
    }
    return {};
}

}  // namespace web
