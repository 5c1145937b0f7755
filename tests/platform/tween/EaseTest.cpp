#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ease = platform::ease;

namespace {

struct EaseCase {
    const char* name;
    ease::Fn fn;
    double atHalf;
};

// Midpoints worked out by hand from the curves' definitions.
const std::vector<EaseCase> kEases = {
    {"linear", ease::linear, 0.5},
    {"quadIn", ease::quadIn, 0.25},
    {"quadOut", ease::quadOut, 0.75},
    {"quadInOut", ease::quadInOut, 0.5},
    {"cubicIn", ease::cubicIn, 0.125},
    {"cubicOut", ease::cubicOut, 0.875},
    {"cubicInOut", ease::cubicInOut, 0.5},
    {"quartIn", ease::quartIn, 0.0625},
    {"quartOut", ease::quartOut, 0.9375},
    {"quartInOut", ease::quartInOut, 0.5},
    {"quintIn", ease::quintIn, 0.03125},
    {"quintOut", ease::quintOut, 0.96875},
    {"quintInOut", ease::quintInOut, 0.5},
    {"expoIn", ease::expoIn, 0.03125},
    {"expoOut", ease::expoOut, 0.96875},
    {"expoInOut", ease::expoInOut, 0.5},
    {"sineIn", ease::sineIn, 1 - std::sqrt(0.5)},
    {"sineOut", ease::sineOut, std::sqrt(0.5)},
    {"sineInOut", ease::sineInOut, 0.5},
    {"circIn", ease::circIn, 1 - std::sqrt(0.75)},
    {"circOut", ease::circOut, std::sqrt(0.75)},
    {"circInOut", ease::circInOut, 0.5},
    {"backIn", ease::backIn, 2.70158 * 0.125 - 1.70158 * 0.25},
    {"backOut", ease::backOut, 1 - 2.70158 * 0.125 + 1.70158 * 0.25},
    {"backInOut", ease::backInOut, 0.5},
    {"elasticIn", ease::elasticIn, -1.0 / 64},
    {"elasticOut", ease::elasticOut, 1 + 1.0 / 64},
    {"elasticInOut", ease::elasticInOut, 0.5},
    {"bounceIn", ease::bounceIn, 0.234375},
    {"bounceOut", ease::bounceOut, 0.765625},
    {"bounceInOut", ease::bounceInOut, 0.5},
};

TEST(EaseTest, EndsAreExactAndMidpointsMatchTheCurves) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.fn(0), 0.0);
        EXPECT_EQ(c.fn(1), 1.0);
        EXPECT_NEAR(c.fn(0.5), c.atHalf, 1e-12);
    }
}

struct Family {
    const char* name;
    ease::Fn in, out, inOut;
    // Whether the curve stays within 0..1 and never goes back; back and elastic overshoot, bounce goes back.
    bool monotone;
};

const std::vector<Family> kFamilies = {
    {"quad", ease::quadIn, ease::quadOut, ease::quadInOut, true},
    {"cubic", ease::cubicIn, ease::cubicOut, ease::cubicInOut, true},
    {"quart", ease::quartIn, ease::quartOut, ease::quartInOut, true},
    {"quint", ease::quintIn, ease::quintOut, ease::quintInOut, true},
    {"expo", ease::expoIn, ease::expoOut, ease::expoInOut, true},
    {"sine", ease::sineIn, ease::sineOut, ease::sineInOut, true},
    {"circ", ease::circIn, ease::circOut, ease::circInOut, true},
    {"back", ease::backIn, ease::backOut, ease::backInOut, false},
    {"elastic", ease::elasticIn, ease::elasticOut, ease::elasticInOut, false},
    {"bounce", ease::bounceIn, ease::bounceOut, ease::bounceInOut, false},
};

// An out curve is its in curve turned half round, and an in-out curve is symmetric about its middle; a wrong sign
// or constant in one branch breaks one of these somewhere along the way.
TEST(EaseTest, OutMirrorsInAndInOutIsSymmetricAndContinuous) {
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        for (int i = 1; i < 40; ++i) {
            const double t = i / 40.0;
            SCOPED_TRACE(t);
            EXPECT_NEAR(f.out(t), 1 - f.in(1 - t), 1e-12);
            EXPECT_NEAR(f.inOut(t), 1 - f.inOut(1 - t), 1e-12);
        }
        // Circ is steep at its middle (a square root), so the tolerance is loose; a wrong branch jumps much further.
        EXPECT_NEAR(f.inOut(0.5 - 1e-9), 0.5, 1e-3);
        EXPECT_NEAR(f.inOut(0.5 + 1e-9), 0.5, 1e-3);
    }
}

TEST(EaseTest, OnlyBackAndElasticLeaveTheRangeAndOnlyTheyAndBounceTurnBack) {
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        for (ease::Fn fn : {f.in, f.out, f.inOut}) {
            double previous = 0;
            bool turnsBack = false;
            bool leaves = false;
            for (int i = 1; i <= 200; ++i) {
                const double v = fn(i / 200.0);
                if (v < previous - 1e-12) turnsBack = true;
                if (v < -1e-12 || v > 1 + 1e-12) leaves = true;
                previous = v;
            }
            EXPECT_EQ(turnsBack, !f.monotone);
            EXPECT_EQ(leaves, f.in == ease::backIn || f.in == ease::elasticIn);
        }
    }
    // The pull-back of back-in, early on, and the overshoot of back-out near the end.
    EXPECT_NEAR(ease::backIn(0.3), 2.70158 * 0.027 - 1.70158 * 0.09, 1e-12);
    EXPECT_LT(ease::backIn(0.3), -0.08);
    EXPECT_GT(ease::backOut(0.7), 1.08);
}

}  // namespace
