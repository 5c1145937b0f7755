#pragma once
// The main menu: the first screen of the app and the one it comes back to. It offers the two roads into the game
// (single player against the computer, multiplayer online), the picture chooser, the language switch and the help
// page, and shows the posters of the game-settings document in rotation with up to five sponsor logos.
//
// While the document loads every button is dimmed and inert; its answer (LoginManager::getGameData) decides what
// comes alive: after a failure everything but multiplayer, after a version mismatch everything, with multiplayer
// showing the update notice, and after an accepted version everything. Posters turn on the Menu's one-second tick:
// a poster is replaced at the (period + 1)-th tick after it loaded, and only once it has loaded, so a poster that
// fails to load stops the rotation. Links and picture addresses of the document are used only when they are web
// addresses.
//
// Index:
//   [SECTION] The menu clip
//   [SECTION] The Menu

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/core/Timer.h"
#include "platform/display/MovieClip.h"
#include "platform/library/Library.h"
#include "shell/GameSettings.h"
#include "shell/Interface.h"

namespace shell {

class PictureHolder;

// [SECTION] The menu clip

// The menu clip: the prepared menu art `vidMCBG` as `menuBg`, the poster area's loading and the placing of every
// control in design units for either orientation.
class vidMC : public platform::Container {
public:
    static constexpr std::string_view kArtClass = "vidMCBG";
    static constexpr std::string_view kWelcomeClass = "menu_welcome";
    static constexpr int kSponsorSlots = 5;

    // Builds the art from `library`; without it (traced) the clip is empty and every control is missing.
    explicit vidMC(platform::Library& library);

    std::shared_ptr<platform::MovieClip> menuBg;
    // The poster box, in design units.
    double _targetWidth = 1186;
    double _targetHeight = 810;
    // The document's poster period, in ticks.
    int adPeriod = 0;
    void setAdPeriod(int period) { adPeriod = period; }
    // Whether the last requested poster has been placed.
    bool getLoadedStatus() const;
    // Starts loading a poster; it cross-fades in over the one on show once it has loaded.
    void loadPoster(const std::string& address);

    // The poster area `posterImg`; null without art.
    PictureHolder* poster() const { return poster_.get(); }
    // A control of the art by instance name (a button, `frame`, `logo`, `spo0`...); null when missing.
    template <typename T = platform::DisplayObject>
    std::shared_ptr<T> control(std::string_view name) const {
        return menuBg ? std::dynamic_pointer_cast<T>(menuBg->getChildByName(name)) : nullptr;
    }
    // Sponsor slot `spo<index>`; null when missing.
    std::shared_ptr<PictureHolder> sponsorSlot(int index) const;

    // Places the controls in design units: the landscape table when width > height, else the portrait one.
    void resize_vid(double width, double height);

private:
    std::shared_ptr<PictureHolder> poster_;
};

// [SECTION] The Menu

class Menu : public Interface {
public:
    Menu(double width, double height, double scale);
    ~Menu() override;

    // Builds the waiting menu, on the frames of the current language, and asks for the game-settings document.
    void create() override;
    // Scales the menu clip uniformly to the screen and places the controls for the orientation.
    void resize(double width, double height, double scale) override;

    // The document failed or asks for an update: single player, the picture chooser, the language and the help
    // buttons come alive; the multiplayer button keeps its state.
    void activateOfflineOnly();
    // The document loaded: the tick starts, the first poster loads, the sponsor slots fill and every button comes
    // alive. Running it again (a later document) starts over from the poster on display.
    void createDynamicMenu();
    // Past the version gate: the progress dialog, every button dimmed, the tick stopped, and the online road.
    // Otherwise the update notice, and nothing else changes.
    void multiPlayerClicked();
    // The single-player road: the connection object goes offline and the table opens.
    void singlePlayerClicked();
    // The picture chooser.
    void avatarClicked();
    // English and Arabic swap; the choice is stored, and every language frame of the menu follows.
    void languageFlip();
    // Opens the document's help page, only while the document loaded with an accepted version.
    void showHelp();
    // Every button dimmed (alpha 0.5) and inert; the poster frame stays tappable.
    void disableButtons();
    // Every button live at alpha 1.
    void enableButtons();

    double screenWidth;
    double screenHeight;
    double screenScaler;
    // The menu clip that carries every control; null before `create`.
    std::shared_ptr<vidMC> introScreen;
    // The poster tick, every second; made by `create`.
    std::unique_ptr<platform::Timer> myTimer;
    // The poster on show or being loaded, by its place in the usable posters.
    int adId = 0;
    // Ticks left before the next poster.
    int adPeriod = 0;
    // The link of the poster on display, opened by a tap on the poster frame; "" before one is on display.
    std::string posterURL;
    // True once the first poster has loaded; from then on every tick counts.
    bool downloadOnce = false;

    // The posters that rotate: those of the document with a web address for their picture.
    const std::vector<Poster>& posters() const { return posters_; }
    // The poster on display, which a tap on the poster frame is credited to; null before one is.
    const Poster* posterOnDisplay() const { return shown_ ? &*shown_ : nullptr; }

private:
    enum class Road { SinglePlayer, Avatar };
    struct MenuButton {
        std::shared_ptr<platform::Button> clip;
        std::function<void()> action;
        platform::Connection tap;
    };

    void menuBtnClicked(Road road, MenuButton& tapped);
    // Leaves the Menu: listeners released, tick stopped, menu clip removed.
    void destroy();
    // Takes the menu clip off the Menu.
    void hideScreen();
    void getVideoTime();
    void goPosterUrl();
    // Fills the sponsor slots from the document.
    void footerHandeler();
    void startPoster(int index);
    void posterPlaced();
    void showLanguage();
    void makeLive(MenuButton& button);
    void makeInert(MenuButton& button, double alpha);
    // Whether this Menu is the screen on display.
    bool onDisplay() const;

    MenuButton multiPlayerBtn_;
    MenuButton singlePlayerBtn_;
    MenuButton avatarBtn_;
    MenuButton langBtn_;
    MenuButton helpBtn_;
    std::vector<Poster> posters_;
    std::optional<Poster> shown_;
    bool leaving_ = false;
    platform::Connection frameTap_;
    platform::Connection posterPlaced_;
    platform::Connection tick_;
};

}  // namespace shell
