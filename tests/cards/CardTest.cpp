/*
 * Checks the tables that turn suit and card value codes into names, for suits in both directions,
 * and the card text built from those names. One test walks the accepted codes; the other feeds in
 * codes and spellings outside the tables and compares the exact message of the exception.
 */
#include "cards/core/Card.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

using velmora::core::Card;
using velmora::core::CardValue;
using velmora::core::Suit;

namespace {

TEST(CardTest, NamesEveryCodeOfTheTables) {
    const char* suits[] = {"Clubs", "Diamonds", "Hearts", "Spades", "Sans"};
    for (int code = 0; code <= 4; ++code) {
        EXPECT_EQ(Suit::getName(code), suits[code]);
        EXPECT_EQ(Suit::getValue(suits[code]), code);
    }
    const char* values[] = {"Two",  "Three", "Four", "Five",  "Six",  "Seven", "Eight",
                            "Nine", "Ten",   "Jack", "Queen", "King", "Ace"};
    EXPECT_EQ(CardValue::getName(CardValue::JOKER), "Joker");
    // The array starts at the two, so a code sits at index code - 2: code 14 reads values[12],
    // "Ace".
    for (int code = 2; code <= 14; ++code) EXPECT_EQ(CardValue::getName(code), values[code - 2]);
    EXPECT_EQ((Card{3, Suit::SPADES}.toString()), "[Card: Three of Spades]");
    EXPECT_EQ((Card{14, Suit::HEARTS}.toString()), "[Card: Ace of Hearts]");
}

TEST(CardTest, CodesOutsideTheTablesThrowWithTheirMessage) {
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {[] { Suit::getName(5); }, "Unknown Suit (5)"},
        {[] { Suit::getName(-1); }, "Unknown Suit (-1)"},
        {[] { Suit::getValue("clubs"); }, "Unknown Suit Name (clubs)"},
        {[] { Suit::getValue("SANS"); }, "Unknown Suit Name (SANS)"},
        {[] { Suit::getValue(""); }, "Unknown Suit Name ()"},
        {[] { CardValue::getName(1); }, "Unknown Card Value (1)"},
        {[] { CardValue::getName(15); }, "Unknown Card Value (15)"},
        {[] { CardValue::getName(-2); }, "Unknown Card Value (-2)"},
        {[] {
             (void)Card{3, 7}.toString();
         },
         "Unknown Suit (7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            c.call();
            // Reached only when the call returns normally. An exception of another type gets past
            // the catch below and fails the test too, so the type is checked along with the text.
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
