/*
 * Runs the avatar editor: it reads the part counts on a later loop turn and then turns taps into
 * pictures, held by one loader per layer. The counts gate the work, since layers and gallery stay
 * as they are until avatarXML is filled. The current gender and part choose the folders for
 * thumbnails and pictures, so a change of either refills the gallery. Leaving goes through a
 * question first: the save button is disarmed while it is asked, then armed again on an answer,
 * and saving ends by opening the chooser.
 */
#include "accounts/Avatar.h"

// Index:
//   [SECTION] The part counts
//   [SECTION] Building and layout
//   [SECTION] Parts and layers
//   [SECTION] Gallery
//   [SECTION] Saving and leaving

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>

#include "accounts/AvatarClips.h"
#include "platform/core/Trace.h"
#include "platform/library/LanguageFrames.h"
#include "platform/net/PictureLoader.h"
#include "platform/sdl/SubtreeDrawing.h"
#include "platform/storage/Jpeg.h"
#include "shell/PictureHolder.h"
#include "shell/VScrollController.h"
#include "shell/orvanta_web9.h"

namespace accounts {

namespace {

constexpr std::string_view kArea = "accounts";
constexpr double kDimmed = 0.5;
// JPEG has no transparency, so places that no layer covers need a solid ground.
constexpr platform::Rgb kWhite = 0xFFFFFF;

bool isPart(std::string_view name) {
    return std::find(kAvatarSections.begin(), kAvatarSections.end(), name) != kAvatarSections.end();
}

// The index into byGender. A text other than "0" or "1" gives -1, which count turns into 0
// pictures.
int genderIndex(std::string_view gender) {
    return gender == "0" ? 0 : gender == "1" ? 1 : -1;
}

constexpr std::array<DesignPlace, 4> kPlaces{{
    {"skin", {85, 892.45}, {802, 117.05}},
    {"mouth", {326.05, 892.45}, {802, 304.15}},
    {"eyes", {572, 892.45}, {802, 500.8}},
    {"container_galleries", {877.35, 22.6}, {79.2, 880}},
}};

// Used twice in resize: between the captions and the gallery, and between the gallery and the
// lower edge of the canvas.
constexpr double kGalleryGap = 15;

}  // namespace

// [SECTION] The part counts

int AvatarCounts::count(std::string_view gender, std::string_view part) const {
    const int g = genderIndex(gender);
    if (g < 0) return 0;
    const auto found = byGender[static_cast<std::size_t>(g)].find(part);
    return found == byGender[static_cast<std::size_t>(g)].end() ? 0 : found->second;
}

std::optional<AvatarCounts> readAvatarCounts(const platform::XmlDocument& document, std::string* why) {
    const auto refuse = [why](std::string reason) -> std::optional<AvatarCounts> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    const pugi::xml_node root = document.root();
    if (std::string_view(root.name()) != "avatar") return refuse("the root element is not <avatar>");
    AvatarCounts counts;
    std::size_t gender = 0;
    // Genders are matched by position alone. The loop ends after the second item, so a bad count
    // in a third one cannot refuse the document.
    for (pugi::xml_node item = root.child("item"); item && gender < 2; item = item.next_sibling("item"), ++gender) {
        for (const std::string_view part : kAvatarSections) {
            // child gives the first element of that name, so a repeated part counts with its first
            // value.
            const pugi::xml_node element = item.child(std::string(part).c_str());
            if (!element) continue;
            const std::string_view text = element.text().get();
            int value = -1;
            // from_chars skips no blanks and stops at the first character that does not fit, hence
            // the test that end reaches the end of the text: "12" passes, while "12 " and "1.5"
            // are refused. A number too large for an int comes back as an error, and "-3" is read
            // but fails the range test.
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 0 ||
                value > AvatarCounts::kMostPictures)
                return refuse("the count of <" + std::string(part) + "> is not a whole number from 0 to 200");
            counts.byGender[gender][std::string(part)] = value;
        }
    }
    if (gender < 2) return refuse("the document has fewer than two <item> elements");
    return counts;
}

// Gender "1", part "eyes" and n 4 give "avatarAssets/1/eyes/images/4.png". Nothing is checked
// here; callers keep n below the part's count.
std::string avatarLayerPath(std::string_view gender, std::string_view part, int n) {
    return "avatarAssets/" + std::string(gender) + "/" + std::string(part) + "/images/" + std::to_string(n) + ".png";
}

std::string avatarThumbPath(std::string_view gender, std::string_view part, int n) {
    return "avatarAssets/" + std::string(gender) + "/" + std::string(part) + "/thumbs/" + std::to_string(n) + ".png";
}

// [SECTION] Building and layout

Avatar::Avatar(double width, double height, double scale)
    : documentFile(platform::PictureLoader::defaultAssetsFolder() / kDocumentPath),
      screenWidth_(width),
      screenHeight_(height) {
    (void)scale;
    setName("Avatar");
    registerAvatarClips();
    // The engine sits behind a shared pointer because std::function needs a callable that can be
    // copied, and copies must go on drawing from one sequence.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    random = [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); };
}

Avatar::~Avatar() = default;

shell::orvanta_web9& Avatar::app() {
    return *shell::orvanta_web9::_orvanta;
}

bool Avatar::onDisplay() const {
    return shownByApp(*this);
}

// The pointer is borrowed from the art, so it must not be kept past destroy, which lets the art
// go.
platform::DisplayObject* Avatar::part(std::string_view name) const {
    return AvatarRoom ? AvatarRoom->getChildByName(name).get() : nullptr;
}

platform::Container* Avatar::gallery() const {
    auto* right = dynamic_cast<platform::Container*>(part("rightContainer"));
    return right ? dynamic_cast<platform::Container*>(right->getChildByName("containerGallery").get()) : nullptr;
}

shell::PictureHolder* Avatar::loader(std::string_view name) const {
    const auto found = loaders_.find(name);
    return found == loaders_.end() ? nullptr : found->second.get();
}

void Avatar::create() {
    shell::orvanta_web9& application = app();
    // 1. The view, and the document on the next turn.
    AvatarRoom = application.services().library().make(kArtClass);
    // Without the art the document is not queued and no loader is made, but goAvatarMenu and back
    // still work, since they allow for missing parts.
    if (!AvatarRoom) {
        platform::debugTrace(kArea, "the editor's art is missing; the screen stays empty");
        return;
    }
    addChild(AvatarRoom);
    // Queued rather than called, because avatarDataLoaded fills layers at once and their loaders
    // are only made further down. The token ties the callback to the life of this object.
    application.services().loop().callLater(lifetime_.token(), 0, [this] { loadDocument(); });

    // 2. A loader in each layer.
    auto* avatar = dynamic_cast<platform::Container*>(part("avatar"));
    for (const std::string_view section : kAvatarSections) {
        auto holder = std::make_shared<shell::PictureHolder>(kAvatarLayer);
        holder->setName(std::string(section) + "Loader");
        holder->setActiveWhile([this] { return onDisplay(); });
        auto layer = avatar ? avatar->child<platform::Container>(std::string(section) + "Avatar") : nullptr;
        if (layer)
            layer->addChild(holder);
        else
            platform::debugTrace(kArea, "the avatar has no layer for " + std::string(section));
        // The holder is registered even when its layer is missing, so loader finds one for each of
        // the seven parts.
        loaders_.emplace(std::string(section), std::move(holder));
    }

    // 3. - 4.
    resize(screenWidth_, screenHeight_, application.scaler);
    langFlip(application.lang);
}

void Avatar::loadDocument() {
    platform::XmlParsed parsed = platform::loadXmlFile(documentFile);
    if (!parsed) {
        platform::debugTrace(kArea, "avatar.xml does not read (" + parsed.error + "); the editor stays inert");
        return;
    }
    avatarDataLoaded(*parsed.document);
}

void Avatar::avatarDataLoaded(platform::XmlDocument document) {
    std::string why;
    // Set before anything below runs, because loadLayer, fillGallery and randomAvatar return at
    // once while it is empty. A refused document ends here with no tap connected.
    avatarXML = readAvatarCounts(document, &why);
    if (!avatarXML) {
        platform::debugTrace(kArea, "avatar.xml is refused (" + why + "); the editor stays inert");
        return;
    }
    // 2. The current part's first picture and its gallery.
    loadLayer(sectionName, 0);
    fillGallery(sectionName);
    // 3. The buttons come alive.
    for (const std::string_view section : kAvatarSections)
        if (auto* button = part(section))
            buttonTaps_ += button->on(platform::events::click,
                                      [this, name = std::string(section)](platform::Event&) { reloadGallery(name); });
    if (auto* character = part("btn_character"))
        buttonTaps_ += character->on(platform::events::click, [this](platform::Event&) { flipGender(); });
    if (auto* randomButton = part("btn_random"))
        buttonTaps_ += randomButton->on(platform::events::click, [this](platform::Event&) { randomAvatar(); });
    armSave();
    // 4.
    randomAvatar();
}

void Avatar::resize(double width, double height, double /*scale*/) {
    screenWidth_ = width;
    screenHeight_ = height;
    // Before create only the size is remembered; create calls resize again with it once the art is
    // there.
    if (!AvatarRoom) return;
    layOutDesign(*AvatarRoom, width, height, kPlaces);
    // A square window counts as portrait, as width must be greater than height for the canvas of
    // 1080.
    const double designHeight = width > height ? 1080 : 1920;
    auto* captions = part("container_galleries");
    auto* area = part("galleryContainer");
    auto* right = part("rightContainer");
    if (captions && area) {
        // Measured only after layOutDesign has moved the captions, and in the units of AvatarRoom,
        // so the result can serve as a position inside it.
        const platform::Rect box = captions->getBounds(AvatarRoom.get());
        const double y = box.bottom() + kGalleryGap;
        area->setPosition(captions->x(), y);
        // With captions ending at 150 in landscape, y is 165 and the height is 1080 - (165 + 15) =
        // 900, which ends the gallery at 1065, one gap above the edge.
        area->setHeight(designHeight - (y + kGalleryGap));
        if (right) right->setPosition(captions->x(), y);
    }
    // The scroller takes its window from the size of galleryContainer, so it is rebuilt after each
    // layout.
    updateScroll();
}

// Language 2 shows the Arabic frames; any other number shows the English ones.
void Avatar::langFlip(int lang) {
    if (AvatarRoom)
        platform::showLanguageFrames(*AvatarRoom, lang == 2 ? platform::Language::Arabic : platform::Language::English);
}

// [SECTION] Parts and layers

void Avatar::loadLayer(std::string_view section, int n) {
    shell::PictureHolder* layer = loader(section);
    if (!layer || !avatarXML) return;
    const int count = avatarXML->count(gender, section);
    // A part with no pictures fails here even for n 0. After a change of gender such a layer
    // therefore keeps the picture it had.
    if (n < 0 || n >= count) {
        platform::debugTrace(kArea, "no picture " + std::to_string(n) + " of " + std::string(section) + " for gender " +
                                        gender + "; the layer is left as it was");
        return;
    }
    layer->load_image(avatarLayerPath(gender, section, n));
}

void Avatar::randomAvatar() {
    if (!avatarXML) return;
    for (const std::string_view section : sectionsArray) {
        const int count = avatarXML->count(gender, section);
        if (count <= 0) continue;
        const double r = random ? random() : 0;
        // With 8 pictures, r = 0.93 gives floor(7.44) = 7, the last one. The clamp covers a
        // replaced source that answers exactly 1, which would give 8. An unset source counts as 0
        // and picks the first picture.
        const int n = std::clamp(static_cast<int>(std::floor(r * count)), 0, count - 1);
        loadLayer(section, n);
    }
}

void Avatar::loadSection(int id) {
    loadLayer(sectionName, id);
}

void Avatar::loadSectionImg(int id) {
    loadSection(id);
}

void Avatar::reloadGallery(const std::string& name) {
    if (!isPart(name)) return;
    fillGallery(name);
    // Has to change before loadSection, which loads into the layer that sectionName names. Gallery
    // tiles pass on only their number and rely on the same field, so it must match the thumbnails
    // on show.
    sectionName = name;
    loadSection(0);
}

void Avatar::flipGender() {
    const bool wasFirst = gender == "0";
    // Changed before the refill and the new random avatar, since both take their counts and paths
    // from it. Picture numbers are not carried over, because the other gender may have fewer
    // pictures of a part.
    gender = std::string(wasFirst ? "1" : "0");
    // The button's frames count from 1: frame 1 stands for gender "0" and frame 2 for "1".
    if (auto* button = dynamic_cast<platform::MovieClip*>(part("btn_character")))
        button->gotoAndStop(gender == "0" ? 1 : 2);
    fillGallery(sectionName);
    randomAvatar();
}

// [SECTION] Gallery

void Avatar::fillGallery(const std::string& name) {
    platform::Container* tiles = gallery();
    if (!tiles || !avatarXML) return;
    // The taps of the old tiles go first, then the tiles, so that no connection stays behind for a
    // tile of the previous part or gender.
    tileTaps_.clear();
    while (tiles->numChildren() > 0) tiles->removeChildAt(tiles->numChildren() - 1);
    platform::Library& library = app().services().library();
    const int count = avatarXML->count(gender, name);
    for (int i = 0; i < count; ++i) {
        // A clip of another type counts as missing art too, since the cast then gives null.
        auto tile = std::dynamic_pointer_cast<AvatarThumb>(library.make(kTileClass));
        if (!tile) {
            platform::debugTrace(kArea, "the gallery tile's art is missing; the gallery stays empty");
            break;
        }
        tile->setName("thumb" + std::to_string(i));
        tile->id = i;
        if (shell::PictureHolder* thumb = tile->container()) {
            thumb->setActiveWhile([this] { return onDisplay(); });
            thumb->load_image(avatarThumbPath(gender, name, i));
        }
        tileTaps_ += tile->on(platform::events::click, [this, id = i](platform::Event&) { loadSectionImg(id); });
        const int column = i % columns;
        const int row = i / columns;
        // Columns and rows step by 264 + 30 = 294, and the first column starts at 45. Tile 4 of
        // three columns is column 1, row 1, and stands at x 45 + 294 = 339, y 294.
        tile->setPosition(spacing * 1.5 + column * (thumb_width + spacing), row * (thumb_width + spacing));
        tiles->addChild(tile);
    }
    // Rebuilt once with every tile in: the same end as after each tile, without a scroller per tile.
    updateScroll();
}

void Avatar::updateScroll() {
    // Dropped before the parts are looked up, so a missing part leaves no scroller rather than one
    // with an outdated window.
    myScroll.reset();
    auto* area = part("galleryContainer");
    auto right = AvatarRoom ? AvatarRoom->child<platform::Container>("rightContainer") : nullptr;
    platform::Container* content = gallery();
    if (!area || !right || !content) return;
    myScroll = std::make_unique<shell::VScrollController>(app().services().stage());
    myScroll->horizontalScrollingEnabled = false;
    // The window starts at the origin of rightContainer, which resize puts on the same point as
    // galleryContainer, and so covers that area.
    myScroll->addScrollControll(content->shared_from_this(), right,
                                platform::Rect{0, 0, area->width(), area->height()});
}

// [SECTION] Saving and leaving

void Avatar::armSave() {
    auto* save = dynamic_cast<platform::Button*>(part("btn_save"));
    if (!save) return;
    save->setEnabled(true);
    save->setAlpha(1);
    // Kept apart from buttonTaps_, so that goAvatarMenu can cut this one tap while the other
    // buttons stay connected.
    saveTap_ = save->on(platform::events::click, [this](platform::Event&) { goAvatarMenu(); });
}

void Avatar::goAvatarMenu() {
    if (auto* save = dynamic_cast<platform::Button*>(part("btn_save"))) {
        // Cut before the question is asked, so a second tap on the button cannot ask it again.
        saveTap_.disconnect();
        save->setEnabled(false);
        save->setAlpha(kDimmed);
    }
    // Asked even when the button is missing, since the back key comes this way too.
    app().nativeManager->avatarExitMsg();
}

void Avatar::playerCancelCloseing() {
    armSave();
}

void Avatar::saveImage() {
    auto* avatar = part("avatar");
    if (avatar) {
        const platform::Rect box = avatar->getBounds(avatar);
        // The right and bottom edges set the size, not the width and height of the box, so the
        // picture reaches from the avatar's own origin: a box from x 20 to x 500 gives 500, not
        // 480.
        const int width = static_cast<int>(std::lround(box.right()));
        const int height = static_cast<int>(std::lround(box.bottom()));
        if (box.empty() || width <= 0 || height <= 0) {
            platform::debugTrace(kArea, "the avatar has no size; avatar.jpg is not written");
        } else if (const auto pixels = platform::drawSubtree(*avatar, width, height, kWhite)) {
            const std::vector<std::uint8_t> jpeg = platform::encodeJpeg(*pixels, kJpegQuality);
            if (jpeg.empty())
                platform::debugTrace(kArea, "the avatar could not be encoded; avatar.jpg is not written");
            else if (const platform::IoStatus written = app().services().documents().write(avatarImagePath, jpeg);
                     !written)
                platform::debugTrace(kArea, "avatar.jpg could not be written: " + written.error);
        }
    }
    // Reached on each path, a failed drawing, encoding or write included, so a save that fails
    // still leaves the editor.
    back();
}

void Avatar::back() {
    destroy();
    app().addScreen("avatarMenu");
}

// Taps and scroller go before the clips they work on. Once AvatarRoom is empty, gallery answers
// null, so a second call finds nothing left to remove. The layer loaders stay in loaders_ until
// the editor itself goes.
void Avatar::destroy() {
    buttonTaps_.clear();
    saveTap_.disconnect();
    tileTaps_.clear();
    myScroll.reset();
    if (platform::Container* tiles = gallery())
        while (tiles->numChildren() > 0) tiles->removeChildAt(tiles->numChildren() - 1);
    if (AvatarRoom) {
        removeChild(AvatarRoom.get());
        AvatarRoom.reset();
    }
}

}  // namespace accounts
