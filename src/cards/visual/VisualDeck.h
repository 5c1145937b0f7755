#pragma once
// A deck with the view of its back. The dealer shuffles one for every deal and reads its cards; it is never put
// on the display.

#include <utility>

#include "cards/core/Deck.h"
#include "cards/visual/Skinnable.h"
#include "platform/display/Container.h"

namespace velmora::visual {

class VisualDeck : public platform::Container, public Skinnable {
public:
    explicit VisualDeck(core::DeckType type = core::WITHOUT_JOKERS);

    // Shuffles the deck with an injected generator (see core::Deck::shuffle).
    template <class G>
    void shuffle(G&& gen) {
        _deck.shuffle(std::forward<G>(gen));
    }

    // Shows the card back, whether cards are left or not.
    void updateSkin() override;

    core::Deck _deck;
};

}  // namespace velmora::visual
