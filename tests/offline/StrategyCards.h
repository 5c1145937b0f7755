#pragma once
// A short notation for the strategy tests. A card is its rank and suit letter ("TS" the ten of spades, "AH" the
// ace of hearts); a hand is groups of one suit ("S:AKJ H:2 C:T98"), given back in hand order as a seat holds it;
// a trick is cards in the order played ("TS 3S").

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cards/core/Card.h"
#include "cards/core/CardHand.h"

namespace strategy_test {

using velmora::core::Card;

inline int rankOf(char r) {
    const std::string ranks = "23456789TJQKA";
    const auto at = ranks.find(r);
    if (at == std::string::npos) throw std::invalid_argument(std::string("bad rank ") + r);
    return static_cast<int>(at) + 2;
}

inline int suitOf(char s) {
    switch (s) {
        case 'C':
            return 0;
        case 'D':
            return 1;
        case 'H':
            return 2;
        case 'S':
            return 3;
    }
    throw std::invalid_argument(std::string("bad suit ") + s);
}

inline Card card(const std::string& text) {
    if (text.size() != 2) throw std::invalid_argument("bad card " + text);
    return {rankOf(text[0]), suitOf(text[1])};
}

inline std::vector<Card> hand(const std::string& text) {
    std::vector<Card> cards;
    std::istringstream in(text);
    for (std::string group; in >> group;) {
        if (group.size() < 2 || group[1] != ':') throw std::invalid_argument("bad group " + group);
        const int suit = suitOf(group[0]);
        for (std::size_t i = 2; i < group.size(); ++i) cards.push_back({rankOf(group[i]), suit});
    }
    velmora::core::sortInHandOrder(cards);
    return cards;
}

inline std::vector<Card> trick(const std::string& text) {
    std::vector<Card> cards;
    std::istringstream in(text);
    for (std::string one; in >> one;) cards.push_back(card(one));
    return cards;
}

}  // namespace strategy_test
