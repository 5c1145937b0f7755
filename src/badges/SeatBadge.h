#pragma once
// One seat panel's badge, with the drawings that every kind of badge is made of. A drawing sets only the parts it
// names: the others keep what the panel's previous badge left, so that a panel's badge is the sum of what was drawn
// on it. No frame outside a part's frames is ever shown: a value without a frame is traced and leaves that part
// as it was (or, for a number, hidden).
//
// Index:
//   [SECTION] Finding the parts
//   [SECTION] The badges
//   [SECTION] Single parts

#include <optional>
#include <string_view>

#include "badges/SeatPanels.h"

namespace platform {
class DisplayObject;
class MovieClip;
}  // namespace platform

namespace badges {

// Whether a seat's final-call badge carries the ring of a seat that is "With" the bid winner.
enum class WithRing { Hidden, Shown };

class SeatBadge {
public:
    // [SECTION] Finding the parts
    // The badge on seat panel `panel` (0 to 3). A missing panel or badge is traced once here and makes every
    // drawing below do nothing; a missing part is traced when a drawing needs it.
    SeatBadge(SeatPanels& panels, int panel);

    bool found() const { return badge_ != nullptr; }

    // [SECTION] The badges
    // The bid badge: suit mark and number shown, the word hidden (the mark already names the suit).
    void drawBid(int bid, int suit);
    // The pass badge: no suit, the pass's number place and the word "pass".
    void drawPass();
    // The bid winner's badge: the final bid with the trump's mark and word, all three shown.
    void drawBidWinner(int finalCall, int trump);
    // The final-call badge: the number alone; a call of -1 (not made yet) shows no number.
    void drawCall(int call, WithRing ring);
    // A Dash seat's zero badge: the zero call with the word "call"; the mark goes to "nocall" without changing
    // whether it shows.
    void drawZero();
    // Before a new deal: the badge hidden, no suit, the pass's number place and the word "pass"; whether each part
    // shows is left as it was.
    void resetForNewDeal();
    void hide();

    // [SECTION] Single parts
    platform::MovieClip* mark() const { return mark_; }
    platform::MovieClip* number() const { return number_; }
    platform::MovieClip* word() const { return word_; }
    platform::DisplayObject* ring() const { return ring_; }

private:
    void show();
    void setMarkSuit(int suit);
    void setMark(std::string_view label);
    // Shows the number at the frame of `value`, or hides it when the value has no frame.
    void setNumber(int value);
    void setWord(std::string_view label);
    // Goes to `frame` when the part has it; false, with a trace, when the part or the frame is missing.
    bool goTo(platform::MovieClip* part, int frame, std::string_view name);
    enum class Show { No, Yes };
    void setShown(platform::DisplayObject* part, Show show, std::string_view name);
    void setRing(WithRing ring);

    SeatPanels& panels_;
    int panel_;
    platform::DisplayObject* badge_ = nullptr;
    platform::MovieClip* mark_ = nullptr;
    platform::MovieClip* number_ = nullptr;
    platform::MovieClip* word_ = nullptr;
    platform::DisplayObject* ring_ = nullptr;
};

}  // namespace badges
