#pragma once
// Opening addresses for tests: remembers every address asked for and answers as the desktop does, refusing
// anything but http(s), without opening anything.

#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/native/UrlOpener.h"

namespace platform {

class RecordingUrlOpener : public UrlOpener {
public:
    struct Opened {
        std::string url;
        bool accepted = false;
        friend bool operator==(const Opened&, const Opened&) = default;
    };

    bool open(const std::string& url) override {
        const bool accepted = isOpenableUrl(url);
        if (!accepted) debugTrace("url", "refused to open \"" + url + "\"");
        requests_.push_back({url, accepted});
        return accepted;
    }

    const std::vector<Opened>& requests() const { return requests_; }
    // The addresses that would have reached the browser.
    std::vector<std::string> opened() const {
        std::vector<std::string> out;
        for (const auto& r : requests_)
            if (r.accepted) out.push_back(r.url);
        return out;
    }

private:
    std::vector<Opened> requests_;
};

}  // namespace platform
