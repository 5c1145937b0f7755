#pragma once
// A rate limit: `burst` tokens that refill at `perSecond`; each message takes one. Time comes from the caller.

#include <algorithm>

#include "server/core/Clock.h"

namespace server::core {

struct Rate {
    double perSecond = 1;
    double burst = 1;

    friend bool operator==(const Rate&, const Rate&) = default;
};

class TokenBucket {
public:
    TokenBucket() = default;
    TokenBucket(Rate rate, Seconds now) : rate_(rate), tokens_(rate.burst), last_(now) {}

    // Takes a token when one is there; answers whether it did.
    bool take(Seconds now) {
        tokens_ = std::min(rate_.burst, tokens_ + std::max(0.0, now - last_) * rate_.perSecond);
        last_ = std::max(last_, now);
        if (tokens_ < 1) return false;
        tokens_ -= 1;
        return true;
    }

private:
    Rate rate_;
    double tokens_ = 0;
    Seconds last_ = 0;
};

}  // namespace server::core
