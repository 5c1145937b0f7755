/*
 * Binds the table's art class names to the C++ classes that size them, and does the sizing.
 * registerTableClips has to run before the library is asked for one of these clips; after that the
 * table calls a clip's resize method with its new size. The resize methods look their parts up by
 * name or use one kept since onBuilt, and skip a part that is not there. They set sizes and scales
 * outright instead of multiplying the present ones, so calling them again with the same size gives
 * the same picture.
 */
#include "table/TableClips.h"

#include <algorithm>

#include "platform/library/Library.h"
#include "shell/PictureHolders.h"
#include "table/SeatPanel.h"
#include "table/TableLayout.h"
#include "table/TableOverlays.h"

namespace table {

namespace {

// Centres `object` (drawn from its own origin) in a w x h box at (x, y).
void centreIn(platform::DisplayObject& object, double x, double y, double w, double h) {
    // Width and height are read as they stand, so the object's scale has to be set before this
    // call. An object 20 wide in a box 40 wide at x = 10 lands at 10 + (40 - 20) / 2 = 20.
    object.setPosition(x + (w - object.width()) / 2, y + (h - object.height()) / 2);
}

void setSize(platform::DisplayObject* object, double w, double h) {
    if (!object) return;
    object->setWidth(w);
    object->setHeight(h);
}

}  // namespace

// [SECTION] Buttons

std::shared_ptr<platform::DisplayObject> ResizeButton::part(std::string_view name) const {
    return getChildByName(name);
}

void ResizeButton::onBuilt() {
    // A drawn button shows its press by its scale alone.
    setMouseChildren(false);
}

void ResizeButton::resize_btn(double w, double h) {
    setSize(part("hover").get(), w, h);
    setSize(part("border").get(), w, h);
    if (auto icon = part("icon")) {
        // The scale follows the height alone, so a narrow button does not shrink its icon. It
        // comes before the centring, which measures the scaled icon.
        icon->setScale(h / design::kButtonIconHeight);
        centreIn(*icon, 0, 0, w, h);
    }
}

void ChatButton::onBuilt() {
    ResizeButton::onBuilt();
    // The handler ends its own connection first. If it stayed connected, each later return to the
    // stage would put 40 x 30 back over the size the layout gave.
    firstShown_ = on(platform::events::addedToStage, [this](platform::Event&) {
        firstShown_.disconnect();
        resize_btn(40, 30);
    });
}

void ShareButton::resize_btnP(double w, double h) {
    setSize(part("border").get(), w, h);
    if (auto icon = part("icon")) {
        // The smaller ratio keeps the icon inside the border in both directions. With the header's
        // numbers, 82.2 x 52.9 gives min(2, 1) = 1, so the icon is scaled by 0.6.
        icon->setScale(design::kShareIconFill * std::min(w / design::kShareIconWidth, h / design::kShareIconHeight));
        centreIn(*icon, 0, 0, w, h);
    }
}

void OverUnderButton::resize_btnP(double w, double h) {
    setSize(part("border").get(), w, h);
    if (auto icon = part("icon")) {
        // Only the width sets the icon's scale here; the height stretches the border and moves the
        // icon's centre.
        icon->setScale(w / design::kOverUnderWidth);
        centreIn(*icon, 0, 0, w, h);
    }
}

void OverUnderButton::resize_btnL(double w) {
    // One scale for both parts keeps the border's own proportions, so the height follows from the
    // art and is no parameter. With the header's 165, a width of 82.5 gives 0.5.
    const double scale = w / design::kOverUnderWidth;
    auto border = part("border");
    if (border) border->setScale(scale);
    if (auto icon = part("icon")) {
        icon->setScale(scale);
        // The border is measured after its scaling above, so the icon is centred on the border as
        // it is now shown.
        if (border)
            centreIn(*icon, border->x(), border->y(), border->width(), border->height());
        else
            icon->setPosition(0, 0);
    }
}

// [SECTION] Frames

void home_top_border2::onBuilt() {
    // Art that brings its own decor container keeps it; otherwise an empty one is added under the
    // same name, and resize_decors draws into it.
    decor_ = child<platform::Container>("decor");
    if (!decor_) {
        decor_ = std::make_shared<platform::Container>();
        decor_->setName("decor");
        addChild(decor_);
    }
    // The decor lies over the seat panels and must not take the mouse events meant for them.
    decor_->setMouseEnabled(false);
}

void home_top_border2::resize_decors(double w, double h) {
    // Written as !(w > 0) so that NaN is turned away along with zero and negative sizes. The last
    // drawing then stays, as nothing has been cleared yet.
    if (!decor_ || !(w > 0) || !(h > 0)) return;
    platform::Graphics& g = decor_->graphics();
    g.clear();
    // Drawn so that nothing lies outside 0..w x 0..h: the decor is exactly w x h. Both lie over the seat panels,
    // so they keep to a thin wooden edge and a faint shade that never hides a panel's content.
    if (style_ == DecorStyle::ScreenFrame) {
        g.lineStyle(5, 0x6B4423);
        // A stroke lies half on each side of its path, hence the insets: 5 wide at 2.5 covers 0 to
        // 5, and 1.5 wide at 5.75 covers 5 to 6.5. The two lines meet without overlapping and stay
        // inside w x h. A change of line width needs a new inset.
        g.drawRoundRect(2.5, 2.5, w - 5, h - 5, 28);
        g.lineStyle(1.5, 0xE8B923, 0.85);
        g.drawRoundRect(5.75, 5.75, w - 11.5, h - 11.5, 22);
    } else {
        g.lineStyle();
        g.beginFill(0x000000, 0.08);
        g.drawRoundRect(0, 0, w, h, 60);
        g.endFill();
    }
    g.lineStyle();
}

// [SECTION] Phase panels

platform::Container* PhasePanel::content() const {
    // Null when the child is absent or is not a container. The pointer does not own the child, so
    // it must not be kept beyond the child's life.
    return dynamic_cast<platform::Container*>(getChildByName("panel_content").get());
}

void PhasePanel::resize_panel(double w, double h) {
    // The smaller ratio makes the whole content fit: a 400 x 300 design in 800 x 300 gets min(2,
    // 1) = 1 and leaves width to spare.
    if (auto* c = content()) c->setScale(std::min(w / contentWidth_, h / contentHeight_));
}

// [SECTION] Chat banner

void chatNotify::resize(double w, double h) {
    const double scale = std::min(w, h) / design::kLandscapeShortSide;
    if (auto bg = getChildByName("bg")) {
        // Measured in the strip's own coordinates, which its present scale does not alter, so
        // repeated resizes do not build on each other. The right edge is taken because the strip
        // is placed by its origin at x = 0.
        const double natural = bg->getBounds().right();
        bg->setScaleY(scale);
        if (natural > 0) bg->setScaleX(w / natural);
        bg->setPosition(0, 0);
    }
    if (auto body = getChildByName("bdy")) {
        body->setScale(scale);
        body->setPosition((w - body->width()) / 2, 0);
    }
}

// [SECTION] End-of-game summary

platform::DisplayObject* BolaEnd::veil() const {
    return getChildByName("veil").get();
}

// The area is carried back through the panel's own position and scale, which therefore cancel out.
// For a panel at (100, 50) with scale 0.5, an area of 800 x 600 at (0, 0) becomes 1600 x 1200 at
// (-200, -100). Call this again after the panel is moved or scaled, or the veil moves along with
// it.
void BolaEnd::veilArea(const platform::Rect& area) {
    platform::DisplayObject* v = veil();
    if (!v) return;
    // The veil's art is a unit square: it takes the area's size as its scale.
    const platform::Rect local = localMatrix().inverted().apply(area);
    v->setPosition(local.x, local.y);
    v->setScaleX(local.width);
    v->setScaleY(local.height);
}

platform::Rect BolaEnd::getBounds(const platform::DisplayObject* space) const {
    const platform::DisplayObject* v = veil();
    if (!v || !v->visible()) return MovieClip::getBounds(space);
    // As the display tree measures, without the veil.
    const platform::Matrix toSpace =
        space && space != this ? space->globalMatrix().inverted() * globalMatrix() : platform::Matrix{};
    // Gathered in the panel's own coordinates and mapped to the asked space once, at the end.
    // Hidden children do not count.
    platform::Rect own;
    if (const platform::Rect drawn = contentBounds(); !drawn.empty()) own = drawn;
    for (const auto& child : children()) {
        if (child.get() == v || !child->visible()) continue;
        own = own.united(child->getBounds(this));
    }
    // With nothing to measure, the result is a rectangle of no size at the place of the panel's
    // origin in the asked space.
    if (own.empty()) {
        const platform::Point origin = toSpace.apply(platform::Point{});
        return {origin.x, origin.y, 0, 0};
    }
    return toSpace.apply(own);
}

// [SECTION] Registration

void registerTableClips() {
    // A static local is initialised once, so later calls skip the whole registration.
    static const bool registered = [] {
        using platform::Library;
        for (const char* name : {"btn_settings", "btn_score", "btn_help", "btn_last_trick"})
            Library::registerClass<ResizeButton>(name);
        Library::registerClass<ChatButton>("btn_chat");
        Library::registerClass<ShareButton>("btn_share");
        Library::registerClass<OverUnderButton>("overUnder");
        Library::registerClass<home_top_border2>("home_top_border2");
        Library::registerClass("panel_bid", [] {
            return std::make_shared<PhasePanel>(design::kBidContentWidth, design::kBidContentHeight);
        });
        // PhasePanel's default size is the bid panel's, so the Dash panel needs a factory that
        // passes its own; otherwise its content would be fitted to the wrong shape.
        Library::registerClass("panel_dash_call", [] {
            return std::make_shared<PhasePanel>(design::kDashContentWidth, design::kDashContentHeight);
        });
        Library::registerClass<chatNotify>("chatNotify");
        Library::registerClass<BolaEnd>("BolaEnd");
        for (const char* name : {"player_1_panel", "player_2_panel", "player_3_panel"})
            Library::registerClass<SeatPanel>(name);
        registerScoreSheetClips();
        // The banner's body shows the sender's picture in the seat pictures' box.
        shell::registerPictureHolder("chat_notify_body", {.targetWidth = 166,
                                                          .targetHeight = 167,
                                                          .fit = shell::Fit::Cover,
                                                          .previous = shell::Previous::CoveredByNew,
                                                          .source = shell::PictureSource::Peers,
                                                          .container = "containerImage"});
        return true;
    }();
    (void)registered;
}

}  // namespace table
