#pragma once
// Sharing the table: a scaled screenshot of the whole display, as a JPEG, uploaded to the maker's web server and
// offered to the device's share sheet. Stateless between taps: each one captures, uploads and shares anew.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/native/SocialNetwork.h"
#include "platform/net/HttpClient.h"

namespace platform {
class Services;
}
namespace shell {
class WebServices;
}

namespace table {

// The moment a picture is taken: the date in the device's local time and the instant since 1970 (UTC).
struct PictureTime {
    int day = 1;    // of the month, 1..31
    int month = 0;  // counted from 0, January
    int year = 1970;
    long long epochMilliseconds = 0;
};
using WallClock = std::function<PictureTime()>;
// The device's clock; tests inject their own.
PictureTime deviceWallClock();

// The picture's name: id, day, month from 0, year and milliseconds, joined by "_" (the id may be empty).
std::string pictureName(const std::string& playerFbId, const PictureTime& at);

// The scale that fits a screen of `width` x `height` into 960 x 640 (landscape) or 640 x 960 (portrait).
double shareScale(double width, double height);

class TableShare {
public:
    static constexpr int kJpegQuality = 80;

    // Captures the services' stage and shares through their social network; they must outlive the share.
    explicit TableShare(const platform::Services& services);
    ~TableShare();

    // The tap on a share button: captures, encodes and shares. With a share sheet the upload follows its "Shared"
    // outcome, so that a share the player cancels sends nothing; without one the tap uploads straight away.
    // The upload carries the account's session (none before a login).
    void share_table(const std::string& playerFbId, const std::string& session);
    // Opens the share sheet with the picture; false where the device has none.
    bool tableImageShare(const std::vector<std::uint8_t>& picture);

    void setWallClock(WallClock clock) { clock_ = std::move(clock); }
    // The last captured picture as JPEG.
    const std::vector<std::uint8_t>& tableImageBiteArray() const { return tableImageBiteArray_; }

private:
    struct Upload {
        std::string name;
        std::vector<std::uint8_t> jpeg;
    };
    void upload(Upload picture);

    platform::Stage& stage_;
    std::unique_ptr<shell::WebServices> web_;
    platform::SocialNetwork& social_;
    WallClock clock_ = deviceWallClock;
    std::vector<std::uint8_t> tableImageBiteArray_;
    // The picture whose share sheet is open; uploaded once the player has shared it.
    std::optional<Upload> awaitingShare_;
    platform::Connection shareDone_;
    platform::Lifetime lifetime_;
};

}  // namespace table
