#pragma once
// Opens http(s) addresses with the system's browser through SDL. The system call is injectable, so that tests
// never start a browser.

#include <functional>
#include <string>

#include "platform/native/UrlOpener.h"

namespace platform {

class DesktopUrlOpener : public UrlOpener {
public:
    // `systemOpen` answers 0 on success, as SDL_OpenURL does.
    using SystemOpen = std::function<int(const char* url)>;

    DesktopUrlOpener();  // SDL_OpenURL
    explicit DesktopUrlOpener(SystemOpen systemOpen);

    bool open(const std::string& url) override;

private:
    SystemOpen systemOpen_;
};

}  // namespace platform
