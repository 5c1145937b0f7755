// The recording dialog service: what tests of screens rely on when they press a dialog's button.

#include "platform/native/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace platform {
namespace {

// The members are built in the order written and destroyed in reverse: the loop comes before the
// service constructed on it, and the two connections, declared last, go before the vectors their
// listeners write to.
class RecordingDialogsTest : public ::testing::Test {
protected:
    // Both listeners capture this and just append, so a test sees how many results arrived and in
    // what order, and an empty vector means that nothing has been delivered yet.
    RecordingDialogsTest() {
        closedConn_ = dialogs.closed.connect([this](const DialogResult& r) { closed.push_back(r); });
        cancelledConn_ = dialogs.cancelled.connect([this](int id) { cancelled.push_back(id); });
    }

    // With the virtual clock a test decides when queued results run by calling advance, so the
    // moment before delivery can be checked too.
    Loop loop{Loop::Clock::Virtual};
    RecordingDialogs dialogs{loop};
    std::vector<DialogResult> closed;
    std::vector<int> cancelled;

private:
    Connection closedConn_;
    Connection cancelledConn_;
};

TEST_F(RecordingDialogsTest, PressedButtonReachesClosedOnTheLoopWithIdButtonAndText) {
    dialogs.showInput(
        {.id = 777, .title = "Password", .message = "Insert table Password", .buttons = {"cancel", "Okay"}});
    // Buttons count from zero, so 1 is "Okay". A refused press ends the test here, as nothing
    // after it would have a meaning.
    ASSERT_TRUE(dialogs.press(777, 1, "s3cret"));
    EXPECT_TRUE(closed.empty()) << "the result must not arrive inside the press";
    EXPECT_FALSE(dialogs.isOpen(777)) << "the dialog closes with the press";
    // Advancing by zero moves no time but runs what the press has posted to the loop.
    loop.advance(0);
    // The size is asserted, not just expected, because indexing an empty vector below would be
    // undefined.
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0], (DialogResult{777, 1, "s3cret"}));
    EXPECT_TRUE(cancelled.empty());
}

TEST_F(RecordingDialogsTest, AnAlertsResultCarriesNoText) {
    dialogs.showAlert({.id = 666, .title = "Friend Request..", .buttons = {"NO", "OK"}});
    // The press is accepted even with a text, but an alert has no input, so the text is dropped:
    // "ignored" goes in and an empty string comes out.
    ASSERT_TRUE(dialogs.press(666, 0, "ignored"));
    loop.advance(0);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0], (DialogResult{666, 0, ""}));
}

TEST_F(RecordingDialogsTest, PressesThatCannotHappenAreRefused) {
    // Id 0 is an ordinary id here and does not mean "no dialog"; the notice can be pressed and
    // closed like the others.
    dialogs.showAlert({.id = 0, .title = "t", .buttons = {"OK"}});
    dialogs.showProgress({.id = 555, .title = "Loading...", .message = "Please Wait .. "});
    // The press names a button past the end: with one button the valid index is 0. The refusal
    // leaves the dialog open, which is why press(0, 0) further down still succeeds.
    EXPECT_FALSE(dialogs.press(0, 1)) << "the notice has one button";
    EXPECT_FALSE(dialogs.press(555, 0)) << "a progress dialog has no button";
    EXPECT_FALSE(dialogs.press(42, 0)) << "no dialog 42 is open";
    ASSERT_TRUE(dialogs.press(0, 0));
    EXPECT_FALSE(dialogs.press(0, 0)) << "a pressed dialog is closed";
    loop.advance(0);
    // Five presses were tried and one was accepted, so exactly one result may arrive; a refused
    // press must not post anything.
    EXPECT_EQ(closed.size(), 1u);
}

TEST_F(RecordingDialogsTest, PressLastPressesTheNewestOpenDialog) {
    dialogs.showAlert({.id = 1, .buttons = {"a"}});
    dialogs.showAlert({.id = 2, .buttons = {"b"}});
    // Dialog 2 was shown last, so it is pressed first. That closes it, and the same call then
    // finds dialog 1 as the newest one still open. The results keep the order of the presses, 2
    // and then 1.
    ASSERT_TRUE(dialogs.pressLast(0));
    ASSERT_TRUE(dialogs.pressLast(0));
    loop.advance(0);
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[0].id, 2);
    EXPECT_EQ(closed[1].id, 1);
}

// Dismissing and pressing are two separate ends of a dialog: the first reports the id through
// cancelled, the second reports a result through closed, and one dialog must not do both.
TEST_F(RecordingDialogsTest, DismissedDialogsAreCancelledNeverClosed) {
    dialogs.showProgress({.id = 555, .title = "Loading..."});
    dialogs.showAlert({.id = 888, .title = "Update", .buttons = {"Update"}});
    EXPECT_TRUE(dialogs.dismiss(555));
    EXPECT_FALSE(dialogs.dismiss(555)) << "the second dismissal finds nothing";
    // The return value tells whether anything was still open. Dialog 555 is already gone, so 888
    // is what makes the first call true, and the second call finds nothing.
    EXPECT_TRUE(dialogs.removeAll());
    EXPECT_FALSE(dialogs.removeAll());
    EXPECT_EQ(dialogs.openCount(), 0);
    EXPECT_TRUE(cancelled.empty()) << "cancellations arrive on the loop";
    loop.advance(0);
    // Dialog 555 is listed once although it was dismissed twice, and it stands before 888 because
    // it was taken down first.
    EXPECT_EQ(cancelled, (std::vector<int>{555, 888}));
    EXPECT_TRUE(closed.empty()) << "a dismissed dialog must not run a button's action";
    // The record of a dialog stays after it has left the screen, so last() still finds 888 while
    // openCount() is 0.
    EXPECT_EQ(dialogs.last(888)->state, RecordingDialogs::State::Dismissed);
}

// Ids need not be unique among open dialogs. One dismissal takes both dialogs 666, including the
// older one that lies beneath dialog 0, and leaves dialog 0 open.
TEST_F(RecordingDialogsTest, DismissTakesEveryDialogOfThatId) {
    dialogs.showAlert({.id = 666, .buttons = {"NO", "OK"}});
    dialogs.showAlert({.id = 0, .buttons = {"OK"}});
    dialogs.showAlert({.id = 666, .buttons = {"NO", "OK"}});
    EXPECT_TRUE(dialogs.dismiss(666));
    EXPECT_FALSE(dialogs.isOpen(666));
    EXPECT_TRUE(dialogs.isOpen(0));
}

// An alert always ends up with something to press: an empty list becomes a single "OK", and a
// longer list keeps its first three entries.
TEST_F(RecordingDialogsTest, ButtonListsAreFittedToOneToThree) {
    dialogs.showAlert({.id = 1, .title = "none"});
    dialogs.showAlert({.id = 2, .buttons = {"a", "b", "c", "d"}});
    EXPECT_EQ(dialogs.last(1)->buttons, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(dialogs.last(2)->buttons, (std::vector<std::string>{"a", "b", "c"}));
    // Index 3 was "d" in the list passed in. Presses are checked against the fitted list, whose
    // last index is 2.
    EXPECT_FALSE(dialogs.press(2, 3));
}

TEST_F(RecordingDialogsTest, ToastsAreRecordedInOrder) {
    dialogs.showToast("sending...");
    // The length is given here and left to its default in the call above; the checks on entry 1
    // show that text and length are stored together for each toast.
    dialogs.showToast("Mail sent succesfuly", ToastLength::Long);
    ASSERT_EQ(dialogs.toasts().size(), 2u);
    EXPECT_EQ(dialogs.toasts()[1].text, "Mail sent succesfuly");
    EXPECT_EQ(dialogs.toasts()[1].length, ToastLength::Long);
    EXPECT_EQ(dialogs.openCount(), 0) << "a toast is no dialog";
}

TEST_F(RecordingDialogsTest, NoResultArrivesOnceTheServiceIsGone) {
    // The service is held by pointer so that it can be destroyed while the loop it posted to lives
    // on.
    auto shortLived = std::make_unique<RecordingDialogs>(loop);
    int heard = 0;
    Connection c = shortLived->closed.connect([&](const DialogResult&) { ++heard; });
    shortLived->showAlert({.id = 3, .buttons = {"OK"}});
    // The press is accepted and its result is now waiting on the loop; what follows takes the
    // service away before the loop gets to run it.
    ASSERT_TRUE(shortLived->press(3, 0));
    c.disconnect();
    shortLived.reset();
    loop.advance(1);  // the posted result must be dropped, not run on a destroyed service
    EXPECT_EQ(heard, 0);
}

// Which way a dialog lays out when the caller leaves it to the service.
struct DirectionCase {
    const char* title;
    std::vector<std::string> buttons;
    // The message may be in another script than the title and the buttons, and it must not affect
    // the direction.
    const char* message;
    // Auto leaves the choice to the service; the two other values are taken as they are, even
    // against the script of the title.
    TextDirection wanted;
    TextDirection expected;
};

// The switch has no default, so a compiler that warns about unhandled enumerators will point here
// when a direction is added. The return after it covers a value outside the enumeration.
const char* directionName(TextDirection d) {
    switch (d) {
        case TextDirection::Auto:
            return "Auto";
        case TextDirection::LeftToRight:
            return "LeftToRight";
        case TextDirection::RightToLeft:
            return "RightToLeft";
    }
    return "?";
}

// The title, buttons and message, then the direction asked for and the one expected.
void PrintTo(const DirectionCase& c, std::ostream* os) {
    *os << "'" << c.title << "' {";
    // The separator goes before each entry but the first, so {"NO", "OK"} prints as {NO, OK} and
    // an empty list as {}.
    for (std::size_t i = 0; i < c.buttons.size(); ++i) *os << (i ? ", " : "") << c.buttons[i];
    *os << "} '" << c.message << "' " << directionName(c.wanted) << " -> " << directionName(c.expected);
}

// Google Test builds a new instance for each DirectionCase, so no dialog is left over from the
// case before.
class DialogDirectionTest : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(DialogDirectionTest, ResolvesFromTitleAndButtonsOnly) {
    const DirectionCase& c = GetParam();
    Loop loop;
    RecordingDialogs dialogs{loop};
    // The loop is never turned in this test: the direction is settled by the time showAlert
    // returns, and it can be read from the record at once.
    dialogs.showAlert({.id = 1, .title = c.title, .message = c.message, .buttons = c.buttons, .direction = c.wanted});
    EXPECT_EQ(dialogs.last(1)->direction, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogDirectionTest,
    ::testing::Values(
        DirectionCase{"Friend Request..", {"NO", "OK"}, "x", TextDirection::Auto, TextDirection::LeftToRight},
        DirectionCase{"طلب صداقة", {"لا", "موافق"}, "x", TextDirection::Auto, TextDirection::RightToLeft},
        DirectionCase{"", {"لا"}, "", TextDirection::Auto, TextDirection::RightToLeft},
        // An English dialog about a player with an Arabic name stays left to right.
        DirectionCase{"Friend Request..",
                      {"NO", "OK"},
                      "أحمد Wants to be friend ",
                      TextDirection::Auto,
                      TextDirection::LeftToRight},
        DirectionCase{"Hello", {"OK"}, "", TextDirection::RightToLeft, TextDirection::RightToLeft},
        DirectionCase{"طلب", {"OK"}, "", TextDirection::LeftToRight, TextDirection::LeftToRight}));

// Arabic letters take several bytes in UTF-8: U+0627 is D8 A7. Looking for single bytes would go
// wrong on broken text, so a sequence has to be complete before it counts.
TEST(TextDirectionTest, ContainsArabicLooksAtCodePointsNotBytes) {
    EXPECT_TRUE(containsArabic("\u0627"));             // alef
    EXPECT_TRUE(containsArabic("abc \uFEFB"));         // a presentation form
    EXPECT_FALSE(containsArabic("caf\u00E9 \u05D0"));  // Latin and Hebrew
    EXPECT_FALSE(containsArabic("\xD8"));              // a cut-off lead byte of U+0600..U+063F
    // Bytes of the form 10xxxxxx can only continue a character; with no lead byte before them they
    // form no code point.
    EXPECT_FALSE(containsArabic("\x98\xA7"));          // stray continuation bytes
    EXPECT_FALSE(containsArabic(""));
}

// Each Arabic block at both its ends, and the neighbours just outside them.
TEST(TextDirectionTest, EveryArabicBlockCountsToItsEndsAndItsNeighboursDoNot) {
    struct Case {
        const char* text;  // one code point
        bool arabic;
        const char* what;
    };
    // Each range is pinned from both sides: U+0600 and U+06FF count, U+05FF and U+0700 do not. An
    // off-by-one at either end therefore fails a row. The last block is the exception, where
    // U+FEFF is refused although it lies inside.
    const std::vector<Case> cases = {
        {"\u05FF", false, "Hebrew, before Arabic"},
        {"\u0600", true, "Arabic, first"},
        {"\u06FF", true, "Arabic, last"},
        {"\u0700", false, "Syriac"},
        {"\u074F", false, "Syriac, last"},
        {"\u0750", true, "Arabic Supplement, first"},
        {"\u077F", true, "Arabic Supplement, last"},
        {"\u0780", false, "Thaana"},
        {"\u086F", false, "Syriac Supplement, last"},
        {"\u0870", true, "Arabic Extended-B, first"},
        {"\u089F", true, "Arabic Extended-B, last"},
        {"\u08A0", true, "Arabic Extended-A, first (beh with small v below)"},
        {"\u08B6", true, "Arabic Extended-A (beh with small meem above)"},
        {"\u08FF", true, "Arabic Extended-A, last"},
        {"\u0900", false, "Devanagari"},
        {"\uFB4F", false, "Hebrew presentation forms, last"},
        {"\uFB50", true, "Arabic Presentation Forms-A, first"},
        {"\uFDFF", true, "Arabic Presentation Forms-A, last"},
        {"\uFE00", false, "variation selector"},
        {"\uFE6F", false, "small form variants, last"},
        {"\uFE70", true, "Arabic Presentation Forms-B, first"},
        {"\uFEFC", true, "Arabic Presentation Forms-B, last letter"},
        {"\uFEFF", false, "byte order mark, in the block but no letter"},
        {"\uFF00", false, "half and full width forms"},
    };
    for (const auto& c : cases) {
        // The trace adds the name of the row to a failure message, since the characters themselves
        // are hard to tell apart in a log.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(containsArabic(c.text), c.arabic);
        // The same character between Latin words shows that the search goes on past text that does
        // not match. The middle part is made a std::string because two character pointers cannot
        // be added.
        EXPECT_EQ(containsArabic("abc " + std::string(c.text) + " def"), c.arabic) << "inside a Latin line";
    }
}

TEST(TextDirectionTest, CodePointHelpersNeverSplitACharacter) {
    // Six bytes hold three code points, so a helper that counted or cut by bytes would give other
    // results below.
    const std::string text = "a\u0628\u2022";  // 1, 2 and 3 bytes
    EXPECT_EQ(codePointCount(text), 3);
    // Dropping the last code point removes the three bytes of U+2022 here and the two bytes of
    // U+0628 in the next check.
    EXPECT_EQ(dropLastCodePoint(text), "a\u0628");
    EXPECT_EQ(dropLastCodePoint("a\u0628"), "a");
    EXPECT_EQ(dropLastCodePoint(""), "");
    // Two code points are three bytes: one for "a" and two for U+0628.
    EXPECT_EQ(firstCodePoints(text, 2), "a\u0628");
    // A count beyond the end gives the whole text, and zero or a negative count gives an empty
    // one, so callers need not clamp it first.
    EXPECT_EQ(firstCodePoints(text, 9), text);
    EXPECT_EQ(firstCodePoints(text, 0), "");
    EXPECT_EQ(firstCodePoints(text, -1), "");
}

}  // namespace
}  // namespace platform
