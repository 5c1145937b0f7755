#pragma once
// The app object: one for the whole run, reached from every part of the game through `_orvanta`. It holds the
// global state (screen on display and its layout name, language, scale, the player's identity and picture choice,
// invitation and version flags), owns the connection object, the native-services manager and the settings store
// "com.tn.orvanta", plays the interface sounds, switches screens by name and routes the back key.
//
// Every service is reached through the `platform::Services` it is built with. The store is written through: each
// batch of writes is flushed at once, since a phone app may be killed at any moment.
//
// Index:
//   [SECTION] Start-up
//   [SECTION] Screens and the back key
//   [SECTION] Rounds, sounds and traces
//   [SECTION] Global state
//   [SECTION] Services

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connection/AppLink.h"
#include "connection/Start_gsv.h"
#include "platform/Services.h"
#include "platform/core/Signal.h"
#include "platform/display/MovieClip.h"
#include "platform/storage/KeyValueStore.h"
#include "shell/Interface.h"
#include "shell/LoginManager.h"
#include "shell/Version.h"

namespace online {
class RewardPoints;
}
namespace rounds {
class Rounds;
}

namespace shell {

class orvanta_web9 : public platform::MovieClip, public connection::AppLink {
public:
    // Ends the app; the host provides it (a test records the call).
    using QuitHook = std::function<void()>;

    static constexpr std::string_view kStoreName = "com.tn.orvanta";
    // The shorter side of the screen in design units: 1080 in landscape, 1920 in portrait.
    static constexpr double kLandscapeShortSide = 1080;
    static constexpr double kPortraitShortSide = 1920;

    // `services` must outlive the app object; `dealSeed` seeds the offline dealer.
    orvanta_web9(platform::Services& services, QuitHook quit, std::uint32_t dealSeed);
    ~orvanta_web9() override;
    orvanta_web9(const orvanta_web9&) = delete;
    orvanta_web9& operator=(const orvanta_web9&) = delete;

    // The single app object, set once it is on the display and before its first screen; null before and after.
    static orvanta_web9* _orvanta;

    // [SECTION] Start-up
    // Runs once the app object is on the display: clears the player's name and id, scales to the screen, puts the
    // backgrounds up and opens the Menu.
    void addToStage();
    // The display's resize: scale and backgrounds again, then the screen on display is laid out anew.
    void resizer();
    // The scale factor of a screen: the shorter side over 1080 in landscape (width > height), over 1920 otherwise.
    static double scaleFor(double width, double height);

    // [SECTION] Screens and the back key
    // Replaces the screen on display by the one `screenName` selects ("Menu", "Login", "How", "Home", "Avatar",
    // "Play", "avatarMenu", "signup", "confirm", "activation", "resendPass"). An unknown name changes nothing.
    void addScreen(std::string_view screenName);
    // Every key of the app: the back key is routed by `current_layout`; from the Menu, or before any screen, it
    // quits. Other keys are left alone.
    void handleBackKeys(platform::Event& event);
    // The screen on display as the class that `layout` names, only while `current_layout` is `layout`.
    template <typename T>
    T* screenAs(std::string_view layout) const {
        if (current_layout != layout) return nullptr;
        return dynamic_cast<T*>(screensInterface.get());
    }

    // [SECTION] Rounds, sounds and traces
    // A new round controller for an online round, over the connection object's seat records.
    void startRound() override;
    // The click, the shake and the message chime, once from the start, unless `mute`.
    void playSound();
    void playShakeSound();
    void msgSoundPlay();
    // Debug sinks of the game's parts: they show nothing, anywhere.
    void dtrace(std::string_view) {}
    void dtrace2(std::string_view) {}
    void dtrace3(std::string_view) {}
    void dtrace4(std::string_view) {}

    // Flushes the settings store after a batch of writes; a failure is traced (the values stay in memory).
    void flushStore();
    // Writes the language to the field and the store (1 English, 2 Arabic; anything else is English).
    void setLanguage(int language);
    // The language of this run only (the command line's --lang): the field, as the language button sets it, but not
    // the store, so that the player's own choice comes back on the next start.
    void useLanguageForThisRun(int language);

    // [SECTION] Global state (public, as every part of the game reads and writes it)
    std::unique_ptr<connection::Start_gsv> gsv_class;
    std::unique_ptr<LoginManager> nativeManager;
    platform::KeyValueStore& orvantaStore;
    std::shared_ptr<Interface> screensInterface;
    std::string current_layout;
    double deviceWidth = 0;
    double deviceHeight = 0;
    double scaler = 1;
    std::unique_ptr<rounds::Rounds> rounds;
    // The reward points' read at an online game's end.
    std::unique_ptr<online::RewardPoints> rewardPoints;
    int lang = 1;
    bool mute = false;
    std::string playerFbName;
    std::string playerFbId;
    std::string playerSocialId;
    std::string playerMail;
    std::string TableName;
    int userGold = 0;
    int userLevel = 0;
    int userPoints = 0;
    int ChosenAvatar = 1;
    std::string choosenImage;
    std::optional<std::string> playerImgUrl;
    std::vector<std::string> buddyListArray;
    int challengesConuter = 0;
    bool comeFromInvitation = false;
    int invitedTableID = 0;
    bool internetConnection = false;
    bool appIsAvaliable = false;
    std::string gameUpdateUrl;
    const std::string androidVersion = kAppVersion;
    const std::string appleVersion = kAppVersion;
    bool socialKitCreated = false;
    // The app's logo, which the Table and Home screens take as theirs.
    std::shared_ptr<platform::MovieClip> logo;
    // Written by some parts and read by none.
    std::string current_view;
    std::shared_ptr<platform::MovieClip> black_screen;

    // The two backgrounds, at the bottom of the app object's display.
    const std::shared_ptr<platform::MovieClip>& landscapeBackground() const { return landscapeBg_; }
    const std::shared_ptr<platform::MovieClip>& portraitBackground() const { return portraitBg_; }

    // [SECTION] Services
    platform::Services& services() const { return services_; }
    // The game-server client of the current connection (the connection object's); null while there is none. A
    // test may hand in a client of its own instead.
    platform::gsv::Client* gameClient() const { return gameClient_ ? gameClient_ : gsv_class->gsv.get(); }
    void useGameClient(platform::gsv::Client* client) { gameClient_ = client; }

    // connection::AppLink
    connection::TableParts* displayedTable() override;
    int chosenAvatar() const override { return ChosenAvatar; }
    std::string currentLayout() const override { return current_layout; }
    std::string playerId() const override { return playerFbId; }
    std::string playerName() const override { return playerFbName; }
    int playerLevel() const override { return userLevel; }
    std::string playerPicture() const override { return playerImgUrl.value_or(""); }
    std::string tableName() const override { return TableName; }
    int language() const override { return lang; }
    std::string gsvConfigPath() const override;
    std::unique_ptr<platform::gsv::Client> makeGsvClient() override { return services_.makeGsvClient(); }
    void homeBack() override;
    void homeMessage(const std::string& text) override;
    void invitationArrived(const platform::gsv::PrivateMessage& message) override;
    void publicMessage(const platform::gsv::PublicMessage& message) override;
    void updateBuddyView(const std::string& buddyName) override;
    void tableLostConnection() override;
    void showFriendRequest(const std::string& name) override;
    void setFriendRequest(const std::string& nickName, const std::string& userName, int id) override;
    void openTable() override { addScreen("Play"); }
    rounds::Rounds* currentRounds() override { return rounds.get(); }
    void endRound() override;
    platform::KeyValueStore* openStore(std::string_view name) override;

private:
    void readSettings();
    void applyScale();
    void quit();
    // Keeps a replaced screen alive until the next loop turn, so that the operation that asked for the switch
    // returns into a live object.
    void retire(std::shared_ptr<Interface> screen);

    platform::Services& services_;
    QuitHook quit_;
    platform::gsv::Client* gameClient_ = nullptr;
    std::shared_ptr<platform::MovieClip> landscapeBg_;
    std::shared_ptr<platform::MovieClip> portraitBg_;
    std::vector<std::shared_ptr<Interface>> retired_;
    bool started_ = false;
    platform::Connection added_;
    platform::Connection keys_;
    platform::Connection resized_;
    platform::Lifetime lifetime_;
};

}  // namespace shell
