/*
 * Exercises the typed key-value record: storing, reading by type, replacing, removing, comparing
 * and copying. Much of it works on one record that has a key for each value type, checked against
 * a table of keys and a helper that tries every getter. The central rule is that a value keeps the
 * exact type it was stored with and is never converted on reading. The remaining tests build small
 * records of their own to check key order, equality and the independence of copies.
 */
#include "platform/gsv/GsvObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::gsv::GsvObject;
using platform::gsv::GsvType;

namespace {

// One key of every type, named after it.
GsvObject everyType() {
    GsvObject nested;
    nested.putInt("n", 1);
    GsvObject r;
    // The scalars are all forms of seven on purpose: a getter that converted between int, double
    // and text would find something plausible to return and so be caught.
    r.putBool("bool", true)
        .putInt("int", 7)
        .putDouble("double", 7.0)
        .putText("text", "7")
        .putBoolArray("boolArray", {true, false})
        .putIntArray("intArray", {7})
        .putDoubleArray("doubleArray", {7.0})
        .putTextArray("textArray", {"7"})
        .putObject("object", nested)
        .putObjectArray("objectArray", {nested});
    return r;
}

struct KeyCase {
    const char* key;
    GsvType type;
};

// The keys must match those put by everyType. A new value type needs an entry here, one in that
// record and one in gettersAnswering.
const KeyCase kKeys[] = {
    {"bool", GsvType::Bool},
    {"int", GsvType::Int},
    {"double", GsvType::Double},
    {"text", GsvType::Text},
    {"boolArray", GsvType::BoolArray},
    {"intArray", GsvType::IntArray},
    {"doubleArray", GsvType::DoubleArray},
    {"textArray", GsvType::TextArray},
    {"object", GsvType::Object},
    {"objectArray", GsvType::ObjectArray},
    {"missing", GsvType::Bool /* unused: no getter may answer */},
};

// Which getters answer for `key` of record `r`, as the types they read.
std::vector<GsvType> gettersAnswering(const GsvObject& r, const std::string& key) {
    // Each condition asks whether the getter answered at all, not whether the value is true or
    // non-zero. The order of the checks decides the order of the result.
    std::vector<GsvType> out;
    if (r.getBool(key)) out.push_back(GsvType::Bool);
    if (r.getInt(key)) out.push_back(GsvType::Int);
    if (r.getDouble(key)) out.push_back(GsvType::Double);
    if (r.getText(key)) out.push_back(GsvType::Text);
    if (r.getBoolArray(key)) out.push_back(GsvType::BoolArray);
    if (r.getIntArray(key)) out.push_back(GsvType::IntArray);
    if (r.getDoubleArray(key)) out.push_back(GsvType::DoubleArray);
    if (r.getTextArray(key)) out.push_back(GsvType::TextArray);
    if (r.getObject(key)) out.push_back(GsvType::Object);
    if (r.getObjectArray(key)) out.push_back(GsvType::ObjectArray);
    return out;
}

TEST(GsvObjectTest, OnlyTheGetterOfTheStoredTypeAnswersAndAMissingKeyAnswersNone) {
    const GsvObject r = everyType();
    for (const auto& c : kKeys) {
        SCOPED_TRACE(c.key);
        const std::string key = c.key;
        if (key == "missing") {
            EXPECT_TRUE(gettersAnswering(r, key).empty());
            EXPECT_FALSE(r.has(key));
            EXPECT_FALSE(r.typeOf(key).has_value());
            EXPECT_EQ(r.findObject(key), nullptr);
        } else {
            // Comparing with a list of one element checks two things at once: the getter of the
            // stored type answers, and all the others stay silent.
            EXPECT_EQ(gettersAnswering(r, key), std::vector<GsvType>{c.type});
            EXPECT_EQ(r.typeOf(key), c.type);
        }
    }
}

TEST(GsvObjectTest, GettersAnswerTheStoredValues) {
    const GsvObject r = everyType();
    EXPECT_EQ(r.getBool("bool"), true);
    EXPECT_EQ(r.getInt("int"), 7);
    EXPECT_EQ(r.getDouble("double"), 7.0);
    EXPECT_EQ(r.getText("text"), "7");
    EXPECT_EQ(r.getBoolArray("boolArray"), (std::vector<bool>{true, false}));
    EXPECT_EQ(r.getIntArray("intArray"), std::vector<std::int32_t>{7});
    EXPECT_EQ(r.getObject("object")->getInt("n"), 1);
    ASSERT_TRUE(r.getObjectArray("objectArray"));
    EXPECT_EQ(r.getObjectArray("objectArray")->at(0).getInt("n"), 1);
    // A false bool and a zero int are values, not absence.
    GsvObject z;
    // An empty optional is unequal to any plain value, so the comparisons below would fail if one
    // of these were treated as missing.
    z.putBool("f", false).putInt("z", 0).putText("e", "");
    EXPECT_EQ(z.getBool("f"), false);
    EXPECT_EQ(z.getInt("z"), 0);
    EXPECT_EQ(z.getText("e"), "");
}

TEST(GsvObjectTest, PutReplacesAValueOfAnyTypeInItsPlace) {
    GsvObject r;
    r.putInt("a", 1).putText("b", "x").putInt("c", 3);
    // The new value takes over both the key and its position: the int getter falls silent, "a"
    // stays first, and the size remains three.
    r.putText("a", "now a text");
    EXPECT_FALSE(r.getInt("a"));
    EXPECT_EQ(r.getText("a"), "now a text");
    EXPECT_EQ(r.keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(r.size(), 3u);

    EXPECT_TRUE(r.remove("b"));
    // Removing a key that is already gone is no error; the result just says that nothing was
    // removed.
    EXPECT_FALSE(r.remove("b"));
    EXPECT_EQ(r.keys(), (std::vector<std::string>{"a", "c"}));
}

TEST(GsvObjectTest, EqualityIgnoresOrderButNotType) {
    GsvObject a, b;
    a.putInt("x", 1).putText("y", "t");
    b.putText("y", "t").putInt("x", 1);
    EXPECT_EQ(a, b);

    GsvObject asDouble;
    asDouble.putDouble("x", 1.0).putText("y", "t");
    EXPECT_NE(a, asDouble) << "an Int 1 is not a Double 1.0";

    GsvObject more = a;
    more.putBool("z", false);
    // Compared both ways round, because a comparison that only looked up the left record's keys in
    // the right one would miss the extra key "z" here.
    EXPECT_NE(a, more);
    EXPECT_NE(more, a);

    GsvObject outer1, outer2;
    outer1.putObject("o", a);
    outer2.putObject("o", asDouble);
    EXPECT_NE(outer1, outer2) << "equality looks into nested records";
}

TEST(GsvObjectTest, CopiesAreIndependent) {
    GsvObject inner;
    inner.putInt("n", 1);
    GsvObject a;
    a.putObject("o", inner);
    GsvObject b = a;
    // Changing the inner record after it was stored, and then replacing it in the copy, must leave
    // the first record at 1. Sharing at either step would let the 2 show through.
    inner.putInt("n", 2);
    b.putObject("o", inner);
    EXPECT_EQ(a.getObject("o")->getInt("n"), 1);
    EXPECT_EQ(b.getObject("o")->getInt("n"), 2);
}

TEST(GsvObjectTest, ACopiedMemberKeepsItsTypeAndReplacesInPlace) {
    GsvObject from;
    from.putInt("ch", 2).putText("TN", "Table").putObject("o", GsvObject().putInt("n", 1));
    GsvObject to;
    // "ch" starts out as a text and in first place, so the copy has to change its type without
    // moving it. The new key "o" goes to the end, after "AI".
    to.putText("ch", "two").putBool("AI", true);

    EXPECT_TRUE(to.copyMember(from, "ch"));
    EXPECT_TRUE(to.copyMember(from, "o"));
    // A key that the source lacks is reported by the result and must not leave an empty member
    // behind, as the last check confirms.
    EXPECT_FALSE(to.copyMember(from, "missing"));

    EXPECT_EQ(to.typeOf("ch"), GsvType::Int) << "the copied type replaces the old one";
    EXPECT_EQ(to.getInt("ch"), 2);
    EXPECT_EQ(to.getObject("o")->getInt("n"), 1);
    EXPECT_EQ(to.keys(), (std::vector<std::string>{"ch", "AI", "o"})) << "a replaced member keeps its place";
    EXPECT_FALSE(to.has("missing"));
}

}  // namespace
