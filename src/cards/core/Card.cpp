/*
 * Translates between the numeric codes of suits and card values and their English names by
 * position in two tables, and builds a card's diagnostic text from them; an unknown code or name
 * throws.
 */
#include "cards/core/Card.h"

#include <array>
#include <stdexcept>

namespace velmora::core {

namespace {

constexpr std::array<std::string_view, 5> kSuitNames{"Clubs", "Diamonds", "Hearts", "Spades", "Sans"};

// The value code is the index, so the empty name at 1 only keeps Two at 2 and Ace at 14.
constexpr std::array<std::string_view, 15> kValueNames{"Joker", "",     "Two", "Three", "Four",  "Five", "Six", "Seven",
                                                       "Eight", "Nine", "Ten", "Jack",  "Queen", "King", "Ace"};

}  // namespace

std::string Suit::getName(int code) {
    if (code < CLUBS || code > SANS) throw std::invalid_argument("Unknown Suit (" + std::to_string(code) + ")");
    return std::string(kSuitNames[static_cast<std::size_t>(code)]);
}

int Suit::getValue(std::string_view name) {
    for (std::size_t code = 0; code < kSuitNames.size(); ++code) {
        if (kSuitNames[code] == name) return static_cast<int>(code);
    }
    throw std::invalid_argument("Unknown Suit Name (" + std::string(name) + ")");
}

std::string CardValue::getName(int code) {
    // Code 1 is refused here, so its empty name is never returned.
    if (code != JOKER && !isPlayValue(code)) {
        throw std::invalid_argument("Unknown Card Value (" + std::to_string(code) + ")");
    }
    return std::string(kValueNames[static_cast<std::size_t>(code)]);
}

std::string Card::toString() const {
    return "[Card: " + CardValue::getName(value) + " of " + Suit::getName(suit) + "]";
}

}  // namespace velmora::core
