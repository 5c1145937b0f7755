/*
 * Runs a rotation of advertising pictures as a chain of callbacks, each step started by the end of
 * the one before. prepareGallery filters the items, connects the signals and asks for the first
 * picture; its placing is logged, the end of its fade starts the timer, and the tick moves counter
 * on and asks for the next. While a picture loads or fades in, counter is ahead of shownItem, and
 * taps go by shownItem. Once destroy has set stopped_, the steps return without doing anything.
 */
#include "table/leftBanner.h"

#include <algorithm>

#include "platform/core/Trace.h"
#include "platform/library/Library.h"
#include "platform/native/UrlOpener.h"
#include "shell/LoginManager.h"
#include "shell/PictureHolders.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace table {

namespace {

constexpr std::string_view kArea = "banner";
constexpr std::string_view kEventPrefix = "Play_";

void trace(const std::string& message) {
    platform::debugTrace(kArea, message);
}

}  // namespace

leftBanner::leftBanner() : shell::PictureHolder(shell::holders::kTableBanner) {}

leftBanner::~leftBanner() = default;

bool leftBanner::tableOnDisplay() {
    return Table::app().current_layout == "table";
}

void leftBanner::prepareGallery(int period, const std::vector<shell::BannerItem>& gallery) {
    adsURLArray.clear();
    if (gallery.size() > kMostItems)
        trace("the banner lists " + std::to_string(gallery.size()) + " items; the first " + std::to_string(kMostItems) +
              " are shown");
    // The limit counts listed items, before unusable ones are dropped: of 60 items the first 50
    // are looked at, and if 5 of those have no web address, 45 are shown.
    for (std::size_t k = 0; k < std::min(gallery.size(), kMostItems); ++k) {
        const shell::BannerItem& item = gallery[k];
        if (platform::isOpenableUrl(item.imgSrc))
            adsURLArray.push_back({item.imgSrc, item.lnk, item.name});
        else
            trace("banner item \"" + item.name + "\" has no web address for its picture; it is left out");
    }
    if (adsURLArray.empty()) {
        trace("the banner has nothing to show; its own art stays");
        return;
    }

    const int wait = std::max(period, kShortestPeriodMs);
    // Fires once per start, and onTweenFinish starts it again for each picture. The wait is in
    // seconds: a period of 200 is raised to 1000 and gives 1.0.
    myGalleryTimer = std::make_unique<platform::Timer>(Table::app().services().loop(), wait / 1000.0, 1);
    handlers_ += myGalleryTimer->tick.connect([this] { timerLoop(); });
    handlers_ += placed.connect([this] { image_loaded(); });
    handlers_ += faded.connect([this] { onTweenFinish(); });
    handlers_ += failed.connect(
        [this] { trace("the picture of banner item " + std::to_string(counter) + " failed; the rotation stops"); });
    // A picture that comes once the table is gone is dropped unseen and unrecorded.
    setActiveWhile([] { return tableOnDisplay(); });

    counter = 0;
    load_image(adsURLArray.front().url);
    if (auto bg = getChildByName("bg")) tap_ = bg->on(platform::events::click, [this](platform::Event&) { goURL(); });
}

void leftBanner::load_image(const std::string& address) {
    if (stopped_) return;
    PictureHolder::load_image(address);
}

void leftBanner::image_loaded() {
    if (stopped_ || !tableOnDisplay()) return;
    Table::app().nativeManager->logAdShow(std::string(kEventPrefix) + adsURLArray[counter].addName);
}

void leftBanner::onTweenFinish() {
    if (stopped_ || !tableOnDisplay()) return;
    // Until the fade ends, a tap still belongs to the picture before; item and link change
    // together here.
    shownItem = counter;
    adurlPath = adsURLArray[counter].linkPath;
    if (auto* bg = dynamic_cast<platform::Container*>(getChildByName("bg").get())) bg->setButtonMode(true);
    myGalleryTimer->reset();
    myGalleryTimer->start();
}

void leftBanner::timerLoop() {
    if (stopped_) return;
    // Wraps round: three items go 0, 1, 2, 0. The list is not empty here, as prepareGallery makes
    // the timer only after finding an item to show.
    counter = (counter + 1) % static_cast<int>(adsURLArray.size());
    load_image(adsURLArray[counter].url);
}

void leftBanner::goURL() {
    // Before a picture is on view there is nothing to credit the tap to.
    if (stopped_ || shownItem < 0) return;
    const Ad& ad = adsURLArray[shownItem];
    if (platform::isOpenableUrl(adurlPath))
        Table::app().services().urls().open(adurlPath);
    else
        trace("the link of banner item \"" + ad.addName + "\" is not a web address; not opened");
    // Logged even when the link was not opened.
    Table::app().nativeManager->logAdClicked(std::string(kEventPrefix) + ad.addName);
}

void leftBanner::destroy() {
    // The flag also covers direct calls to the public methods, which clearing the handlers would
    // not stop.
    stopped_ = true;
    if (myGalleryTimer) myGalleryTimer->stop();
    handlers_.clear();
    tap_.disconnect();
    stopFades();
    setActiveWhile([] { return false; });
}

void registerBannerClip() {
    static const bool registered = [] {
        platform::Library::registerClass<leftBanner>(std::string(leftBanner::kClassName));
        return true;
    }();
    (void)registered;
}

}  // namespace table
