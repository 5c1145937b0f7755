#pragma once
// The view of one card, face up or face down. It holds exactly one child, the picture of the side it shows, at
// its origin, so that the view's origin is the picture's top-left corner and its size the picture's. Its place,
// rotation, alpha, button mode and tap handlers belong to its users.

#include <memory>
#include <string>

#include "cards/core/Card.h"
#include "cards/visual/Skinnable.h"
#include "platform/display/Container.h"

namespace velmora::visual {

enum class CardSide { FaceUp, FaceDown };

class VisualCard : public platform::Container, public Skinnable {
public:
    // Throws std::invalid_argument when made face up for a card that has no face picture.
    explicit VisualCard(core::Card card, CardSide side = CardSide::FaceUp);
    // Made face up around `face`, a face picture of the same card that no other view holds any more: the face is
    // the costly part of a view to make, and one deal's cards are the next deal's.
    VisualCard(core::Card card, std::shared_ptr<platform::DisplayObject> face);

    // The picture of the side shown.
    std::shared_ptr<platform::DisplayObject> picture() const;

    const core::Card& card() const { return _card; }
    bool isDown() const { return _isDown; }
    // Turns the card; a new picture is drawn only when the side changes. Turning face up a card that has no face
    // throws std::invalid_argument and leaves the view as it was.
    void setIsDown(bool down);

    // Replaces the picture by a new one of the side shown.
    void updateSkin() override;

    // "[VisualCard(card:[Card: Two of Clubs], isDown:false)]", for diagnostics.
    std::string toString() const;

    // The card shown; read directly by the game parts.
    const core::Card _card;

private:
    bool _isDown = false;
};

}  // namespace velmora::visual
