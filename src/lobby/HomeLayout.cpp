// The Home screen's layout for landscape and portrait, and the layouts of its frame clips.

#include <algorithm>

#include "lobby/Home.h"
#include "lobby/HomeDecors.h"
#include "shell/orvanta_web9.h"

namespace lobby {

namespace {

// The top frame's design size: its height follows the width by these ratios.
constexpr double kFrameDesignWidth = 2022;
constexpr double kFrameLandscapeHeight = 419;
constexpr double kFramePortraitHeight = 819;
// Landscape scales the dialog by its height, portrait by its width.
constexpr double kDialogDesignWidth = 1247;
constexpr double kDialogDesignHeight = 565.05;
// The screen is placed this far in from the top-left corner.
constexpr double kInset = 5;

// The panels' backgrounds: black at the panels' alpha over the felt.
constexpr double kBackAlpha = 0.45;

// Clearing first lets each layout replace the last drawing. Sizes are clamped because the callers
// subtract margins and bars, which can go below zero on a small screen.
void paintBack(platform::Container& box, double w, double h, double alpha = kBackAlpha) {
    platform::Graphics& g = box.graphics();
    g.clear();
    g.beginFill(0x000000, alpha);
    g.drawRoundRect(0, 0, std::max(0.0, w), std::max(0.0, h), 36);
    g.endFill();
}

// The panel backgrounds are drawn, so that their size is exact at any scale.
double widthOf(const platform::Container& box) {
    // This reads back what `paintBack` drew, so a box must be painted before its size is used.
    return box.graphics().bounds().width;
}
double heightOf(const platform::Container& box) {
    return box.graphics().bounds().height;
}

// The screen itself is shifted by `kInset`, so that is taken off again. With W 1000 and a clip 400
// wide, x is 295, which shows at 300. The clip's scale must be set before this call, since its
// scaled size is measured.
void centreOnScreen(platform::DisplayObject& clip, double W, double H) {
    clip.setX((W - clip.width()) / 2 - kInset);
    clip.setY((H - clip.height()) / 2 - kInset);
}

// The logo keeps its proportions inside the square of `side` at (x, y), centred in it.
void fitSquare(platform::DisplayObject& logo, double x, double y, double side) {
    // Back to scale 1 first, so that the natural size is measured; otherwise each resize would
    // build on the previous scale. A 200 by 100 logo in a side of 50 gets scale 0.25 and stands
    // 12.5 down.
    logo.setScale(1);
    const double w = logo.width();
    const double h = logo.height();
    if (w <= 0 || h <= 0) return;
    const double k = std::min(side / w, side / h);
    logo.setScale(k);
    logo.setPosition(x + (side - w * k) / 2, y + (side - h * k) / 2);
}

}  // namespace

// [SECTION] Frame clips

void resize_decors(platform::MovieClip& topBorder, double w, double h) {
    if (auto* decor = topBorder.find("decor")) {
        decor->setWidth(w);
        decor->setHeight(h);
    }
}

void resize_user_decors(platform::MovieClip& panel, double w, double h) {
    auto* decor = panel.find("decor");
    // Without `decor` nothing in the panel is placed. The right ornament takes its y from the left
    // one, and the lower its x from the upper, so each needs its partner.
    if (!decor) return;
    decor->setWidth(w);
    decor->setHeight(h);
    if (auto* left = panel.find("decor_left")) {
        left->setY((h - left->height()) / 2);
        if (auto* right = panel.find("decor_right")) right->setPosition(w - 16, left->y());
    }
    if (auto* top = panel.find("decor_top")) {
        top->setX((w - top->width()) / 2);
        if (auto* down = panel.find("decor_down")) down->setPosition(top->x(), h - 16);
    }
    if (auto* user = panel.find("user")) {
        double uw = 0;
        double uh = 0;
        // The tighter direction sets the size, less 40 units of margin. For 1000 by 400 the height
        // is tighter (1.06 against 1.60): the block becomes about 599.6 by 360 and is placed at
        // about (200, 20). Both scales come out equal, so the aspect holds.
        if (w / kUserDesignWidth > h / kUserDesignHeight) {
            uh = h - 40;
            uw = kUserDesignWidth * (h - 40) / kUserDesignHeight;
        } else {
            uw = w - 40;
            uh = kUserDesignHeight * (w - 40) / kUserDesignWidth;
        }
        user->setScaleX(uw / kUserDesignWidth);
        user->setScaleY(uh / kUserDesignHeight);
        user->setPosition((w - uw) / 2, (h - uh) / 2);
    }
}

namespace {

void placeToggle(platform::MovieClip& bar, std::string_view toggle, std::string_view back, std::string_view label,
                 double x, double y, double bw, double bh, bool fitLabel) {
    auto* button = bar.find(toggle);
    if (!button) return;
    button->setPosition(x, y);
    auto* container = button->asContainer();
    if (!container) return;
    if (auto* bg = container->find(back)) {
        bg->setPosition(0, 0);
        bg->setWidth(bw);
        bg->setHeight(bh);
    }
    if (auto* mc = container->find(label)) {
        if (fitLabel) {
            // Dividing by the current scale recovers the unscaled width, so repeated layouts do
            // not compound. A label 200 wide at scale 0.5 is naturally 400; in a button 300 wide
            // it gets 0.645 and becomes 258 wide. A zero scale is replaced by 1 to avoid dividing
            // by zero.
            const double natural = mc->width() / (mc->scaleX() != 0 ? mc->scaleX() : 1);
            if (natural > 0) mc->setScale(0.86 * bw / natural);
        }
        // Centred after the scaling, because the scaled size is what counts.
        mc->setPosition((bw - mc->width()) / 2, (bh - mc->height()) / 2);
    }
}

void placeSquareButton(platform::MovieClip& bar, double x, double side) {
    auto* icon = bar.find("search_icon");
    if (!icon) return;
    icon->setPosition(x, 0);
    auto* container = icon->asContainer();
    if (!container) return;
    if (auto* back = container->find("search_icon_back")) {
        back->setPosition(0, 0);
        back->setWidth(side);
        back->setHeight(side);
    }
    if (auto* glass = container->find("search_icon_mc"))
        glass->setPosition((side - glass->width()) / 2, (side - glass->height()) / 2);
}

// The field's container stays unscaled at the origin and only its background is sized.
// `layOutSearchField` relies on that origin.
void placeField(platform::MovieClip& bar, double w, double h) {
    if (auto* box = bar.find("search_box")) box->setPosition(0, 0);
    if (auto* back = bar.find("search_box.search_back")) {
        back->setPosition(0, 0);
        back->setWidth(w);
        back->setHeight(h);
    }
}

}  // namespace

void resize_search_decors(platform::MovieClip& bar, double w, double h, std::string_view mode) {
    if (mode == "landscape") {
        // Each row takes half the height less 5, leaving a gap of 10 between them. For 370 by 100,
        // side is 45: the field is 315 wide, the icon starts at 325, and the toggles, 180 wide
        // each, start at 0 and 190 in the row at y 55.
        const double side = h / 2 - 5;
        placeSquareButton(bar, w - side, side);
        placeField(bar, w - side - 10, side);
        const double bw = w / 2 - 5;
        placeToggle(bar, "search_friends", "search_friends_back", "search_friends_mc", 0, h / 2 + 5, bw, side, true);
        placeToggle(bar, "search_free", "search_free_back", "search_free_mc", w / 2 + 5, h / 2 + 5, bw, side, true);
        return;
    }
    // One row: field and icon share the first 60% of the width, the toggles the rest. For 1000 by
    // 60 the field is 535 wide, the icon spans 545 to 600, and the toggles span 610 to 795 and 805
    // to 990.
    const double side = h - 5;
    placeSquareButton(bar, 0.6 * w - side, side);
    placeField(bar, 0.6 * w - side - 10, side);
    const double b = 0.2 * w - 15;
    placeToggle(bar, "search_friends", "search_friends_back", "search_friends_mc", 0.6 * w + 10, 0, b, side, false);
    placeToggle(bar, "search_free", "search_free_back", "search_free_mc", 0.6 * w + b + 20, 0, b, side, false);
}

// [SECTION] Screen

void Home::resize(double width, double height, double scale) {
    screenWidth = width;
    screenHeight = height;
    // The layouts divide by the scale, so zero or a negative one becomes 1.
    screenScaler = scale > 0 ? scale : 1;
    if (!home_top_border_mc) return;  // not built yet
    // A square screen takes the portrait layout.
    if (width > height)
        layOutLandscape(width, height, screenScaler);
    else
        layOutPortrait(width, height, screenScaler);

    const double s = screenScaler;
    // Both orientations: the dialog and the message box centred, the dimmer over the whole screen.
    centreOnScreen(*_TableSettings, width, height);
    _MessageMc->setScale(s);
    centreOnScreen(*_MessageMc, width, height);
    // Undoes any earlier scaling before the size is set. The negative position below cancels the
    // screen's inset, so the dimmer starts at the very corner.
    black_screen->setScaleX(1);
    black_screen->setScaleY(1);
    black_screen->setWidth(width);
    black_screen->setHeight(height);
    black_screen->setPosition(-kInset, -kInset);
    setPosition(kInset, kInset);
    layOutChatInput(s);
    layOutSearchField(s);
    // `layOutSearchField` has just given the native field its full width. While the dialog is open
    // the field is shut to zero width again, so a resize does not bring it back.
    if (_TableSettings->isOpen() && searchBox_) {
        platform::Rect box = searchBox_->viewport();
        box.width = 0;
        searchBox_->setViewport(box);
    }
    if (auto* button = homeBarMc->find("chalengeBtn")) chalengeRestX_ = button->x();
    // The chat is set up once, on the first layout, when its text already has a width. Later
    // resizes skip this.
    if (!chatActiveOnce) {
        chatActiveOnce = true;
        chatManage.init(*chatInputBox, *chatOutTxt, app().scaler);
    }
    // FIXME: the chat rebuilds its scroll here once the room chat is built.
    rebuildScrollers();
}

void Home::layOutLandscape(double W, double H, double s) {
    home_top_border_mc->setScale(s);
    // Sizes inside a clip are divided by its scale, so they come out right on screen. With W 1012
    // and s 0.5, `decor` is 2000 units wide and shows as 1000, with a height of about 207.
    resize_decors(*home_top_border_mc, (W - 12) / s, (W - 12) * kFrameLandscapeHeight / (kFrameDesignWidth * s));
    home_top_border_mc->setPosition(0, 0);
    // Measured after the frame is sized; the chat, buddy list and logo take 40%, 35% and at most
    // 25% of this width.
    const double Bw = home_top_border_mc->width();
    const double Bh = home_top_border_mc->height();

    paintBack(*chat_text_back, 0.4 * Bw, 0.75 * Bh - 20, 1);
    chatBoxMc->setScale(s);
    chatOutTxt->setWidth((0.4 * Bw - 25) / s);
    bigChatBoxMc->setPosition(35 * s, 35 * s);
    // The lower chat strip hangs from the drawn height of the upper one, so the upper must be
    // painted first.
    chat_icons_back->setY(chat_text_back->y() + heightOf(*chat_text_back) + 5 * s);
    paintBack(*chat_icons_back, widthOf(*chat_text_back), Bh - (chat_icons_back->y() + 17 * s), 1);

    if (logo_) {
        const double side = Bh < 0.25 * Bw ? Bh : 0.25 * Bw;
        fitSquare(*logo_, Bw - 10 - side, (Bh - side) / 2, side);
    }
    paintBack(*friendsListBack, 0.35 * Bw, Bh - 13);
    friendsListBack->setPosition(6 + 0.4 * Bw, 6);

    create_table_mc->setScale(s);
    // The left column is 37% of the width. Below the frame, this panel takes 60% of the height and
    // the search bar 34%; the remaining 6% is for the gaps.
    resize_user_decors(*create_table_mc, (W - 12) * 0.37 / s, (H - Bh) * 0.6 / s);
    create_table_mc->setPosition(0, H - 10 - create_table_mc->height() - kInset);

    search_container_mc->setScale(s);
    resize_search_decors(*search_container_mc, (W - 12) * 0.37 / s, (H - Bh) * 0.34 / s, "landscape");
    search_container_mc->setPosition(0, Bh + 4);

    const double tablesWidth = (W - 12) * 0.63 - 5;
    // The bar is scaled before its height is read, because the tables background leaves room for
    // it. That way the bar ends 15 above H, level with the user panel.
    homeBarMc->setScale(tablesWidth / kBarDesignWidth);
    const double barHeight = homeBarMc->height();
    paintBack(*tables_back_mc, tablesWidth, H - (Bh + 4) - 10 - (barHeight + 10 * s) - kInset);
    tables_back_mc->setPosition((W - 12) * 0.37 + 5, Bh + 4);

    _TableSettings->setScale(0.5 * H / kDialogDesignHeight);
    // Followed by the parts both orientations share.
    buddyListContainer->setPosition(friendsListBack->x(), friendsListBack->y());
    // Each list is scaled by panel width over its row's design width, so a row fills its panel
    // whatever the list.
    buddyListMc->setScale(widthOf(*friendsListBack) / kBuddyDesignWidth);
    homeBarMc->setPosition(tables_back_mc->x(), tables_back_mc->y() + heightOf(*tables_back_mc) + 10 * s);
    tablesContainerMc->setPosition(tables_back_mc->x(), tables_back_mc->y());
    challengesItemsC->setPosition(tables_back_mc->x(), tables_back_mc->y());
    tablesMc->setScale(tablesWidth / kRowDesignWidth);
    challengesItemsMc->setScale(tablesWidth / kInvitationDesignWidth);
}

void Home::layOutPortrait(double W, double H, double s) {
    home_top_border_mc->setScale(s);
    resize_decors(*home_top_border_mc, (W - 12) / s, (W - 12) * kFramePortraitHeight / (kFrameDesignWidth * s));
    home_top_border_mc->setPosition(0, 0);
    const double Bw = home_top_border_mc->width();
    const double Bh = home_top_border_mc->height();

    paintBack(*chat_text_back, 0.6 * Bw, 0.75 * Bh, 1);
    chatBoxMc->setScale(s * kChatPortraitStretch);
    // The text's width is divided by the chat box's whole scale, stretch included, so that it
    // still fits the strip.
    chatOutTxt->setWidth((0.6 * Bw - 15 * s) / (s * kChatPortraitStretch));
    bigChatBoxMc->setPosition(35 * s, 35 * s);
    chat_icons_back->setY(0.77 * Bh);
    paintBack(*chat_icons_back, 0.6 * Bw, 0.21 * Bh, 1);

    if (logo_) {
        const double side = Bh < 0.35 * Bw ? Bh : 0.35 * Bw;
        // Centred at 80% of the frame, the middle of the 40% that the chat leaves free.
        fitSquare(*logo_, 0.8 * Bw - side / 2, (Bh - side) / 2, side);
    }
    // Here the buddy list stands under the frame, right of the user panel. With W 1012 and a frame
    // 1000 wide, the panel ends at 600 and the list runs from 602 to 1000.
    const double buddyWidth = 0.41 * Bw - 12;
    paintBack(*friendsListBack, buddyWidth, Bh);
    friendsListBack->setPosition(W - buddyWidth - 12, Bh + 5);

    create_table_mc->setScale(s);
    resize_user_decors(*create_table_mc, (W - 12) * 0.6 / s, Bh / s);
    create_table_mc->setPosition(0, Bh + 5);
    // Read after the panel is sized: the search bar and the tables are stacked down from this
    // edge.
    const double panelBottom = create_table_mc->y() + create_table_mc->height();

    search_container_mc->setScale(s);
    resize_search_decors(*search_container_mc, (W - 10) / s, 0.06 * H / s, "portrait");
    search_container_mc->setPosition(0, panelBottom + 5);

    const double tablesWidth = W - 10;
    homeBarMc->setScale(tablesWidth / kBarDesignWidth);
    const double barHeight = homeBarMc->height();
    const double tablesY = panelBottom + 5 + 0.06 * H + 5;
    // The tables get whatever height is left after the search bar and the bottom bar; `paintBack`
    // turns a negative rest into 0.
    paintBack(*tables_back_mc, tablesWidth, H - tablesY - 10 - (barHeight + 10 * s) - kInset);
    tables_back_mc->setPosition(0, tablesY);

    _TableSettings->setScale(0.95 * W / kDialogDesignWidth);
    buddyListContainer->setPosition(friendsListBack->x(), friendsListBack->y());
    buddyListMc->setScale(buddyWidth / kBuddyDesignWidth);
    homeBarMc->setPosition(tables_back_mc->x(), tables_back_mc->y() + heightOf(*tables_back_mc) + 10 * s);
    tablesContainerMc->setPosition(tables_back_mc->x(), tables_back_mc->y());
    challengesItemsC->setPosition(tables_back_mc->x(), tables_back_mc->y());
    tablesMc->setScale(tablesWidth / kRowDesignWidth);
    challengesItemsMc->setScale(tablesWidth / kInvitationDesignWidth);
}

void Home::layOutChatInput(double s) {
    const double backWidth = widthOf(*chat_icons_back);
    const double backHeight = heightOf(*chat_icons_back);
    const double inputHeight = kInputHeightUnits * s;
    // The viewport is not a child of this screen, so the inset is added by hand. The strip's size
    // is read from its drawing, so this must follow the orientation's layout.
    chatInputBox->setViewport({kInset + chat_icons_back->x() + 0.05 * backWidth,
                               kInset + chat_icons_back->y() + (backHeight - inputHeight) / 2,
                               std::max(0.0, backWidth - 90 * s), inputHeight});
    typeHereMc->setScale(0.3 * backHeight / 69);
    typeHereMc->setPosition(chat_icons_back->x() + 25 * s,
                            chat_icons_back->y() + (backHeight - typeHereMc->height()) / 2);
}

void Home::layOutSearchField(double s) {
    (void)s;
    if (!searchBox_) return;
    auto* box = search_container_mc->find("search_box");
    if (!box) return;
    // The box is measured in the bar's units, and the bar's scale turns them into screen units. At
    // scale 0.5 a box 600 wide shows as 300; the field starts 15 in and is 285 wide, so it ends at
    // the box's right edge.
    const double barScale = search_container_mc->scaleX();
    const double boxWidth = box->width() * barScale;
    const double boxHeight = box->height() * barScale;
    const double fieldHeight = kInputHeightUnits * screenScaler;
    searchBox_->setViewport({kInset + search_container_mc->x() + box->x() * barScale + 0.05 * boxWidth,
                             kInset + search_container_mc->y() + (boxHeight - fieldHeight) / 2, 0.95 * boxWidth,
                             fieldHeight});
}

}  // namespace lobby
