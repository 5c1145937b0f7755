/*
 * Runs the text helpers over tables of inputs and expected results: trimming, trailing slashes,
 * ASCII letter case, whole numbers and UTF-8 validity. Each loop puts the row's text into a scoped
 * trace, so a failed expectation shows which input caused it. The tests share no fixture, and a
 * new edge case usually needs just one more row.
 */
#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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
        // Printed through the test library so that tabs and line ends show up as escapes in a
        // failure message.
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(platform::trimmed(c.text), c.expected);
        // Ties the two functions together: a text is blank exactly when trimming leaves nothing of
        // it.
        EXPECT_EQ(platform::blank(c.text), c.expected.empty());
    }
}

TEST(TextTest, TrimmedIsAViewIntoTheSameText) {
    const std::string_view text = "  word  ";
    const std::string_view inner = platform::trimmed(text);
    // Comparing addresses proves that nothing was copied, which comparing contents could not. The
    // two leading spaces give the offset of 2, and the result is valid only as long as the text it
    // points into.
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
        // A whole run of slashes goes, not just one, so a text made of a single slash becomes
        // empty.
        EXPECT_EQ(platform::withoutTrailingSlashes(c.address), c.expected);
    }
}

TEST(TextTest, LetterCaseIsFoldedForAsciiLettersOnly) {
    // The signs @, [ and ` sit directly beside the letter ranges in ASCII (@ is 0x40, A is 0x41),
    // so a range check that is off by one would change them.
    EXPECT_EQ(platform::asciiLowercase("Content-TYPE: A-Z@[`"), "content-type: a-z@[`");
    // Bytes of other scripts pass untouched, so a UTF-8 text stays valid.
    EXPECT_EQ(platform::asciiLowercase("\xC3\x89t\xC3\xA9 \xD8\xA3"), "\xC3\x89t\xC3\xA9 \xD8\xA3");

    struct Case {
        std::string_view text, prefix;
        bool starts;
    };
    // A text shorter than the prefix does not match even when all its characters agree, as with
    // "Bearer" and "Bearer ". An empty prefix matches any text, including an empty one.
    const Case cases[] = {
        {"HTTPS://host", "https://", true},
        {"bearer abc", "Bearer ", true},
        {"Bearer", "Bearer ", false},
        {"http://", "https://", false},
        {"", "", true},
        {"x", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.prefix));
        EXPECT_EQ(platform::startsWithIgnoringCase(c.text, c.prefix), c.starts);
    }
}

TEST(TextTest, AWholeNumberIsDigitsWithAnOptionalMinusAndNothingElse) {
    struct Case {
        std::string_view text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"-17", -17},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},  // beyond int
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"5x", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        // Both sides are optionals, so a refused text differs from a parsed 0.
        EXPECT_EQ(platform::wholeNumber(c.text), c.value);
    }
}

TEST(TextTest, WellFormedUtf8RefusesCutOverlongSurrogateAndOutOfRangeSequences) {
    struct Case {
        std::string_view text;
        bool wellFormed;
    };
    // A valid first byte is not enough: the rows starting with F4 differ in their second byte, 8F
    // being accepted and 90 refused.
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {"\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A", true},  // Arabic
        {"\xE2\x82\xAC", true},                      // U+20AC, three bytes
        {"\xF0\x9F\x83\x8F", true},                  // U+1F0CF, four bytes
        {"\xF4\x8F\xBF\xBF", true},                  // U+10FFFF, the last
        {"\xD8", false},                             // cut short
        {"a\xE2\x82", false},                        // cut short at the end
        {"\xBF", false},                             // a lone continuation byte
        {"\xC0\xAF", false},                         // overlong two bytes
        {"\xE0\x80\xAF", false},                     // overlong three bytes
        {"\xF0\x80\x80\xAF", false},                 // overlong four bytes
        {"\xED\xA0\x80", false},                     // a surrogate
        {"\xF4\x90\x80\x80", false},                 // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", false},             // five bytes
        {"\xE2\x28\xA1", false},                     // a continuation byte missing
    };
    for (const Case& c : cases) {
        // Many rows are not valid UTF-8, so the trace shows them escaped.
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(platform::wellFormedUtf8(c.text), c.wellFormed);
    }
    // The second argument is a byte offset and the result a length in bytes. The a fills byte 0,
    // the two-byte sequence starts at 1, and the four-byte one at 1 + 2 = 3.
    EXPECT_EQ(platform::utf8SequenceAt("a\xD8\xB9\xF0\x9F\x83\x8F", 1), 2u);
    EXPECT_EQ(platform::utf8SequenceAt("a\xD8\xB9\xF0\x9F\x83\x8F", 3), 4u);
}

}  // namespace
