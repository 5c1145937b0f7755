/*
 * Feeds small XML texts to the configuration parser and checks either the host, port and zone that
 * come out or the reason for the refusal. A result converts to true when it holds a value;
 * otherwise its error text explains what was wrong. The last test goes through a real file in the
 * temporary directory, to cover reading from disk and a file that does not exist.
 */
#include "platform/gsv/GsvConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using platform::gsv::GsvConfig;
using platform::gsv::loadGsvConfigFile;
using platform::gsv::parseGsvConfig;

namespace {

TEST(GsvConfigTest, ReadsAddressPortAndZone) {
    // The spaces around the address must be trimmed, and the debug element, which has no place in
    // the result, must not cause a refusal.
    const auto c = parseGsvConfig(R"(<?xml version="1.0"?>
        <gsvConfig>
          <ip> 127.0.0.1 </ip>
          <port>9933</port>
          <zone>myOrvantaDemo</zone>
          <debug>true</debug>
        </gsvConfig>)");
    ASSERT_TRUE(c) << c.error;
    EXPECT_EQ(*c.value, (GsvConfig{"127.0.0.1", 9933, "myOrvantaDemo"}));
}

TEST(GsvConfigTest, MalformedOrIncompleteFilesAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        const char* xml;
        const char* reason;
    };
    // Each case has one fault, so the reason is unambiguous. A blank address counts as missing,
    // and 65536 is one more than a 16-bit port can hold.
    const Case cases[] = {
        {"empty", "", "malformed XML"},
        {"broken XML", "<c><ip>h</ip><port>1</port>", "malformed XML"},
        {"no address", "<c><port>9933</port><zone>z</zone></c>", "missing <ip>"},
        {"blank address", "<c><ip>  </ip><port>9933</port><zone>z</zone></c>", "missing <ip>"},
        {"no port", "<c><ip>h</ip><zone>z</zone></c>", "missing <port>"},
        {"port not a number", "<c><ip>h</ip><port>99x</port><zone>z</zone></c>", "not a port number"},
        {"port zero", "<c><ip>h</ip><port>0</port><zone>z</zone></c>", "not a port number"},
        {"port too high", "<c><ip>h</ip><port>65536</port><zone>z</zone></c>", "not a port number"},
        {"no zone", "<c><ip>h</ip><port>9933</port></c>", "missing <zone>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto parsed = parseGsvConfig(c.xml);
        EXPECT_FALSE(parsed);
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << "reason was: " << parsed.error;
    }
}

TEST(GsvConfigTest, LoadsAFileAndRefusesAMissingOne) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("gsv-config-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "gsv-config.xml";
    {
        // The inner block closes the stream, which flushes the text to disk before the loader
        // opens the file.
        std::ofstream out(path);
        out << "<gsvConfig><ip>10.0.0.2</ip><port>9933</port><zone>z</zone></gsvConfig>";
    }
    const auto loaded = loadGsvConfigFile(path);
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.value->host, "10.0.0.2");

    const auto missing = loadGsvConfigFile(dir / "absent.xml");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("cannot read"), std::string::npos) << missing.error;
    std::filesystem::remove_all(dir);
}

}  // namespace
