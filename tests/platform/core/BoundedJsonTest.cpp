/*
 * Checks that a JSON text is either read into a tree or refused with a reason, and that a refusal
 * says whether a limit or the text itself was at fault. Small generators build texts of an exact
 * depth, length or key count, so that cases can sit right at a limit or one step over it. A table
 * of such texts runs through one parameterised test under the limits from small(). The single
 * tests after it change one limit or option, or compare the result with the library's own parse.
 */
#include "platform/core/BoundedJson.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using platform::JsonLimits;
using platform::parseBoundedJson;

// nested(2) gives [[1]], so the level count equals the bracket depth.
std::string nested(std::size_t levels, std::string_view inner = "1") {
    return std::string(levels, '[') + std::string(inner) + std::string(levels, ']');
}

std::string arrayOf(std::size_t n) {
    std::string text = "[";
    for (std::size_t i = 0; i < n; ++i) text += i ? ",0" : "0";
    return text + "]";
}

// objectOf(2) gives {"k0":0,"k1":0}. The keys differ, so a refusal comes from the key limit and
// not from the duplicate check.
std::string objectOf(std::size_t n) {
    std::string text = "{";
    for (std::size_t i = 0; i < n; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    return text + "}";
}

JsonLimits small() {
    JsonLimits limits;
    // 1,048,576 bytes leaves room for the largest texts in the table, about 200,000 bytes, so they
    // meet the depth or array limit rather than the size limit.
    limits.maxBytes = 1 << 20;
    limits.maxDepth = 8;
    limits.maxArrayLength = 100;
    limits.maxKeys = 10;
    return limits;
}

struct Case {
    const char* what;
    std::string text;
    bool readable;
    const char* reason;      // part of the refusal
    // Malformed texts and duplicate keys keep the default, as neither is a matter of limits.
    bool pastLimit = false;  // refused for a limit rather than for being malformed
};

class BoundedJsonCases : public testing::TestWithParam<Case> {};

TEST_P(BoundedJsonCases, ReadsWhatIsWithinTheLimitsAndRefusesTheRestWithTheReason) {
    const Case& c = GetParam();
    const auto read = parseBoundedJson(c.text, small());
    EXPECT_EQ(read.ok(), c.readable) << c.what << ": " << read.error;
    if (!c.readable) {
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << c.what << ": " << read.error;
        EXPECT_EQ(read.overLimit, c.pastLimit) << c.what << ": " << read.error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, BoundedJsonCases,
    testing::Values(Case{"depth at the limit", nested(8), true, ""},
                    Case{"objects at the limit", R"({"a":{"b":{"c":{"d":{"e":{"f":{"g":{"h":1}}}}}}}})", true, ""},
                    Case{"one level over", nested(9), false, "nested deeper", true},
                    Case{"100,000 levels", nested(100000), false, "nested deeper", true},
                    Case{"100,000 levels never closed", std::string(100000, '['), false, "nested deeper", true},
                    Case{"an array at its limit", arrayOf(100), true, ""},
                    Case{"a huge array", arrayOf(100000), false, "an array longer than 100", true},
                    Case{"keys at the limit", objectOf(10), true, ""},
                    Case{"one key too many", objectOf(11), false, "more than 10 keys", true},
                    Case{"a duplicate key", R"({"a":1,"b":2,"a":3})", false, "duplicate key \"a\""},
                    Case{"a duplicate key deeper down", R"({"a":{"x":1,"x":1}})", false, "duplicate key \"x\""},
                    Case{"the same key in two objects", R"({"a":{"x":1},"b":{"x":1}})", true, ""},
                    Case{"cut short", R"({"a":[1,2)", false, "malformed JSON"},
                    Case{"not UTF-8", "[\"\xff\xfe\"]", false, "malformed JSON"},
                    Case{"a comment", "// art\n[1]", false, "malformed JSON"},
                    Case{"empty", "", false, "malformed JSON"}),
    [](const testing::TestParamInfo<Case>& info) {
        // GoogleTest accepts only letters, digits and underscores in a test name, so the rest is
        // dropped: "100,000 levels" becomes 100000levels. Descriptions must still differ after
        // that, because names have to be unique.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

TEST(BoundedJsonTest, RefusesATextOverTheSizeBeforeReadingIt) {
    JsonLimits limits = small();
    limits.maxBytes = 5;
    EXPECT_TRUE(parseBoundedJson("[1,2]", limits).ok());
    // The added space keeps the JSON valid and makes it six bytes, so size is the only ground for
    // refusing it.
    const auto read = parseBoundedJson("[1,2 ]", limits);
    EXPECT_NE(read.error.find("6 bytes, more than 5"), std::string::npos) << read.error;
    EXPECT_TRUE(read.overLimit);
}

TEST(BoundedJsonTest, BuildsTheSameTreeAsAnUnboundedParse) {
    // The value of u is 2^64 - 1, which fits no signed 64-bit integer and would lose digits as a
    // double; hence the check for an unsigned number below.
    const std::string text = R"({"values":{"n":-3,"u":18446744073709551615,"d":0.5,"s":"\u0627","l":[true,null,{}]}})";
    const auto read = parseBoundedJson(text, small());
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value, nlohmann::json::parse(text));
    EXPECT_TRUE(read.value["values"]["u"].is_number_unsigned());
}

TEST(BoundedJsonTest, SkipsCommentsOnlyWhenAskedTo) {
    JsonLimits limits = small();
    // The table above refuses a leading comment under the default setting; this option is what
    // lets both comment styles through.
    limits.comments = JsonLimits::Comments::Skip;
    const auto read = parseBoundedJson("// art\n{\"a\": /* one */ 1}", limits);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value, nlohmann::json({{"a", 1}}));
}

TEST(BoundedJsonTest, KeepsTheOrderOfAnOrderedDocument) {
    // A plain nlohmann::json sorts its keys and would dump a, m, z.
    const auto read = parseBoundedJson<nlohmann::ordered_json>(R"({"z":1,"a":2,"m":3})", small());
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value.dump(), R"({"z":1,"a":2,"m":3})");
}

}  // namespace
