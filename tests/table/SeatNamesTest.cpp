// The seat names: the font a name is shown in, and the offline table's characters and names.

#include "table/SeatNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using table::NameScript;
using table::nameScriptOf;

// The name holds raw UTF-8 bytes, so a case can also carry a broken sequence that no text literal
// could spell. The why text doubles as the case's label in the test output.
struct NameCase {
    std::string name;
    NameScript script;
    const char* why;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NameCase. Without it a failing case would be printed as a dump of the struct's bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.why;
}

class NameFontTest : public testing::TestWithParam<NameCase> {};

TEST_P(NameFontTest, TheFirstCharacterDecides) {
    EXPECT_EQ(nameScriptOf(GetParam().name), GetParam().script) << GetParam().why;
}

// The cases pin both edges of the range U+0623 to U+064A. The bytes D8 A3 decode as 0x18 * 64 +
// 0x23 = 0x623, and D9 8A as 0x19 * 64 + 0x0A = 0x64A. An Arabic letter later in the name changes
// nothing, and an empty or incomplete name falls back to English.
INSTANTIATE_TEST_SUITE_P(
    Table, NameFontTest,
    testing::Values(NameCase{"\xD8\xA3\xD8\xAD\xD9\x85\xD8\xAF", NameScript::Arabic, "U+0623, the first of the range"},
                    NameCase{"\xD9\x8A\xD8\xA7", NameScript::Arabic, "U+064A, the last of the range"},
                    NameCase{"\xD9\x84\xD9\x8A\xD9\x84\xD9\x89", NameScript::Arabic, "U+0644 inside the range"},
                    NameCase{"\xD8\xA1\xD8\xA7", NameScript::English, "U+0621 lies below the range"},
                    NameCase{"\xD8\xA2\xD8\xAF\xD9\x85", NameScript::English, "U+0622 lies below the range"},
                    NameCase{"\xD9\x8B", NameScript::English, "U+064B lies above the range"},
                    NameCase{"Sami \xD8\xA3", NameScript::English, "a Latin first letter"},
                    NameCase{"7\xD8\xA3", NameScript::English, "a digit first"},
                    NameCase{" \xD8\xA3", NameScript::English, "a space first"},
                    NameCase{"", NameScript::English, "the empty name"},
                    NameCase{"\xD8", NameScript::English, "a cut-off sequence"},
                    NameCase{"\xA3\xD8", NameScript::English, "a continuation byte first"}));

// The chosen character trades places with character 1 and the others stay put: choosing 3 turns 1,
// 2, 3, 4 into 3, 2, 1, 4. The names follow the same swap.
TEST(OfflineFaces, EachChoiceGivesItsRowOfCharactersAndNames) {
    struct Row {
        int chosen;
        std::array<int, 4> frames;
        std::array<std::string_view, 4> names;
    };
    const Row rows[] = {
        {1, {1, 2, 3, 4}, {"El-Saher", "El-Ettem", "Zaflat", "El-King"}},
        {2, {2, 1, 3, 4}, {"El-Ettem", "El-Saher", "Zaflat", "El-King"}},
        {3, {3, 2, 1, 4}, {"Zaflat", "El-Ettem", "El-Saher", "El-King"}},
        {4, {4, 2, 3, 1}, {"El-King", "El-Ettem", "Zaflat", "El-Saher"}},
    };
    for (const Row& row : rows) {
        const table::OfflineFaces faces = table::offlineFacesFor(row.chosen);
        EXPECT_EQ(faces.frames, row.frames) << "chosen " << row.chosen;
        EXPECT_EQ(faces.names, row.names) << "chosen " << row.chosen;
    }
}

// The frames are compared with those of the nearest valid choice, which the row test above pins: 0
// counts as 1 and 9 as 4.
TEST(OfflineFaces, AChoiceOutOfRangeCountsAsTheNearestCharacter) {
    EXPECT_EQ(table::offlineFacesFor(0).frames, table::offlineFacesFor(1).frames);
    EXPECT_EQ(table::offlineFacesFor(9).frames, table::offlineFacesFor(4).frames);
    EXPECT_EQ(table::characterName(0), "El-Saher");
    EXPECT_EQ(table::characterName(5), "El-King");
}

}  // namespace
