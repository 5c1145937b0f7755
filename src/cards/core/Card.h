#pragma once
// The card vocabulary every game part shares: a card as a value and a suit, and the names of the suit and value
// codes. The lookups throw std::invalid_argument for a code outside their tables: only a programming fault can
// produce one, since cards from outside come through the checked readers of CardText.h.

#include <string>
#include <string_view>

namespace velmora::core {

// Suit codes. Their order is the rank of suits in bids and calls (Clubs lowest, Sans highest); no card is Sans.
class Suit {
  public:
    static constexpr int CLUBS = 0;
    static constexpr int DIAMONDS = 1;
    static constexpr int HEARTS = 2;
    static constexpr int SPADES = 3;
    static constexpr int SANS = 4;

    // "Clubs" .. "Sans"; throws "Unknown Suit (code)" for any other code.
    static std::string getName(int code);
    // The code of a name, matched exactly (letter case included); throws "Unknown Suit Name (name)" otherwise.
    static int getValue(std::string_view name);
    // Whether a card may carry this suit (0 to 3).
    static constexpr bool isCardSuit(int code) { return code >= CLUBS && code <= SPADES; }
};

// Value codes: 2 to 10 as printed, 11 Jack up to 14 Ace, which ranks highest. 0 is the Joker, which never
// occurs in play; 1 is no value.
class CardValue {
  public:
    static constexpr int JOKER = 0;
    static constexpr int TWO = 2;
    static constexpr int THREE = 3;
    static constexpr int FOUR = 4;
    static constexpr int FIVE = 5;
    static constexpr int SIX = 6;
    static constexpr int SEVEN = 7;
    static constexpr int EIGHT = 8;
    static constexpr int NINE = 9;
    static constexpr int TEN = 10;
    static constexpr int JACK = 11;
    static constexpr int QUEEN = 12;
    static constexpr int KING = 13;
    static constexpr int ACE = 14;

    // "Joker", "Two" .. "Ace"; throws "Unknown Card Value (code)" for any other code.
    static std::string getName(int code);
    // Whether a card in play may carry this value (2 to 14).
    static constexpr bool isPlayValue(int code) { return code >= TWO && code <= ACE; }
};

// One playing card. Cards are compared by value and suit.
struct Card {
    int value = CardValue::TWO;
    int suit = Suit::CLUBS;

    friend bool operator==(const Card&, const Card&) = default;

    // "[Card: Three of Spades]", for diagnostics.
    std::string toString() const;
};

}  // namespace velmora::core
