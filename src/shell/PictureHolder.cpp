#include "shell/PictureHolder.h"

// Index
// [SECTION] Fit rules
// [SECTION] Building and attaching
// [SECTION] Loading
// [SECTION] Placing and fading
// [SECTION] Characters, bars and the reload icon

#include <algorithm>

#include "platform/core/Trace.h"
#include "platform/net/Url.h"
#include "shell/PictureHolders.h"
#include "shell/orvanta_web9.h"

namespace shell {

namespace {

void trace(std::string_view message) {
    platform::debugTrace("holders", message);
}

// The members register with the library as soon as the game is linked in, before any art is made.
[[maybe_unused]] const bool kMembersRegistered = (registerPictureHolders(), true);

}  // namespace

// [SECTION] Fit rules

FittedPicture fitPicture(double w, double h, double boxWidth, double boxHeight, Fit fit) {
    FittedPicture out;
    if (w > 0 && h > 0) {
        switch (fit) {
            case Fit::Cover:
                out.scale = std::max(boxWidth / w, boxHeight / h);
                break;
            case Fit::ShrinkToWidth:
                out.scale = std::min(boxWidth / w, 1.0);
                break;
            case Fit::GrowToWidth:
                out.scale = std::max(boxWidth / w, 1.0);
                break;
        }
    }
    out.width = std::max(w, 0.0) * out.scale;
    out.height = std::max(h, 0.0) * out.scale;
    out.x = boxWidth / 2 - out.width / 2;
    out.y = boxHeight / 2 - out.height / 2;
    return out;
}

// [SECTION] Building and attaching

PictureHolder::PictureHolder(const HolderStyle& style)
    : _targetWidth(style.targetWidth), _targetHeight(style.targetHeight), style_(style) {}

PictureHolder::~PictureHolder() = default;

void PictureHolder::onBuilt() {
    findParts();
}

void PictureHolder::findParts() {
    if (partsFound_) return;
    partsFound_ = true;

    if (auto* found = dynamic_cast<platform::Container*>(find(style_.container)))
        container_ = std::static_pointer_cast<platform::Container>(found->shared_from_this());
    if (!container_) {
        // A holder made in code, or art without the child: the pictures still need a place.
        container_ = std::make_shared<platform::Container>();
        container_->setName(std::string(style_.container));
        addChild(container_);
    }
    // The runtime has no masks: the box's scroll window keeps an overflowing picture inside the box.
    container_->setScrollRect(platform::Rect{0, 0, _targetWidth, _targetHeight});

    barTotal_ = getChildByName("bar_total");
    barLoading_ = getChildByName("bar_loading");
    if (style_.progress == Progress::Bar && barTotal_ && barLoading_) {
        if (barLoading_->scaleX() != 0) barLoadingNaturalWidth_ = barLoading_->width() / barLoading_->scaleX();
        setBarLength(0);
    } else {
        if (barTotal_) barTotal_->setVisible(false);
        if (barLoading_) barLoading_->setVisible(false);
    }

    reloadIcon_ = getChildByName("icon_reload");
    if (reloadIcon_) {
        setReloadShown(false);
        // The connection is owned by this holder and ends with it.
        reloadTap_ = reloadIcon_->on(platform::events::click, [this](platform::Event& event) {
            // The retry is the tap's whole meaning; the host's own tap handlers do not hear it.
            event.stopPropagation();
            load_image(_imagePath);
        });
    }

    if (style_.characters == Characters::CharsChild) chars_ = child<platform::MovieClip>("chars");
}

void PictureHolder::attach(platform::PictureLoader& pictures, platform::Tweener& tweens) {
    pictures_ = &pictures;
    tweens_ = &tweens;
}

void PictureHolder::attach(const platform::Services& services) {
    attach(services, style_.source);
}

void PictureHolder::attach(const platform::Services& services, PictureSource source) {
    attach(source == PictureSource::Peers ? services.peerPictures() : services.pictures(), services.tweens());
}

platform::PictureLoader* PictureHolder::loader() {
    if (!pictures_ && orvanta_web9::_orvanta) attach(orvanta_web9::_orvanta->services());
    return pictures_;
}

platform::Container& PictureHolder::pictureContainer() {
    findParts();
    return *container_;
}

std::string PictureHolder::traceName() const {
    return name().empty() ? std::string("a picture holder") : "picture holder \"" + name() + "\"";
}

// [SECTION] Loading

void PictureHolder::load_image(const std::string& address) {
    findParts();
    const std::uint64_t request = ++request_;
    // The load under way is no longer wanted: cancelling it means its picture can never land over this one.
    if (image_loader != 0 && loadingWith_) loadingWith_->cancel(image_loader);
    image_loader = 0;
    loadingWith_ = nullptr;

    if (style_.previous == Previous::RemovedAtRequest) removePictures();
    setReloadShown(false);
    if (style_.loadedFlag == LoadedFlag::ClearedAtRequest) image_loaded_finally = false;
    _imagePath = address;

    platform::PictureLoader* pictures = loader();
    if (!pictures) {
        trace(traceName() + " has no picture loader; \"" + platform::redactedUrl(address) + "\" is not loaded");
        if (style_.failure == OnFailure::ShowReloadIcon) setReloadShown(true);
        return;
    }

    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    // Each callback finds the holder alive and still waiting for this request, or does nothing.
    auto current = [weak, request]() -> std::shared_ptr<PictureHolder> {
        auto self = std::static_pointer_cast<PictureHolder>(weak.lock());
        if (!self || self->request_ != request) return nullptr;
        return self;
    };
    platform::PictureCallbacks callbacks;
    callbacks.progress = [current](std::uint64_t loaded, std::uint64_t total) {
        if (auto self = current()) self->progressed(loaded, total);
    };
    callbacks.complete = [current](std::shared_ptr<platform::BitmapData> data) {
        if (auto self = current()) self->completed(std::move(data));
    };
    callbacks.error = [current](const std::string& message) {
        if (auto self = current()) self->failedToLoad(message);
    };
    // Ids are the loader's own: a later attach to another loader must not cancel a stranger's load.
    loadingWith_ = pictures;
    image_loader = pictures->load(address, weak, std::move(callbacks));
}

void PictureHolder::progressed(std::uint64_t loaded, std::uint64_t total) {
    if (style_.progress != Progress::Bar || total == 0) return;
    setBarLength(static_cast<double>(std::min(loaded, total)) / static_cast<double>(total));
}

void PictureHolder::completed(std::shared_ptr<platform::BitmapData> data) {
    image_loader = 0;
    if (!data || data->width() <= 0 || data->height() <= 0) {
        failedToLoad("the picture has no pixels");
        return;
    }
    if (activeWhile_ && !activeWhile_()) {
        trace(traceName() + ": the picture of \"" + platform::redactedUrl(_imagePath) +
              "\" came after its host left the display; dropped");
        return;
    }
    image_loaded_finally = true;
    // The bar belongs to the first load: once a picture has come, later loads show none.
    if (barTotal_) barTotal_->setVisible(false);
    if (barLoading_) barLoading_->setVisible(false);

    const FittedPicture fit = fitPicture(data->width(), data->height(), _targetWidth, _targetHeight, style_.fit);
    auto picture = std::make_shared<platform::Bitmap>(std::move(data), true);
    picture->setScale(fit.scale);
    picture->setPosition(fit.x, fit.y);
    image_scaler = fit.scale;
    _bmp = picture;

    place(picture);
    const bool fading = style_.previous == Previous::CrossFade || style_.previous == Previous::FadeOutAbove;
    // An attached loader always comes with the tweens that run the fades.
    const bool fadeRuns = fading && startFades(picture);

    placed.emit();
    if (fading && !fadeRuns) faded.emit();
}

void PictureHolder::failedToLoad(const std::string& message) {
    image_loader = 0;
    trace(traceName() + ": " + message);
    if (style_.failure == OnFailure::ShowReloadIcon) setReloadShown(true);
    failed.emit();
}

// [SECTION] Placing and fading

void PictureHolder::place(const std::shared_ptr<platform::Bitmap>& picture) {
    switch (style_.previous) {
        case Previous::RemovedAtRequest:
        case Previous::CoveredByNew:
            container_->addChild(picture);
            removePictures(picture.get());
            break;
        case Previous::CrossFade:
        case Previous::FadeOutAbove:
            container_->addChildAt(picture, 0);
            break;
    }
    placedPictures_.push_back(picture);
}

bool PictureHolder::startFades(const std::shared_ptr<platform::Bitmap>& picture) {
    std::erase_if(fades_, [this](platform::TweenId id) { return !tweens_->active(id); });
    const platform::TweenOptions easing{.ease = platform::ease::quintOut};
    std::shared_ptr<platform::DisplayObject> above = container_->getChildAt(1);
    if (style_.previous == Previous::CrossFade) {
        picture->setAlpha(0);
        fades_.push_back(tweens_->to(picture, kFadeSeconds, {.alpha = 1}, easing));
    } else if (!above) {
        return false;
    }
    if (above) fades_.push_back(tweens_->to(above, kFadeSeconds, {.alpha = 0}, easing));
    // The end is a call of its own, so that a tween taken over by a newer picture's fade cannot lose it.
    std::weak_ptr<platform::Bitmap> weakPicture = picture;
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    fades_.push_back(tweens_->delayedCall(weak, kFadeSeconds, [weak, weakPicture] {
        if (auto self = std::static_pointer_cast<PictureHolder>(weak.lock())) {
            self->fadeEnded(weakPicture);
            self->faded.emit();
        }
    }));
    return true;
}

void PictureHolder::fadeEnded(const std::weak_ptr<platform::Bitmap>& weakPicture) {
    auto picture = weakPicture.lock();
    if (!picture || picture->parent() != container_.get()) return;
    // New pictures go in beneath, so everything above this one is older: the faded layer and anything left over.
    const int index = container_->getChildIndex(picture.get());
    while (container_->numChildren() > index + 1) container_->removeChildAt(container_->numChildren() - 1);
    std::erase_if(placedPictures_, [this](const auto& p) { return p->parent() != container_.get(); });
}

void PictureHolder::stopFades() {
    if (tweens_)
        for (platform::TweenId id : fades_) tweens_->kill(id);
    fades_.clear();
}

void PictureHolder::removePictures(const platform::Bitmap* keep) {
    std::vector<std::shared_ptr<platform::Bitmap>> kept;
    for (auto& picture : placedPictures_) {
        if (picture.get() == keep) {
            kept.push_back(picture);
        } else if (picture->parent() == container_.get()) {
            container_->removeChild(picture.get());
        }
    }
    placedPictures_ = std::move(kept);
}

// [SECTION] Characters, bars and the reload icon

void PictureHolder::showCharacter(int character) {
    findParts();
    character = std::clamp(character, 1, 4);
    if (style_.characters == Characters::OwnFrames) {
        gotoAndStop(character);
    } else if (chars_) {
        chars_->gotoAndStop(character);
    }
    container_->setVisible(false);
}

void PictureHolder::showPicture() {
    pictureContainer().setVisible(true);
}

void PictureHolder::setReloadShown(bool shown) {
    if (!reloadIcon_) return;
    reloadIcon_->setVisible(shown);
    reloadIcon_->setMouseEnabled(shown);
}

void PictureHolder::setBarLength(double fraction) {
    if (!barTotal_ || !barLoading_ || barLoadingNaturalWidth_ <= 0) return;
    barLoading_->setScaleX(fraction * barTotal_->width() / barLoadingNaturalWidth_);
}

}  // namespace shell
