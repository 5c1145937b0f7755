#include "cards/core/CardText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using velmora::core::Card;
using velmora::core::cardText;
using velmora::core::handText;
using velmora::core::HandTextForm;
using velmora::core::kEmptyCardText;
using velmora::core::readCard;
using velmora::core::readHand;
using velmora::core::removeCardText;

namespace {

const Card k3S{3, 3}, k6S{6, 3}, kKS{13, 3}, k2C{2, 0}, kAS{14, 3};
using Cards = std::vector<Card>;

TEST(CardTextTest, ReadsHandTexts) {
    struct Case {
        const char* text;
        std::optional<Cards> cards;  // nullopt: the whole text is refused
    };
    const Case cases[] = {
        {"3$3,6$3,13$3,", Cards{k3S, k6S, kKS}},
        {",3$3,6$3,13$3,", Cards{k3S, k6S, kKS}},  // the offline form, after its first removal
        {"3$3,6$3", Cards{k3S}},                   // a card is read only when a "," follows it
        {"3$3,6$3,junk", Cards{k3S, k6S}},         // and whatever follows the last "," is never a card
        {"", Cards{}},
        {",", Cards{}},  // the offline form of a hand whose only card was played
        {"empty", Cards{}},
        {"14$0,2$1,10$2,", Cards{{14, 0}, {2, 1}, {10, 2}}},
        // One bad piece refuses the whole text, wherever it stands.
        {"3$3,1$3,", std::nullopt},
        {"3$3,15$3,", std::nullopt},
        {"0$0,", std::nullopt},  // the Joker never occurs in play
        {"3$4,", std::nullopt},  // Sans is no card's suit
        {"3$-1,", std::nullopt},
        {"+3$3,", std::nullopt},
        {" 3$3,", std::nullopt},
        {"03$3,", std::nullopt},
        {"3$03,", std::nullopt},
        {"3$3$3,", std::nullopt},
        {"3,", std::nullopt},
        {"$3,", std::nullopt},
        {"3$,", std::nullopt},
        {"a$b,", std::nullopt},
        {"empty,", std::nullopt},
        {"3$3,6$3,99999999999999999999$3,", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readHand(c.text), c.cards);
    }
}

TEST(CardTextTest, ReadsOneCardAndTellsEmptyApart) {
    EXPECT_EQ(readCard("3$3"), k3S);
    EXPECT_EQ(readCard("14$3"), kAS);
    EXPECT_EQ(readCard("2$0"), k2C);
    EXPECT_EQ(readCard("empty"), std::nullopt) << "callers compare with kEmptyCardText first";
    EXPECT_EQ(kEmptyCardText, "empty");
    EXPECT_EQ(readCard("3$3,"), std::nullopt);
    EXPECT_EQ(readCard(""), std::nullopt);
}

TEST(CardTextTest, WritesWhatItReads) {
    EXPECT_EQ(cardText(kKS), "13$3");
    EXPECT_EQ(handText(Cards{k3S, k6S, kKS}), "3$3,6$3,13$3,");
    EXPECT_EQ(handText(Cards{}), "");
    Cards all;
    for (int suit = 0; suit < 4; ++suit) {
        for (int value = 2; value <= 14; ++value) all.push_back({value, suit});
    }
    EXPECT_EQ(readHand(handText(all)), all);
}

TEST(CardTextTest, RemovesAPlayedCardInBothForms) {
    struct Case {
        const char* hand;
        Card played;
        const char* plain;
        const char* leadingComma;
        Cards left;  // what both results read as
    };
    const Case cases[] = {
        {"3$3,6$3,13$3,", k3S, "6$3,13$3,", ",6$3,13$3,", {k6S, kKS}},
        {"3$3,6$3,13$3,", kKS, "3$3,6$3,", ",3$3,6$3,", {k3S, k6S}},
        {"3$3,", k3S, "", ",", {}},
        // "3$3" is never found inside "13$3".
        {"13$3,3$3,", k3S, "13$3,", ",13$3,", {kKS}},
        {",3$3,6$3,", k3S, ",6$3,", ",6$3,", {k6S}},
        {"2$0,14$3,", k2C, "14$3,", ",14$3,", {kAS}},
        // A card that is not held changes nothing but the leading ",".
        {"3$3,6$3,", kAS, "3$3,6$3,", ",3$3,6$3,", {k3S, k6S}},
        {"13$3,", k3S, "13$3,", ",13$3,", {kKS}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hand) + " without " + cardText(c.played));
        const std::string plain = removeCardText(c.hand, c.played, HandTextForm::Plain);
        const std::string leading = removeCardText(c.hand, c.played, HandTextForm::LeadingComma);
        EXPECT_EQ(plain, c.plain);
        EXPECT_EQ(leading, c.leadingComma);
        EXPECT_EQ(readHand(plain), c.left);
        EXPECT_EQ(readHand(leading), c.left);
    }
}

TEST(CardTextTest, PlayingAWholeHandCardByCardLeavesNothing) {
    const Cards hand{k2C, {10, 1}, kKS, {14, 2}, k3S};
    std::string plain = handText(hand);
    std::string leading = plain;
    for (const Card& card : hand) {
        plain = removeCardText(plain, card, HandTextForm::Plain);
        leading = removeCardText(leading, card, HandTextForm::LeadingComma);
    }
    EXPECT_EQ(plain, "");
    EXPECT_EQ(leading, ",");
}

}  // namespace
