#pragma once
// The card pictures: 52 faces and a back in one style, drawn from vector shapes and text at 250 x 357 design units.
// A face has a white ground with a grey border and rounded corners, the rank and suit in the top-left corner and,
// turned, in the bottom-right one, and in the middle a large suit sign (2 to 10 and the Ace) or the court letter
// in a framed oval (J, Q, K). The corner index sits in the left 60 units, the part of a card that the hand's
// overlapping row leaves in view.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cards/visual/SkinCreator.h"
#include "platform/display/Container.h"

namespace velmora::visual {

class DefaultSkin : public ISkinCreator {
public:
    static constexpr double kCardWidth = 250;
    static constexpr double kCardHeight = 357;
    // The name of the back picture.
    static constexpr std::string_view Deck = "Deck";

    // The name of a face picture: the value's name and the suit's name ("TwoClubs", "AceSpades"). Throws
    // std::invalid_argument for a card that has no face.
    static std::string faceName(const core::Card& card);

    // Each picture is a new container named after it, with its origin at the card's top-left corner.
    std::shared_ptr<platform::DisplayObject> createDeck() override;
    std::shared_ptr<platform::DisplayObject> createCard(const core::Card& card) override;

private:
    // The vector drawings of one face, made the first time the card is asked for. Every deal makes 52 new
    // pictures, and drawing the outlines again each time was most of a deal's work; the drawings depend on nothing
    // but the card and this skin's fixed art, so nothing ever invalidates them. The pictures still get objects of
    // their own: a Graphics copy shares the commands only until someone draws on it.
    struct FaceDrawings {
        platform::Graphics centre;
        platform::Graphics cornerSign;
    };
    const FaceDrawings& drawingsOf(const core::Card& card);

    std::optional<platform::Graphics> ground_;
    std::optional<platform::Graphics> back_;
    std::map<int, FaceDrawings> faces_;  // by suit * 16 + value
};

}  // namespace velmora::visual
