// The table's layout as numbers: the worked example of both orientations, and what must hold at any common phone
// or tablet size in either orientation.

#include "table/TableLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using table::Box;
using table::layoutFor;
using table::Orientation;
using table::TableLayout;

// Within the rounding of a value given to one decimal.
constexpr double kOneDecimal = 0.06;

// Compares field by field, so that a failure names the box and the side that moved.
void expectBox(const Box& actual, Box expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kOneDecimal) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, kOneDecimal) << what << " y";
    EXPECT_NEAR(actual.width, expected.width, kOneDecimal) << what << " width";
    EXPECT_NEAR(actual.height, expected.height, kOneDecimal) << what << " height";
}

// One screen with its expected layout. The first three fields are the arguments of layoutFor, the
// rest its results. The examples are filled in by position, so a new or moved field must be moved
// in both of them too.
struct WorkedExample {
    double w, h, s;
    Box cards, banner, play, own, p2, p3, p4, buttons, panel0;
    // The size shared by the table's buttons, in screen units like the boxes.
    double buttonWidth, buttonHeight;
    // The place of the cards layer inside the play area, in the play area's own units: it has to
    // be multiplied by the play area's scale to give screen units, which is why x can be negative.
    double layerScale, layerX, layerY;
    double cuScaler;
};

void PrintTo(const WorkedExample& s, std::ostream* os) {
    *os << '{' << s.w << " x " << s.h << '}';
}

// The design's own figures, rounded to one decimal as it gives them.
const WorkedExample kLandscape{960,
                               540,
                               0.5,
                               {0, 390.1, 720, 255.8},
                               {0, 0, 163.2, 233.1},
                               {169.2, 60, 550.8, 318.1},
                               {723.6, 346.7, 230.4, 177.3},
                               {789.2, 212.4, 149.8, 115.3},
                               {576.8, 0, 149.8, 115.3},
                               {0, 276, 149.8, 115.3},
                               {729.6, 0, 224.4, 171.2},
                               {716.1, 326.7, 230.4, 209.9},
                               110.2,
                               83.6,
                               0.9,
                               -124.2,
                               25.6,
                               0.6008};
// The scale is the width over 1920, 540 / 1920 = 0.28125, where the landscape example has the
// height over 1080, 540 / 1080 = 0.5.
const WorkedExample kPortrait{540,
                              960,
                              0.28125,
                              {0, 854.2, 528, 187.6},
                              {367.8, 0, 163.2, 233.1},
                              {0, 258.1, 528, 507.6},
                              {289.6, 690.6, 230.4, 154.6},
                              {381.2, 242.1, 149.8, 100.5},
                              {0, 166.5, 149.8, 100.5},
                              {0, 744.7, 149.8, 100.5},
                              {0, 0, 206.4, 157.5},
                              {289.6, 634.3, 230.4, 209.9},
                              101.2,
                              76.8,
                              1.7,
                              -336.3,
                              350,
                              0.4289};

class WorkedExampleTest : public testing::TestWithParam<WorkedExample> {};

TEST_P(WorkedExampleTest, GivesTheDesignsFigures) {
    const WorkedExample& e = GetParam();
    // The empty braces stand for the default art sizes and the default states, on which the
    // figures of both examples rest.
    const TableLayout l = layoutFor(e.w, e.h, e.s, {}, {});
    expectBox(l.pr.pr_cards_mc, e.cards, "pr_cards_mc");
    expectBox(l.pr.pr_ad_mc, e.banner, "pr_ad_mc");
    expectBox(l.pr.pr_play_area_mc, e.play, "pr_play_area_mc");
    expectBox(l.pr.pr_player1_mc, e.own, "pr_player1_mc");
    expectBox(l.pr.pr_player2_mc, e.p2, "pr_player2_mc");
    expectBox(l.pr.pr_player3_mc, e.p3, "pr_player3_mc");
    expectBox(l.pr.pr_player4_mc, e.p4, "pr_player4_mc");
    expectBox(l.pr.pr_btns_mc, e.buttons, "pr_btns_mc");
    expectBox(l.panel0, e.panel0, "panel0");
    EXPECT_NEAR(l.buttonSize.width, e.buttonWidth, kOneDecimal);
    EXPECT_NEAR(l.buttonSize.height, e.buttonHeight, kOneDecimal);
    // The layer's scale is compared as a double, without the rounding margin, because 0.9 and 1.7
    // are set values and not rounded results.
    EXPECT_DOUBLE_EQ(l.play_area_mc_cards.scale, e.layerScale);
    EXPECT_NEAR(l.play_area_mc_cards.x, e.layerX, kOneDecimal);
    EXPECT_NEAR(l.play_area_mc_cards.y, e.layerY, kOneDecimal);
    // This figure is given to four decimals, so its margin is a little over half of the fourth.
    EXPECT_NEAR(l.cuScaler, e.cuScaler, 0.00006);
}

INSTANTIATE_TEST_SUITE_P(Table, WorkedExampleTest, testing::Values(kLandscape, kPortrait),
                         [](const auto& info) { return info.param.w > info.param.h ? "Landscape" : "Portrait"; });

TEST(TableLayout, TheOrientationAndTheScaleFollowTheScreen) {
    EXPECT_EQ(layoutFor(960, 540, 0.5, {}, {}).orientation, Orientation::Landscape);
    EXPECT_EQ(layoutFor(540, 960, 0.28125, {}, {}).orientation, Orientation::Portrait);
    // Width and height are equal here, so the test fixes which side the tie falls on. The scale
    // handed in must come back unchanged as screenScaler.
    const TableLayout square = layoutFor(800, 800, 800.0 / 1920, {}, {});
    EXPECT_EQ(square.orientation, Orientation::Portrait) << "a square screen is portrait";
    EXPECT_DOUBLE_EQ(square.screenScaler, 800.0 / 1920);
    EXPECT_DOUBLE_EQ(layoutFor(1920, 1080, 1, {}, {}).screenScaler, 1);
    EXPECT_DOUBLE_EQ(layoutFor(1080, 1920, 0.5625, {}, {}).screenScaler, 0.5625);
}

// [SECTION] What holds at common sizes

struct ScreenSize {
    double w, h;
    // Used as the test's name, so it may hold only letters, digits and underscores.
    std::string name;
};

void PrintTo(const ScreenSize& s, std::ostream* os) {
    *os << s.name;
}

class LayoutAtSizeTest : public testing::TestWithParam<ScreenSize> {
protected:
    TableLayout layout() const {
        const auto [w, h, name] = GetParam();
        // The scale a screen of this size gets: 1280 x 720 gives 720 / 1080 = 0.667, and 1080 x
        // 2400 gives 1080 / 1920 = 0.5625. A square goes the portrait way, 1000 / 1920.
        const double s = w > h ? h / 1080 : std::min(w, h) / 1920;
        return layoutFor(w, h, s, {}, {});
    }
};

// True when the boxes share an area, also when one lies wholly in the other. A box that ends at x
// = 100 and one that starts there do not overlap, and the small allowance keeps rounding from
// turning such a pair into a failure.
bool overlap(const Box& a, const Box& b) {
    constexpr double kTouch = 1e-6;  // sharing an edge is no overlap
    return a.x + kTouch < b.x + b.width && b.x + kTouch < a.x + a.width && a.y + kTouch < b.y + b.height &&
           b.y + kTouch < a.y + a.height;
}

// The own panel's plate within its box (see table.json): the box's margins are clear art.
Box ownPlate(const Box& panel0) {
    // The art is 471 units high, of which the plate takes 436 from the tenth on. For the landscape
    // example's height of 171.2 the plate starts 3.6 below the box's top and is 158.5 high.
    return {panel0.x, panel0.y + panel0.height * 10 / 471, panel0.width, panel0.height * 436 / 471};
}

TEST_P(LayoutAtSizeTest, SeatsButtonsAndBannerNeitherOverlapNorLeaveTheScreen) {
    const auto& size = GetParam();
    const TableLayout l = layout();
    // Only the own panel is measured by its plate; the others count with their whole boxes.
    const std::vector<std::pair<std::string, Box>> items{
        {"panel0", ownPlate(l.panel0)}, {"panel1", l.panel1},
        {"panel2", l.panel2},           {"panel3", l.panel3},
        {"banner", l.pr.pr_ad_mc},      {"settings", l.btn_settings_mc},
        {"score", l.btn_score_mc},      {"help", l.btn_help_mc},
        {"chat", l.btn_Chat},           {"last trick", l.btn_last_trick_mc},
        {"share", l.btn_share_mc},
    };
    // Each pair is compared once, since overlap() gives the same answer either way round. The
    // limits of the screen are exact, without an allowance.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& [name, box] = items[i];
        EXPECT_GE(box.x, 0) << name;
        EXPECT_GE(box.y, 0) << name;
        EXPECT_LE(box.x + box.width, size.w) << name;
        EXPECT_LE(box.y + box.height, size.h) << name;
        for (std::size_t j = i + 1; j < items.size(); ++j)
            EXPECT_FALSE(overlap(box, items[j].second)) << name << " and " << items[j].first;
    }
}

TEST_P(LayoutAtSizeTest, TheHandStripRunsAlongTheBottomWithAboutHalfOfItBelowTheEdge) {
    const auto& size = GetParam();
    const TableLayout l = layout();
    // The strip starts at x = 0 unless the screen is wider than 16:9. At 2400 x 1080 its width is
    // that of a 1920 wide screen, so it starts at (2400 - 1920) / 2 = 240.
    const Box& cards = l.pr.pr_cards_mc;
    // Past 16:9 the strip keeps its 16:9 size, centred under the wider play area.
    EXPECT_NEAR(cards.x, (size.w - std::min(size.w, 16.0 / 9 * size.h)) / 2 * (size.w > size.h), 1e-9);
    EXPECT_LT(cards.y, size.h);
    // The part of the strip under the screen's lower edge. In the landscape example it is 390.1 +
    // 255.8 - 540 = 105.9 of 255.8, or 41 percent; in the portrait one 81.8 of 187.6, or 44
    // percent.
    const double below = cards.y + cards.height - size.h;
    EXPECT_GT(below, 0.35 * cards.height);
    EXPECT_LT(below, 0.55 * cards.height);
    // The hand's row is 1005 units wide at scale 1, so a strip of 720 needs a scale of about
    // 0.716.
    EXPECT_NEAR(l.container_cards.scale * 1005, cards.width, 1e-9) << "the hand's row spans the strip";
    EXPECT_NEAR(cards.height / cards.width, 357.0 / 1005, 1e-12);
    // The own panel stands above the strip's visible part, the seats' rectangles keep their share of the own one.
    EXPECT_LE(ownPlate(l.panel0).y + ownPlate(l.panel0).height, size.h);
    // For an own rectangle 230.4 wide each of the three others is 149.76 wide, the 149.8 of the
    // worked examples.
    for (const Box* seat : {&l.pr.pr_player2_mc, &l.pr.pr_player3_mc, &l.pr.pr_player4_mc}) {
        EXPECT_NEAR(seat->width, 0.65 * l.pr.pr_player1_mc.width, 1e-9);
        EXPECT_NEAR(seat->height, 0.65 * l.pr.pr_player1_mc.height, 1e-9);
    }
}

TEST_P(LayoutAtSizeTest, TheCardLayersAndThePhasePanelsAreCentredOnThePlayAreaAndClearOfTheSeats) {
    const auto& size = GetParam();
    const TableLayout l = layout();
    const Box& play = l.pr.pr_play_area_mc;
    // Turns the play area's units into screen units; the layer and the panels' contents below are
    // measured inside the play area.
    const double s = l.play_area_mc.scale;
    const auto& layer = l.play_area_mc_cards;
    // The last trick is laid out with the same left edge and scale as the trick in play.
    EXPECT_EQ(l.LastTrickContainer.x, layer.x);
    EXPECT_EQ(l.LastTrickContainer.scale, layer.scale);
    // The panel's natural width, times the scale of its content, times that of the play area,
    // gives its width on the screen. The next three lines do the same for the other sides.
    const double dashWidth = 900.4 * l.dashContentScale * s;
    const double dashHeight = 241.3 * l.dashContentScale * s;
    const double bidWidth = 884.6 * l.bidContentScale * s;
    const double bidHeight = 287.8 * l.bidContentScale * s;
    const Box dash{l.panel_dash_call_mc.x, l.panel_dash_call_mc.y, dashWidth, dashHeight};
    const Box bid{l.panel_bid_mc.x, l.panel_bid_mc.y, bidWidth, bidHeight};
    // Wherever the shape is, the phase panels fit the play area with their margin and leave every seat clear.
    EXPECT_LE(dashWidth * 1.1, play.width + 1e-9);
    // The factor 1.1 is the margin: the panel may take at most 1 / 1.1 of the play area, about 91
    // percent, in each direction.
    EXPECT_LE(dashHeight * 1.1, play.height + 1e-9);
    for (const Box& seat : {ownPlate(l.panel0), l.panel1, l.panel2, l.panel3}) {
        EXPECT_FALSE(overlap(dash, seat));
        EXPECT_FALSE(overlap(bid, seat));
    }
    // True up to 16:9 in landscape and up to 9:16 in portrait. 1080 x 2400 passes, since 1080 is
    // under 1350; 2400 x 1080, 768 x 1024 and the square do not. The small allowance keeps the
    // exact ratios in when the division rounds.
    const bool designShape = size.w > size.h ? size.w <= 16.0 / 9 * size.h + 1e-9 : size.w <= 9.0 / 16 * size.h + 1e-9;
    // At other shapes the panels may be moved off the centre to clear the seats, so only the rules
    // above hold there.
    if (!designShape) return;
    // Within the design's ratios: the cards layer's centre, in the screen's units, and the Dash panel's are the play
    // area's; so is the bid panel's height, and in landscape it starts at the play area's left.
    EXPECT_NEAR(play.x + s * (layer.x + 750 * layer.scale), play.x + play.width / 2, 1e-9);
    // The layer's centre is at (750, 325) in its own units. In the landscape example (25.6 + 325 *
    // 0.9) * 0.5 = 159.05, which is half of the play area's height of 318.1.
    EXPECT_NEAR(play.y + s * (layer.y + 325 * layer.scale), play.y + play.height / 2, 1e-9);
    EXPECT_NEAR(dash.x + dashWidth / 2, play.x + play.width / 2, 1e-9);
    EXPECT_NEAR(dash.y + dashHeight / 2, play.y + play.height / 2, 1e-9);
    EXPECT_NEAR(bid.y + bidHeight / 2, play.y + play.height / 2, 1e-9);
    // Only landscape ties the bid panel to the left edge; in portrait its x is left open here.
    if (l.orientation == Orientation::Landscape) {
        EXPECT_EQ(bid.x, play.x);
    }
}

TEST_P(LayoutAtSizeTest, TheSettingsMenuCoversTheFourButtons) {
    const TableLayout l = layout();
    const Box& menu = l.SettingsContainer;
    // The open menu must reach around the whole box of each of these buttons; the last trick and
    // share buttons are not among them.
    for (const Box* button : {&l.btn_settings_mc, &l.btn_score_mc, &l.btn_help_mc, &l.btn_Chat}) {
        EXPECT_GE(button->x, menu.x - 1e-9);
        EXPECT_GE(button->y, menu.y - 1e-9);
        EXPECT_LE(button->x + button->width, menu.x + menu.width + 1e-9);
        EXPECT_LE(button->y + button->height, menu.y + menu.height + 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LayoutAtSizeTest,
                         testing::Values(ScreenSize{960, 540, "Phone16x9"}, ScreenSize{1024, 768, "Tablet4x3"},
                                         ScreenSize{540, 960, "PhonePortrait"}, ScreenSize{768, 1024, "TabletPortrait"},
                                         ScreenSize{2400, 1080, "Phone20x9"}, ScreenSize{1080, 2400, "Phone9x20"},
                                         ScreenSize{1000, 1000, "Square"}, ScreenSize{1280, 720, "Laptop16x9"}),
                         [](const auto& info) { return info.param.name; });

// [SECTION] States the layout keeps

TEST(TableLayout, TheChatPanelRestsOffTheScreenUntilItIsOpen) {
    table::ArtSizes art;
    // Any width would do: the expected places below are worked out from it.
    art.chatPanelWidth = 663;
    const TableLayout landClosed = layoutFor(1920, 1080, 1, art, {.chatVisible = false});
    const TableLayout landOpen = layoutFor(1920, 1080, 1, art, {.chatVisible = true});
    // Closed, the panel starts exactly at the right edge. Open, it has moved left by its own
    // width, to 1257.
    EXPECT_EQ(landClosed.chatMc.x, 1920);
    EXPECT_EQ(landOpen.chatMc.x, 1920 - 663);
    EXPECT_DOUBLE_EQ(landClosed.chatInputScale, 1);
    // In portrait the panel comes from the other side: closed it ends at the left edge, and open
    // it starts there.
    const TableLayout portClosed = layoutFor(1080, 1920, 0.5625, art, {.chatVisible = false});
    const TableLayout portOpen = layoutFor(1080, 1920, 0.5625, art, {.chatVisible = true});
    EXPECT_EQ(portClosed.chatMc.x, -663) << "minus its width at scale 1080 / 1080";
    EXPECT_EQ(portOpen.chatMc.x, 0);
}

TEST(TableLayout, OverlaysScaleAgainstTheirNaturalSizes) {
    table::ArtSizes art;
    art.quitBoxWidth = 900;
    art.quitBoxHeight = 500;
    art.bolaEndWidth = 1000;
    art.bolaEndHeight = 700;
    const TableLayout land = layoutFor(1920, 1080, 1, art, {});
    // The box takes 80 percent of the width: 1536 of 1920, a scale of about 1.707. The next two
    // checks add half of the scaled size to its corner to show that it is centred on the screen.
    EXPECT_DOUBLE_EQ(land._QuitMessageMc.scale, 0.8 * 1920 / 900);
    EXPECT_DOUBLE_EQ(land._QuitMessageMc.x + 900 * land._QuitMessageMc.scale / 2, 960);
    EXPECT_DOUBLE_EQ(land._QuitMessageMc.y + 500 * land._QuitMessageMc.scale / 2, 540);
    // The smaller of two scales is taken. The width would allow 0.95 * 1920 / 1000 = 1.824, the
    // height only 0.95 * 1080 / 700 = 1.466.
    EXPECT_DOUBLE_EQ(land.BolaEndMc.scale, 0.95 * 1080 / 700) << "the height binds in landscape";
    // The place is optional, so it has to be there before it is read.
    ASSERT_TRUE(land.scoreSheetPlace.has_value());
    EXPECT_EQ(land.scoreSheetPlace->x, -5);
    const TableLayout port = layoutFor(1080, 1920, 0.5625, art, {});
    EXPECT_DOUBLE_EQ(port._QuitMessageMc.scale, 0.95 * 1080 / 900);
    ASSERT_TRUE(port.scoreSheetPlace.has_value()) << "the sheet goes to the screen's corner in portrait too";
    EXPECT_EQ(port.scoreSheetPlace->x, -5);
    // Here the width allows 1.026 and the height 0.95 * 1920 / 700 = 2.606, so the width decides.
    EXPECT_DOUBLE_EQ(port.BolaEndMc.scale, 0.95 * 1080 / 1000) << "the width binds in portrait";
}

TEST(TableLayout, TheOverUnderIndicatorTakesItsLandscapeAndPortraitForms) {
    table::ArtSizes art;
    art.overUnderBorderHeight = 100;
    const TableLayout land = layoutFor(960, 540, 0.5, art, {});
    EXPECT_EQ(land.overUnderForm, table::OverUnderForm::ByWidth);
    // Half of the buttons' area less a gap of 2, which is 110.2, the button width of the landscape
    // example.
    EXPECT_NEAR(land.btn_overUnder.width, 224.4 / 2 - 2, kOneDecimal);
    // The height keeps the proportions of the border's art, taken as 165 wide: 100 * 110.2 / 165
    // is about 66.8.
    EXPECT_DOUBLE_EQ(land.btn_overUnder.height, 100 * land.btn_overUnder.width / 165);
    EXPECT_DOUBLE_EQ(land.btn_overUnder.y, land.btn_last_trick_mc.y + land.btn_last_trick_mc.height + 1);
    // Beside the banner, whatever width the banner's art has.
    art.adContainerWidth = 400;
    const TableLayout wideBanner = layoutFor(960, 540, 0.5, art, {});
    // The button starts 10 units after the banner's drawn width, so wider art pushes it to the
    // right.
    EXPECT_DOUBLE_EQ(wideBanner.btn_last_trick_mc.x, 400 * wideBanner.container_ad.scale + 10);
    const TableLayout port = layoutFor(540, 960, 0.28125, art, {});
    EXPECT_EQ(port.overUnderForm, table::OverUnderForm::ByBox);
    // In portrait the indicator takes its column from the last trick button and its row from the
    // chat button.
    EXPECT_DOUBLE_EQ(port.btn_overUnder.x, port.btn_last_trick_mc.x);
    EXPECT_DOUBLE_EQ(port.btn_overUnder.y, port.btn_Chat.y);
}

}  // namespace
