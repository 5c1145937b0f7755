/*
 * Turns the configured entries into rules once, then checks each address against them until one
 * fits; with no rules, nothing is allowed.
 */
#include "platform/net/HostAllowList.h"

#include "platform/core/Trace.h"

namespace platform {

HostAllowList::HostAllowList(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        const bool hasScheme = entry.find("://") != std::string::npos;
        // A bare host is read as an http address, then forgets the scheme it was given.
        auto url = parseWebUrl(hasScheme ? entry : "http://" + entry);
        // An entry carrying user info is skipped too, not stripped down to its host.
        if (!url || url->hasUserInfo) {
            debugTrace("pictures", "picture host \"" + entry + "\" is not a host name; skipped");
            continue;
        }
        rules_.push_back(Rule{hasScheme ? url->scheme : std::string(), url->host, url->explicitPort ? url->port : 0});
    }
}

bool HostAllowList::allows(const Url& url) const {
    for (const Rule& r : rules_) {
        if (!r.scheme.empty() && r.scheme != url.scheme) continue;
        if (r.host != url.host) continue;
        if (r.port != 0 && r.port != url.port) continue;
        return true;
    }
    return false;
}

}  // namespace platform
