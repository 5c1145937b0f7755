/*
 * Draws a card view's single picture child and swaps it when the side or the skin changes. The
 * flag _isDown picks the art in updateSkin, and a ready face handed to the second constructor
 * becomes the child without drawing.
 */
#include "cards/visual/VisualCard.h"

#include "cards/visual/SkinCreator.h"

namespace velmora::visual {

VisualCard::VisualCard(core::Card card, CardSide side) : _card(card), _isDown(side == CardSide::FaceDown) {
    // The picture takes the taps meant for the card.
    setMouseChildren(false);
    updateSkin();
}

VisualCard::VisualCard(core::Card card, std::shared_ptr<platform::DisplayObject> face) : _card(card) {
    setMouseChildren(false);
    if (face) {
        addChild(std::move(face));
    } else {
        updateSkin();
    }
}

std::shared_ptr<platform::DisplayObject> VisualCard::picture() const {
    return numChildren() == 1 ? getChildAt(0) : nullptr;
}

void VisualCard::setIsDown(bool down) {
    if (down == _isDown) return;
    _isDown = down;
    // updateSkin reads _isDown, so the flag changes first; if drawing throws, it goes back to
    // match the picture still shown.
    try {
        updateSkin();
    } catch (...) {
        _isDown = !down;
        throw;
    }
}

void VisualCard::updateSkin() {
    ISkinCreator& skin = SkinManager::skinCreator();
    // Draw first, so that a card without a face keeps the picture it had.
    auto picture = _isDown ? skin.createDeck() : skin.createCard(_card);
    // The first draw from a constructor finds no child to remove.
    if (numChildren() == 1) removeChildAt(0);
    addChild(std::move(picture));
}

std::string VisualCard::toString() const {
    std::string text = "[VisualCard(card:";
    try {
        text += _card.toString();
    } catch (...) {
        text += "[Card: value " + std::to_string(_card.value) + " of suit " + std::to_string(_card.suit) + "]";
    }
    return text + ", isDown:" + (_isDown ? "true" : "false") + ")]";
}

}  // namespace velmora::visual
