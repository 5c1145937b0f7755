/*
 * Runs the hand through a turn: activateCards connects the taps and marks each card as playable or
 * forbidden, tapped turns a first tap into a raise and a second into a play, and selectedCard
 * closes the turn before handing the card on. checkRoles decides legality at each of these steps
 * and, when leading, also writes the led suit. Forbidden cards get grey plates, separate children
 * of the card's row, which have to follow their cards every frame until undimAll removes them.
 */
#include "rounds/OrvantaRound.h"

#include <string>

#include "platform/core/Trace.h"
#include "platform/tween/Tweener.h"
#include "rounds/RoundHost.h"
#include "rounds/TableRequest.h"

namespace rounds {

OrvantaRound::OrvantaRound(std::vector<connection::SeatRecord> players_, int index_, int trump, int tricks_,
                           int countLimit_, RoundHost& host)
    : players(std::move(players_)), index(index_), tricks(tricks_), countLimit(countLimit_), host_(host) {
    trickRole.setTrickTrump(trump);
    connection::Start_gsv& gsv = host_.gsv();
    // Final calls of 4, 3, 2 and 5 add up to 14 and show "1"; a sum of 12 shows "-1".
    const int overUnder =
        gsv.player1_final_call + gsv.player2_final_call + gsv.player3_final_call + gsv.player4_final_call - 13;
    host_.panels().showOverUnder(std::to_string(overUnder));
    if (gsv.IsOffline) host_.badges().GetDashIcons();
}

// The plates are children of the card row, which would go on showing them after this object is
// gone.
OrvantaRound::~OrvantaRound() {
    undimAll();
}

std::vector<connection::CardView>* OrvantaRound::hand() const {
    if (index < 0 || index >= static_cast<int>(players.size())) return nullptr;
    const auto& seat = players[static_cast<std::size_t>(index)];
    if (!seat || !seat->playerDeck) return nullptr;
    return &seat->playerDeck->cards;
}

void OrvantaRound::activateCards() {
    connection::Start_gsv& gsv = host_.gsv();
    if (gsv._LOBBY->IamSpectator || gsv.players.empty() || cards_activatedNew) return;
    std::vector<connection::CardView>* cards = hand();
    if (!cards) return;
    cards_activatedNew = true;
    allowCPU = true;
    for (const auto& card : *cards) {
        if (!card) continue;
        card->setButtonMode(true);
        // A shared pointer held by the card's own handler would keep the card alive, hence the
        // weak one.
        std::weak_ptr<velmora::visual::VisualCard> weak = card;
        cardTaps_ += card->on(platform::events::click, [this, weak](platform::Event&) {
            if (auto c = weak.lock()) tapped(c);
        });
        // When leading, checkRoles accepts each card and overwrites the led suit, so the loop
        // leaves the last card's suit there; selecting a card runs the check again and records
        // that card's suit.
        if (checkRoles(card))
            card->setFilters({kPlayableGlow});
        else
            dim(card);
    }
    if (!gsv.IsOffline) host_.countdown().StartTimer();
}

void OrvantaRound::tapped(const connection::CardView& card) {
    // A tap on the raised card plays it; the raise runs first, as it does for any tap.
    const bool wasRaised = armed_.lock() == card;
    selectedUp(card);
    // With one-touch play selectedUp may have played the card already; deActivateCards has then
    // cleared the flag and armed_, so it is not played twice.
    if (wasRaised && cards_activatedNew && armed_.lock() == card) selectedCard(card);
}

void OrvantaRound::selectedUp(const connection::CardView& card) {
    ResetPlaces();
    if (!card || !checkRoles(card)) return;
    host_.tweens().to(card, kMoveSeconds, {.y = kRaisedY});
    armed_ = card;
    if (host_.panels().OneTouchPLay()) selectedCard(card);
}

void OrvantaRound::selectedCard(const connection::CardView& card) {
    if (!cards_activatedNew || !card) {
        platform::debugTrace(kTraceArea, "selectedCard: the hand is not active; no card is played");
        return;
    }
    connection::Start_gsv& gsv = host_.gsv();
    allowCPU = false;
    if (!gsv.IsOffline) host_.countdown().stopTimer();
    if (!checkRoles(card)) return;
    // The turn is closed while the card is still in the hand, because deActivateCards walks the
    // hand to take off button mode, glow and dimming. Only then is the card removed and handed on.
    deActivateCards();
    players[static_cast<std::size_t>(index)]->removeCard(card);
    if (gsv.IsOffline) {
        if (OfflineEngine* engine = host_.offlineEngine())
            engine->send_player_card_to_server(index, card);
        else
            platform::debugTrace(kTraceArea, "selectedCard: no offline engine takes the card");
        return;
    }
    if (TrickPlay* trick = host_.trickPlay())
        trick->send_player_card_to_server(index, card);
    else
        platform::debugTrace(kTraceArea, "selectedCard: no trick play sends the card");
}

void OrvantaRound::ResetPlaces() {
    armed_.reset();
    std::vector<connection::CardView>* cards = hand();
    if (!cards) return;
    platform::Tweener& tweens = host_.tweens();
    // A card already down and not moving is left alone; one that any tween moves is sent down, so that the new
    // tween takes its height over.
    for (const auto& card : *cards)
        if (card && (card->y() != 0 || tweens.isTweening(card.get()))) tweens.to(card, kMoveSeconds, {.y = 0});
}

void OrvantaRound::deActivateCards() {
    cards_activatedNew = false;
    allowCPU = false;
    armed_.reset();
    cardTaps_.clear();
    undimAll();
    std::vector<connection::CardView>* cards = hand();
    if (!cards) return;
    for (const auto& card : *cards) {
        if (!card) continue;
        card->setButtonMode(false);
        card->setAlpha(1);
        card->setFilters({});
    }
}

// [SECTION] Dimmed cards

void OrvantaRound::dim(const connection::CardView& card) {
    card->setAlpha(kForbiddenAlpha);
    platform::Container* row = card->parent();
    if (!row) return;
    auto plate = std::make_shared<platform::Shape>();
    plate->setName("dimmedPlate");
    const platform::Rect face = card->getBounds(card.get());
    // The card faces' corners are rounded with radius 16.
    plate->graphics().beginFill(kForbiddenPlateColor);
    // The last argument is the corner's full width, twice the radius: 2 x 16 = 32.
    plate->graphics().drawRoundRect(face.x, face.y, face.width, face.height, 32);
    plate->graphics().endFill();
    // Inserting at the card's own index pushes the card up one: with the card at 5, the plate
    // takes 5 and the card 6.
    row->addChildAt(plate, row->getChildIndex(card.get()));
    dimmed_.push_back({card, plate});
    // Places the new plate at once instead of leaving it out of position until the next frame.
    followCards();
    if (!platesFollow_.connected()) {
        // Guarded by platesFollow_, which this object owns.
        platesFollow_ = plate->on(platform::events::enterFrame, [this](platform::Event&) { followCards(); });
    }
}

void OrvantaRound::followCards() {
    for (const DimmedCard& d : dimmed_) {
        auto card = d.card.lock();
        // A plate whose card is gone or has changed parent is only hidden here; undimAll removes
        // it.
        if (!card || card->parent() != d.plate->parent()) {
            d.plate->setVisible(false);
            continue;
        }
        d.plate->setVisible(card->visible());
        d.plate->setPosition(card->x(), card->y());
        d.plate->setScaleX(card->scaleX());
        d.plate->setScaleY(card->scaleY());
        d.plate->setRotation(card->rotation());
        // Directly beneath its card, should the layout have put the cards into the row again.
        platform::Container* row = card->parent();
        const int cardAt = row->getChildIndex(card.get());
        if (cardAt > 0 && row->children()[static_cast<std::size_t>(cardAt - 1)] == d.plate) continue;
        const int plateAt = row->getChildIndex(d.plate.get());
        // Taking out a lower plate shifts the card down one, so the target differs by side. Plate
        // 2 and card 6: the plate goes to 5, the card stays at 6. Plate 8 and card 3: the plate
        // goes to 3, the card to 4.
        if (plateAt != cardAt - 1) row->setChildIndex(d.plate.get(), plateAt < cardAt ? cardAt - 1 : cardAt);
    }
}

void OrvantaRound::undimAll() {
    platesFollow_.disconnect();
    for (const DimmedCard& d : dimmed_) {
        if (platform::Container* row = d.plate->parent()) row->removeChild(d.plate.get());
        // An alpha that something else has changed since the dimming is left as it is.
        if (auto card = d.card.lock(); card && card->alpha() == kForbiddenAlpha) card->setAlpha(1);
    }
    dimmed_.clear();
}

std::shared_ptr<platform::DisplayObject> OrvantaRound::plateUnder(const connection::CardView& card) const {
    for (const DimmedCard& d : dimmed_)
        if (d.card.lock() == card) return d.plate;
    return nullptr;
}

bool OrvantaRound::checkRoles(const connection::CardView& card) {
    connection::Start_gsv& gsv = host_.gsv();
    if (gsv.trick_count == 0) {
        if (!card) return false;
        // The shared copy is the one the follow-suit check below reads on later cards of the
        // trick.
        gsv.trick_suit = card->card().suit;
        suit = gsv.trick_suit;
        trickRole.setTrickSuit(suit);
        return true;
    }
    return TrickRole::validateCard(card, index, players, gsv.trick_suit);
}

}  // namespace rounds
