#pragma once
// The app's test services with the real HTTP client, aimed at web services on 127.0.0.1 (a test that runs them in
// its own process), and the loop turned until their answers have come.

#include <functional>
#include <memory>
#include <string>

#include "platform/TestServices.h"
#include "platform/net/CurlHttpClient.h"
#include "support/ServicesHarness.h"
#include "support/WallClockWait.h"

namespace support {

inline platform::TestServiceOptions realServicesOptions(unsigned short port) {
    platform::TestServiceOptions options;
    options.settings.webServer = "http://127.0.0.1:" + std::to_string(port);
    options.http = [](platform::Loop& loop) -> std::unique_ptr<platform::HttpClient> {
        return std::make_unique<platform::CurlHttpClient>(loop);
    };
    return options;
}

// Turns of the virtual loop, each pumping the real HTTP client once, until `done`; the services answer from their
// own thread. Answers `done()`.
inline bool turnUntil(ServicesHarness& harness, const std::function<bool()>& done) {
    return turnUntilWall(done, [&] { harness.advance(0.001); });
}

}  // namespace support
