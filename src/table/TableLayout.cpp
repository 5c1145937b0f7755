#include "table/TableLayout.h"

#include <algorithm>
#include <initializer_list>

namespace table {

namespace {

using namespace design;

Box otherSeat(const Box& own) {
    return {0, 0, kOtherSeatRatio * own.width, kOtherSeatRatio * own.height};
}

// x and y that centre an element of `size` on `area`.
ScaledPlace centredOn(const Box& area, Size size, double scale) {
    return {area.x + area.width / 2 - size.width / 2, area.y + area.height / 2 - size.height / 2, scale};
}

Box rightOf(const Box& left, Size size) {
    return {left.x + left.width + 4, left.y, size.width, size.height};
}

Box below(const Box& above, Size size) {
    return {above.x, above.y + above.height + 4, size.width, size.height};
}

// Past 16:9 the sizes are those of a 16:9 screen of the same height: the columns at either edge keep their places
// and the extra width goes to the play area between them, with the hand strip centred under it.
Placeholders landscapePlaceholders(double w, double h) {
    const double base = std::min(w, kWidestShape * h);
    const double extra = w - base;
    Placeholders p;
    Box& cards = p.pr_cards_mc;
    cards.width = 0.75 * base;
    cards.height = cards.width * kHandStripHeight / kHandStripWidth;
    cards.x = extra / 2;
    cards.y = h - 22 - cards.height / 2;

    Box& banner = p.pr_ad_mc;
    banner.width = 0.17 * base;
    banner.height = banner.width * kBannerHeight / kBannerWidth;

    Box& play = p.pr_play_area_mc;
    play.width = 0.75 * base - banner.width - 6 + extra;
    play.height = h - cards.height / 2 - 94;
    play.x = banner.width + 6;
    play.y = 60;

    Box& own = p.pr_player1_mc;
    own.width = 0.24 * base;
    own.height = own.width * kOwnSeatHeight / kOwnSeatWidthLandscape;
    own.x = w - own.width - 6;
    own.y = h - own.height - 16;

    Box& p4 = p.pr_player4_mc;
    p4 = otherSeat(own);
    p4.x = 0;
    p4.y = cards.height + 0.15 * (h - cards.height / 2 - banner.height - 44);

    Box& p2 = p.pr_player2_mc;
    p2 = otherSeat(own);
    p2.x = w - p2.width - 21;
    p2.y = (h - p2.height) / 2;

    Box& buttons = p.pr_btns_mc;
    buttons.width = own.width - 6;
    buttons.height = buttons.width * kButtonBlockHeight / kButtonBlockWidth;
    buttons.x = w - buttons.width - 6;
    buttons.y = 0;

    Box& p3 = p.pr_player3_mc;
    p3 = otherSeat(own);
    p3.x = w - buttons.width - p3.width - 9;
    p3.y = 0;
    return p;
}

// Taller than 9:16 the sizes are those of a 9:16 screen of the same width, and the extra height goes to the play
// area. Squatter than 9:16 the height binds, and the seats grow a little towards the square, where there is width to
// spare, so that what they show stays readable.
Placeholders portraitPlaceholders(double w, double h) {
    const double base = std::min(h, w / kTallestShape);
    const double seatGrowth =
        1 + kSquareSeatGrowth * std::clamp((w / h - kTallestShape) / (1 - kTallestShape), 0.0, 1.0);
    Placeholders p;
    Box& cards = p.pr_cards_mc;
    cards.width = w - 12;
    cards.height = cards.width * kHandStripHeight / kHandStripWidth;
    cards.x = 0;
    cards.y = h - 12 - cards.height / 2;

    Box& banner = p.pr_ad_mc;
    banner.width = 0.17 * base;
    banner.height = banner.width * kBannerHeight / kBannerWidth;
    banner.x = w - banner.width - 9;
    banner.y = 0;

    Box& own = p.pr_player1_mc;
    own.width = 0.24 * base * seatGrowth;
    own.height = own.width * kOwnSeatHeight / kOwnSeatWidthPortrait;
    own.x = w - own.width - 20;
    own.y = cards.y - own.height - 9;

    Box& buttons = p.pr_btns_mc;
    buttons.width = 0.92 * (own.width - 6);
    buttons.height = buttons.width * kButtonBlockHeight / kButtonBlockWidth;

    Box& p4 = p.pr_player4_mc;
    p4 = otherSeat(own);
    p4.x = 0;
    p4.y = cards.y - p4.height - 9;

    Box& p2 = p.pr_player2_mc;
    p2 = otherSeat(own);
    p2.x = w - p2.width - 9;
    p2.y = banner.height + 9;

    Box& p3 = p.pr_player3_mc;
    p3 = otherSeat(own);
    p3.x = 0;
    p3.y = buttons.height + 9;

    Box& play = p.pr_play_area_mc;
    play.width = cards.width;
    play.height = h - cards.height / 2 - p4.height - p2.height - buttons.height;
    play.x = 0;
    play.y = buttons.height + p2.height;
    return p;
}

// The size a phase panel takes at uniform scale `s` once its content is fitted into the play area.
struct PhaseFit {
    Size box;  // design units, as `resize_panel` takes it
    double contentScale = 1;
    Size size;  // pixels
};

PhaseFit phaseFit(const Box& play, double s, double contentWidth, double contentHeight) {
    PhaseFit fit;
    fit.box = {play.width / (kPhasePanelMargin * s), play.height / (kPhasePanelMargin * s)};
    fit.contentScale = std::min(fit.box.width / contentWidth, fit.box.height / contentHeight);
    fit.size = {contentWidth * fit.contentScale * s, contentHeight * fit.contentScale * s};
    return fit;
}

// The largest area of the play area clear of the seats above it (`above`) and below it (`below`): either the
// play area's whole width, or its part left of `left`, whichever holds the bid panel larger.
Box freeBand(const Box& play, std::initializer_list<Box> above, std::initializer_list<Box> below, double left) {
    auto band = [&](double right) {
        auto across = [&](const Box& seat) { return seat.x < right && seat.x + seat.width > play.x; };
        double top = play.y, bottom = play.y + play.height;
        for (const Box& seat : above)
            if (across(seat)) top = std::max(top, seat.y + seat.height);
        for (const Box& seat : below)
            if (across(seat)) bottom = std::min(bottom, seat.y);
        return Box{play.x, top, right - play.x, std::max(0.0, bottom - top)};
    };
    auto fit = [](const Box& b) { return std::min(b.width / kBidContentWidth, b.height / kBidContentHeight); };
    const Box whole = band(play.x + play.width);
    const Box beside = band(std::min(left, play.x + play.width));
    return fit(beside) > fit(whole) ? beside : whole;
}

}  // namespace

Placeholders placeholdersFor(double width, double height) {
    return orientationFor(width, height) == Orientation::Landscape ? landscapePlaceholders(width, height)
                                                                   : portraitPlaceholders(width, height);
}

TableLayout layoutFor(double w, double h, double s, const ArtSizes& art, LayoutStates states) {
    TableLayout l;
    l.orientation = orientationFor(w, h);
    const bool landscape = l.orientation == Orientation::Landscape;
    l.screenScaler = landscape ? h / kLandscapeShortSide : std::min(w, h) / kPortraitShortSide;
    l.pr = placeholdersFor(w, h);
    const Placeholders& pr = l.pr;
    const Box& cards = pr.pr_cards_mc;
    const Box& banner = pr.pr_ad_mc;
    const Box& play = pr.pr_play_area_mc;
    const Box& buttons = pr.pr_btns_mc;
    const Box& own = pr.pr_player1_mc;
    const Box& p2 = pr.pr_player2_mc;
    const Box& p3 = pr.pr_player3_mc;
    const Box& p4 = pr.pr_player4_mc;

    // Elements placed from the placeholders.
    l.container_cards = {cards.x, cards.y, cards.width / kHandStripWidth};
    l.container_ad = {banner.x, banner.y, banner.width / kBannerWidth};
    const double ownPanelHeight = own.width * kOwnPanelHeight / kOwnPanelWidth;
    l.panel0 = landscape ? Box{own.x - 15 * s, own.y - 40 * s, own.width, ownPanelHeight}
                         : Box{own.x, own.y - 200 * s, own.width, ownPanelHeight};
    l.panel1 = p2;
    l.panel2 = landscape ? p3 : Box{p3.x + 20 * s, p3.y, p3.width, p3.height};
    l.panel3 = landscape ? p4 : Box{p4.x + 10 * s, p4.y, p4.width, p4.height};
    // The hand strip runs on under the left seat's corner: a card raised for play stays clear of its panel.
    const double raisedTop = cards.y - kRaisedCardRise * l.container_cards.scale;
    l.panel3.y = std::min(l.panel3.y, raisedTop - l.panel3.height - 4);

    l.play_area_mc = {play.x, play.y, s};
    l.playAreaDecor = {play.width / s, play.height / s};
    // Where the trick and the phase panels go: the play area wherever the design's ratios hold. Past 16:9 the
    // phase panels keep their 16:9 width, centred; in a portrait squatter than 9:16 the play area runs under the
    // own panel and the right seat, so both fit the band between the top seats and the bottom ones.
    Box phaseArea = play;
    const bool squatPortrait = !landscape && w / h > kTallestShape + 1e-9;
    if (landscape && w > kWidestShape * h) {
        phaseArea.width = std::min(play.width, 0.75 * kWidestShape * h - banner.width - 6);
        phaseArea.x = play.x + (play.width - phaseArea.width) / 2;
    } else if (squatPortrait) {
        phaseArea = freeBand(play, {l.panel1, l.panel2}, {l.panel0, l.panel3}, l.panel0.x - 6);
    }
    const Box& trickArea = squatPortrait ? phaseArea : play;
    const double layerScale = std::min(landscape ? kCardsLayerScaleLandscape : kCardsLayerScalePortrait,
                                       trickArea.height / (kCardsLayerHeight * s));
    // The layer's centre falls on the centre of its area, in the frame's units.
    l.play_area_mc_cards = {(trickArea.x - play.x + trickArea.width / 2) / s - kCardsLayerWidth * layerScale / 2,
                            (trickArea.y - play.y + trickArea.height / 2) / s - kCardsLayerHeight * layerScale / 2,
                            layerScale};
    l.LastTrickContainer = l.play_area_mc_cards;
    l.LastTrickContainerBlackScreen = play;

    const PhaseFit dash = phaseFit(phaseArea, s, kDashContentWidth, kDashContentHeight);
    l.dashPanelBox = dash.box;
    l.dashContentScale = dash.contentScale;
    l.panel_dash_call_mc = centredOn(phaseArea, dash.size, s);
    const PhaseFit bid = phaseFit(phaseArea, s, kBidContentWidth, kBidContentHeight);
    l.bidPanelBox = bid.box;
    l.bidContentScale = bid.contentScale;
    l.panel_bid_mc = centredOn(phaseArea, bid.size, s);
    if (landscape) l.panel_bid_mc.x = phaseArea.x;

    l.container_nudges = landscape ? ScaledPlace{play.x, play.y + 150 * s, s} : ScaledPlace{play.x, play.y + 50 * s, s};
    l.nudgesMask =
        landscape ? Size{play.width / s, (play.height - 80) / s} : Size{(play.width - 150) / s, (play.height - 80) / s};

    // The buttons.
    const Size b{buttons.width / 2 - 2, buttons.height / 2 - 2};
    l.buttonSize = b;
    l.btn_settings_mc = {buttons.x, buttons.y, b.width, b.height};
    l.btn_score_mc = rightOf(l.btn_settings_mc, b);
    l.btn_help_mc = below(l.btn_settings_mc, b);
    l.btn_Chat = rightOf(l.btn_help_mc, b);
    if (landscape) {
        const double adWidth = art.adContainerWidth * l.container_ad.scale;
        l.btn_last_trick_mc = {l.container_ad.x + adWidth + 10, l.container_ad.y, b.width, b.height};
        l.overUnderForm = OverUnderForm::ByWidth;
        const double ouWidth = buttons.width / 2 - 2;
        const double ouHeight = art.overUnderBorderHeight * ouWidth / kOverUnderWidth;
        l.btn_overUnder = {l.btn_last_trick_mc.x, l.btn_last_trick_mc.y + l.btn_last_trick_mc.height + 1, ouWidth,
                           ouHeight};
    } else {
        l.btn_last_trick_mc = rightOf(l.btn_score_mc, b);
        l.overUnderForm = OverUnderForm::ByBox;
        l.btn_overUnder = {l.btn_last_trick_mc.x, l.btn_Chat.y, b.width, b.height};
    }
    l.btn_share_mc = rightOf(l.btn_last_trick_mc, {buttons.width / 4 - 2, buttons.height / 2 - 2});
    l.SettingsContainer = {buttons.x, buttons.y, 2 * l.btn_settings_mc.width + 4, 2 * l.btn_settings_mc.height + 4};

    // Elements with ratios of their own.
    l.home_top_border_mc = {0, 0, s};
    l.screenFrameDecor = {(w - 12) / s, (h - 12) / s};

    l.cuScaler = landscape ? 0.95 * h / kContactFitHeight : 0.95 * w / kContactWidth;
    l.contactScreen = {(w - kContactWidth * l.cuScaler) / 2, (h - kContactHeight * l.cuScaler) / 2, l.cuScaler};

    const double inviteScale = landscape ? s : 0.9 * w / kInviteFitWidth;
    const double inviteBgScale = landscape ? l.screenScaler : inviteScale;
    l.inviteBuddiesC = {(w - art.inviteWidth * inviteScale) / 2, (h - art.inviteBgHeight * inviteBgScale) / 2,
                        inviteScale};

    if (landscape) {
        const double chatScale = h / kLandscapeShortSide;
        l.chatMc = {states.chatVisible ? w - kChatOpenWidth * chatScale : w, 0, chatScale};
        l.chatInputScale = states.chatVisible ? chatScale : w / 1920;
    } else {
        const double chatScale = w / kLandscapeShortSide;
        l.chatMc = {states.chatVisible ? 0 : -art.chatPanelWidth * chatScale, 0, chatScale};
        l.chatInputScale = chatScale;
    }

    // The summary veils the whole table, so it need keep no column clear: it fills 0.95 of the screen's width, or
    // of its height where that is the tighter.
    const double bolaScale = std::min(0.95 * w / art.bolaEndWidth, 0.95 * h / art.bolaEndHeight);
    l.BolaEndMc = {w / 2 - art.bolaEndWidth * bolaScale / 2, h / 2 - art.bolaEndHeight * bolaScale / 2, bolaScale};
    const double quitScale = (landscape ? 0.8 : 0.95) * w / art.quitBoxWidth;
    l._QuitMessageMc = {w / 2 - art.quitBoxWidth * quitScale / 2, h / 2 - art.quitBoxHeight * quitScale / 2, quitScale};

    // The sheet fills the screen from its corner in either orientation: left at the table's own place, a sheet
    // first laid out in portrait would run 5 pixels past the right edge, its frame and trump column cut off.
    l.scoreSheetPlace = ScaledPlace{-5, -5, 1};
    l.scoreSheetBlackSize = {w, h};
    return l;
}

}  // namespace table
