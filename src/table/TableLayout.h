#pragma once
// The table screen's layout as plain numbers. First the eight placeholder rectangles, from the screen size and fixed
// ratios alone; then the size and place of every element the screen lays out, from the placeholders, the scale
// factor and the few natural sizes of the art that the layout measures. Nothing here touches the display, so one
// input always gives one layout, however often it runs; the table screen applies the result to its clips.
//
// All places are in the table screen's own coordinates (the screen itself sits at (5, 5)); sizes are pixels unless
// a field says design units.
//
// Index:
//   [SECTION] Design sizes
//   [SECTION] Placeholders
//   [SECTION] Element places

#include <optional>

namespace table {

struct Box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// A place and the uniform scale an element takes there.
struct ScaledPlace {
    double x = 0;
    double y = 0;
    double scale = 1;
};

struct Size {
    double width = 0;
    double height = 0;
};

enum class Orientation { Landscape, Portrait };
// Landscape only when the width exceeds the height: a square screen is portrait.
constexpr Orientation orientationFor(double width, double height) {
    return width > height ? Orientation::Landscape : Orientation::Portrait;
}

// [SECTION] Design sizes

namespace design {
inline constexpr double kLandscapeShortSide = 1080;
inline constexpr double kPortraitShortSide = 1920;
// The hand strip; the hand view lays its row out 1005 units wide.
inline constexpr double kHandStripWidth = 1005;
inline constexpr double kHandStripHeight = 357;
inline constexpr double kBannerWidth = 350;
inline constexpr double kBannerHeight = 500;
// The own seat's rectangle, and the own seat panel drawn into it.
inline constexpr double kOwnSeatWidthLandscape = 450;
inline constexpr double kOwnSeatWidthPortrait = 516;
inline constexpr double kOwnSeatHeight = 346.35;
inline constexpr double kOwnPanelWidth = 517;
inline constexpr double kOwnPanelHeight = 471;
// The other three seats' rectangles against the own seat's.
inline constexpr double kOtherSeatRatio = 0.65;
inline constexpr double kButtonBlockWidth = 409.6;
inline constexpr double kButtonBlockHeight = 312.55;
// The trick layer and the last-trick layer, and their scale inside the play-area frame.
inline constexpr double kCardsLayerWidth = 1500;
inline constexpr double kCardsLayerHeight = 650;
inline constexpr double kCardsLayerScaleLandscape = 0.9;
inline constexpr double kCardsLayerScalePortrait = 1.7;
// The contents of the bid and Dash panels, and the margin they keep inside the play area.
inline constexpr double kBidContentWidth = 884.6;
inline constexpr double kBidContentHeight = 287.8;
inline constexpr double kDashContentWidth = 900.4;
inline constexpr double kDashContentHeight = 241.3;
inline constexpr double kPhasePanelMargin = 1.1;
inline constexpr double kContactWidth = 1196;
inline constexpr double kContactHeight = 854;
inline constexpr double kContactFitHeight = 853.8;
inline constexpr double kInviteFitWidth = 747;
// The chat panel's open width at the design height.
inline constexpr double kChatOpenWidth = 663;
inline constexpr double kButtonIconHeight = 106;
inline constexpr double kShareIconWidth = 41.1;
inline constexpr double kShareIconHeight = 52.9;
inline constexpr double kShareIconFill = 0.6;
inline constexpr double kOverUnderWidth = 165;
// The shapes the design's ratios hold for: up to 16:9 in landscape, down to 9:16 in portrait (width over height).
inline constexpr double kWidestShape = 16.0 / 9;
inline constexpr double kTallestShape = 9.0 / 16;
// How much larger the seats are at a square screen than the portrait ratios make them.
inline constexpr double kSquareSeatGrowth = 0.175;
// How far a raised card of the hand stands above the row, in the hand's units.
inline constexpr double kRaisedCardRise = 30;
}  // namespace design

// [SECTION] Placeholders

// The eight rectangles every element takes its size and place from; never displayed.
struct Placeholders {
    Box pr_cards_mc;      // the own hand strip
    Box pr_ad_mc;         // the advertising banner
    Box pr_play_area_mc;  // trick, bid and Dash panels, smiley picker
    Box pr_btns_mc;       // settings, score sheet, help and chat buttons
    Box pr_player1_mc;    // seat panel 0, the local player
    Box pr_player2_mc;    // seat panel 1
    Box pr_player3_mc;    // seat panel 2
    Box pr_player4_mc;    // seat panel 3
};

// In the order the rectangles depend on each other, for a screen of `width` x `height` pixels.
Placeholders placeholdersFor(double width, double height);

// [SECTION] Element places

// The natural sizes (at scale 1, in design units) of the art that the layout scales against its own size.
struct ArtSizes {
    double adContainerWidth = design::kBannerWidth;  // the banner inside `container_ad`
    double bolaEndWidth = 1;
    double bolaEndHeight = 1;
    double quitBoxWidth = 1;
    double quitBoxHeight = 1;
    double inviteWidth = 1;     // `inviteBuddiesC`
    double inviteBgHeight = 1;  // its `bg`
    double chatPanelWidth = design::kChatOpenWidth;
    double overUnderBorderHeight = 1;  // the indicator's `border`, for its landscape form
};

// What the layout keeps as it finds it.
struct LayoutStates {
    bool chatVisible = false;
};

// The over/under indicator takes one of its two resize forms.
enum class OverUnderForm { ByWidth, ByBox };

struct TableLayout {
    Orientation orientation = Orientation::Landscape;
    // h / 1080 in landscape, min(w, h) / 1920 in portrait.
    double screenScaler = 1;
    Placeholders pr;

    // Placed from the placeholders.
    ScaledPlace container_cards;
    ScaledPlace container_ad;
    Box panel0, panel1, panel2, panel3;
    // The play-area frame at uniform scale s, its `decor` in the frame's units, and the two card layers inside
    // the frame (in its units), centred on the play area.
    ScaledPlace play_area_mc;
    Size playAreaDecor;
    ScaledPlace play_area_mc_cards;
    ScaledPlace LastTrickContainer;
    Box LastTrickContainerBlackScreen;
    // The phase panels: their place at uniform scale s, the box given to `resize_panel` (design units) and the
    // scale their content takes from it.
    ScaledPlace panel_dash_call_mc;
    Size dashPanelBox;
    double dashContentScale = 1;
    ScaledPlace panel_bid_mc;
    Size bidPanelBox;
    double bidContentScale = 1;
    // The smiley picker at uniform scale s and the size of its two masks, in its units.
    ScaledPlace container_nudges;
    Size nudgesMask;
    Box SettingsContainer;

    // The buttons: b, the size every full button takes, and each button's box.
    Size buttonSize;
    Box btn_settings_mc, btn_score_mc, btn_help_mc, btn_Chat, btn_last_trick_mc, btn_share_mc;
    OverUnderForm overUnderForm = OverUnderForm::ByWidth;
    Box btn_overUnder;

    // Placed by ratios of their own.
    ScaledPlace home_top_border_mc;
    Size screenFrameDecor;
    double cuScaler = 1;
    ScaledPlace contactScreen;
    ScaledPlace inviteBuddiesC;
    ScaledPlace chatMc;
    // The scale the chat's native input is laid over the panel with.
    double chatInputScale = 1;
    ScaledPlace BolaEndMc;
    ScaledPlace _QuitMessageMc;
    // The score sheet and its black layer go to the screen's corner.
    std::optional<ScaledPlace> scoreSheetPlace;
    Size scoreSheetBlackSize;
};

// The whole layout for a screen of `width` x `height` pixels and the app's scale factor `scale`.
TableLayout layoutFor(double width, double height, double scale, const ArtSizes& art, LayoutStates states);

}  // namespace table
