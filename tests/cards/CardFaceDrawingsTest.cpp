// The skin draws each face once and hands every later picture of that card the same drawings: each picture must
// still be a drawing of its own, unchanged by what is done to another picture of the card.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cards/core/Card.h"
#include "cards/visual/DefaultSkin.h"
#include "platform/display/Container.h"

namespace {

using velmora::core::Card;
using velmora::visual::DefaultSkin;

// The pictures' drawings, depth first: each object's own drawing, then its children's.
void collectDrawings(const platform::DisplayObject& o, std::vector<const platform::Graphics*>& out) {
    if (const auto* shape = dynamic_cast<const platform::Shape*>(&o)) out.push_back(&shape->graphics());
    if (const platform::Container* c = o.asContainer()) {
        out.push_back(&c->graphics());
        for (const auto& child : c->children()) collectDrawings(*child, out);
    }
}

std::vector<const platform::Graphics*> drawingsOf(const platform::DisplayObject& picture) {
    std::vector<const platform::Graphics*> out;
    collectDrawings(picture, out);
    return out;
}

TEST(CardFaceDrawingsTest, EveryPictureOfACardIsADrawingOfItsOwn) {
    DefaultSkin skin;
    for (const Card card : {Card{2, 0}, Card{14, 2}, Card{12, 1}, Card{11, 3}}) {
        SCOPED_TRACE(DefaultSkin::faceName(card));
        const auto first = skin.createCard(card);
        const auto second = skin.createCard(card);
        ASSERT_NE(first, second);
        const auto a = drawingsOf(*first);
        const auto b = drawingsOf(*second);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_NE(a[i], b[i]);
            EXPECT_EQ(a[i]->bounds(), b[i]->bounds()) << i;
            EXPECT_EQ(a[i]->commands().size(), b[i]->commands().size()) << i;
        }

        // Drawing on one picture, as a look laid over a card might, leaves the others as they were drawn.
        auto* centre = dynamic_cast<platform::Shape*>(first->asContainer()->getChildByName("centre").get());
        ASSERT_NE(centre, nullptr);
        const platform::Rect drawn = centre->graphics().bounds();
        centre->graphics().beginFill(0);
        centre->graphics().drawRect(-500, -500, 10, 10);
        auto* ground = first->asContainer();
        ground->graphics().clear();
        const auto third = skin.createCard(card);
        for (const auto& picture : {second, third}) {
            const auto* other =
                dynamic_cast<const platform::Shape*>(picture->asContainer()->getChildByName("centre").get());
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(other->graphics().bounds(), drawn);
            EXPECT_FALSE(picture->asContainer()->graphics().empty()) << "the white ground is still there";
        }
    }

    // The back too.
    const auto back = skin.createDeck();
    back->asContainer()->graphics().clear();
    EXPECT_FALSE(skin.createDeck()->asContainer()->graphics().empty());
}

}  // namespace
