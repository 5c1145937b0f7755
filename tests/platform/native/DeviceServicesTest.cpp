/*
 * Checks the desktop versions of the device services: push messages, analytics, opening web
 * addresses and device information. Whatever a service needs from outside, such as a store, a
 * random source, a clock or the system's open call, is handed in by the test, which makes the
 * results repeatable. Push answers are posted to a Loop, so those tests must advance it before
 * they read a result. The analytics tests write into a folder of their own and read the log back
 * as JSON, while both address openers are held to one shared table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Loop.h"
#include "platform/core/Trace.h"
#include "platform/native/DesktopAnalytics.h"
#include "platform/native/DesktopPush.h"
#include "platform/native/DesktopUrlOpener.h"
#include "platform/native/DeviceInfo.h"
#include "platform/native/PushPayload.h"
#include "platform/native/RecordingUrlOpener.h"
#include "platform/native/TextSlot.h"

using platform::Loop;

namespace {

// A store with the shape of the app's key-value store, counting its flushes.
struct FakeStore {
    // A key that was never written is absent here, and getText then answers nullopt; that differs
    // from a key holding an empty text.
    std::map<std::string, std::string> texts;
    int flushes = 0;
    std::optional<std::string> getText(const std::string& key) const {
        const auto it = texts.find(key);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    void setText(const std::string& key, const std::string& value) { texts[key] = value; }
    void flush() { ++flushes; }
};

// A counter as the random source, so that two sources with other seeds give other tokens.
std::function<std::uint64_t()> counter(std::uint64_t seed) {
    // The lambda owns its count, and mutable lets it change that copy. It returns the old value
    // first: counter(5) gives 5, 6, 7 and so on, and two counters never affect each other.
    return [n = seed]() mutable { return n++; };
}

// Gives each test an empty folder named after its suite and test, for example one starting with
// "orvanta-DesktopAnalyticsTest-", so tests do not meet in the same files.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(::testing::TempDir()) /
              (std::string("orvanta-") + info->test_suite_name() + "-" + info->name());
        // An aborted run never reaches TearDown, so leftovers are removed here as well; old log
        // lines would otherwise upset the line counts.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

// [SECTION] Push

TEST(DesktopPushTest, TokenIsMadeOnceAndStableAcrossInstancesOnOneStore) {
    // Three services register on one loop. The first two share a store and must report one token;
    // the third has another store and must report a different one.
    Loop loop;
    FakeStore store;
    std::vector<std::string> tokens;

    platform::DesktopPush first(loop, platform::TextSlot::inStore(store, "desktopPushToken"), counter(1));
    auto c1 = first.tokenRegistered.connect([&](const std::string& t) { tokens.push_back(t); });
    first.registerDevice({"app", "sender"});
    EXPECT_TRUE(tokens.empty()) << "the token comes on the loop, not inside registerDevice";
    loop.advance(0);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].size(), 64u);
    // npos means that no character outside the lowercase hex digits was found.
    EXPECT_EQ(tokens[0].find_first_not_of("0123456789abcdef"), std::string::npos) << tokens[0];
    EXPECT_EQ(store.getText("desktopPushToken"), tokens[0]);
    EXPECT_EQ(store.flushes, 1) << "the new token is flushed at once";

    // The other seed matters: a token made afresh from 1000 would differ from the first, so equal
    // tokens prove that this one was read from the store.
    platform::DesktopPush second(loop, platform::TextSlot::inStore(store, "desktopPushToken"), counter(1000));
    auto c2 = second.tokenRegistered.connect([&](const std::string& t) { tokens.push_back(t); });
    second.registerDevice({"app", "sender"});
    first.registerDevice({"app", "sender"});
    // One turn of the loop delivers both waiting answers, which makes three tokens together with
    // the earlier one.
    loop.advance(0);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1], tokens[0]);
    EXPECT_EQ(tokens[2], tokens[0]);
    EXPECT_EQ(store.flushes, 1) << "a kept token is not written again";

    FakeStore otherDevice;
    // The seed must differ from the first service's. With counter(1) again, the new store could
    // receive the same token and the last check would mean nothing.
    platform::DesktopPush third(loop, platform::TextSlot::inStore(otherDevice, "desktopPushToken"), counter(1000));
    auto c3 = third.tokenRegistered.connect([&](const std::string& t) { tokens.push_back(t); });
    third.registerDevice({});
    loop.advance(0);
    EXPECT_NE(tokens.back(), tokens[0]) << "another store is another device";
}

// A stored but empty token counts as no token: a new one is made and written back to the slot.
TEST(DesktopPushTest, AnEmptyStoredTokenIsReplaced) {
    Loop loop;
    auto slot = platform::TextSlot::inMemory();
    slot.write("");
    platform::DesktopPush push(loop, slot, counter(5));
    std::string token;
    auto c = push.tokenRegistered.connect([&](const std::string& t) { token = t; });
    push.registerDevice({});
    loop.advance(0);
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(slot.read(), token);
}

// Delivery is posted, not immediate, so a payload can still be waiting when the service is
// destroyed. Such a payload must be dropped.
TEST(DesktopPushTest, DeliveredPayloadArrivesOnTheLoopAndNotAfterTheServiceIsGone) {
    Loop loop;
    auto push = std::make_unique<platform::DesktopPush>(loop, platform::TextSlot::inMemory(), counter(1));
    std::optional<int> tableId;
    auto c = push->notificationOpened.connect([&](const platform::PushPayload& p) { tableId = p.integer("tableId"); });
    // parsePushPayload answers an optional; dereferencing it without a check is valid only because
    // this text is well formed.
    push->deliverPayload(*platform::parsePushPayload("tableId=12"));
    EXPECT_FALSE(tableId);
    loop.advance(0);
    EXPECT_EQ(tableId, 12);

    tableId.reset();
    push->deliverPayload(*platform::parsePushPayload("tableId=13"));
    // Destroyed while the second payload is still queued. The connection c outlives the service,
    // so it must cope with its signal being gone.
    push.reset();
    loop.advance(1);
    EXPECT_FALSE(tableId);
}

// In the joined form only the first "=" ends the flag: "--notification=tableId=7&from=Sami" leaves
// "tableId=7&from=Sami", which "&" splits into pairs and the next "=" into key and value. Several
// rows start with the flag itself, so the first argument is not skipped as a program name.
TEST(PushPayloadTest, CommandLineNotification) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        // nullopt means that no usable notification was given, which differs from a pair whose
        // value is empty.
        std::optional<std::map<std::string, std::string>> values;
    };
    using Values = std::map<std::string, std::string>;
    const Case cases[] = {
        {"flag and value", {"orvanta", "--notification", "tableId=12"}, Values{{"tableId", "12"}}},
        {"joined form", {"orvanta", "--notification=tableId=7&from=Sami"}, Values{{"tableId", "7"}, {"from", "Sami"}}},
        {"empty value is a value", {"--notification", "tableId="}, Values{{"tableId", ""}}},
        {"not given", {"orvanta", "--version"}, std::nullopt},
        {"flag without value", {"orvanta", "--notification"}, std::nullopt},
        {"pair without =", {"--notification", "tableId"}, std::nullopt},
        {"empty key", {"--notification", "=5"}, std::nullopt},
        {"empty payload", {"--notification="}, std::nullopt},
        {"a similar flag is not it", {"--notifications", "tableId=1"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto payload = platform::notificationFromArguments(c.args);
        // An ASSERT, because the comparison below reads *c.values and relies on both sides being
        // present together.
        ASSERT_EQ(payload.has_value(), c.values.has_value());
        if (payload) {
            EXPECT_EQ(payload->values, *c.values);
        }
    }
}

// The whole value must be a number: "12x" fails for its tail, " 4" for its leading blank, and
// 99999999999 because it is beyond a 32-bit int, whose largest value is 2147483647.
TEST(PushPayloadTest, IntegerReadsOnlyWholeNumbers) {
    const auto p = *platform::parsePushPayload("a=12&b=12x&c=&d=-3&e= 4&f=99999999999");
    EXPECT_EQ(p.integer("a"), 12);
    EXPECT_EQ(p.integer("b"), std::nullopt);
    EXPECT_EQ(p.integer("c"), std::nullopt);
    EXPECT_EQ(p.integer("d"), -3);
    EXPECT_EQ(p.integer("e"), std::nullopt);
    EXPECT_EQ(p.integer("f"), std::nullopt) << "out of range";
    EXPECT_EQ(p.integer("missing"), std::nullopt);
}

// [SECTION] Analytics

using DesktopAnalyticsTest = TempFolder;

// Parses each line by itself, so a broken or blank line throws and fails the calling test. A file
// that cannot be opened gives an empty list.
std::vector<nlohmann::json> jsonLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST_F(DesktopAnalyticsTest, AppendsOneJsonLinePerStartAndEvent) {
    // Only dir exists at this point; the "logs" folder has to be created by the service.
    const auto file = dir / "logs" / "analytics.jsonl";
    double now = 10;
    {
        // The clock reads now by reference, so changing the variable sets the time of the next
        // line. The inner block ends this instance before the second one opens the same file.
        platform::DesktopAnalytics analytics(file, [&] { return now; });
        analytics.start("TRACK-12345678-1");
        now = 11.5;
        analytics.logScreenView("poster_AddShow");
    }
    platform::DesktopAnalytics again(file, [&] { return now; });
    again.logEvent("Play_banner_AddClicked", {{"screen", "table"}, {"lang", "عربي"}});

    const auto lines = jsonLines(file);
    ASSERT_EQ(lines.size(), 3u) << "a second instance appends, it does not start the file again";
    EXPECT_EQ(lines[0]["kind"], "start");
    EXPECT_EQ(lines[0]["trackingId"], "TRACK-12345678-1");
    EXPECT_EQ(lines[0]["time"], 10.0);
    EXPECT_EQ(lines[1]["kind"], "screen_view");
    EXPECT_EQ(lines[1]["name"], "poster_AddShow");
    EXPECT_EQ(lines[1]["time"], 11.5);
    EXPECT_EQ(lines[2]["kind"], "event");
    EXPECT_EQ(lines[2]["params"]["screen"], "table");
    EXPECT_EQ(lines[2]["params"]["lang"], "عربي");
}

// A failed write must neither throw nor stop the caller; it leaves a trace instead.
TEST_F(DesktopAnalyticsTest, AFileThatCannotBeWrittenIsTracedNotFatal) {
    platform::TraceCapture traces;
    platform::DesktopAnalytics analytics(dir, [] { return 0.0; });  // a folder, not a file
    analytics.logScreenView("x_AddShow");
    EXPECT_TRUE(traces.contains("cannot append")) << "the lost event is reported";
}

TEST_F(DesktopAnalyticsTest, AnEventCarriesClippedTextsAndAFewParametersAtMost) {
    const auto file = dir / "analytics.jsonl";
    platform::DesktopAnalytics analytics(file, [] { return 1.0; });
    // Arabic letters take two bytes each: a cut in the middle of one would leave broken UTF-8.
    const std::string huge = "ا" + std::string(7 << 20, 'x');
    std::vector<std::pair<std::string, std::string>> params;
    // The number stands before the long text, so the keys still differ after clipping: "k0", "k1"
    // and so on. Equal keys would merge in the JSON object and spoil the parameter count below.
    for (int i = 0; i < 100; ++i) params.emplace_back("k" + std::to_string(i) + huge, huge);
    analytics.logEvent(huge + "_AddShow", params);
    std::string longArabic = "عربي";
    // 4 + 1000 letters of two bytes each make 2008 bytes, with a letter boundary at every even
    // offset.
    for (int i = 0; i < 1000; ++i) longArabic += "ب";
    analytics.logScreenView(longArabic);

    // 8u << 10 is 8192 bytes, far less than a single one of the 7 MB texts passed in.
    EXPECT_LT(std::filesystem::file_size(file), 8u << 10);
    const auto lines = jsonLines(file);
    ASSERT_EQ(lines.size(), 2u);
    const std::string name = lines[0]["name"];
    // After the first letter the text is one-byte characters, so the cut can fall exactly on the
    // limit.
    EXPECT_EQ(name.size(), platform::DesktopAnalytics::kMaxTextBytes);
    EXPECT_EQ(name.substr(0, 3), "اx");
    EXPECT_EQ(lines[0]["params"].size(), platform::DesktopAnalytics::kMaxParameters);
    const std::string arabic = lines[1]["name"];
    EXPECT_LE(arabic.size(), platform::DesktopAnalytics::kMaxTextBytes);
    EXPECT_EQ(arabic.size() % 2, 0u) << "clipped between two letters";
    EXPECT_EQ(arabic.find("\xEF\xBF\xBD"), std::string::npos) << "no replacement character";
}

// 500 lines are far more than two files of 4096 bytes can hold, so the turn happens several times
// and each one replaces the older file.
TEST_F(DesktopAnalyticsTest, AFullFileBecomesTheOlderOneAndANewFileBegins) {
    const auto file = dir / "analytics.jsonl";
    constexpr std::uintmax_t kCap = 4096;
    platform::DesktopAnalytics analytics(
        file, [] { return 2.0; }, kCap);
    for (int i = 0; i < 500; ++i) analytics.logScreenView("poster" + std::to_string(i) + "_AddShow");

    EXPECT_LE(std::filesystem::file_size(file), kCap);
    EXPECT_LE(std::filesystem::file_size(analytics.olderFile()), kCap);
    // A file is turned over when the next line no longer fits. The lines here are shorter than 100
    // bytes, so less than that stays unused.
    EXPECT_GT(std::filesystem::file_size(analytics.olderFile()), kCap - 100) << "the older file was full";
    EXPECT_EQ(jsonLines(file).back()["name"], "poster499_AddShow");
    const auto older = jsonLines(analytics.olderFile());
    const auto current = jsonLines(file);
    // substr(6) drops "poster" and stoi stops at the underscore, so "poster499_AddShow" gives 499.
    const int olderLast = std::stoi(older.back()["name"].get<std::string>().substr(6));
    const int currentFirst = std::stoi(current.front()["name"].get<std::string>().substr(6));
    EXPECT_EQ(olderLast + 1, currentFirst) << "no line is lost at the turn";
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 2u) << "one older file is kept, no more";
}

// [SECTION] Opening addresses

struct UrlCase {
    // One address and whether an opener must accept it. Both opener tests walk the same rows, so a
    // new rule is added in one place.
    const char* url;
    bool opens;
};

const UrlCase kUrls[] = {
    {"https://example.com/page?x=1#top", true},
    {"http://example.com", true},
    {"HTTPS://Example.com/", true},
    {"http://user@host/", true},
    {"http://127.0.0.1:8080/mail.php?to=a%20b", true},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"mailto:someone@example.com", false},
    {"ftp://example.com/", false},
    {"orvanta://table/12", false},
    {"http://", false},
    {"https:///path", false},
    {"http://user@/", false},
    {"https:/example.com", false},
    {" https://example.com", false},
    {"https://exa mple.com", false},
    {"https://example.com/\n", false},
    {"http:\\\\example.com", false},
    {"", false},
};

// The function handed in stands for the system call: it notes each address it receives and answers
// 0 for success.
TEST(UrlOpenerTest, DesktopOpensOnlyHttpAddressesAndTracesTheRest) {
    std::vector<std::string> reached;
    platform::DesktopUrlOpener opener([&](const char* url) {
        reached.emplace_back(url);
        return 0;
    });
    std::vector<std::string> expected;
    for (const auto& c : kUrls) {
        SCOPED_TRACE(c.url);
        // Made anew for each row, so a refusal traced for an earlier address cannot satisfy the
        // check for this one.
        platform::TraceCapture traces;
        EXPECT_EQ(opener.open(c.url), c.opens);
        EXPECT_EQ(traces.contains("refused"), !c.opens);
        if (c.opens) expected.emplace_back(c.url);
    }
    EXPECT_EQ(reached, expected) << "nothing refused reaches the system";
}

// The address itself is acceptable, so the false can only come from the -1 of the system call.
TEST(UrlOpenerTest, ASystemFailureAnswersFalse) {
    platform::DesktopUrlOpener opener([](const char*) { return -1; });
    EXPECT_FALSE(opener.open("https://example.com"));
}

// The double has to accept and refuse by the same rules, or tests that use it would pass where the
// desktop refuses. requests() counts every call, opened() just the accepted ones.
TEST(UrlOpenerTest, RecordingDoubleAnswersAsTheDesktopDoes) {
    platform::RecordingUrlOpener opener;
    std::vector<std::string> expected;
    for (const auto& c : kUrls) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(opener.open(c.url), c.opens);
        if (c.opens) expected.emplace_back(c.url);
    }
    EXPECT_EQ(opener.requests().size(), std::size(kUrls));
    EXPECT_EQ(opener.opened(), expected);
}

// [SECTION] Device information

TEST(DeviceInfoTest, PlatformComesFromTheSettingWithAndroidByDefault) {
    struct Case {
        const char* setting;
        platform::DevicePlatform platform;
    };
    // Letter case does not matter for "ios", while an empty or unknown setting such as "windows"
    // falls back to Android.
    const Case cases[] = {
        {"ios", platform::DevicePlatform::Ios},         {"iOS", platform::DevicePlatform::Ios},
        {"android", platform::DevicePlatform::Android}, {"", platform::DevicePlatform::Android},
        {"windows", platform::DevicePlatform::Android},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(platform::platformFromSetting(c.setting), c.platform);
    }
    EXPECT_EQ(platform::platformName(platform::DevicePlatform::Ios), "ios");
    EXPECT_EQ(platform::platformName(platform::DevicePlatform::Android), "android");
}

TEST(DeviceInfoTest, ManufacturerTextNamesIosOnlyOnIos) {
    // The app tells the platforms apart by "iOS" in the manufacturer's text, so the two must agree.
    const platform::DesktopDeviceInfo ios(platform::DevicePlatform::Ios);
    // Default construction takes Android, matching the default for an empty setting.
    const platform::DesktopDeviceInfo android;
    EXPECT_NE(ios.manufacturer().find("iOS"), std::string::npos);
    EXPECT_EQ(android.manufacturer().find("iOS"), std::string::npos);
    EXPECT_EQ(android.platform(), platform::DevicePlatform::Android);
}

}  // namespace
