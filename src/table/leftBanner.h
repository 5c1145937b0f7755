#pragma once
// The table's advertising banner: the pictures of the game-settings document's `playLeftAd` in turn, each coming
// in under the one on view, which fades out; the next is asked for a period after the fade has ended. A tap opens
// the link of the picture on view. Every picture placed and every tap is an analytics event ("Play_" + its name).
// Without items it shows its own art and takes no tap. It stops for good when a picture fails, when the table is
// left (`destroy`) and by itself once the table is no longer on display.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/core/Timer.h"
#include "shell/GameSettings.h"
#include "shell/PictureHolder.h"

namespace table {

class leftBanner : public shell::PictureHolder {
public:
    static constexpr std::string_view kClassName = "leftBanner";
    // A document from outside must not grow the banner without bound, nor turn it faster than a picture a second.
    static constexpr std::size_t kMostItems = 50;
    static constexpr int kShortestPeriodMs = 1000;

    struct Ad {
        std::string url;       // the picture
        std::string linkPath;  // opened by a tap
        std::string addName;   // the analytics name
    };

    leftBanner();
    ~leftBanner() override;

    // Starts the rotation with the first item; `period` in milliseconds. Items without a web address for their
    // picture are left out; with none left the banner stays on its own art.
    void prepareGallery(int period, const std::vector<shell::BannerItem>& gallery);
    // Asks for one picture; it shows up through image_loaded.
    void load_image(const std::string& address);
    void image_loaded();
    void onTweenFinish();
    void timerLoop();
    void goURL();
    // Stops everything under way; nothing of the banner runs afterwards.
    void destroy();

    std::vector<Ad> adsURLArray;
    // The item most recently asked for.
    int counter = 0;
    // The link of the picture on view; empty before one is.
    std::string adurlPath;
    // The item whose picture is on view, which a tap is credited to; -1 before one is.
    int shownItem = -1;
    std::unique_ptr<platform::Timer> myGalleryTimer;

private:
    static bool tableOnDisplay();

    platform::Connections handlers_;
    platform::Connection tap_;
    bool stopped_ = false;
};

// The banner's clip class. Safe to call again.
void registerBannerClip();

}  // namespace table
