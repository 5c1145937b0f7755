/*
 * Writes cards and hands as text and reads them back strictly: a hand is cut at its commas, each
 * non-empty piece must pass as one card, and one bad piece refuses the whole hand. Removal works
 * on the text itself, without parsing the cards.
 */
#include "cards/core/CardText.h"

namespace velmora::core {

namespace {

// A decimal number of one or two digits with no sign and no leading zero, or -1.
int readSmallNumber(std::string_view digits) {
    // The limit of two digits also bounds the sum, so it cannot overflow; -1 serves as failure
    // because neither a value nor a suit is negative.
    if (digits.empty() || digits.size() > 2) return -1;
    if (digits.size() == 2 && digits[0] == '0') return -1;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

std::string cardText(const Card& card) {
    return std::to_string(card.value) + "$" + std::to_string(card.suit);
}

std::string handText(std::span<const Card> cards) {
    std::string text;
    for (const Card& card : cards) text += cardText(card) + ",";
    return text;
}

std::optional<Card> readCard(std::string_view text) {
    const auto dollar = text.find('$');
    if (dollar == std::string_view::npos) return std::nullopt;
    const int value = readSmallNumber(text.substr(0, dollar));
    const std::string_view suitPart = text.substr(dollar + 1);
    // The suit is one digit; a longer part ("3$03", "3$3$3") is no card.
    if (suitPart.size() != 1) return std::nullopt;
    const int suit = readSmallNumber(suitPart);
    // This turns away a failed -1 as well as numbers out of range, such as 1 or 15 for the value.
    if (!CardValue::isPlayValue(value) || !Suit::isCardSuit(suit)) return std::nullopt;
    return Card{value, suit};
}

std::optional<std::vector<Card>> readHand(std::string_view text) {
    std::vector<Card> cards;
    std::size_t start = 0;
    for (std::size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',', start)) {
        const std::string_view piece = text.substr(start, comma - start);
        start = comma + 1;
        if (piece.empty()) continue;
        const auto card = readCard(piece);
        if (!card) return std::nullopt;
        cards.push_back(*card);
    }
    return cards;
}

std::string removeCardText(std::string_view hand, const Card& card, HandTextForm form) {
    std::string text(hand);
    if (form == HandTextForm::LeadingComma && !text.starts_with(',')) text.insert(0, 1, ',');
    const std::string item = cardText(card) + ",";
    for (std::size_t at = text.find(item); at != std::string::npos; at = text.find(item, at + 1)) {
        // Removing 3$3 from "13$3,3$3," first finds a match at 1, behind the "1" of 13, and passes
        // it over; the match at 5 follows a comma and goes, leaving "13$3,".
        if (at == 0 || text[at - 1] == ',') {
            text.erase(at, item.size());
            break;
        }
    }
    return text;
}

}  // namespace velmora::core
