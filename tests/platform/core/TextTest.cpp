#include "platform/core/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(TextTest, TrimmedDropsOnlyTheBlanksAtEitherEnd) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    const Case cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"42", "42"},
        {"  42\r\n", "42"},
        {"\tgold and stars \n", "gold and stars"},  // inner spaces stay
        {"x", "x"},
        {" x ", "x"},
        {"\v12\f", "\v12\f"},  // only space, tab and line ends count as blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(platform::trimmed(c.text), c.expected);
        EXPECT_EQ(platform::blank(c.text), c.expected.empty());
    }
}

TEST(TextTest, TrimmedIsAViewIntoTheSameText) {
    const std::string_view text = "  word  ";
    const std::string_view inner = platform::trimmed(text);
    EXPECT_EQ(inner.data(), text.data() + 2);
}

TEST(TextTest, WithoutTrailingSlashesLeavesAnAddressAPathCanFollow) {
    struct Case {
        std::string_view address;
        std::string_view expected;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {"http://host/base//", "http://host/base"},
        {"/", ""},
        {"", ""},
        {"http://host/a/b", "http://host/a/b"},  // inner slashes stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address));
        EXPECT_EQ(platform::withoutTrailingSlashes(c.address), c.expected);
    }
}

}  // namespace
