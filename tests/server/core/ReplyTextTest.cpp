/*
 * Compares a direct writer of extension replies with the general event encoder. For flat records
 * of integers, booleans and texts the two must agree byte for byte, and the text must decode to
 * the same command, record and room. For other value kinds, text that is not valid UTF-8 or a
 * reply over the size limit, the direct writer must return nothing. Both tests are tables of rows,
 * and the row's name is attached to any failure.
 */
#include "server/core/ReplyText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/gsv/GsvEnvelope.h"

namespace {

namespace gsv = platform::gsv;
using gsv::GsvObject;
using server::core::extensionResponseText;

// Produces the reference text with the general encoder. A refusal becomes a marked text with its
// reason, so it shows up as a readable mismatch instead of a dereferenced empty value.
std::string treeText(const std::string& command, const GsvObject& params, std::optional<int> roomId) {
    const auto text = gsv::encodeEvent(gsv::ExtensionResponse{command, params, roomId});
    return text ? *text.value : "<refused: " + text.error + ">";
}

// The inputs of one reply plus a label for failures. An empty roomId means a reply tied to no
// room.
struct Row {
    const char* name;
    std::string command;
    GsvObject params;
    std::optional<int> roomId;
};

TEST(ReplyTextTest, WritesWhatTheGeneralEncoderWrites) {
    const std::string arabic = "\xd8\xb7\xd8\xa7\xd9\x88\xd9\x84\xd8\xa9 \xd8\xa7\xd9\x84\xd9\x85\xd9\x84\xd9\x83";
    // The rows cover the 32-bit extremes, the escapes in values, keys and commands, and multi-byte
    // text. The zero byte is appended separately because a plain literal would end there. In the
    // last row "a" changes from integer to boolean yet must stay ahead of "b".
    const Row rows[] = {
        {"empty record", "StartGame", GsvObject{}, 17},
        {"no room", "t", GsvObject{}, std::nullopt},
        {"every flat kind", "Card",
         GsvObject{}
             .putInt("TC", 2)
             .putBool("TF", false)
             .putBool("RF", true)
             .putText("krt", "x,x,x,")
             .putInt("neg", -7)
             .putInt("min", std::numeric_limits<std::int32_t>::min())
             .putInt("max", std::numeric_limits<std::int32_t>::max())
             .putText("empty", ""),
         4},
        {"escapes", "GetSmile",
         GsvObject{}
             .putText("q", "say \"hi\" \\ back/slash")
             .putText("ws", "a\tb\nc\rd\be\ff")
             .putText("ctl", std::string("\x01\x1f\x7f", 3) + std::string(1, '\0') + "z"),
         9},
        {"key and command escapes", "a\"b\\c\n", GsvObject{}.putInt("k\"ey\t", 1).putText("\x02", "v"), 1},
        {"Arabic and four-byte text", "get_update_panels",
         GsvObject{}.putText("1nm", arabic).putText("2nm", "\xf0\x9f\x82\xa1 ace").putText(arabic, "\xe2\x82\xac"),
         123456},
        {"a key put twice keeps its place", "Bid", GsvObject{}.putInt("a", 1).putText("b", "x").putBool("a", true), 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto text = extensionResponseText(row.command, row.params, row.roomId);
        ASSERT_TRUE(text.has_value());
        // Equality of the whole text also fixes the key order and the choice of escapes, which a
        // comparison of decoded records would miss.
        EXPECT_EQ(*text, treeText(row.command, row.params, row.roomId));
        // And it reads back as the same reply.
        const auto back = gsv::decodeEvent(*text);
        // ASSERT stops the test here, since the lines below dereference the decoded value.
        ASSERT_TRUE(back) << back.error;
        const auto* reply = std::get_if<gsv::ExtensionResponse>(&back.value->event);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->command, row.command);
        EXPECT_EQ(reply->params, row.params);
        EXPECT_EQ(reply->roomId, row.roomId);
    }
}

TEST(ReplyTextTest, LeavesToTheGeneralEncoderWhatItDoesNotWrite) {
    GsvObject nested;
    nested.putInt("n", 1);
    // The first three rows hold value kinds the direct writer does not cover. The next ones break
    // UTF-8 in a text, a key or the command. The last text fills the byte limit by itself, so the
    // reply around it pushes the total over.
    const Row rows[] = {
        {"a double", "x", GsvObject{}.putInt("a", 1).putDouble("d", 0.5), 1},
        {"an array", "x", GsvObject{}.putIntArray("ids", {4, 7}), 1},
        {"a record", "x", GsvObject{}.putObject("seat", nested), 1},
        {"a text not UTF-8", "x", GsvObject{}.putText("t", "\xc3\x28"), 1},
        {"an overlong form", "x", GsvObject{}.putText("t", "\xc0\xaf"), 1},
        {"a surrogate", "x", GsvObject{}.putText("t", "\xed\xa0\x80"), 1},
        {"past the last code point", "x", GsvObject{}.putText("t", "\xf4\x90\x80\x80"), 1},
        {"a cut-off character", "x", GsvObject{}.putText("t", "ok\xe2\x82"), 1},
        {"a key not UTF-8", "x", GsvObject{}.putInt("\xff", 1), 1},
        {"a command not UTF-8", "\xfe", GsvObject{}, 1},
        {"over the size limit", "x", GsvObject{}.putText("t", std::string(gsv::kServerMessageLimits.maxBytes, 'a')), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An empty result is the whole answer: no partial text may come out.
        EXPECT_FALSE(extensionResponseText(row.command, row.params, row.roomId).has_value());
    }
}

}  // namespace
