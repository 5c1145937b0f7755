// The app's command line: good lines give the options, bad ones a message that names the problem.

#include "platform/sdl/CommandLine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace platform;

// The by-value vectors own the arrays the spans look at, so both stay alive until the parser
// returns. The second list names further options the parser is to accept, without which they would
// be unknown.
CommandLine parse(std::vector<std::string_view> args, std::vector<std::string_view> extra = {}) {
    return parseCommandLine(std::span<const std::string_view>(args), std::span<const std::string_view>(extra));
}

TEST(CommandLine, DefaultsAreALandscapeWindowInTheStoredLanguage) {
    const CommandLine c = parse({});
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.options.width, 1280);
    EXPECT_EQ(c.options.height, 720);
    EXPECT_EQ(c.options.lang, "") << "no language is forced on the run";
    EXPECT_FALSE(c.options.virtualTime);
    EXPECT_TRUE(c.options.screenshot.empty());
}

TEST(CommandLine, ReadsEveryOption) {
    const CommandLine c =
        parse({"--size", "1080x1920", "--lang", "ar", "--tap", "menuBg.singlePlayerBtn@2.5", "--tap", "okBtn@0.5",
               "--virtual-time", "--screenshot", "out.png", "--after", "3", "--showcase"});
    ASSERT_TRUE(c.ok()) << c.error;
    EXPECT_EQ(c.options.width, 1080);
    EXPECT_EQ(c.options.height, 1920);
    EXPECT_EQ(c.options.lang, "ar");
    EXPECT_TRUE(c.options.virtualTime);
    EXPECT_TRUE(c.options.showcase);
    EXPECT_EQ(c.options.screenshot, "out.png");
    EXPECT_EQ(c.options.screenshotAfter, 3);
    // The later tap is typed first, 2.5 before 0.5, so reading okBtn at index 0 shows that the
    // parser sorts by time and does not keep the typed order.
    ASSERT_EQ(c.options.taps.size(), 2u);
    EXPECT_EQ(c.options.taps[0].path, "okBtn") << "taps run in time order";
    EXPECT_EQ(c.options.taps[1].path, "menuBg.singlePlayerBtn");
    EXPECT_EQ(c.options.taps[1].at, 2.5);
}

TEST(CommandLine, TimesUpToADayAreTaken) {
    // 86400 is 24 * 60 * 60 seconds, and the limit itself is still accepted. The refused lines
    // further down try 86400.5, just past it.
    const CommandLine c = parse({"--tap", "okBtn@86400", "--screenshot", "a.png", "--after", "86400"});
    ASSERT_TRUE(c.ok()) << c.error;
    EXPECT_EQ(c.options.taps[0].at, platform::kLongestScriptedTime);
    EXPECT_EQ(c.options.screenshotAfter, platform::kLongestScriptedTime);
}

TEST(CommandLine, PathsMayHoldAtSigns) {
    // The split is made at the last at-sign: "a@b@1" gives the path "a@b" and the time 1.
    // Splitting at the first would leave "b@1", which is no number.
    const CommandLine c = parse({"--tap", "a@b@1"});
    ASSERT_TRUE(c.ok()) << c.error;
    EXPECT_EQ(c.options.taps[0].path, "a@b");
}

TEST(CommandLine, DeclaredOptionsOfLaterPartsAreKept) {
    const CommandLine c = parse({"--notification", "tableId=7"}, {"--notification"});
    ASSERT_TRUE(c.ok()) << c.error;
    ASSERT_EQ(c.options.extra.size(), 1u);
    EXPECT_EQ(c.options.extra[0].second, "tableId=7");
}

struct Bad {
    // Views of string literals, which outlive the stored test parameters.
    std::vector<std::string_view> args;
    // A piece of text the error must contain; the rest of the wording is free to change.
    const char* mentions;
};

// The arguments as typed.
void PrintTo(const Bad& b, std::ostream* os) {
    for (std::size_t i = 0; i < b.args.size(); ++i) *os << (i ? " " : "") << b.args[i];
}

class BadCommandLine : public ::testing::TestWithParam<Bad> {};

TEST_P(BadCommandLine, IsRefusedWithAMessage) {
    const CommandLine c = parse(GetParam().args);
    EXPECT_FALSE(c.ok());
    EXPECT_NE(c.error.find(GetParam().mentions), std::string::npos) << c.error;
}

// A size can be well formed and still refused, as 10x10 is. A lone "--after" must name
// "--screenshot", the option it depends on. For 1e300 the test asks just for the option's name,
// not for the day limit.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadCommandLine,
    ::testing::Values(Bad{{"--size", "1280"}, "--size"}, Bad{{"--size", "10x10"}, "--size"},
                      Bad{{"--size", "axb"}, "--size"}, Bad{{"--size"}, "--size"}, Bad{{"--lang", "fr"}, "--lang"},
                      Bad{{"--tap", "okBtn"}, "--tap"}, Bad{{"--tap", "okBtn@soon"}, "--tap"},
                      Bad{{"--tap", "@1"}, "--tap"}, Bad{{"--tap", "okBtn@-1"}, "--tap"},
                      Bad{{"--after", "2"}, "--screenshot"}, Bad{{"--screenshot", "a.png", "--after", "x"}, "--after"},
                      Bad{{"--frobnicate"}, "--frobnicate"}, Bad{{"--tap", "okBtn@1e13"}, "at most a day"},
                      Bad{{"--tap", "okBtn@86400.5"}, "at most a day"}, Bad{{"--tap", "okBtn@1e300"}, "--tap"},
                      Bad{{"--screenshot", "a.png", "--after", "1e13"}, "at most a day"}));

}  // namespace
