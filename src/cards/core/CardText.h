#pragma once
// The card text: the one textual form of a card and of a hand, used by the dealer, the server's messages and the
// hand texts of the game state. A card is its value, "$" and its suit ("13$3" is the king of spades); a hand is
// its cards each followed by "," ("3$3,6$3,13$3,"), possibly with one extra "," in front; "empty" stands where
// one card is expected and there is none.
//
// The readers are the checked edge for texts from outside: a text with any piece that is not a value 2 to 14
// joined by "$" to a suit 0 to 3, written without signs, spaces or leading zeros, is refused as a whole, and the
// caller traces and drops the message that carried it.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cards/core/Card.h"

namespace velmora::core {

// What stands where a card is expected and there is none (the card a seat has on the table).
inline constexpr std::string_view kEmptyCardText = "empty";

// "3$3" for the three of spades.
std::string cardText(const Card& card);
// Each card's text followed by ","; the empty text for no card.
std::string handText(std::span<const Card> cards);

// One card's text ("3$3"); empty when it is not exactly one card in play. "empty" is not a card: callers that
// accept it compare with kEmptyCardText first.
std::optional<Card> readCard(std::string_view text);

// The cards of a hand text, in the order of the text. Only a card followed by "," is read, so whatever follows
// the last "," is left out ("3$3,6$3" is one card); empty pieces (a leading ",") are skipped. Empty when any
// piece that is read is not a card.
std::optional<std::vector<Card>> readHand(std::string_view text);

// The two forms the games write a hand text in after taking a played card out of it.
enum class HandTextForm {
    // The rest of the text unchanged: "6$3,13$3," once "3$3" is out of "3$3,6$3,13$3,"; the only card out of a
    // one-card text leaves the empty text. This is the remaining hand sent with an online card.
    Plain,
    // The text always begins with ",": ",6$3,13$3," and "," in the same cases. The offline engine's form.
    LeadingComma,
};

// Takes the first whole item equal to the card's text (at the start of the text or right after a ",") out of a
// hand text, together with the "," after it, so that "3$3" is never found inside "13$3". A card that is not in
// the text leaves it as it was (with the leading "," added in the LeadingComma form).
std::string removeCardText(std::string_view hand, const Card& card, HandTextForm form);

}  // namespace velmora::core
