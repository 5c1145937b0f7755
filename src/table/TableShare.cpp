/*
 * Turns the table on screen into a JPEG, offers it to the share sheet and uploads it. Where
 * sharing is available, the picture waits in awaitingShare_ for the shareFinished signal and is
 * uploaded only if the outcome is Shared; otherwise it is uploaded at once. A failed capture or
 * empty encoding ends the attempt.
 */
#include "table/TableShare.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/Services.h"
#include "platform/core/Trace.h"
#include "platform/sdl/SubtreeDrawing.h"
#include "platform/storage/Jpeg.h"
#include "shell/WebServices.h"

namespace table {

PictureTime deviceWallClock() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_mon counts from 0, so January is month 0 here and in the picture's name; tm_year counts
    // from 1900.
    return {local.tm_mday, local.tm_mon, local.tm_year + 1900,
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count()};
}

std::string pictureName(const std::string& playerFbId, const PictureTime& at) {
    return playerFbId + "_" + std::to_string(at.day) + "_" + std::to_string(at.month) + "_" + std::to_string(at.year) +
           "_" + std::to_string(at.epochMilliseconds);
}

// Fits the stage into 960 by 640, or 640 by 960 when upright or square, keeping its proportions:
// 1920 by 1080 gives min(0.5, 0.59) = 0.5. A smaller stage is enlarged.
double shareScale(double width, double height) {
    if (width > height) return std::min(960 / width, 640 / height);
    return std::min(640 / width, 960 / height);
}

TableShare::TableShare(const platform::Services& services)
    : stage_(services.stage()), web_(std::make_unique<shell::WebServices>(services)), social_(services.social()) {
    shareDone_ = social_.shareFinished.connect([this](platform::ShareOutcome outcome) {
        // Emptying the slot first means a repeated outcome finds no picture and uploads nothing
        // twice.
        auto picture = std::exchange(awaitingShare_, std::nullopt);
        if (!picture) return;
        if (outcome == platform::ShareOutcome::Shared) {
            upload(std::move(*picture));
        } else {
            platform::debugTrace("share", "the share sheet closed without sharing; nothing is uploaded");
        }
    });
}

// Defined where shell::WebServices is complete, which deleting it through web_ requires.
TableShare::~TableShare() = default;

void TableShare::share_table(const std::string& playerFbId, const std::string& session) {
    web_->setSession(session);
    const double scale = shareScale(stage_.stageWidth(), stage_.stageHeight());
    auto picture = platform::captureStage(stage_, scale);
    if (!picture) return;
    tableImageBiteArray_ = platform::encodeJpeg(*picture, kJpegQuality);
    if (tableImageBiteArray_.empty()) return;
    Upload shot{pictureName(playerFbId, clock_()), tableImageBiteArray_};
    if (tableImageShare(tableImageBiteArray_)) {
        // A newer tap replaces a sheet still open: only the picture the player sees is the one to upload.
        awaitingShare_ = std::move(shot);
    } else {
        upload(std::move(shot));
    }
}

bool TableShare::tableImageShare(const std::vector<std::uint8_t>& picture) {
    if (!social_.canShare()) return false;
    social_.share(platform::ShareContent{"", "", picture});
    return true;
}

void TableShare::upload(Upload picture) {
    // The callbacks hold their own copy of the name, since `picture` is gone once this returns.
    const std::string name = picture.name;
    web_->uploadShare(
        picture.name, std::move(picture.jpeg), lifetime_.token(),
        [name] { platform::debugTrace("share", "uploaded " + name); },
        [name](const platform::HttpFailure& failure) {
            platform::debugTrace("share", "the upload of " + name + " failed: " + failure.message);
        });
}

}  // namespace table
