#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

// The curves are the classic ones of animation tools. Each public function pins its ends to exactly 0 and 1, so
// that a tween lands on its end values whatever rounding the curve's formula has near the ends.

namespace platform::ease {

namespace {

constexpr double kPi = std::numbers::pi;
// Back: how far the curve pulls back before it goes (about 10% of the way).
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;
// Elastic, amplitude 1: a period of 0.3 of the tween (0.45 for in-out), as phase steps per tenth of the way.
constexpr double kElastic = 2 * kPi / 3;
constexpr double kElasticInOut = 2 * kPi / 4.5;

template <double (*Curve)(double)>
double pinned(double t) {
    if (!(t > 0)) return 0;  // NaN too
    if (t >= 1) return 1;
    return Curve(t);
}

double identity(double t) {
    return t;
}
double pow2(double t) {
    return t * t;
}
double pow3(double t) {
    return t * t * t;
}
double pow4(double t) {
    return pow2(pow2(t));
}
double pow5(double t) {
    return pow4(t) * t;
}

// An out curve mirrors the in curve; an in-out curve runs the in curve at double speed, then the out curve.
template <double (*In)(double)>
double mirrored(double t) {
    return 1 - In(1 - t);
}
template <double (*In)(double)>
double halves(double t) {
    return t < 0.5 ? In(2 * t) / 2 : 1 - In(2 - 2 * t) / 2;
}

double rawExpoIn(double t) {
    return std::exp2(10 * t - 10);
}
double rawExpoOut(double t) {
    return 1 - std::exp2(-10 * t);
}
double rawExpoInOut(double t) {
    return t < 0.5 ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
}

double rawSineIn(double t) {
    return 1 - std::cos(t * kPi / 2);
}
double rawSineOut(double t) {
    return std::sin(t * kPi / 2);
}
double rawSineInOut(double t) {
    return (1 - std::cos(t * kPi)) / 2;
}

double rawCircIn(double t) {
    return 1 - std::sqrt(1 - t * t);
}

double rawBackIn(double t) {
    return (kBack + 1) * pow3(t) - kBack * pow2(t);
}
double rawBackInOut(double t) {
    if (t < 0.5) return pow2(2 * t) * ((kBackInOut + 1) * 2 * t - kBackInOut) / 2;
    const double u = 2 * t - 2;
    return (pow2(u) * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
}

double rawElasticIn(double t) {
    return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75) * kElastic);
}
double rawElasticOut(double t) {
    return std::exp2(-10 * t) * std::sin((10 * t - 0.75) * kElastic) + 1;
}
double rawElasticInOut(double t) {
    const double wave = std::sin((20 * t - 11.125) * kElasticInOut);
    return t < 0.5 ? -std::exp2(20 * t - 10) * wave / 2 : std::exp2(10 - 20 * t) * wave / 2 + 1;
}

double rawBounceOut(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}
double rawBounceIn(double t) {
    return 1 - rawBounceOut(1 - t);
}
double rawBounceInOut(double t) {
    return t < 0.5 ? (1 - rawBounceOut(1 - 2 * t)) / 2 : (1 + rawBounceOut(2 * t - 1)) / 2;
}

}  // namespace

double linear(double t) {
    return pinned<identity>(t);
}

double quadIn(double t) {
    return pinned<pow2>(t);
}
double quadOut(double t) {
    return pinned<mirrored<pow2>>(t);
}
double quadInOut(double t) {
    return pinned<halves<pow2>>(t);
}
double cubicIn(double t) {
    return pinned<pow3>(t);
}
double cubicOut(double t) {
    return pinned<mirrored<pow3>>(t);
}
double cubicInOut(double t) {
    return pinned<halves<pow3>>(t);
}
double quartIn(double t) {
    return pinned<pow4>(t);
}
double quartOut(double t) {
    return pinned<mirrored<pow4>>(t);
}
double quartInOut(double t) {
    return pinned<halves<pow4>>(t);
}
double quintIn(double t) {
    return pinned<pow5>(t);
}
double quintOut(double t) {
    return pinned<mirrored<pow5>>(t);
}
double quintInOut(double t) {
    return pinned<halves<pow5>>(t);
}

double expoIn(double t) {
    return pinned<rawExpoIn>(t);
}
double expoOut(double t) {
    return pinned<rawExpoOut>(t);
}
double expoInOut(double t) {
    return pinned<rawExpoInOut>(t);
}

double sineIn(double t) {
    return pinned<rawSineIn>(t);
}
double sineOut(double t) {
    return pinned<rawSineOut>(t);
}
double sineInOut(double t) {
    return pinned<rawSineInOut>(t);
}

double circIn(double t) {
    return pinned<rawCircIn>(t);
}
double circOut(double t) {
    return pinned<mirrored<rawCircIn>>(t);
}
double circInOut(double t) {
    return pinned<halves<rawCircIn>>(t);
}

double backIn(double t) {
    return pinned<rawBackIn>(t);
}
double backOut(double t) {
    return pinned<mirrored<rawBackIn>>(t);
}
double backInOut(double t) {
    return pinned<rawBackInOut>(t);
}

double elasticIn(double t) {
    return pinned<rawElasticIn>(t);
}
double elasticOut(double t) {
    return pinned<rawElasticOut>(t);
}
double elasticInOut(double t) {
    return pinned<rawElasticInOut>(t);
}

double bounceIn(double t) {
    return pinned<rawBounceIn>(t);
}
double bounceOut(double t) {
    return pinned<rawBounceOut>(t);
}
double bounceInOut(double t) {
    return pinned<rawBounceInOut>(t);
}

}  // namespace platform::ease
