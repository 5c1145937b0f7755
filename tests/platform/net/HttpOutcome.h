#pragma once
// What one HTTP request ended in, as the callbacks it was given saw it.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/net/HttpClient.h"

namespace testing_net {

struct HttpOutcome {
    int replies = 0;
    int failures = 0;
    platform::HttpReply reply;
    platform::HttpFailure failure;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;

    platform::HttpCallbacks callbacks() {
        platform::HttpCallbacks cb;
        cb.onReply = [this](const platform::HttpReply& r) {
            ++replies;
            reply = r;
        };
        cb.onFailure = [this](const platform::HttpFailure& f) {
            ++failures;
            failure = f;
        };
        cb.onProgress = [this](std::uint64_t loaded, std::uint64_t total) { progress.emplace_back(loaded, total); };
        return cb;
    }
    // How many times the request ended: 0 while it is under way, 1 after, more would be a fault.
    int ended() const { return replies + failures; }
};

}  // namespace testing_net
