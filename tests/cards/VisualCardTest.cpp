// The view of one card and the skin's pictures: one picture at a time, named after the side it shows.

#include "cards/visual/VisualCard.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "cards/visual/DefaultSkin.h"
#include "cards/visual/SkinCreator.h"
#include "cards/visual/VisualDeck.h"
#include "platform/core/Signal.h"
#include "support/Harness.h"

namespace {

using velmora::core::Card;
using velmora::visual::CardSide;
using velmora::visual::DefaultSkin;
using velmora::visual::VisualCard;

// The expectation does not stop the test when it fails, so the count is checked again before the
// first child is read. The empty name then makes the caller's comparison fail as well.
std::string pictureOf(const platform::Container& view) {
    EXPECT_EQ(view.numChildren(), 1) << "a card view holds exactly one picture";
    return view.numChildren() == 1 ? view.getChildAt(0)->name() : "";
}

TEST(VisualCardTest, ShowsTheFaceNamedByValueAndSuit) {
    struct Case {
        Card card;
        const char* face;
    };
    // A face is named by the value's name followed directly by the suit's name, with no space: 13
    // and 1 give "KingDiamonds".
    for (const Case c : {Case{{2, 0}, "TwoClubs"}, Case{{13, 1}, "KingDiamonds"}, Case{{14, 3}, "AceSpades"},
                         Case{{10, 2}, "TenHearts"}, Case{{11, 0}, "JackClubs"}, Case{{12, 2}, "QueenHearts"}}) {
        const auto view = std::make_shared<VisualCard>(c.card);
        EXPECT_FALSE(view->isDown());
        EXPECT_EQ(pictureOf(*view), c.face);
    }
}

TEST(VisualCardTest, TurningSwapsTheOnePictureAndOnlyOnAChange) {
    const auto view = std::make_shared<VisualCard>(Card{5, 2}, CardSide::FaceDown);
    EXPECT_TRUE(view->isDown());
    EXPECT_EQ(pictureOf(*view), DefaultSkin::Deck);
    // Holding the old picture keeps it alive, so a later picture cannot get the same address and
    // the comparison at the end of the test is reliable.
    const auto back = view->getChildAt(0);
    view->setIsDown(true);
    EXPECT_EQ(view->getChildAt(0), back) << "turning to the side shown draws nothing new";

    view->setIsDown(false);
    EXPECT_EQ(pictureOf(*view), "FiveHearts");
    const auto face = view->getChildAt(0);
    view->setIsDown(false);
    EXPECT_EQ(view->getChildAt(0), face);

    view->setIsDown(true);
    EXPECT_EQ(pictureOf(*view), DefaultSkin::Deck);
    EXPECT_NE(view->getChildAt(0), back) << "every drawing is a new picture";
}

TEST(VisualCardTest, ACardWithoutAFaceCanOnlyBeShownFaceDown) {
    // Each card fails for one reason: the Joker's value 0, the suit 4, the values 15 and 1 just
    // outside the faces, and a negative suit.
    for (const Card card : {Card{0, 0}, Card{5, 4}, Card{15, 1}, Card{1, 2}, Card{7, -1}}) {
        EXPECT_THROW(VisualCard view(card), std::invalid_argument) << card.value << "$" << card.suit;
        auto view = std::make_shared<VisualCard>(card, CardSide::FaceDown);
        // The refused turn must leave the view whole. A turn that took the back out before asking
        // for the face would leave an empty view when the exception came.
        EXPECT_THROW(view->setIsDown(false), std::invalid_argument);
        EXPECT_TRUE(view->isDown()) << "the view stays as it was";
        EXPECT_EQ(pictureOf(*view), DefaultSkin::Deck);
    }
}

TEST(VisualCardTest, TellsItselfForDiagnostics) {
    const VisualCard view(Card{2, 0}, CardSide::FaceDown);
    EXPECT_EQ(view.toString(), "[VisualCard(card:[Card: Two of Clubs], isDown:true)]");
    EXPECT_EQ(VisualCard(Card{14, 3}).toString(), "[VisualCard(card:[Card: Ace of Spades], isDown:false)]");
}

TEST(VisualCardTest, TheViewHasThePicturesSizeAndTakesItsTaps) {
    support::Harness h;
    const auto view = std::make_shared<VisualCard>(Card{9, 1});
    view->setName("nine");
    // The points tested below are stage coordinates, so this offset has to be taken off to find
    // the place on the card: (130, 80) is (30, 30) from its corner.
    view->setPosition(100, 50);
    h.stage().addChild(view);
    EXPECT_DOUBLE_EQ(view->width(), DefaultSkin::kCardWidth);
    EXPECT_DOUBLE_EQ(view->height(), DefaultSkin::kCardHeight);
    int taps = 0;
    platform::Connection tap = view->on("click", [&](platform::Event&) { ++taps; });
    // Over the corner's rank text, over the big sign and over plain ground: the card itself gets the tap.
    for (const auto& [x, y] : {std::pair{130.0, 80.0}, std::pair{225.0, 228.0}, std::pair{300.0, 350.0}}) {
        // The topmost object at these points belongs to the picture, yet the view must be the
        // answer, since the listener and the name are on the view.
        EXPECT_EQ(h.stage().objectUnder(x, y), view.get()) << x << ", " << y;
    }
    h.tap("nine");
    EXPECT_EQ(taps, 1);
}

TEST(DefaultSkinTest, DrawsFiftyTwoDistinctFacesAndABackAtCardSize) {
    DefaultSkin skin;
    std::set<std::string> names;
    for (int suit = 0; suit <= 3; ++suit) {
        for (int value = 2; value <= 14; ++value) {
            const auto face = skin.createCard({value, suit});
            // A set drops duplicates, so 4 suits times 13 values give 52 names only if no two
            // faces share one.
            names.insert(face->name());
            // Measured in the face's own coordinates, so the box should start at 0, 0. A sign or
            // text reaching over the edge would make it larger than the card.
            const auto box = face->getBounds(face.get());
            EXPECT_NEAR(box.x, 0, 0.5) << face->name();
            EXPECT_NEAR(box.y, 0, 0.5) << face->name();
            EXPECT_NEAR(box.width, DefaultSkin::kCardWidth, 0.5) << face->name() << " stays inside the card";
            EXPECT_NEAR(box.height, DefaultSkin::kCardHeight, 0.5) << face->name();
        }
    }
    EXPECT_EQ(names.size(), 52u);
    const auto back = skin.createDeck();
    EXPECT_EQ(back->name(), DefaultSkin::Deck);
    EXPECT_NEAR(back->getBounds(back.get()).width, DefaultSkin::kCardWidth, 0.5);
    EXPECT_NE(skin.createDeck(), back) << "a new picture each time";
}

TEST(VisualDeckTest, ShufflesItsFiftyTwoCardsWithTheGivenGenerator) {
    velmora::visual::VisualDeck a, b;
    EXPECT_EQ(pictureOf(a), "Deck");
    // Two generators with equal seeds give both decks the same draws, so equal orders show that
    // the shuffle depends on nothing but the generator.
    std::mt19937 g1(5), g2(5);
    a.shuffle(g1);
    b.shuffle(g2);
    EXPECT_EQ(a._deck.cards.size(), 52u);
    EXPECT_EQ(a._deck.cards, b._deck.cards);
    velmora::core::Deck fresh;
    // Without this check, a shuffle that did nothing would pass the comparison above, as both
    // decks would still be in their built order.
    EXPECT_NE(a._deck.cards, fresh.cards);
    // Drawing the skin again must replace the picture and not lay a second one over it.
    a.updateSkin();
    EXPECT_EQ(a.numChildren(), 1);
}

}  // namespace
