// The badge art and its frame vocabulary, and every kind of badge drawn on a panel.

#include <gtest/gtest.h>

#include "BadgeFixture.h"
#include "badges/BadgeFrames.h"
#include "badges/SeatBadge.h"
#include "platform/core/Trace.h"

namespace {

using badges::SeatBadge;
using badges::WithRing;
using badges_test::BadgeBench;

TEST(SeatBadgeArt, TheBadgeArtBuildsWithoutATrace) {
    // The capture opens before the library is created, so that anything traced while the art loads
    // is recorded too.
    platform::TraceCapture traces;
    platform::Library library;
    EXPECT_NE(library.make("badge_combo_icon"), nullptr);
    EXPECT_NE(library.make("badge_avoid_icon"), nullptr);
    // Lines that do not name badges.json are ignored, as they say nothing about the badge art.
    for (const auto& line : traces.lines())
        if (line.find("badges.json") != std::string::npos) ADD_FAILURE() << line;
}

// The mark clip is addressed by number as well as by label, so its frame order matters: suit 2,
// hearts, must be frame 3. The word clip needs the labels to exist, in whatever order.
TEST(SeatBadgeArt, SuitMarksByNumberAndByLabelAreTheSameFrames) {
    BadgeBench t;
    auto* mark = t.panels.part(0, "typeIcon");
    auto* word = t.panels.part(0, "comboText");
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(word, nullptr);
    for (int suit = 0; suit < badges::kSuitMarks; ++suit) {
        const auto label = *badges::suitLabel(suit);
        EXPECT_EQ(mark->frameOfLabel(label), suit + 1) << label;
        EXPECT_TRUE(word->frameOfLabel(label)) << label;
    }
    EXPECT_EQ(mark->frameOfLabel("nocall"), 6);
    EXPECT_EQ(mark->totalFrames(), 6);
    EXPECT_TRUE(word->frameOfLabel("call"));
    EXPECT_TRUE(word->frameOfLabel("pass"));
    EXPECT_EQ(t.panels.part(0, "indexText")->totalFrames(), badges::kNumberFrames);
}

TEST(SeatBadgeArt, EveryNumberFrameHasItsOwnPicture) {
    // Frames 1 to 14 each show something (the number, or the zero call); 15 shows nothing.
    BadgeBench t;
    auto* number = t.panels.part(0, "indexText");
    for (int frame = 1; frame <= 16; ++frame) {
        // The children belong to the current frame, so the clip has to move before they are
        // counted.
        number->gotoAndStop(frame);
        const bool drawn = number->numChildren() > 0;
        EXPECT_EQ(drawn, frame != 15) << "frame " << frame;
    }
}

TEST(SeatBadgeArt, TheWordFollowsTheLanguage) {
    BadgeBench t;
    // Going back to 1 at the end shows that the language is read at each drawing, not kept from
    // the first one.
    for (int lang : {1, 2, 1}) {
        t.panels.lang = lang;
        SeatBadge(t.panels, 1).drawPass();
        auto* word = t.panels.part(1, "comboText");
        // The language clip sits inside the current frame of comboText, so it is looked up again
        // after each drawing.
        auto* inner = dynamic_cast<platform::MovieClip*>(word->find("word"));
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->currentLabel(), lang == 2 ? "ar" : "en");
    }
}

TEST(SeatBadgeTest, EachBadgeKindShowsItsParts) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture and get the badge
        // as their argument.
        void (*draw)(SeatBadge&);
        const char* look;
    };
    // Frames left from the starting call of 1 show up in parentheses. A call of 13 never touches
    // mark or word, so both stay on clubs, and a call of -1 hides the number on its old frame 1. A
    // bid does set the word to its suit, but keeps it hidden.
    const Case cases[] = {
        {"bid 7 hearts", [](SeatBadge& b) { b.drawBid(7, 2); }, "mark=hearts #7 (word=hearts)"},
        {"bid 13 sans", [](SeatBadge& b) { b.drawBid(13, 4); }, "mark=sans #13 (word=sans)"},
        {"pass", [](SeatBadge& b) { b.drawPass(); }, "mark=nocall #pass word=pass"},
        {"winner 9 spades", [](SeatBadge& b) { b.drawBidWinner(9, 3); }, "mark=spades #9 word=spades"},
        {"call 0", [](SeatBadge& b) { b.drawCall(0, WithRing::Hidden); }, "#zero (mark=clubs word=clubs)"},
        {"call 13", [](SeatBadge& b) { b.drawCall(13, WithRing::Hidden); }, "#13 (mark=clubs word=clubs)"},
        {"call 5 With", [](SeatBadge& b) { b.drawCall(5, WithRing::Shown); }, "#5 ring (mark=clubs word=clubs)"},
        {"call not made", [](SeatBadge& b) { b.drawCall(-1, WithRing::Hidden); }, "(mark=clubs #1 word=clubs)"},
        {"zero of a Dash seat", [](SeatBadge& b) { b.drawZero(); }, "#zero word=call (mark=nocall)"},
    };
    for (const auto& c : cases) {
        BadgeBench t;
        // Every case starts from a call badge of 1 (mark and word hidden), so that each part a drawing shows or
        // hides is seen to change.
        SeatBadge badge(t.panels, 2);
        badge.drawCall(1, WithRing::Hidden);
        c.draw(badge);
        EXPECT_EQ(t.panels.look(2), c.look) << c.name;
        EXPECT_EQ(t.panels.look(0), "hidden") << c.name << ": only the drawn panel changes";
    }
}

// The zero badge inherits the mark's visibility from whatever was drawn before: shown after a bid
// winner, hidden after a call. Both orders run on one badge, so the second result also proves that
// the call hid the mark again.
TEST(SeatBadgeTest, ADrawingKeepsThePartsItDoesNotName) {
    BadgeBench t;
    SeatBadge badge(t.panels, 0);
    badge.drawBidWinner(8, 1);
    badge.drawZero();
    EXPECT_EQ(t.panels.look(0), "mark=nocall #zero word=call") << "the zero badge leaves the mark shown";
    badge.drawCall(4, WithRing::Hidden);
    badge.drawZero();
    EXPECT_EQ(t.panels.look(0), "#zero word=call (mark=nocall)") << "and hidden after a call badge";
}

TEST(SeatBadgeTest, ValuesWithoutAFrameNeverReachAPart) {
    struct Case {
        const char* name;
        void (*draw)(SeatBadge&);
        const char* look;
        const char* trace;
    };
    // What a bad value does depends on the drawing. A bid of 14 drops the whole drawing, even its
    // valid suit; a bad bid suit still draws the 6 and falls back to "nocall". A bad trump keeps
    // the old spades but updates the number, a bad final bid hides the number, and a bad call
    // hides all three parts.
    const Case cases[] = {
        {"bid 14", [](SeatBadge& b) { b.drawBid(14, 1); }, "mark=spades #9 word=spades", "a bid of 14"},
        {"bid -3", [](SeatBadge& b) { b.drawBid(-3, 1); }, "mark=spades #9 word=spades", "a bid of -3"},
        {"bid suit 9", [](SeatBadge& b) { b.drawBid(6, 9); }, "mark=nocall #6 (word=spades)", "a suit of 9"},
        {"winner trump 7", [](SeatBadge& b) { b.drawBidWinner(10, 7); }, "mark=spades #10 word=spades", "a trump of 7"},
        {"winner bid 20", [](SeatBadge& b) { b.drawBidWinner(20, 2); }, "mark=hearts word=hearts (#9)",
         "a final bid of 20"},
        {"call 16", [](SeatBadge& b) { b.drawCall(16, WithRing::Hidden); }, "(mark=spades #9 word=spades)",
         "a call of 16"},
    };
    for (const auto& c : cases) {
        BadgeBench t;
        SeatBadge badge(t.panels, 3);
        // Nine of spades gives each part a known frame, so a part that was kept reads as #9 or
        // spades. It is drawn before the capture opens, which leaves just the tested drawing's
        // traces in it.
        badge.drawBidWinner(9, 3);
        platform::TraceCapture traces;
        c.draw(badge);
        EXPECT_EQ(t.panels.look(3), c.look) << c.name;
        EXPECT_TRUE(traces.contains(c.trace)) << c.name;
    }
}

TEST(SeatBadgeTest, AResetForANewDealHidesTheBadgeAndLeavesWhatShows) {
    BadgeBench t;
    SeatBadge badge(t.panels, 1);
    badge.drawCall(6, WithRing::Hidden);
    badge.resetForNewDeal();
    EXPECT_EQ(t.panels.look(1), "hidden");
    // The reset hides the badge as a whole, so the state of its parts can be read only after the
    // icon is made visible by hand. The number then stands on its "pass" frame, with mark and word
    // hidden.
    t.panels.seatPanel(1)->find("comboIcon")->setVisible(true);
    EXPECT_EQ(t.panels.look(1), "#pass (mark=nocall word=pass)");
}

TEST(SeatBadgeTest, APanelWithoutABadgeIsTracedAndLeftAlone) {
    BadgeBench t;
    auto* seat = t.panels.seatPanel(2);
    seat->removeChild(seat->find("comboIcon"));
    // Opened before the badge is built, so the trace is caught whether it comes from the
    // constructor or from a drawing.
    platform::TraceCapture traces;
    SeatBadge badge(t.panels, 2);
    badge.drawBid(7, 1);
    badge.drawPass();
    EXPECT_FALSE(badge.found());
    EXPECT_TRUE(traces.contains("panel 2: the seat panel has no comboIcon"));
    // An index past the four panels is accepted too: the badge can be built and drawn on, and the
    // outcome is a trace.
    SeatBadge none(t.panels, 7);
    none.drawZero();
    EXPECT_TRUE(traces.contains("panel 7: no such seat panel"));
}

}  // namespace
