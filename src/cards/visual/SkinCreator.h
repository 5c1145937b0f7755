#pragma once
// The contract of a card skin, and the one skin in use.

#include <memory>

#include "cards/core/Card.h"
#include "platform/display/DisplayObject.h"

namespace velmora::visual {

class ISkinCreator {
public:
    virtual ~ISkinCreator() = default;
    // A new picture of the card back.
    virtual std::shared_ptr<platform::DisplayObject> createDeck() = 0;
    // A new picture of a card's face; throws std::invalid_argument for a card that has no face (a Joker, suit 4,
    // codes outside the tables), which only a programming fault can ask for.
    virtual std::shared_ptr<platform::DisplayObject> createCard(const core::Card& card) = 0;
};

// Holds the skin every card view and deck view draws with: a DefaultSkin, made on first use.
class SkinManager {
public:
    static ISkinCreator& skinCreator();
};

}  // namespace velmora::visual
