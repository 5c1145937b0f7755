/*
 * Checks the text form of a GsvObject from both ends: what encodeObject writes, what decodeObject
 * accepts, and which message each gives when it refuses. Both calls return a result that tests as
 * a bool and holds either a value or an error text, so the tests look at the flag first or search
 * the error for a fragment. A WireLimits passed to either side bounds bytes, depth, array length
 * and key count. The cases go from faithful round trips, through malformed text, to limits and
 * values that JSON cannot carry.
 */
#include "platform/gsv/GsvWire.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using platform::gsv::decodeObject;
using platform::gsv::encodeObject;
using platform::gsv::GsvObject;
using platform::gsv::GsvType;
using platform::gsv::WireLimits;

namespace {

// Sends a record through both directions under the same limits. A failed step is reported together
// with its error text and yields an empty record, so the caller's comparison fails as well instead
// of reading a value that is not there. EXPECT is used because gtest's ASSERT macros need a
// function returning void.
GsvObject roundTrip(const GsvObject& r, const WireLimits& limits = {}) {
    auto text = encodeObject(r, limits);
    EXPECT_TRUE(text) << text.error;
    if (!text) return {};
    auto back = decodeObject(*text.value, limits);
    EXPECT_TRUE(back) << back.error << " in " << *text.value;
    return back ? *back.value : GsvObject{};
}

// [SECTION] Round trips

TEST(GsvWireTest, RoundTripKeepsEveryTypeAndValue) {
    GsvObject seat;
    // The name mixes Arabic letters with an ampersand and angle brackets, so multi-byte UTF-8 and
    // markup characters both have to survive unchanged.
    seat.putInt("n", 3).putText("name", "سامي & <Sam>").putBool("ai", false);
    GsvObject r;
    // The values sit at the edges of their types: 0.1 has no exact binary form, 4.9e-324 is the
    // smallest positive double, and the two ints are the ends of the 32-bit range. The empty array
    // must still come back as an int array, which only its tag can tell.
    r.putInt("whole", 3)
        .putDouble("real", 3.0)  // the same number, another type
        .putDouble("tenth", 0.1)
        .putDouble("tiny", 4.9e-324)
        .putInt("min", std::numeric_limits<std::int32_t>::min())
        .putInt("max", std::numeric_limits<std::int32_t>::max())
        .putBool("flag", true)
        .putText("empty", "")
        .putText("quote", "a \"quoted\"\n\\ text")
        .putBoolArray("bools", {true, false, true})
        .putIntArray("ints", {-1, 0, 1})
        .putIntArray("none", {})
        .putDoubleArray("doubles", {1.0, -2.5})
        .putTextArray("hands", {"2$1,", "14$3,"})
        .putObject("seat", seat)
        .putObjectArray("seats", {seat, GsvObject{}});

    const GsvObject back = roundTrip(r);
    EXPECT_EQ(back, r) << back.describe();
    EXPECT_EQ(back.typeOf("whole"), GsvType::Int);
    EXPECT_EQ(back.typeOf("real"), GsvType::Double);
    EXPECT_FALSE(back.getDouble("whole")) << "an Int does not come back as a Double";
    EXPECT_FALSE(back.getInt("real")) << "a Double 3.0 does not come back as an Int";
    EXPECT_EQ(back.getDouble("tenth"), 0.1) << "doubles come back exactly";
    EXPECT_EQ(back.getObjectArray("seats")->at(0).getText("name"), "سامي & <Sam>");
    EXPECT_EQ(back.keys(), r.keys()) << "keys come back in the order they were put";
}

// Pins the exact text, so a change to a tag, to spacing or to key order fails here even if encoder
// and decoder still agree with each other. The double 2.0 keeps its decimal part, while the int 2
// has none.
TEST(GsvWireTest, WireFormIsTaggedPairs) {
    GsvObject inner;
    inner.putBool("b", true);
    GsvObject r;
    r.putInt("ch", 2).putDouble("x", 2.0).putText("s", "t").putIntArray("ia", {1}).putObject("o", inner);
    EXPECT_EQ(*encodeObject(r).value,
              R"({"ch":["i",2],"x":["d",2.0],"s":["s","t"],"ia":["i[]",[1]],"o":["o",{"b":["b",true]}]})");
}

TEST(GsvWireTest, DoubleMayBeWrittenAsAnIntegerButIntMayNot) {
    // The tag decides the type, not the way the number is spelled: 2 under "d" becomes the double
    // 2.0, and getInt then finds nothing under that key.
    auto d = decodeObject(R"({"x":["d",2]})");
    ASSERT_TRUE(d) << d.error;
    EXPECT_EQ(d.value->getDouble("x"), 2.0);
    EXPECT_FALSE(d.value->getInt("x"));
}

// [SECTION] Refusals

struct BadMessage {
    const char* name;
    std::string text;
    // Matched as a substring, so a case can name just the telling words, or include the quoted key
    // to pin the reported place as well.
    const char* reason;  // a part of the reason given
};

// One broken message per row. The int rows use 2147483648 and -2147483649, one step outside the
// 32-bit range on either side. Errors inside nested values carry a path: "o.p[0].q" means key q in
// the first record of array p inside record o. In the UTF-8 row, C3 announces a two-byte character
// but 28 is not a continuation byte.
std::vector<BadMessage> badMessages() {
    return {
        {"not JSON", "{\"a\":", "malformed JSON"},
        {"trailing text", R"({"a":["i",1]} x)", "malformed JSON"},
        {"top level is not a record", R"([["i",1]])", "expected a record"},
        {"value is not a pair", R"({"a":3})", "\"a\": expected a pair"},
        {"pair of three", R"({"a":["i",1,2]})", "expected a pair"},
        {"tag is not a text", R"({"a":[1,1]})", "expected a pair"},
        {"unknown tag", R"({"a":["long",1]})", "unknown type tag \"long\""},
        {"int with a fraction", R"({"a":["i",3.5]})", "\"a\": expected an integer"},
        {"int written as a real", R"({"a":["i",3.0]})", "expected an integer"},
        {"int above 32 bits", R"({"a":["i",2147483648]})", "expected an integer"},
        {"int below 32 bits", R"({"a":["i",-2147483649]})", "expected an integer"},
        {"bool as a number", R"({"a":["b",1]})", "expected a bool"},
        {"text as a number", R"({"a":["s",1]})", "expected a text"},
        {"double as a text", R"({"a":["d","1"]})", "expected a finite number"},
        {"double overflowing", R"({"a":["d",1e999]})", "number overflow"},
        {"null", R"({"a":["s",null]})", "expected a text"},
        {"array element of another type", R"({"a":["i[]",[1,"2"]]})", "\"a\"[1]: expected integers"},
        {"array tag with a scalar", R"({"a":["s[]","x"]})", "expected an array of texts"},
        {"nested record not an object", R"({"o":["o",[1]]})", "\"o\": expected a record"},
        {"bad value deep inside", R"({"o":["o",{"p":["o[]",[{"q":["b","no"]}]]}]})", "\"o.p[0].q\": expected a bool"},
        {"duplicate key", R"({"a":["i",1],"a":["i",2]})", "duplicate key \"a\""},
        {"invalid UTF-8", std::string("{\"a\":[\"s\",\"\xC3\x28\"]}"), "malformed JSON"},
    };
}

TEST(GsvWireTest, MalformedMessagesAreRefusedWithAReason) {
    for (const auto& c : badMessages()) {
        // Adds the row's name to a failure, since all rows share the same two checks.
        SCOPED_TRACE(c.name);
        const auto decoded = decodeObject(c.text);
        EXPECT_FALSE(decoded);
        EXPECT_NE(decoded.error.find(c.reason), std::string::npos) << "reason was: " << decoded.error;
    }
}

TEST(GsvWireTest, OversizedMessagesAreRefusedOnBothSides) {
    WireLimits limits;
    limits.maxBytes = 64;
    limits.maxDepth = 3;
    limits.maxArrayLength = 4;
    limits.maxKeys = 3;

    GsvObject big;
    // The 14 characters of wrapping plus 100 letters make 114 bytes, well over the 64 allowed.
    big.putText("t", std::string(100, 'x'));
    EXPECT_NE(encodeObject(big, limits).error.find("bytes"), std::string::npos);
    EXPECT_NE(decodeObject(R"({"t":["s",")" + std::string(100, 'x') + "\"]}", limits).error.find("bytes"),
              std::string::npos);

    GsvObject deep;
    deep.putInt("n", 0);
    // Three wraps around the innermost record give four nested records. That is one more than
    // maxDepth 3 and exactly maxDepth 4, so depth counts records, the outermost included, and not
    // the JSON brackets around each pair.
    for (int i = 0; i < 3; ++i) {
        GsvObject outer;
        outer.putObject("o", deep);
        deep = outer;
    }
    // More room for bytes leaves depth as the only limit these messages can break.
    WireLimits roomy = limits;
    roomy.maxBytes = 4096;
    EXPECT_NE(encodeObject(deep, roomy).error.find("nested deeper"), std::string::npos);
    // Encoded with the default limits, because the tight ones would refuse to produce the text the
    // decoder has to be tried on.
    const std::string deepText = *encodeObject(deep).value;
    EXPECT_NE(decodeObject(deepText, roomy).error.find("nested deeper"), std::string::npos);
    roomy.maxDepth = 4;
    EXPECT_TRUE(decodeObject(deepText, roomy)) << "the limit itself is allowed";

    GsvObject longArray;
    longArray.putIntArray("a", {1, 2, 3, 4, 5});
    // The two sides word this refusal differently: "more than" when encoding, "longer than" when
    // decoding.
    EXPECT_NE(encodeObject(longArray, limits).error.find("more than 4"), std::string::npos);
    EXPECT_NE(decodeObject(R"({"a":["i[]",[1,2,3,4,5]]})", limits).error.find("longer than 4"), std::string::npos);
    EXPECT_TRUE(decodeObject(R"({"a":["i[]",[1,2,3,4]]})", limits));

    GsvObject manyKeys;
    // Four keys against a limit of three. The text decoded below is only 49 bytes long, so the
    // byte limit does not get in first.
    manyKeys.putInt("a", 1).putInt("b", 2).putInt("c", 3).putInt("d", 4);
    EXPECT_NE(encodeObject(manyKeys, limits).error.find("keys"), std::string::npos);
    EXPECT_NE(decodeObject(R"({"a":["i",1],"b":["i",1],"c":["i",1],"d":["i",1]})", limits).error.find("keys"),
              std::string::npos);
}

TEST(GsvWireTest, HostileNestingIsRefusedWithoutBuildingIt) {
    // Far deeper than any record may be; the parse stops at the limit instead of recursing through it all.
    const std::string text = std::string(100000, '[') + std::string(100000, ']');
    const auto decoded = decodeObject(text);
    EXPECT_FALSE(decoded);
    // A finished parse would have met a top-level array and complained that it expected a record,
    // so this wording shows that the depth check came first.
    EXPECT_NE(decoded.error.find("nested deeper"), std::string::npos) << decoded.error;
}

TEST(GsvWireTest, RecordsThatCannotTravelAreRefusedOnEncode) {
    GsvObject nan;
    nan.putDouble("x", std::numeric_limits<double>::quiet_NaN());
    EXPECT_NE(encodeObject(nan).error.find("\"x\": a double that is not finite"), std::string::npos);

    GsvObject inf;
    // The infinity sits behind a finite element, so checking just the first one would not catch
    // it.
    inf.putDoubleArray("xs", {1.0, std::numeric_limits<double>::infinity()});
    EXPECT_FALSE(encodeObject(inf));

    GsvObject badText;
    // The bytes FF and FE never occur in valid UTF-8.
    badText.putText("t", "\xFF\xFE");
    EXPECT_NE(encodeObject(badText).error.find("UTF-8"), std::string::npos);
}

}  // namespace
