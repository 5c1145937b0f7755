/*
 * Finds the parts of one seat's badge once, when the object is made, and poses them through small
 * setters that check their own part. The drawings stop at once when the badge was not found, so
 * the setters behind them may rely on it; a missing mark, number or word costs only that part,
 * with a trace. Frames and visibility are set separately, which lets a hidden part move to a new
 * frame and be shown by a later drawing.
 */
#include "badges/SeatBadge.h"

#include <string>

#include "badges/BadgeFrames.h"
#include "platform/core/Trace.h"
#include "platform/display/Container.h"
#include "platform/display/MovieClip.h"
#include "platform/library/LanguageFrames.h"

namespace badges {

namespace {

constexpr std::string_view kTrace = "badges";

void trace(int panel, std::string_view what) {
    platform::debugTrace(kTrace, "panel " + std::to_string(panel) + ": " + std::string(what));
}

}  // namespace

// [SECTION] Finding the parts

SeatBadge::SeatBadge(SeatPanels& panels, int panel) : panels_(panels), panel_(panel) {
    platform::Container* seat = panels.seatPanel(panel);
    if (!seat) {
        trace(panel, "no such seat panel");
        return;
    }
    badge_ = seat->find("comboIcon");
    if (!badge_) {
        trace(panel, "the seat panel has no comboIcon");
        return;
    }
    // The cast also gives null for a part that exists but is no MovieClip, which the setters then
    // treat as missing.
    mark_ = dynamic_cast<platform::MovieClip*>(seat->find("comboIcon.icon.typeIcon"));
    number_ = dynamic_cast<platform::MovieClip*>(seat->find("comboIcon.icon.indexText"));
    word_ = dynamic_cast<platform::MovieClip*>(seat->find("comboIcon.icon.comboText"));
    ring_ = seat->find("comboIcon.icon.withRing");
}

// [SECTION] The badges

void SeatBadge::drawBid(int bid, int suit) {
    if (!found()) return;
    // The number is checked before anything is touched, so a bid that cannot be shown leaves the
    // whole badge as it was, its visibility included.
    if (!numberFrame(bid)) {
        trace(panel_, "a bid of " + std::to_string(bid) + " has no number to show");
        return;
    }
    setShown(mark_, Show::Yes, "typeIcon");
    show();
    setMarkSuit(suit);
    setNumber(bid);
    if (const auto label = suitLabel(suit)) setWord(*label);
    setShown(word_, Show::No, "comboText");
    setRing(WithRing::Hidden);
}

void SeatBadge::drawPass() {
    if (!found()) return;
    setShown(mark_, Show::Yes, "typeIcon");
    show();
    setMark(kNoCallMark);
    // A failed frame change leaves the number's visibility alone here, whereas setNumber would
    // hide it.
    if (goTo(number_, kPassNumberFrame, "indexText")) number_->setVisible(true);
    setWord(kPassWord);
    setShown(word_, Show::Yes, "comboText");
    setRing(WithRing::Hidden);
}

void SeatBadge::drawBidWinner(int finalCall, int trump) {
    if (!found()) return;
    show();
    // This only reports: the drawing goes on, and setNumber hides the number while the trump can
    // still show.
    if (!numberFrame(finalCall)) trace(panel_, "a final bid of " + std::to_string(finalCall) + " has no number");
    setNumber(finalCall);
    setShown(word_, Show::Yes, "comboText");
    setShown(mark_, Show::Yes, "typeIcon");
    if (const auto label = suitLabel(trump)) {
        setMark(*label);
        setWord(*label);
    } else {
        trace(panel_, "a trump of " + std::to_string(trump) + " has no mark; the mark and word stay");
    }
    setRing(WithRing::Hidden);
}

void SeatBadge::drawCall(int call, WithRing ring) {
    if (!found()) return;
    show();
    setShown(mark_, Show::No, "typeIcon");
    // A call of -1 is an expected state, so it is left out of the trace; setNumber still hides the
    // number for it.
    if (call != -1 && !numberFrame(call)) trace(panel_, "a call of " + std::to_string(call) + " has no number");
    setNumber(call);
    setShown(word_, Show::No, "comboText");
    setRing(ring);
}

void SeatBadge::drawZero() {
    if (!found()) return;
    setShown(word_, Show::Yes, "comboText");
    show();
    // After drawCall the mark is still hidden here, after drawBid it is still visible, because
    // only its frame changes.
    setMark(kNoCallMark);
    setWord(kCallWord);
    setNumber(0);
    setRing(WithRing::Hidden);
}

void SeatBadge::resetForNewDeal() {
    if (!found()) return;
    hide();
    setMark(kNoCallMark);
    goTo(number_, kPassNumberFrame, "indexText");
    setWord(kPassWord);
}

void SeatBadge::hide() {
    if (badge_) badge_->setVisible(false);
}

// [SECTION] Single parts

void SeatBadge::show() {
    // There is no null check, so callers must have passed found() first.
    badge_->setVisible(true);
}

void SeatBadge::setMarkSuit(int suit) {
    if (const auto label = suitLabel(suit)) {
        // The bid badge names the suit by its frame number, suit + 1: the same frame as its label.
        goTo(mark_, suit + 1, "typeIcon");
        return;
    }
    trace(panel_, "a suit of " + std::to_string(suit) + " has no mark; it shows none");
    setMark(kNoCallMark);
}

void SeatBadge::setMark(std::string_view label) {
    if (!mark_) {
        trace(panel_, "the badge has no typeIcon");
        return;
    }
    if (!mark_->frameOfLabel(label)) {
        trace(panel_, "typeIcon has no frame " + std::string(label));
        return;
    }
    mark_->gotoAndStop(label);
}

void SeatBadge::setNumber(int value) {
    if (!number_) {
        trace(panel_, "the badge has no indexText");
        return;
    }
    // A value without a frame hides the number, since the old one left on display would read as
    // the current value. Only a frame missing from the clip is traced by goTo; a value that
    // numberFrame rejects is silent here, so the drawings trace it themselves.
    const auto frame = numberFrame(value);
    if (frame && goTo(number_, *frame, "indexText")) {
        number_->setVisible(true);
    } else {
        number_->setVisible(false);
    }
}

bool SeatBadge::goTo(platform::MovieClip* part, int frame, std::string_view name) {
    if (!part) {
        trace(panel_, "the badge has no " + std::string(name));
        return false;
    }
    // Frames count from 1, so a clip of 5 frames takes 1 to 5 and refuses 0 and 6.
    if (frame < 1 || frame > part->totalFrames()) {
        trace(panel_, std::string(name) + " has no frame " + std::to_string(frame));
        return false;
    }
    part->gotoAndStop(frame);
    return true;
}

void SeatBadge::setWord(std::string_view label) {
    if (!word_) {
        trace(panel_, "the badge has no comboText");
        return;
    }
    if (!word_->frameOfLabel(label)) {
        trace(panel_, "comboText has no frame " + std::string(label));
        return;
    }
    word_->gotoAndStop(label);
    // A word clip holds, on each frame, a clip with the word in both languages; only the frame on display is
    // reached, so the language is set again every time the word changes.
    platform::showLanguageFrames(*word_,
                                 panels_.language() == 2 ? platform::Language::Arabic : platform::Language::English);
}

void SeatBadge::setShown(platform::DisplayObject* part, Show show, std::string_view name) {
    if (!part) {
        trace(panel_, "the badge has no " + std::string(name));
        return;
    }
    part->setVisible(show == Show::Yes);
}

void SeatBadge::setRing(WithRing ring) {
    // Older art without the ring simply shows none.
    if (ring_) ring_->setVisible(ring == WithRing::Shown);
}

}  // namespace badges
