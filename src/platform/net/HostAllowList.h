#pragma once
// The web hosts that pictures may come from. An entry is a host name ("pics.example.org", any port, http or https),
// a host and port ("127.0.0.1:8080"), or an origin that also fixes the scheme ("https://pics.example.org"); a path
// after it is ignored. Host names compare without regard to case.

#include <string>
#include <vector>

#include "platform/net/Url.h"

namespace platform {

class HostAllowList {
public:
    HostAllowList() = default;
    // Entries that cannot be read are skipped with a debug trace.
    explicit HostAllowList(const std::vector<std::string>& entries);

    bool allows(const Url& url) const;
    bool empty() const { return rules_.empty(); }

private:
    struct Rule {
        std::string scheme;  // empty: http or https
        std::string host;
        int port = 0;  // 0: any
    };
    std::vector<Rule> rules_;
};

}  // namespace platform
