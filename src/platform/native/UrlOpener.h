#pragma once
// Opening a web address in the system's browser. Only http and https addresses are opened; anything else (file:,
// javascript:, custom schemes, addresses with spaces or control characters) is refused with a debug trace.

#include <string>
#include <string_view>

namespace platform {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Answers whether the address was handed to the system.
    virtual bool open(const std::string& url) = 0;
};

// Whether `url` is an http or https address with a host, free of spaces and control characters.
bool isOpenableUrl(std::string_view url);

}  // namespace platform
