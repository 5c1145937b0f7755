// The invitations list: the request to the invitations service and the reading of its replies (any root, odd and
// missing elements, replies that are no XML, more rows than are drawn), and the clipping of the rows' texts.
//
// Index:
//   [SECTION] Request
//   [SECTION] Replies

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lobby/HomeInvitations.h"

namespace {

using lobby::Invitation;

// [SECTION] Request

TEST(InvitationsRequest, AGetWithTheIdInTheQueryAndTheSessionInTheHeaderOnly) {
    const auto r = lobby::invitationsRequest("https://ws.maker.test/", "4 2&x", "s-9");
    EXPECT_EQ(r.method, platform::HttpMethod::Get);
    EXPECT_EQ(r.fullUrl(), "https://ws.maker.test/orvanta/webservice/get_invitations.php?id=4%202%26x");
    EXPECT_EQ(r.headers, (platform::HttpPairs{{"Authorization", "Bearer s-9"}}));
    EXPECT_TRUE(lobby::invitationsRequest("https://ws.maker.test", "42", "").headers.empty());
}

// [SECTION] Replies

std::string row(const std::string& table, const std::string& name = "Mona", const std::string& fid = "77") {
    return "<invitation><table_id>" + table + "</table_id><username>" + name +
           "</username><date>2026-12-27 04:00</date><fid>" + fid + "</fid></invitation>";
}

TEST(InvitationsReply, RowsComeInDocumentOrderFromAnyRootAndOnlyWithAWholeTableId) {
    struct Case {
        std::string name;
        std::string body;
        std::optional<std::vector<int>> tables;  // none: the reply is refused
    };
    const std::vector<Case> cases{
        {"none", "<invitations/>", std::vector<int>{}},
        {"three", "<invitations>" + row("3") + row("1") + row("2") + "</invitations>", std::vector<int>{3, 1, 2}},
        {"any root", "<whatever>" + row("5") + "</whatever>", std::vector<int>{5}},
        {"other elements skipped", "<r><note>x</note>" + row("5") + "<invitationx/></r>", std::vector<int>{5}},
        {"table id missing, empty, odd", "<r><invitation><username>A</username></invitation>" + row("") + row("x") +
                                             row("4.5") + row("99999999999") + row(" 8 ") + "</r>",
         std::vector<int>{8}},
        {"nested invitations are not rows", "<r><list>" + row("5") + "</list></r>", std::vector<int>{}},
        {"not XML", "<invitations><invitation>", std::nullopt},
        {"empty", "", std::nullopt},
        {"html", "<!DOCTYPE html><p>Server error", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto got = lobby::readInvitations(c.body, error);
        ASSERT_EQ(got.has_value(), c.tables.has_value()) << error;
        if (!got) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        std::vector<int> tables;
        for (const Invitation& i : *got) tables.push_back(i.tableId);
        EXPECT_EQ(tables, *c.tables);
    }
}

TEST(InvitationsReply, TheFieldsAreKeptAsTextAndMissingOnesAreEmpty) {
    std::string error;
    const auto got = lobby::readInvitations(
        "<r><invitation><table_id>9</table_id><username>&lt;b&gt;Sami&lt;/b&gt;</username></invitation>" + row("4") +
            "</r>",
        error);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 2u);
    EXPECT_EQ((*got)[0], (Invitation{9, "<b>Sami</b>", "", ""}));
    EXPECT_EQ((*got)[1], (Invitation{4, "Mona", "2026-12-27 04:00", "77"}));
}

TEST(InvitationsReply, AtMostAHundredRowsAreKept) {
    std::string body = "<r>";
    for (int i = 0; i < 130; ++i) body += row(std::to_string(i));
    std::string error;
    const auto got = lobby::readInvitations(body + "</r>", error);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), lobby::kMaxInvitationRows);
    EXPECT_EQ(got->back().tableId, 99);
}

TEST(InvitationsText, LongTextIsClippedOnCharacterBoundaries) {
    EXPECT_EQ(lobby::clippedText("Sami", 40), "Sami");
    EXPECT_EQ(lobby::clippedText(std::string(100, 'a'), 40), std::string(40, 'a'));
    // Two-byte Arabic letters count as one character each.
    const std::string alef = "\xD8\xA7";
    std::string arabic;
    for (int i = 0; i < 50; ++i) arabic += alef;
    EXPECT_EQ(lobby::clippedText(arabic, 40).size(), 80u);
    // A broken sequence ends the text.
    EXPECT_EQ(lobby::clippedText("ab\xD8", 40), "ab");
    EXPECT_EQ(lobby::clippedText("ab\xFFzz", 40), "ab");
}

}  // namespace
