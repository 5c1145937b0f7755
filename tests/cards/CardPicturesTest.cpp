// The card pictures drawn for real: a laid-out hand and a full trick rendered offscreen, checked by their colours.
// With ORVANTA_SHOTS_DIR set, the scene is also written there as cards-hand-and-trick.png to be looked at.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "cards/core/Card.h"
#include "cards/visual/CardMotion.h"
#include "cards/visual/DefaultSkin.h"
#include "cards/visual/PlayerDeck.h"
#include "cards/visual/TableDeck.h"
#include "cards/visual/VisualCard.h"
#include "support/Harness.h"
#include "support/OffscreenTarget.h"

namespace {

using velmora::core::Card;
using velmora::visual::CardMotion;
using velmora::visual::PlayerDeck;
using velmora::visual::TableDeck;
using velmora::visual::VisualCard;

constexpr int kSceneWidth = 1500;
constexpr int kTrickHeight = 650;
constexpr int kStripTop = 680;
constexpr int kStripLeft = (kSceneWidth - 1005) / 2;
constexpr int kSceneHeight = kStripTop + 357 + 20;

using Pixel = support::Rgba;
using support::OffscreenTarget;
using support::TextLayout;

constexpr Pixel kRed{0xD3, 0x2F, 0x2F};
constexpr Pixel kBlack{0x1B, 0x1B, 0x1B};
constexpr Pixel kWhite{0xFF, 0xFF, 0xFF};
constexpr Pixel kBackBlue{0x1A, 0x3A, 0x6B};
constexpr Pixel kFelt{0x16, 0x62, 0x39};

class CardPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ok()) << SDL_GetError();
        felt->graphics().beginFill(0x166239);
        felt->graphics().drawRect(0, 0, kSceneWidth, kSceneHeight);
        felt->graphics().endFill();
        felt->addChild(trickLayer);
        strip->setPosition(kStripLeft, kStripTop);
        felt->addChild(strip);
    }

    // A full hand laid out in the strip, and a trick of four cards, one from each side, at rest.
    void layOut() {
        for (const Card& c : std::vector<Card>{{14, 2},
                                               {2, 0},
                                               {10, 1},
                                               {13, 3},
                                               {12, 2},
                                               {11, 0},
                                               {7, 3},
                                               {5, 1},
                                               {9, 2},
                                               {3, 3},
                                               {14, 0},
                                               {12, 1},
                                               {6, 2}}) {
            hand.addCard(std::make_shared<VisualCard>(c));
        }
        hand.arrangeCardsOnArc();
        strip->addChild(hand.container);
        trick->setSideOfChair([](int chair) { return chair; });
        trickLayer->addChild(trick);
        trick->addCard(std::make_shared<VisualCard>(Card{12, 3}), 0);
        trick->addCard(std::make_shared<VisualCard>(Card{14, 1}), 1);
        trick->addCard(std::make_shared<VisualCard>(Card{10, 2}), 2);
        auto faceDown = std::make_shared<VisualCard>(Card{8, 0}, velmora::visual::CardSide::FaceDown);
        faceDown->setPosition(1180, 60);
        trickLayer->addChild(faceDown);
        trick->addCard(std::make_shared<VisualCard>(Card{11, 2}), 3);
        harness.advance(1);
    }

    OffscreenTarget screen{kSceneWidth, kSceneHeight, TextLayout::Fonts};
    support::Harness harness;
    CardMotion::Scope motion{harness.tweens()};
    std::shared_ptr<platform::Container> felt = std::make_shared<platform::Container>();
    std::shared_ptr<platform::Container> trickLayer = std::make_shared<platform::Container>();
    std::shared_ptr<platform::Container> strip = std::make_shared<platform::Container>();
    PlayerDeck hand{0, 0};
    std::shared_ptr<TableDeck> trick = std::make_shared<TableDeck>();
};

TEST_F(CardPicturesTest, HandAndTrickShowTheirFacesInTheirColours) {
    layOut();
    screen.draw(*felt, 0x000000);
    screen.saveShot("cards-hand-and-trick.png");

    // The hand reads from the two of Clubs on the left; every card's corner index lies in its visible 60 units.
    const int handTop = kStripTop;
    for (int i = 0; i < 13; ++i) {
        const int left = kStripLeft + static_cast<int>(PlayerDeck::rowX(i, 13));
        const Card card = hand.cards[static_cast<std::size_t>(i)]->card();
        const bool red = card.suit == 1 || card.suit == 2;
        EXPECT_GT(screen.count(left + 6, handTop + 8, 52, 110, red ? kRed : kBlack), 150)
            << "card " << i << " " << card.toString() << " shows its index in its colour";
        EXPECT_EQ(screen.count(left + 6, handTop + 8, 52, 110, red ? kBlack : kRed), 0)
            << "card " << i << " has no sign of the other colour";
        EXPECT_GT(screen.count(left + 4, handTop + 140, 50, 200, kWhite), 1000) << "card " << i << " is white";
    }
    // The last card, the ace of Hearts, shows its whole face: a large heart in the middle.
    const int last = kStripLeft + static_cast<int>(PlayerDeck::rowX(12, 13));
    EXPECT_GT(screen.count(last + 85, handTop + 130, 80, 90, kRed), 3000);
    // The four trick cards at their resting places, and the back beside them in its blue.
    EXPECT_GT(screen.count(580 + 60, 290 + 110, 130, 130, kBlack), 1500) << "queen of Spades: its emblem";
    EXPECT_GT(screen.count(870 + 60, 120 + 110, 130, 130, kRed), 1500) << "ace of Diamonds: a large diamond";
    EXPECT_GT(screen.count(1180 + 20, 60 + 20, 210, 317, kBackBlue), 20000) << "the back's blue field";
    EXPECT_EQ(screen.count(1180 + 40, 60 + 40, 170, 277, kFelt, 10), 0) << "the back covers the felt";
}

TEST_F(CardPicturesTest, TheHandStillReadsAtAPhonesScale) {
    layOut();
    // A 1280 x 720 screen shows the design at two thirds; a small phone at about a half.
    felt->setScale(0.5);
    OffscreenTarget small{kSceneWidth / 2, kSceneHeight / 2, TextLayout::Fonts};
    small.draw(*felt, 0x000000);
    small.saveShot("cards-hand-and-trick-half.png");
    for (int i = 0; i < 13; ++i) {
        const int left = (kStripLeft + static_cast<int>(PlayerDeck::rowX(i, 13))) / 2;
        const Card card = hand.cards[static_cast<std::size_t>(i)]->card();
        const bool red = card.suit == 1 || card.suit == 2;
        EXPECT_GT(small.count(left + 3, kStripTop / 2 + 4, 26, 55, red ? kRed : kBlack, 90), 40)
            << "card " << i << " keeps a solid index";
    }
}

}  // namespace
