// Index:
//   [SECTION] Shared parts
//   [SECTION] Faces
//   [SECTION] Back
//   [SECTION] Pictures
//   [SECTION] Skin manager

#include "cards/visual/DefaultSkin.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "cards/visual/SuitSign.h"
#include "platform/display/TextField.h"

namespace velmora::visual {

namespace {

using platform::Container;
using platform::Rgb;
using platform::Shape;
using platform::TextField;

constexpr double W = DefaultSkin::kCardWidth;
constexpr double H = DefaultSkin::kCardHeight;
constexpr Rgb kFaceColor = 0xFFFFFF;
constexpr Rgb kBorderColor = 0xC9C9C9;
constexpr Rgb kBackColor = 0x1A3A6B;
constexpr Rgb kGold = 0xE8B923;
constexpr double kCornerDiameter = 32;  // radius 16
// Heights of the middle sign; a heart is 1.1 times as wide as tall.
constexpr double kNumberSign = 100;
constexpr double kAceSign = 114;

// [SECTION] Shared parts

// The white ground with its grey border, the border drawn inside the card's box.
void drawGround(platform::Graphics& g) {
    g.lineStyle(2, kBorderColor);
    g.beginFill(kFaceColor);
    g.drawRoundRect(1, 1, W - 2, H - 2, kCornerDiameter);
    g.endFill();
    g.lineStyle(0);
}

std::string rankLabel(int value) {
    switch (value) {
        case core::CardValue::JACK:
            return "J";
        case core::CardValue::QUEEN:
            return "Q";
        case core::CardValue::KING:
            return "K";
        case core::CardValue::ACE:
            return "A";
        default:
            return std::to_string(value);
    }
}

std::shared_ptr<TextField> label(const std::string& text, double size, Rgb color, double x, double y, double width) {
    auto field = std::make_shared<TextField>();
    platform::TextFormat format;
    format.font = "01_english";
    format.size = size;
    format.bold = true;
    format.color = color;
    format.align = platform::TextAlign::Center;
    field->setFormat(format);
    field->setText(text);
    field->setWidth(width);
    field->setHeight(size * 1.4);
    field->setPosition(x, y);
    field->setMouseEnabled(false);
    return field;
}

bool isCourt(const core::Card& card) {
    return card.value >= core::CardValue::JACK && card.value != core::CardValue::ACE;
}

// The rank over a small suit sign (`sign`, drawn by drawCornerSign), kept inside the left 60 units.
std::shared_ptr<Container> cornerIndex(const core::Card& card, const platform::Graphics& sign) {
    auto corner = std::make_shared<Container>();
    corner->setName("corner");
    corner->addChild(label(rankLabel(card.value), 46, suitColor(card.suit), 3, 4, 58));
    auto signShape = std::make_shared<Shape>();
    signShape->graphics() = sign;
    corner->addChild(signShape);
    return corner;
}

void drawCornerSign(platform::Graphics& g, const core::Card& card) {
    drawSuitSign(g, card.suit, 32, 94, 36, suitColor(card.suit));
}

// [SECTION] Faces

void drawCentre(platform::Graphics& g, const core::Card& card) {
    const Rgb color = suitColor(card.suit);
    if (!isCourt(card)) {
        // Kept clear of the left 60 units, so that nothing of it peeks out between the cards of a hand.
        drawSuitSign(g, card.suit, W / 2, H / 2, card.value == core::CardValue::ACE ? kAceSign : kNumberSign, color);
        return;
    }
    // A court card: its letter in an oval framed in the suit's colour, a small sign under the letter.
    const Rgb tint = color == kRedSuitColor ? 0xFCEBEA : 0xEFEFEF;
    g.lineStyle(5, color);
    g.beginFill(tint);
    g.drawEllipse(W / 2 - 62, H / 2 - 104, 124, 208);
    g.endFill();
    g.lineStyle(1.5, color);
    g.drawEllipse(W / 2 - 53, H / 2 - 95, 106, 190);
    drawSuitSign(g, card.suit, W / 2, H / 2 + 58, 34, color);
}

void addCentre(Container& face, const core::Card& card, const platform::Graphics& drawing) {
    auto centre = std::make_shared<Shape>();
    centre->setName("centre");
    centre->graphics() = drawing;
    face.addChild(centre);
    // A court card's letter stands in its oval.
    if (isCourt(card))
        face.addChild(label(rankLabel(card.value), 104, suitColor(card.suit), W / 2 - 60, H / 2 - 100, 120));
}

// [SECTION] Back

// Cuts the segment from a to b down to what lies inside the box; false when nothing does.
bool clipToBox(platform::Point& a, platform::Point& b, const platform::Rect& box) {
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.x, box.x + box.width - a.x, a.y - box.y, box.y + box.height - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, r);
        } else {
            t1 = std::min(t1, r);
        }
        if (t0 > t1) return false;
    }
    const platform::Point start{a.x + t0 * dx, a.y + t0 * dy};
    b = {a.x + t1 * dx, a.y + t1 * dy};
    a = start;
    return true;
}

// Two families of parallel gold lines crossing into diamonds, clipped to `box`, mirrored about the card's upright
// middle line and crossing at the card's centre.
void drawLattice(platform::Graphics& g, const platform::Rect& box) {
    constexpr double kStep = 30;     // between neighbouring lines, along x
    constexpr double kSlope = 1.45;  // diamonds a little taller than wide
    g.lineStyle(2, kGold, 0.85);
    const double reach = box.height / kSlope;
    // Where the rising family's line through the centre meets the box's top edge.
    const double throughCentre = W / 2 - (H / 2 - box.y) / kSlope;
    const int lines = static_cast<int>((box.width + 2 * reach) / kStep) + 2;
    for (int k = -lines; k <= lines; ++k) {
        const double c = throughCentre + k * kStep;
        for (const double mirror : {1.0, -1.0}) {
            const double top = mirror > 0 ? c : W - c;
            platform::Point a{top, box.y};
            platform::Point b{top + mirror * reach, box.y + box.height};
            if (!clipToBox(a, b, box)) continue;
            g.moveTo(a.x, a.y);
            g.lineTo(b.x, b.y);
        }
    }
    g.lineStyle(0);
}

void drawBack(platform::Graphics& g) {
    drawGround(g);
    // The blue field inside a 10-unit white margin, then a gold frame around the lattice.
    g.beginFill(kBackColor);
    g.drawRoundRect(10, 10, W - 20, H - 20, 16);
    g.endFill();
    drawLattice(g, {18.5, 18.5, W - 37, H - 37});
    g.lineStyle(2.5, kGold);
    g.drawRoundRect(17, 17, W - 34, H - 34, 12);
    g.lineStyle(0);
    // A small gold-rimmed diamond in the middle.
    g.lineStyle(3, kGold);
    g.beginFill(kBackColor);
    g.moveTo(W / 2, H / 2 - 44);
    g.lineTo(W / 2 + 31, H / 2);
    g.lineTo(W / 2, H / 2 + 44);
    g.lineTo(W / 2 - 31, H / 2);
    g.lineTo(W / 2, H / 2 - 44);
    g.endFill();
    g.lineStyle(0);
}

}  // namespace

// [SECTION] Pictures

std::string DefaultSkin::faceName(const core::Card& card) {
    if (card.value == core::CardValue::JOKER || card.suit == core::Suit::SANS) {
        throw std::invalid_argument("No face picture for value " + std::to_string(card.value) + " of suit " +
                                    std::to_string(card.suit));
    }
    // The lookups throw for codes outside their tables.
    return core::CardValue::getName(card.value) + core::Suit::getName(card.suit);
}

const DefaultSkin::FaceDrawings& DefaultSkin::drawingsOf(const core::Card& card) {
    const int key = card.suit * 16 + card.value;
    auto found = faces_.find(key);
    if (found != faces_.end()) return found->second;
    FaceDrawings drawings;
    drawCentre(drawings.centre, card);
    drawCornerSign(drawings.cornerSign, card);
    // Measured here once, so that every copy starts with its bounds known.
    drawings.centre.bounds();
    drawings.cornerSign.bounds();
    return faces_.emplace(key, std::move(drawings)).first->second;
}

std::shared_ptr<platform::DisplayObject> DefaultSkin::createCard(const core::Card& card) {
    auto face = std::make_shared<Container>();
    face->setName(faceName(card));  // throws for a card without a face, before anything is drawn or kept
    face->setMouseChildren(false);
    if (!ground_) {
        drawGround(ground_.emplace());
        ground_->bounds();
    }
    face->graphics() = *ground_;
    const FaceDrawings& drawings = drawingsOf(card);
    addCentre(*face, card, drawings.centre);
    face->addChild(cornerIndex(card, drawings.cornerSign));
    auto turned = cornerIndex(card, drawings.cornerSign);
    turned->setRotation(180);
    turned->setPosition(W, H);
    face->addChild(std::move(turned));
    return face;
}

std::shared_ptr<platform::DisplayObject> DefaultSkin::createDeck() {
    auto back = std::make_shared<Container>();
    back->setName(std::string(Deck));
    back->setMouseChildren(false);
    if (!back_) {
        drawBack(back_.emplace());
        back_->bounds();
    }
    back->graphics() = *back_;
    return back;
}

// [SECTION] Skin manager

ISkinCreator& SkinManager::skinCreator() {
    static DefaultSkin skin;
    return skin;
}

}  // namespace velmora::visual
