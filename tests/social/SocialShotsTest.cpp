// Pictures of the chat and the smileys at an online table, written to ORVANTA_SHOTS_DIR when it is set, at each
// shape and language: the banner down, the chat panel with English and Arabic lines, the category grid, an item
// gallery, a smiley mid-play and a nudge mid-shake. Each picture is taken only once its scene is in place.

#include <gtest/gtest.h>

#include "SocialTable.h"
#include "support/OffscreenTarget.h"
#include "table/LanguageShots.h"

namespace socialtest {
namespace {

class SocialShots : public ::testing::TestWithParam<tabletest::LanguageShot> {
protected:
    SocialShots() : t(GetParam().w, GetParam().h) {}

    void look(const std::string& what) {
        platform::Stage& stage = t.harness().stage();
        support::OffscreenTarget target(stage.stageWidth(), stage.stageHeight(), support::TextLayout::Fonts);
        ASSERT_TRUE(target.ok());
        target.draw(stage);
        target.saveShot("social-" + what + "-" + GetParam().name + ".png");
    }

    SocialTable t;
};

TEST_P(SocialShots, ChatBannerPickerSmileyAndNudge) {
    table::Table& s = t.open(1, GetParam().lang);
    t.message(20, "good game, well played!", "Lina");
    t.advance(0.35);
    ASSERT_DOUBLE_EQ(s.chatNotifyMc->y(), 0);
    look("banner");
    t.advance(3);

    s.showChatPanel();
    t.advance(0.3);
    t.message(20, "who leads this round?", "Lina");
    t.message(21, "\u0644\u0639\u0628\u0629 \u062d\u0644\u0648\u0629", "\u0633\u0627\u0645\u0631");
    t.message(kMe, "\u062a\u0645\u0627\u0645 :)");
    t.message(22, "<b>not bold</b> & fine", "Omar");
    ASSERT_TRUE(s.chatVisible);
    look("chat");
    s.hideChatPanel();
    t.advance(3);

    s.PanelClicked(2);
    t.advance(0.5);
    ASSERT_TRUE(s.container_nudges->visible());
    look("categories");
    s.nudge_clicked(3);
    t.advance(2.2);
    ASSERT_DOUBLE_EQ(s.container_nudges_subGallery_holder->x(), 0);
    look("items");
    s.PanelClicked(-1);

    s._TableSmileIcons->ActivateSmile(SocialTable::smile(1, "2", "0", 1));  // the opposite chair's own panel
    s._TableSmileIcons->ActivateSmile(SocialTable::smile(3, "1", "0", 3));  // the local player's own
    t.advance(0.7);
    ASSERT_NE(s._TableSmileIcons->_loader2, nullptr);
    ASSERT_GT(s._TableSmileIcons->_loader2->animation()->currentFrame(), 30);
    look("smiley");
    t.advance(2.5);

    s._TableSmileIcons->ActivateSmile(SocialTable::smile(0, "3", "1", 0));  // chair 0, panel 3 here
    t.advance(0.35);
    ASSERT_NE(s.panel3->x(), s.panel3X) << "mid-shake";
    look("nudge");
}

INSTANTIATE_TEST_SUITE_P(Shapes, SocialShots, tabletest::kLanguageShots, tabletest::languageShotName);

}  // namespace
}  // namespace socialtest
