/*
 * Keeps one card back as the deck view's only child and replaces it on each skin update.
 */
#include "cards/visual/VisualDeck.h"

#include "cards/visual/SkinCreator.h"

namespace velmora::visual {

VisualDeck::VisualDeck(core::DeckType type) : _deck(type) {
    setMouseChildren(false);
    updateSkin();
}

void VisualDeck::updateSkin() {
    if (numChildren() == 1) removeChildAt(0);
    addChild(SkinManager::skinCreator().createDeck());
}

}  // namespace velmora::visual
