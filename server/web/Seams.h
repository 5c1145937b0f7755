#pragma once
// What the web services ask of the rest of the server: session tokens and the tables of the zone.

#include <cstdint>
#include <optional>
#include <string>

namespace web {

struct IssuedSession {
    std::string token;
    std::int64_t expires = 0;  // seconds since 1970
};

class Sessions {
public:
    virtual ~Sessions() = default;
    virtual IssuedSession issue(std::int64_t account) = 0;
    // The account of a valid, unexpired session that no password reset has voided.
    virtual std::optional<std::int64_t> accountOf(const std::string& token) = 0;
};

class Tables {
public:
    virtual ~Tables() = default;
    // The table room exists and the account sits at it.
    virtual bool seated(std::int64_t tableId, std::int64_t account) const = 0;
    virtual bool open(std::int64_t tableId) const = 0;
};

}  // namespace web
