// The table screen on the app with test services: the offline table's names and characters, the name font on the
// panels, the wiring of either game, the layout applied to the clips (and applied again), the art's contract with
// the parts that draw on the panels, and the chat banner's timing.
//
// Index:
//   [SECTION] Fixture
//   [SECTION] Offline faces and names
//   [SECTION] Wiring by game
//   [SECTION] The layout on the clips
//   [SECTION] The panels' parts
//   [SECTION] Chat banner

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "cards/visual/DefaultSkin.h"
#include "cards/visual/TableDeck.h"
#include "offline/StartGame.h"
#include "platform/display/TextField.h"
#include "shell/PictureHolder.h"
#include "shell/ShellApp.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"
#include "table/TableLayout.h"

namespace {

using shelltest::ShellApp;

// [SECTION] Fixture

struct TableApp {
    // The stage size also decides the orientation of the first layout: the default is landscape,
    // and a height above the width opens the table in portrait.
    explicit TableApp(int width = 1920, int height = 1080) : t(width, height) {}

    // Opens the table for the offline or the online game, as the Menu's and the lobby's roads do.
    table::Table& open(bool offline = true) {
        // The result is checked with EXPECT because the ASSERT macros return from a void function,
        // and this one has to return a reference.
        auto* screen = t.openTable(offline ? shelltest::ShellApp::Game::Offline : shelltest::ShellApp::Game::Online);
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    // Starts the game directly instead of waiting for the loop turn that would start it, so names,
    // characters and name fonts can be checked without advancing the clock. What happens over
    // time, such as the deal, still needs an advance.
    table::Table& openOfflineGame() {
        table::Table& screen = open(true);
        screen._OFFLINEGame->Start();
        return screen;
    }

    ShellApp t;
};

// Gives 0 for a null pointer and for an object that is not a movie clip. No test here expects
// frame 0, so a missing part fails the frame comparison instead of crashing.
int frameOf(const platform::DisplayObject* object) {
    auto* clip = dynamic_cast<const platform::MovieClip*>(object);
    return clip ? clip->currentFrame() : 0;
}

// Maps a panel index from 0 to the fields numbered from 1, so panel 2 gives P3nametxtField. The
// index must be 0 to 3, as nothing checks it.
platform::TextField* nameFieldOf(table::Table& screen, int panel) {
    const std::array fields{screen.P1nametxtField.get(), screen.P2nametxtField.get(), screen.P3nametxtField.get(),
                            screen.P4nametxtField.get()};
    return fields[static_cast<std::size_t>(panel)];
}

// [SECTION] Offline faces and names

class OfflineFacesTest : public testing::TestWithParam<int> {};

// The choice goes into the store before the table opens, so the game's start already finds it.
// From there the test follows one character through the panel's frame, the name beneath it and the
// score sheet.
TEST_P(OfflineFacesTest, ThePanelsShowTheCharactersAndNamesOfTheChoice) {
    const int chosen = GetParam();
    TableApp app;
    app.t.store().setInt("ChosenAvatar", chosen);
    table::Table& screen = app.openOfflineGame();

    // Rows are the choice less one, columns the panels. The chosen character changes places with
    // character 1 and the other two stay. With choice 3 the row is {3, 2, 1, 4}: the own panel
    // shows frame 3 and panel 2 shows frame 1.
    const std::array<std::array<int, 4>, 4> frames{{{1, 2, 3, 4}, {2, 1, 3, 4}, {3, 2, 1, 4}, {4, 2, 3, 1}}};
    const std::array<std::string_view, 4> names{"El-Saher", "El-Ettem", "Zaflat", "El-King"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("panel " + std::to_string(k));
        auto* panel = dynamic_cast<table::SeatPanel*>(screen.seatPanel(k));
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->avatar(), nullptr);
        // The name is looked up from the frame, not from the panel, so face and name have to move
        // together. For choice 3, panel 0 has frame 3 and so names[2], "Zaflat", while panel 2 has
        // frame 1 and "El-Saher".
        const int frame = frames[static_cast<std::size_t>(chosen - 1)][static_cast<std::size_t>(k)];
        EXPECT_EQ(panel->avatar()->currentFrame(), frame);
        EXPECT_FALSE(panel->avatar()->pictureContainer().visible()) << "offline, the character shows";
        platform::TextField* field = nameFieldOf(screen, k);
        EXPECT_EQ(field->text(), names[static_cast<std::size_t>(frame - 1)]);
        EXPECT_EQ(field->format().font, "01_english");
        EXPECT_EQ(field->parent(), panel) << "the name moves and scales with its panel";
    }
    // The score sheet's columns follow the panels.
    auto* column3 = dynamic_cast<platform::MovieClip*>(screen._ScoreSheet->find("names.p3Img.img.chars"));
    ASSERT_NE(column3, nullptr);
    // Columns count from 1, so p3Img belongs to panel 2. For choice 3 it must show frame 1, the
    // character that gave up its place to the chosen one.
    EXPECT_EQ(column3->currentFrame(), frames[static_cast<std::size_t>(chosen - 1)][2]);
    EXPECT_EQ(screen.P3nametxtFieldSS->text(), nameFieldOf(screen, 2)->text());
}

INSTANTIATE_TEST_SUITE_P(Table, OfflineFacesTest, testing::Values(1, 2, 3, 4));

// Name and picture are decided separately. The player's name is used only when the source is a
// picture and the name is not empty; otherwise the chosen character's name stands in.
TEST(OfflineNames, TheOwnNameAndPictureFollowThePicturesSource) {
    struct Case {
        std::string choice;
        std::string playerName;
        std::string ownName;
        std::string picture;  // the address the own picture loads, "" for the character
    };
    // Choice 3 makes "Zaflat" the fallback name. The first case ignores "Lina" because the source
    // is the character, the second takes both the name and the picture, and the third has no name
    // to take but still loads its picture.
    const Case cases[] = {
        {"option2", "Lina", "Zaflat", ""},
        {"option1", "Lina", "Lina", "documents:com.orvanta.images/avatar.jpg"},
        {"option0", "", "Zaflat", "documents:com.orvanta.images/facebook.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // Each case has an app of its own, so no name or loaded picture carries over from the case
        // before.
        TableApp app;
        app.t.store().setInt("ChosenAvatar", 3);
        // The app is started ahead of the table because the source and the player's name are
        // fields of the app object. They have to be set before the offline game starts and reads
        // them.
        shell::orvanta_web9& shellApp = app.t.start();
        shellApp.choosenImage = c.choice;
        shellApp.playerFbName = c.playerName;
        table::Table& screen = app.openOfflineGame();
        EXPECT_EQ(screen._OFFLINEGame->P1Name, c.ownName);
        EXPECT_EQ(screen.P1nametxtField->text(), c.ownName);
        shell::PictureHolder* own = screen.panel0->avatar();
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->pictureContainer().visible(), !c.picture.empty());
        EXPECT_EQ(own->_imagePath, c.picture);
        EXPECT_EQ(own->currentFrame(), 3) << "the character stays beneath the picture";
    }
}

// The font is chosen from the text of each name, and the change must stay on one panel. The fields
// of the other three are separate objects whose font and text must not move with it.
TEST(OfflineNames, ANameTakesItsFontOnItsPanelAlone) {
    TableApp app;
    table::Table& screen = app.openOfflineGame();
    const std::string arabic = "\xD9\x84\xD9\x8A\xD9\x84\xD9\x89";  // starts with U+0644
    screen.CheckNameTypeFill(arabic, 3);
    EXPECT_EQ(screen.P4nametxtField->text(), arabic);
    EXPECT_EQ(screen.P4nametxtField->format().font, "01_arabic");
    EXPECT_EQ(screen.P4nametxtField->format().size, 35);
    EXPECT_EQ(screen.P4nametxtField->format().align, platform::TextAlign::Center);
    EXPECT_TRUE(screen.P4nametxtField->rightToLeft());
    // No choice was stored, so the first three panels keep the order that choice 1 gives.
    const std::array<std::string_view, 3> others{"El-Saher", "El-Ettem", "Zaflat"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(nameFieldOf(screen, k)->format().font, "01_english") << k;
        EXPECT_EQ(nameFieldOf(screen, k)->text(), others[static_cast<std::size_t>(k)]) << k;
    }

    // A Latin name after an Arabic one has to undo both the font and the reading direction. If
    // only the font were set, the field would keep running from right to left.
    screen.CheckNameTypeFill("Sami", 3);
    EXPECT_EQ(screen.P4nametxtField->format().font, "01_english");
    EXPECT_FALSE(screen.P4nametxtField->rightToLeft());
    screen.CheckNameTypeFill("nobody", 4);  // no such panel: traced, nothing written
    EXPECT_EQ(screen.P4nametxtField->text(), "Sami");

    screen.ClearPanelsNamesText();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(nameFieldOf(screen, k)->text(), "") << k;
}

// The deal and the laying out of the hand take time on the loop, hence the two seconds before
// anything is counted.
TEST(OfflineNames, TheOfflineStartDealsAndLaysTheOwnHandOutOnTheStrip) {
    TableApp app;
    table::Table& screen = app.openOfflineGame();
    app.t.harness.advance(2);
    // The strip holds a single container with the cards inside it. A second child would mean that
    // a hand was laid out without the earlier one being taken away.
    ASSERT_EQ(screen.container_cards->numChildren(), 1);
    auto* hand = dynamic_cast<platform::Container*>(screen.container_cards->getChildAt(0).get());
    ASSERT_NE(hand, nullptr);
    // A full deck of 52 shared by four seats gives 13 cards each.
    EXPECT_EQ(hand->numChildren(), 13);
    for (int k = 0; k < 4; ++k) {
        auto* standing = dynamic_cast<platform::MovieClip*>(screen.seatPanel(k)->find("tarteb"));
        ASSERT_NE(standing, nullptr);
        EXPECT_EQ(standing->currentFrame(), 2) << "every seat starts level, so first";
    }
    EXPECT_TRUE(screen._OFFLINEGame->started());
}

TEST(OfflineNames, WithoutTheMenusStartTheTableStartsItsGameOnItsNextTurn) {
    TableApp app;
    // Only opens the table and does not call Start, so the table itself has to start the game. It
    // must not do so while it is being opened: the game is still idle here and runs after one
    // short advance.
    table::Table& screen = app.open(true);
    EXPECT_FALSE(screen._OFFLINEGame->started());
    app.t.harness.advance(0.01);
    EXPECT_TRUE(screen._OFFLINEGame->started());
    EXPECT_EQ(screen.P2nametxtField->text(), "El-Ettem");
}

// [SECTION] Wiring by game

TEST(TableWiring, OfflineTheChatTheInvitesAndTheVoteAreOff) {
    TableApp app;
    table::Table& screen = app.openOfflineGame();
    EXPECT_EQ(screen.btn_Chat->getChildByName("icon")->alpha(), 0.5);
    EXPECT_EQ(screen.panel0->getChildByName("avatar_chat")->alpha(), 0.5);
    for (auto* panel : {screen.panel1.get(), screen.panel2.get(), screen.panel3.get()})
        EXPECT_FALSE(panel->getChildByName("avatar_chat")->visible());
    EXPECT_FALSE(screen.panel0->getChildByName("autoStartBtn")->visible());
    EXPECT_FALSE(screen.panel0->getChildByName("autoPlayBtn")->visible());
    // The dimmed button is tapped for real and given half a second, so a panel that began to slide
    // in would have left its place at the right edge by the time it is checked.
    app.t.harness.tap("btn_Chat");
    app.t.harness.advance(0.5);
    EXPECT_FALSE(screen.chatVisible);
    EXPECT_EQ(screen.chatMc->x(), screen.screenWidth) << "the chat panel stays off the screen";
    // Online, the chat is started by a layout. Laying the offline table out again therefore goes
    // down the very path that could start it by mistake.
    screen.resize(1080, 1920, 0.5625);
    EXPECT_FALSE(screen.chatManage->started()) << "the offline game never starts the chat";
}

// The table is laid out again on every turn of the device, but the chat may start only once. The
// first layout starts it and the later ones have to notice that.
TEST(TableWiring, OnlineTheChatStartsWithTheFirstLayoutOnly) {
    TableApp app;
    table::Table& screen = app.open(false);
    EXPECT_TRUE(screen.chatManage->started());
    EXPECT_TRUE(screen.chatActiveOnce);
    screen.resize(1080, 1920, 0.5625);
    screen.resize(1920, 1080, 1);
    // The welcome text takes four lines. If each of the two further layouts wrote it again there
    // would be twelve.
    EXPECT_EQ(screen.chatManage->lines().size(), 4u) << "the welcome text is shown once";
    EXPECT_TRUE(screen.panel0->getChildByName("autoStartBtn")->visible());
    EXPECT_EQ(screen.btn_Chat->getChildByName("icon")->alpha(), 1);
    EXPECT_FALSE(screen._OFFLINEGame->started());
    // One loop turn is enough to start an offline table's game, so the same wait shows that the
    // online table has scheduled no such start.
    app.t.harness.advance(0.01);
    EXPECT_FALSE(screen._OFFLINEGame->started()) << "an online table never starts the offline game";
}

TEST(TableWiring, TheSpeedButtonSwitchesOneTouchPlay) {
    TableApp app;
    table::Table& screen = app.openOfflineGame();
    auto speed = screen.panel0->getChildByName("speedBtn");
    EXPECT_FALSE(screen.OneTouchPLay);
    EXPECT_EQ(speed->alpha(), 0.5);
    // The tap goes through the button, while flag and opacity are read separately. They have to
    // change together in both directions, since the opacity is what tells the player the current
    // mode.
    app.t.harness.tap("panel0.speedBtn");
    EXPECT_TRUE(screen.OneTouchPLay);
    EXPECT_EQ(speed->alpha(), 1);
    app.t.harness.tap("panel0.speedBtn");
    EXPECT_FALSE(screen.OneTouchPLay);
    EXPECT_EQ(speed->alpha(), 0.5);
}

TEST(TableWiring, ThePanelsAreNamedForTheirIndexAndFollowTheSeatRule) {
    TableApp app;
    table::Table& screen = app.openOfflineGame();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(screen.seatPanel(k)->name(), "panel" + std::to_string(k));
    // Indices outside 0 to 3 give null instead of a panel, so a caller with a computed index has
    // to check the result.
    EXPECT_EQ(screen.seatPanel(4), nullptr);
    EXPECT_EQ(screen.seatPanel(-1), nullptr);
    shell::orvanta_web9& shellApp = *app.t.app;
    shellApp.gsv_class->myChair = 2;
    // Panels are counted from the local player's chair, who has panel 0. The expected values equal
    // (chair - myChair + 4) % 4: with own chair 2, chair 0 gives 2 and chair 3 gives 1.
    EXPECT_EQ(screen.panelForChair(0), 2);
    EXPECT_EQ(screen.panelForChair(3), 1);
    shellApp.gsv_class->myChair = -1;
    // The value -1 needs a case of its own. Put through the same sum, chair 0 would give (0 + 1 +
    // 4) % 4 = 1, which is a real panel.
    EXPECT_EQ(screen.panelForChair(0), -1) << "while the table is left no chair has a panel";
}

TEST(TableWiring, APanelKeepsThePlayerIdAnUpdateGaveIt) {
    TableApp app;
    table::Table& screen = app.openOfflineGame();
    // This is a copy of the records, so the update below cannot change it. Before any update a
    // panel already holds one record, with an empty id and its chair status true.
    const auto unfilled = screen.panel2->getPanelData();
    ASSERT_EQ(unfilled.size(), 1u);
    EXPECT_EQ(unfilled[0].playerID, "");
    EXPECT_TRUE(unfilled[0].chairStatus);
    screen.panel2->setPanelData(true, "sami_77");
    const auto filled = screen.panel2->getPanelData();
    EXPECT_EQ(filled[0].playerID, "sami_77");
    // The update writes into the record that is there. If it added another, the first entry would
    // still have the empty id.
    EXPECT_EQ(screen.panel2->panelData.size(), 1u);
    EXPECT_EQ(screen.panel1->getPanelData()[0].playerID, "") << "each panel keeps its own";
}

// [SECTION] The layout on the clips

TEST(AppliedLayout, TurningWithAnOverlayOpenPlacesItOpenInTheNewOrientation) {
    TableApp app;
    table::Table& screen = app.openOfflineGame();
    screen.QuitMessageActivated();
    ASSERT_TRUE(screen.quitMessageShown());
    // Turns the open table from landscape to portrait, with the scale 1080 / 1920 = 0.5625. The
    // overlay has to be placed as open in the new size, without being closed and opened again.
    screen.resize(1080, 1920, 0.5625);
    EXPECT_TRUE(screen.quitMessageShown()) << "a layout never changes what shows";
    EXPECT_TRUE(screen.black_screen->visible());
    // In portrait the message takes 95 percent of the width, here 1026, and its middle lies at
    // half the height, 1920 / 2 = 960.
    EXPECT_NEAR(screen._QuitMessageMc->width(), 0.95 * 1080, 1e-6);
    EXPECT_NEAR(screen._QuitMessageMc->y() + screen._QuitMessageMc->height() / 2, 960, 1e-6);
    EXPECT_NEAR(screen.black_screen->width(), 1080, 1e-6);
    EXPECT_FALSE(screen.panel_bid_mc->visible()) << "and hidden panels stay hidden";
}

// Every object of the screen's tree with its place, scale and size, in tree order.
struct Placed {
    // Built from the child indices and names on the way down. The index tells apart siblings with
    // the same name or none, and makes a changed drawing order show up as a different path.
    std::string path;
    double x, y, scaleX, scaleY, width, height;
};

// Records the object before its children, so two snapshots of an unchanged tree list the same
// objects at the same positions and can be compared entry by entry.
void collect(const platform::DisplayObject& object, const std::string& path, std::vector<Placed>& out) {
    out.push_back({path, object.x(), object.y(), object.scaleX(), object.scaleY(), object.width(), object.height()});
    if (auto* container = dynamic_cast<const platform::Container*>(&object)) {
        int index = 0;
        for (const auto& child : container->children())
            collect(*child, path + "/" + std::to_string(index++) + ":" + child->name(), out);
    }
}

std::vector<Placed> snapshot(const table::Table& screen) {
    std::vector<Placed> out;
    collect(screen, "Table", out);
    return out;
}

// Where the design lets a layout keep what an earlier one did: a portrait layout leaves the score sheet and its
// black layer where a landscape one put them.
enum class Kept { Nothing, ScoreSheetPlace };

// Each path step is an index, a colon and a name, so the leading colon makes the whole name match.
// Objects inside the score sheet have longer paths that end differently, and so they are still
// compared.
bool placeKept(const std::string& path, Kept kept) {
    return kept == Kept::ScoreSheetPlace &&
           (path.ends_with(":_ScoreSheet") || path.ends_with(":ScoreScreenBlackScreen"));
}

// The sizes must agree before b is indexed by a's positions, and a differing path ends the
// comparison because later entries would no longer be pairs. These ASSERTs leave only this helper;
// the calling test goes on.
void expectSameTree(const std::vector<Placed>& a, const std::vector<Placed>& b, Kept kept = Kept::Nothing) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].path);
        ASSERT_EQ(a[i].path, b[i].path);
        // An exempted object is skipped as a whole, its scale and size as well as its position.
        if (placeKept(a[i].path, kept)) continue;
        EXPECT_NEAR(a[i].x, b[i].x, 1e-6);
        EXPECT_NEAR(a[i].y, b[i].y, 1e-6);
        EXPECT_NEAR(a[i].scaleX, b[i].scaleX, 1e-9);
        EXPECT_NEAR(a[i].scaleY, b[i].scaleY, 1e-9);
        EXPECT_NEAR(a[i].width, b[i].width, 1e-6);
        EXPECT_NEAR(a[i].height, b[i].height, 1e-6);
    }
}

// The window size with the scale expected for it. The sizes used here all follow the smaller of w
// / 1920 and h / 1080: 540 x 960 gives 540 / 1920 = 0.28125, and 2400 x 1080 gives 1, not 1.25.
struct StageSize {
    int w, h;
    double s;
};

// GoogleTest finds this function by the argument's type and prints the size in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const StageSize& s, std::ostream* os) {
    *os << '{' << s.w << " x " << s.h << '}';
}

class AppliedLayoutTest : public testing::TestWithParam<StageSize> {};

// Checks that the computed layout reaches the clips, not that its numbers are right: the expected
// boxes come from the same layoutFor, given the screen's own art sizes.
TEST_P(AppliedLayoutTest, TheClipsTakeTheComputedPlacesAndSizes) {
    const auto [w, h, s] = GetParam();
    TableApp app(w, h);
    table::Table& screen = app.openOfflineGame();
    EXPECT_EQ(screen.screenWidth, w);
    EXPECT_NEAR(screen.screenScaler, s, 1e-12);
    EXPECT_EQ(screen.x(), 5);
    EXPECT_EQ(screen.y(), 5);

    const table::TableLayout l = table::layoutFor(w, h, s, screen.artSizes(), {});
    const std::array<const table::Box*, 4> boxes{&l.panel0, &l.panel1, &l.panel2, &l.panel3};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("panel " + std::to_string(k));
        const platform::Container& panel = *screen.seatPanel(k);
        const table::Box& box = *boxes[static_cast<std::size_t>(k)];
        EXPECT_NEAR(panel.x(), box.x, 1e-9);
        EXPECT_NEAR(panel.y(), box.y, 1e-9);
        EXPECT_NEAR(panel.width(), box.width, 1e-6);
        EXPECT_NEAR(panel.height(), box.height, 1e-6);
    }
    // The table also keeps the resting x of these panels in fields, which have to be renewed by a
    // layout along with the panels themselves.
    EXPECT_EQ(screen.panel0X, screen.panel0->x());
    EXPECT_EQ(screen.panel3X, screen.panel3->x());

    for (auto* button : {screen.btn_settings_mc.get(), screen.btn_score_mc.get(), screen.btn_help_mc.get(),
                         screen.btn_Chat.get(), screen.btn_last_trick_mc.get()}) {
        SCOPED_TRACE(button->name());
        // The size is read back from the clip, so art reaching past the box would make the button
        // too large here, even if the layout had asked for the right size.
        EXPECT_NEAR(button->width(), l.buttonSize.width, 1e-6) << "the button's art is exactly its box";
        EXPECT_NEAR(button->height(), l.buttonSize.height, 1e-6);
        auto icon = button->getChildByName("icon");
        EXPECT_NEAR(icon->height(), l.buttonSize.height, 1e-6);
        EXPECT_NEAR(icon->x() + icon->width() / 2, l.buttonSize.width / 2, 1e-6) << "centred";
    }
    EXPECT_NEAR(screen.btn_last_trick_mc->x(), l.btn_last_trick_mc.x, 1e-6);
    EXPECT_NEAR(screen.btn_share_mc->width(), l.btn_share_mc.width, 1e-6);
    EXPECT_NEAR(screen.btn_overUnder->height(), l.btn_overUnder.height, 1e-6);
    EXPECT_NEAR(screen.SettingsContainer->width(), l.SettingsContainer.width, 1e-6);

    auto playDecor = screen.play_area_mc->getChildByName("decor");
    // The decor's width is in the play area's own units and has to be multiplied by the scale
    // before it is compared with the screen. At scale 0.5 a decor 800 wide covers 400.
    EXPECT_NEAR(playDecor->width() * s, l.pr.pr_play_area_mc.width, 1e-6) << "the frame's decor fills the area";
    EXPECT_NEAR(playDecor->height() * s, l.pr.pr_play_area_mc.height, 1e-6);
    EXPECT_NEAR(screen.home_top_border_mc->width(), w - 12, 1e-6);
    EXPECT_NEAR(screen.play_area_mc_cards->x(), l.play_area_mc_cards.x, 1e-9);
    EXPECT_NEAR(screen.play_area_mc_cards->scaleX(), l.play_area_mc_cards.scale, 1e-12);
    EXPECT_NEAR(screen.container_cards->scaleX(), l.container_cards.scale, 1e-12);
    EXPECT_NEAR(screen.container_ad->width(), l.pr.pr_ad_mc.width, 1e-6);
    EXPECT_NEAR(screen.panel_dash_call_mc->x(), l.panel_dash_call_mc.x, 1e-6);
    EXPECT_NEAR(screen._QuitMessageMc->x() + screen._QuitMessageMc->width() / 2, w / 2.0, 1e-6);
    // The banner's scale follows the shorter side, not the table's scale. At 1080 x 1920 that is
    // 1, so it waits at -155, although the table's scale is 0.5625; at 960 x 540 it waits at
    // -77.5.
    EXPECT_NEAR(screen.chatNotifyMc->y(), -(std::min(w, h) / 1080.0) * 155, 1e-9) << "the banner waits above";
}

// A layout has to set places and sizes from the window alone. One that scaled or shifted what the
// previous layout had left would drift a little further on every call.
TEST_P(AppliedLayoutTest, AnyNumberOfLayoutsLeaveTheSameTree) {
    const auto [w, h, s] = GetParam();
    TableApp app(w, h);
    table::Table& screen = app.openOfflineGame();
    // The deal has to be over before the first snapshot, or cards still on their way would count
    // as differences caused by the layout.
    app.t.harness.advance(2);  // the hand has been dealt and laid out
    const auto once = snapshot(screen);
    screen.resize(w, h, s);
    screen.resize(w, h, s);
    expectSameTree(once, snapshot(screen));
    // Turning the device and back gives the same tree as never turning it.
    screen.resize(h, w, shell::orvanta_web9::scaleFor(h, w));
    screen.resize(w, h, s);
    // A table opened in landscape ends on a landscape layout, which places everything again. One
    // opened in portrait passes through landscape on the way, and the portrait layout that follows
    // does not move the score sheet back, so those two objects are exempt.
    expectSameTree(once, snapshot(screen), w > h ? Kept::Nothing : Kept::ScoreSheetPlace);
    if (w <= h) {
        EXPECT_EQ(screen._ScoreSheet->x(), -5) << "the landscape layout's place stays";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AppliedLayoutTest,
                         testing::Values(StageSize{960, 540, 0.5}, StageSize{1920, 1080, 1},
                                         StageSize{540, 960, 0.28125}, StageSize{1080, 1920, 0.5625}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// In landscape the over/under indicator hangs below the last-trick button over the play area's left corner; it stays
// clear of the card the left seat lays on the table, on the usual phone screens.
class OverUnderPlaceTest : public testing::TestWithParam<StageSize> {};

// Compares two rectangles on the stage: the card at the left seat's resting place and the
// indicator. The resting place comes from a TableDeck made only for the question, so no trick has
// to be played.
TEST_P(OverUnderPlaceTest, TheIndicatorLeavesTheLeftSeatsTrickCardInView) {
    const auto [w, h, s] = GetParam();
    TableApp app(w, h);
    table::Table& screen = app.openOfflineGame();
    const platform::Stage& stage = app.t.harness.stage();
    const velmora::visual::TableDeck trick;
    const platform::Point rest = trick.restingPlace(velmora::visual::TableSide::Left);
    // The resting place is in the units of the card area, which is moved and scaled by the layout.
    // Taking both corners of the card to the stage brings that scale into its width and height.
    const platform::Point topLeft = screen.play_area_mc_cards->localToGlobal(rest);
    const platform::Point bottomRight = screen.play_area_mc_cards->localToGlobal(
        {rest.x + velmora::visual::DefaultSkin::kCardWidth, rest.y + velmora::visual::DefaultSkin::kCardHeight});
    const platform::Rect card{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    const platform::Rect indicator = screen.btn_overUnder->getBounds(&stage);
    EXPECT_TRUE(indicator.intersected(card).empty())
        << "indicator x " << indicator.x << ".." << indicator.right() << ", card from " << card.x;
    const platform::Rect lastTrick = screen.btn_last_trick_mc->getBounds(&stage);
    // An indicator moved aside or shrunk to almost nothing would also miss the card. It must
    // therefore keep the button's left edge and more than half of its width.
    EXPECT_NEAR(indicator.x, lastTrick.x, 1e-6) << "still under the last-trick button";
    EXPECT_GT(indicator.width, 0.5 * lastTrick.width);
}

INSTANTIATE_TEST_SUITE_P(Table, OverUnderPlaceTest,
                         testing::Values(StageSize{1920, 1080, 1}, StageSize{1280, 720, 720.0 / 1080},
                                         StageSize{2400, 1080, 1}, StageSize{2160, 1080, 1}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// [SECTION] The panels' parts

TEST(SeatPanelArt, EveryPanelHasThePartsTheGameDrawsOn) {
    TableApp app;
    table::Table& screen = app.openOfflineGame();
    // Dotted paths that find() follows from the panel down. Code that draws on the panels depends
    // on these names, so renaming a part in the art shows up here.
    const std::vector<std::string> everyPanel{"player_image",
                                              "player_image.avatar",
                                              "player_image.avatar.containerImage",
                                              "player_image.timer_human",
                                              "player_name",
                                              "panel_score.points",
                                              "panel_score.tricks",
                                              "panel_score.level",
                                              "comboIcon.icon.typeIcon",
                                              "comboIcon.icon.indexText",
                                              "comboIcon.icon.comboText",
                                              "avoidIcon",
                                              "led",
                                              "mc_waiting",
                                              "tarteb",
                                              "avatar_chat"};
    for (int k = 0; k < 4; ++k) {
        const platform::Container& panel = *screen.seatPanel(k);
        for (const std::string& part : everyPanel) EXPECT_NE(panel.find(part), nullptr) << k << ": " << part;
        auto* led = dynamic_cast<platform::MovieClip*>(panel.find("led"));
        ASSERT_NE(led, nullptr);
        EXPECT_TRUE(led->frameOfLabel("show").has_value()) << "the turn light rests on \"show\"";
        EXPECT_GE(dynamic_cast<platform::MovieClip*>(panel.find("tarteb"))->totalFrames(), 14);
        // Because frameOf gives 0 for a missing clip or one of another kind, this comparison
        // checks the type of the part as well as its frame.
        EXPECT_EQ(frameOf(panel.find("player_image.timer_human")), 1) << "the countdown is idle";
        // The own panel's chat mark rests on frame 1 and the other three on frame 2.
        EXPECT_EQ(frameOf(panel.find("avatar_chat")), k == 0 ? 1 : 2);
    }
    for (const char* own : {"autoStartBtn", "autoPlayBtn", "speedBtn"}) {
        EXPECT_NE(screen.panel0->getChildByName(own), nullptr) << own;
        EXPECT_EQ(screen.panel1->getChildByName(own), nullptr) << own;
    }
    // The badge is drawn within its panel: its art lies inside the panel's own box.
    for (int k = 0; k < 4; ++k) {
        auto* panel = dynamic_cast<table::SeatPanel*>(screen.seatPanel(k));
        for (const char* part : {"comboIcon", "avoidIcon", "tarteb", "avatar_chat", "player_image"}) {
            // Measured in the panel's own coordinates and held against its natural size, so the
            // result does not depend on how large the layout has made the panel.
            const platform::Rect box = panel->getChildByName(part)->getBounds(panel);
            EXPECT_GE(box.x, 0) << k << " " << part;
            EXPECT_GE(box.y, 0) << k << " " << part;
            EXPECT_LE(box.right(), panel->naturalWidth()) << k << " " << part;
            EXPECT_LE(box.bottom(), panel->naturalHeight()) << k << " " << part;
        }
    }
}

TEST(SeatPanelArt, TheLevelsStarShowsOnlyBesideALevel) {
    TableApp app;
    table::Table& screen = app.openOfflineGame();
    app.t.harness.advance(1.0 / 60);
    auto star = [&](int k) { return screen.seatPanel(k)->find("panel_score.levelIcon"); };
    auto level = [&](int k) {
        return dynamic_cast<platform::TextField*>(screen.seatPanel(k)->find("panel_score.level"));
    };
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(star(k), nullptr) << k;
        ASSERT_NE(level(k), nullptr) << k;
    }
    EXPECT_FALSE(level(0)->text().empty()) << "the own level is written at the start";
    EXPECT_TRUE(star(0)->visible());
    for (int k = 1; k < 4; ++k) {
        EXPECT_EQ(level(k)->text(), "") << "a computer seat has no level";
        EXPECT_FALSE(star(k)->visible()) << k;
    }
    // The star goes with the level the panel is given.
    auto seat = [&](int k) { return dynamic_cast<table::SeatPanel*>(screen.seatPanel(k)); };
    // The star is checked right after the call, with no time passing between, so setLevel has to
    // write the text and switch the star in one go. An empty level hides it again, on the own
    // panel too.
    seat(2)->setLevel("3");
    EXPECT_TRUE(star(2)->visible());
    EXPECT_EQ(level(2)->text(), "3");
    seat(0)->setLevel("");
    EXPECT_FALSE(star(0)->visible());
}

TEST(SeatPanelArt, ANewPanelShowsNoStarUntilALevelIsWritten) {
    TableApp app;
    // The online table is used because no offline game starts on it and writes the own level, so
    // even panel 0 must begin without a star.
    table::Table& screen = app.open(false);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(screen.seatPanel(k)->find("panel_score.levelIcon")->visible()) << k;
    }
}

// [SECTION] Chat banner

class ChatBannerTest : public testing::Test {
protected:
    ChatBannerTest() : screen(app.openOfflineGame()) {}

    double y() const { return screen.chatNotifyMc->y(); }
    // Parked means a full banner height above the top, where the lower edge just touches 0. The
    // height is read on each call, so it follows the current layout.
    double parked() const { return -screen.chatNotifyMc->height(); }
    void message(const std::string& text) { screen.showChatNotify("", "Sami", text); }
    void advance(double seconds) { app.t.harness.advance(seconds); }

    // Must be declared before the screen reference: members are built in this order, and the
    // constructor opens the table through app.
    TableApp app;
    table::Table& screen;
};

// The times add up from the message: down by 0.31 s, still down at 1.91 s, and back up by 2.62 s,
// which leaves 0.62 s after the two-second mark for the way up.
TEST_F(ChatBannerTest, AMessageComesDownStaysTwoSecondsAndGoesUp) {
    message("hello");
    EXPECT_EQ(screen.chatNSname->text(), "Sami");
    EXPECT_EQ(screen.chatNMsg->text(), "hello");
    advance(0.31);
    EXPECT_DOUBLE_EQ(y(), 0);
    advance(1.6);
    EXPECT_DOUBLE_EQ(y(), 0) << "still down just before 2 s";
    advance(0.2 + 0.51);
    EXPECT_DOUBLE_EQ(y(), parked());
}

// The second message comes at 1.5 s and moves the hide from 2 s to 3.5 s. The banner is thus still
// down at 3.4 s and parked at 4.1 s. If the first hide stayed pending, it would be gone by 3.4 s.
TEST_F(ChatBannerTest, ASecondMessageMovesTheHideToTwoSecondsAfterIt) {
    message("one");
    advance(1.5);
    message("two");
    EXPECT_EQ(screen.chatNMsg->text(), "two");
    advance(1.9);  // 3.4 s: past the first message's hide
    EXPECT_DOUBLE_EQ(y(), 0);
    advance(0.7);
    EXPECT_DOUBLE_EQ(y(), parked());
}

TEST_F(ChatBannerTest, WithTheChatOpenOnlyTheContentChangesAndAPendingHideIsCancelled) {
    message("one");
    advance(1);
    // Only the flag is set and the chat panel is not opened, because the flag is what the banner
    // goes by.
    screen.chatVisible = true;
    message("while open");
    EXPECT_EQ(screen.chatNMsg->text(), "while open");
    // This reaches 4 s, well past the first message's hide at 2 s. The banner staying down shows
    // that this hide was dropped and that the message sent with the chat open set no new one.
    advance(3);
    EXPECT_DOUBLE_EQ(y(), 0) << "the banner that was down stays down";
    screen.chatVisible = false;

    // A banner that is up stays up while the chat is open.
    TableApp other;
    table::Table& closedScreen = other.openOfflineGame();
    // A second app is needed because the fixture's banner is already down. This one has shown no
    // message yet, so its place is the one the layout gave it.
    const double start = closedScreen.chatNotifyMc->y();
    closedScreen.chatVisible = true;
    closedScreen.showChatNotify("", "Sami", "quiet");
    other.t.harness.advance(1);
    EXPECT_DOUBLE_EQ(closedScreen.chatNotifyMc->y(), start);
}

TEST_F(ChatBannerTest, AMessageWhileTheBannerGoesUpBringsItBackDown) {
    message("one");
    // The hide began at 2 s, so 0.2 s of the way up has passed. The two strict comparisons confirm
    // that the banner is between its ends; otherwise the next message would only test an ordinary
    // showing.
    advance(2.2);  // on its way up
    EXPECT_LT(y(), 0);
    EXPECT_GT(y(), parked());
    message("two");
    // The new message must also stop the movement upwards. If that went on beside the new one, the
    // banner would not be resting at 0 after 0.31 s.
    advance(0.31);
    EXPECT_DOUBLE_EQ(y(), 0);
}

}  // namespace
