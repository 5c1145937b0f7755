// The table screen's smiley picker, the end of a smiley, and what the chat and the smileys reach of the screen.
//
// Index:
//   [SECTION] The social objects' view of the table
//   [SECTION] Building and the list
//   [SECTION] Grids
//   [SECTION] Taps
//   [SECTION] Layout pass
//   [SECTION] Chat panel

#include <cmath>

#include "platform/core/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/library/AnimationHolder.h"
#include "platform/net/Xml.h"
#include "platform/tween/Ease.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace table {

namespace {
constexpr std::string_view kArea = "table";
constexpr double kGalleryTop = 30;
constexpr double kMaskSide = 500;
constexpr double kOffSide = 10000;
constexpr platform::Seconds kGallerySlide = 2;

// One cell of a gallery grid: the distance between neighbouring thumbs and the scale each thumb
// gets. Portrait doubles both, so fewer columns fit a given width.
struct GridStep {
    double step;
    double scale;
};
constexpr GridStep kLandscapeGrid{150, 1};
constexpr GridStep kPortraitGrid{300, 2};

std::shared_ptr<platform::Shape> makeMask(std::string name) {
    auto mask = std::make_shared<platform::Shape>();
    mask->setName(std::move(name));
    mask->graphics().beginFill(0xFF0000);
    mask->graphics().drawRect(0, 0, kMaskSide, kMaskSide);
    mask->graphics().endFill();
    // The galleries are clipped by their scrollers' windows; the masks only keep the sizes those windows follow.
    mask->setVisible(false);
    return mask;
}

std::shared_ptr<platform::Container> makeContainer(std::string name) {
    auto container = std::make_shared<platform::Container>();
    container->setName(std::move(name));
    return container;
}
}  // namespace

// [SECTION] The social objects' view of the table

social::SmileTable Table::smileTable() {
    return {
        .panel = [this](int panel) { return seatPanel(panel); },
        .restingX =
            [this](int panel) {
                // The array is built on each call, so the current panel0X to panel3X are read, not
                // the values from when smileTable ran. The & 3 keeps the index inside the four
                // entries: 5 gives 1 and -1 gives 3.
                return std::array{panel0X, panel1X, panel2X, panel3X}[panel & 3];
            },
        .myChair = [] { return app().gsv_class ? app().gsv_class->myChair : -1; },
        .client = [] { return shell::orvanta_web9::_orvanta ? shell::orvanta_web9::_orvanta->gameClient() : nullptr; },
    };
}

// The callbacks look things up when they are called, so a changed name, language or game client is
// picked up without asking for a new ChatScreen. The client and typeHereMc callbacks can return
// null.
social::ChatScreen Table::chatScreen() {
    return {
        .stage = &app().services().stage(),
        .content = chatBoxMc,
        .container = bigChatBoxMc,
        .identity =
            [] {
                return social::ChatIdentity{app().playerFbName, app().playerImgUrl.value_or(""), app().lang};
            },
        .client = [] { return shell::orvanta_web9::_orvanta ? shell::orvanta_web9::_orvanta->gameClient() : nullptr; },
        .onDisplay = [this] { return app().current_layout == "table" && app().screenAs<Table>("table") == this; },
        .viewport =
            [this](double) {
                auto outBg = chatMc ? chatMc->getChildByName("chatOutBg") : nullptr;
                if (!outBg) return platform::Rect{};
                return platform::Rect{0, 0, outBg->width(), outBg->height() - 50};
            },
        .typeHereMc = [this] { return chatMc ? chatMc->getChildByName("typeHereMc").get() : nullptr; },
        .notify = [this](const std::string& picture, const std::string& name,
                         const std::string& text) { showChatNotify(picture, name, text); },
    };
}

void Table::smileReply(const platform::gsv::GsvObject& params) {
    _TableSmileIcons->ActivateSmile(params);
}

void Table::DeleteLoader(const std::string& name) {
    if (_TableSmileIcons) _TableSmileIcons->DeleteLoader(name);
}

// [SECTION] Building and the list

void Table::PrepareNudges() {
    container_nudges_gallery_holder = makeContainer("container_nudges_gallery_holder");
    container_nudges_subGallery_holder = makeContainer("container_nudges_subGallery_holder");
    container_nudges_gallery = makeContainer("container_nudges_gallery");
    container_nudges_subGallery = makeContainer("container_nudges_subGallery");
    container_nudges_mask = makeMask("container_nudges_mask");
    container_subnudges_mask = makeMask("container_subnudges_mask");
    container_nudges_gallery_holder->addChild(container_nudges_gallery);
    container_nudges_subGallery_holder->addChild(container_nudges_subGallery);
    container_nudges_gallery_holder->setY(kGalleryTop);
    container_nudges_subGallery_holder->setY(kGalleryTop);
    container_nudges_subGallery_holder->setX(-kOffSide);
    container_nudges->addChild(container_nudges_mask);
    container_nudges->addChild(container_subnudges_mask);
    container_nudges->addChild(container_nudges_gallery_holder);
    container_nudges->addChild(container_nudges_subGallery_holder);
    box = make("boxMc", "box");
    box->setVisible(false);
    container_nudges_subGallery->addChild(box);
    container_nudges->setVisible(false);
    app().services().loop().callLater(lifetime_.token(), 0, [this] { xml_nudges_loaded(); });
}

// Returns the place at once, still empty, and fills it when the picture comes. The callback holds
// only a weak reference, so a place dropped in the meantime is not kept alive and its picture is
// ignored. layoutOnArrival is set for a category's items, whose gallery is laid out again as its
// pictures come in; category thumbs go without.
std::shared_ptr<platform::Container> Table::thumbnailLoader(const std::string& address, bool layoutOnArrival) {
    auto thumb = std::make_shared<platform::Container>();
    thumb->setButtonMode(true);
    std::weak_ptr<platform::Container> weak = thumb;
    app().services().pictures().load(
        address, std::weak_ptr<const void>(thumb),
        {.progress = {},
         .complete =
             [this, weak, layoutOnArrival](std::shared_ptr<platform::BitmapData> data) {
                 auto place = weak.lock();
                 if (!place || !data) return;
                 place->addChild(std::make_shared<platform::Bitmap>(std::move(data), true));
                 if (layoutOnArrival) layoutNudges();
             },
         .error =
             [address](const std::string& message) {
                 platform::debugTrace(kArea, "smiley thumbnail " + address + ": " + message + "; an empty place");
             }});
    return thumb;
}

// Fills the category gallery from the list file. It appends to array_nudges and nudgeTaps_ without
// clearing them, so it belongs to a single run after PrepareNudges; a second would add the
// categories again.
void Table::xml_nudges_loaded() {
    const auto& file = _TableSmileIcons->listFile;
    if (auto parsed = platform::loadXmlFile(file)) xml_nudges = *parsed.document;
    _TableSmileIcons->smileList = social::loadSmileList(file);
    const auto& categories = _TableSmileIcons->smileList.categories;
    for (std::size_t c = 0; c < categories.size(); ++c) {
        // An unusable category gets no thumb, but the others keep their number from the list: with
        // category 1 unusable, the thumbs of 0 and 2 fill the first two cells, and a tap on the
        // second still calls nudge_clicked(2).
        if (!categories[c].usable) continue;
        auto thumb = thumbnailLoader(categories[c].thumb, false);
        thumb->setName(std::to_string(c));
        const int category = static_cast<int>(c);
        nudgeTaps_ +=
            thumb->on(platform::events::click, [this, category](platform::Event&) { nudge_clicked(category); });
        container_nudges_gallery->addChild(thumb);
        array_nudges.push_back(thumb);
    }
    resize(screenWidth, screenHeight, screenScaler);
}

// [SECTION] Grids

namespace {
// Places the thumbs row by row. With a mask 500 wide, landscape gives floor(500 / 150) = 3
// columns, so thumb 4 lands in column 1, row 1, at x 180, y 150. Portrait gives floor(500 / 300) =
// 1 column and puts the same thumb at x 30, y 1200.
void arrange(const std::vector<std::shared_ptr<platform::Container>>& thumbs, double maskWidth, GridStep grid) {
    // At least one column, as a mask narrower than one step would otherwise give 0 and the
    // divisions below would divide by zero.
    const int columns = std::max(1, static_cast<int>(std::floor(maskWidth / grid.step)));
    for (std::size_t k = 0; k < thumbs.size(); ++k) {
        const int index = static_cast<int>(k);
        thumbs[k]->setScale(grid.scale);
        thumbs[k]->setPosition(30 + grid.step * (index % columns), grid.step * (index / columns));
    }
}
}  // namespace

// The scroller's window is a little smaller than the mask: a mask of 500 x 500 gives 490 x 450.
platform::Rect Table::galleryViewport(const platform::Shape& mask) const {
    return {0, 0, mask.width() - 10, mask.height() - 50};
}

void Table::arrangeNudges(GridShape shape) {
    if (!container_nudges_gallery) return;
    arrange(array_nudges, container_nudges_mask->width(),
            shape == GridShape::Landscape ? kLandscapeGrid : kPortraitGrid);
    // The category scroller is made once and attached again with the new window.
    if (!nudgesScroll) {
        nudgesScroll = std::make_unique<shell::VScrollController>(app().services().stage());
        nudgesScroll->horizontalScrollingEnabled = false;
    }
    nudgesScroll->removeScrollControll();
    nudgesScroll->addScrollControll(container_nudges_gallery, container_nudges_gallery_holder,
                                    galleryViewport(*container_nudges_mask));
}

void Table::arrangeSubNudges(GridShape shape) {
    if (!container_nudges_subGallery) return;
    arrange(array_subNudges, container_subnudges_mask->width(),
            shape == GridShape::Landscape ? kLandscapeGrid : kPortraitGrid);
    // This runs again on each layout pass, and a pass follows each item picture that arrives.
    // Without the clear, the handlers would pile up and one tap would send the smiley several
    // times.
    subNudgeTaps_.clear();
    for (std::size_t k = 0; k < array_subNudges.size(); ++k) {
        const int item = static_cast<int>(k);
        array_subNudges[k]->setName(std::to_string(k));
        subNudgeTaps_ +=
            array_subNudges[k]->on(platform::events::click, [this, item](platform::Event&) { SubNudgeClicked(item); });
    }
    if (subNudgesScroll) subNudgesScroll->removeScrollControll();
    subNudgesScroll = std::make_unique<shell::VScrollController>(app().services().stage());
    subNudgesScroll->horizontalScrollingEnabled = false;
    subNudgesScroll->addScrollControll(container_nudges_subGallery, container_nudges_subGallery_holder,
                                       galleryViewport(*container_subnudges_mask));
}

void Table::reArrange_nudges() {
    arrangeNudges(GridShape::Landscape);
}
void Table::reArrange_nudges_portrait() {
    arrangeNudges(GridShape::Portrait);
}
void Table::reArrange_subNudges() {
    arrangeSubNudges(GridShape::Landscape);
}
void Table::reArrange_subNudges_portrait() {
    arrangeSubNudges(GridShape::Portrait);
}

// Sizes the box to the sub-gallery's content. The width is taken as it is, the height is divided
// by screenScaler: a height of 900 with a scaler of 1.5 gives 600. Runs after each placing of the
// picker and when the slide-in ends.
void Table::subnudges_back_scale() {
    if (!box || !container_nudges_subGallery) return;
    box->setVisible(false);
    const double width = container_nudges_subGallery->width();
    const double height = container_nudges_subGallery->height() / screenScaler;
    box->setWidth(width);
    box->setHeight(height);
}

// [SECTION] Taps

void Table::nudge_clicked(int category) {
    app().playSound();
    container_nudges_subGallery->removeChildren();
    subNudgeTaps_.clear();
    array_subNudges.clear();
    box = make("boxMc", "box");
    box->setVisible(false);
    container_nudges_subGallery->addChild(box);
    selected_nudge = category;
    // Category 0 opens no sub-gallery: the tap itself sends smiley 0 of image 0, and the slide
    // below is never reached.
    if (category == 0) {
        _TableSmileIcons->ChosenSmile = 0;
        _TableSmileIcons->ChosenImage = 0;
        _TableSmileIcons->SendSmile();
        PanelClicked(-1);
        return;
    }
    const auto& categories = _TableSmileIcons->smileList.categories;
    if (category < 0 || category >= static_cast<int>(categories.size())) return;
    // Only the places are made here. arrangeSubNudges gives them their cells and taps, reached
    // through layoutNudges when a picture arrives.
    for (const auto& item : categories[static_cast<std::size_t>(category)].items) {
        // A skipped item keeps its number with an empty, untappable place.
        auto thumb = item ? thumbnailLoader(*item, true) : std::make_shared<platform::Container>();
        container_nudges_subGallery->addChild(thumb);
        array_subNudges.push_back(thumb);
    }
    platform::Tweener& t = tweens();
    // Both galleries move left together: the sub-gallery from 10000 to 0, the categories from 0 to
    // -10000. The start is set by hand because the holder rests at -10000, from where it would
    // slide in from the left instead.
    container_nudges_subGallery_holder->setX(kOffSide);
    t.to(container_nudges_subGallery_holder, kGallerySlide, {.x = 0},
         {.ease = platform::ease::expoInOut, .onComplete = [this] { subnudges_back_scale(); }});
    t.to(container_nudges_gallery_holder, kGallerySlide, {.x = -kOffSide}, {.ease = platform::ease::expoInOut});
}

void Table::SubNudgeClicked(int item) {
    app().playSound();
    // SendSmile takes no arguments, so the choice must be in these two fields before the call.
    // ChosenSmile is the item and ChosenImage the category: item 5 of category 2 gives 5 and 2.
    _TableSmileIcons->ChosenSmile = item;
    _TableSmileIcons->ChosenImage = selected_nudge;
    _TableSmileIcons->SendSmile();
    PanelClicked(-1);
}

// Puts the picker back to its category view and hides it. The thumbs stay in
// container_nudges_subGallery until the next category tap, but with array_subNudges empty a late
// layout pass gives them no taps.
void Table::closeNudges() {
    subNudgeTaps_.clear();
    array_subNudges.clear();
    if (container_nudges_subGallery_holder) {
        // The slides must end before the positions are set, or a tween still running would move
        // the holders away again.
        tweens().killTweensOf(container_nudges_subGallery_holder.get());
        tweens().killTweensOf(container_nudges_gallery_holder.get());
        container_nudges_subGallery_holder->setX(-kOffSide);
        container_nudges_gallery_holder->setX(0);
    }
    container_nudges->setVisible(false);
}

// [SECTION] Layout pass

void Table::layoutNudges() {
    // Only the picker's part of the layout pass: a picture's arrival must not disturb the rest of the table.
    placeNudges(layoutFor(screenWidth, screenHeight, screenScaler, art_, {.chatVisible = chatVisible}),
                screenWidth > screenHeight);
}

void Table::placeNudges(const TableLayout& l, bool landscape) {
    if (!container_nudges_gallery) return;
    container_nudges->setScale(l.container_nudges.scale);
    container_nudges->setPosition(l.container_nudges.x, l.container_nudges.y);
    // The masks get their size before the galleries are arranged, since both the number of columns
    // and the scroller's window are worked out from it.
    for (const auto& mask : {container_nudges_mask, container_subnudges_mask}) {
        mask->setWidth(l.nudgesMask.width);
        mask->setHeight(l.nudgesMask.height);
    }
    // The box is itself a child of the gallery that subnudges_back_scale measures below, so it is
    // made small first rather than entering that pass at its last size.
    box->setWidth(10);
    box->setHeight(10);
    if (landscape) {
        reArrange_nudges();
        reArrange_subNudges();
    } else {
        reArrange_nudges_portrait();
        reArrange_subNudges_portrait();
    }
    subnudges_back_scale();
}

// [SECTION] Chat panel

void Table::chatTweenEnd() {
    if (app().current_layout != "table") return;
    const bool landscape = screenWidth > screenHeight;
    // Both cases divide the screen's short side, so 1920 x 1080 and 1080 x 1920 give the same
    // scale.
    poseInputNativeTxt(landscape ? screenHeight / design::kLandscapeShortSide
                                 : screenWidth / design::kLandscapeShortSide);
}

}  // namespace table
