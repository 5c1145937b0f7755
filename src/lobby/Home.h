#pragma once
// The Home screen: online play between tables. One frame, laid out for landscape and portrait, holds the lobby
// chat, the buddy list, the logo, the user panel with the create and quick-play buttons, the search bar with its
// two filters, the tables list (and the invitations list in the same place), the bottom bar (back, refresh,
// invitations, log-out), the create-table dialog over a dimmer and a message box over everything.
//
// The lobby object (the connection object's `_LOBBY`) does the work behind the controls and reads and writes the
// public fields below: it fills `tablesMc`, `buddyListMc` and `challengesItemsMc`, re-arms the search icon after a
// reply, shows the dimmer while a seat is being taken and reads the dialog's choices when it creates a table.
//
// Index:
//   [SECTION] Create-table dialog
//   [SECTION] Screen
//   [SECTION] Fields the lobby reads and writes
//   [SECTION] Private state

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Signal.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/native/TextInput.h"
#include "platform/net/Xml.h"
#include "shell/Interface.h"
#include "shell/VScrollController.h"
#include "social/TableSocial.h"

namespace shell {
class orvanta_web9;
}

namespace lobby {

class Home;

// [SECTION] Create-table dialog
// The prepared clip `tableSettings` (turn time, computer players, password, play and load) and the password text
// laid over its box. Every opening starts from a 10-second turn, no computer players and no password.
class TableSettings : public platform::Container {
public:
    static constexpr std::string_view kArtClass = "tableSettings";
    static constexpr double kPasswordSize = 38;
    static constexpr double kOffBoxAlpha = 0.1;
    static constexpr double kOffTextAlpha = 0.5;

    explicit TableSettings(Home& home);
    ~TableSettings() override;

    // Builds the clip and the password text; the clip is null (traced) when the library lacks it.
    void build();
    // Opens and closes the dialog (with the dimmer).
    void activateTableSettings();
    void DeactivateTableSettings();
    // A tap on `off10`, `off15` or `off25`: that marker, that turn time.
    void Switchtime(std::string_view buttonName);
    // Hides the three turn-time markers.
    void closeRest();
    // Computer players on or off.
    void SwitchAI();
    // The password switch: off asks for a password (dialog 963); on switches it off.
    void switchPass();
    // Password on with the typed text; off with `text` shown.
    void activatePasword(const std::string& password);
    void disablePassword(const std::string& text);

    bool isOpen() const { return visible(); }

    std::shared_ptr<platform::MovieClip> tableStngBG;
    std::shared_ptr<platform::TextField> passwordTxt;

private:
    platform::MovieClip* part(std::string_view name) const;
    void arm(std::string_view name, bool armed);
    void showOnly(std::string_view shown, std::string_view hidden);
    void passwordOff();

    Home& home_;
    // The dialog's own taps, armed while it is open; the password switch's stay for the dialog's life.
    platform::Connections openTaps_;
    platform::Connections passTaps_;
};

// [SECTION] Screen
class Home : public shell::Interface {
public:
    static constexpr std::string_view kLayout = "home";
    // The quick-play lock and the refresh lock.
    static constexpr double kQuickPlayLock = 2;
    static constexpr double kRefreshLock = 5;
    // The shake of the invitations button: five runs out and back, then home at 0.6 s.
    static constexpr double kShakeStep = 0.1;
    static constexpr double kShakeReach = 8;
    static constexpr double kShakeReturn = 0.6;
    static constexpr double kDimmerAlpha = 0.7;
    static constexpr double kDisabledAlpha = 0.5;
    static constexpr int kEnterKey = 13;

    Home(double width, double height, double scale);
    ~Home() override;

    void create() override;
    void resize(double width, double height, double scale) override;

    // The ways out: back (the back button, the back key, a lost connection), log-out, and the picture.
    void backHandeler();
    void muteSound();
    void playerImgClicked();

    // The play buttons of the user panel: the dialog opens or closes; quick play with its lock.
    void btn_create_table_clicked();
    void btn_table_play_clicked();
    // Arms create, quick play and the picture.
    void activateHomeBtns();
    // Fills the level texts from the account record.
    void updateUserData(const std::optional<platform::XmlDocument>& record);

    // Search bar.
    void startSearch();
    void startSearchKeyboard(int keyCode);
    void freeFilterClicked();
    void friendsFilterClicked();

    // The create-table dialog, as the dialog 963 answers it.
    void activateTableSettings() { _TableSettings->activateTableSettings(); }
    void DeactivateTableSettings() { _TableSettings->DeactivateTableSettings(); }
    void activatePasword(const std::string& password) { _TableSettings->activatePasword(password); }
    void disablePassword(const std::string& text) { _TableSettings->disablePassword(text); }

    // The message box: its text; shown with the dimmer when hidden, hidden with it when shown.
    void ChangeMessage(const std::string& text);
    void ToggleMessageMc();
    std::string messageText() const;
    bool messageShown() const;

    // Rebuild the scrollers of the three lists.
    void updateTablesScroll(const std::shared_ptr<platform::MovieClip>& content,
                            const std::shared_ptr<platform::MovieClip>& container);
    void updateChallengesScroll(const std::shared_ptr<platform::MovieClip>& content,
                                const std::shared_ptr<platform::MovieClip>& container);
    void updateBuddyScroll();

    // The refresh button: every row out, filters off, all tables searched; the button is inert for 5 s.
    void refreshTablesArea();
    // Every row of the tables list out, with its taps; a new empty content in its place.
    void removeTableRows();
    // The invitations button shakes, with its sound.
    void shake();

    // Whether this screen is the one on display and not on its way out.
    bool current() const;
    bool leaving() const { return leaving_; }

    double screenWidth;
    double screenHeight;
    double screenScaler;

    // [SECTION] Fields the lobby reads and writes
    std::string freeOption;
    bool friendsOption = false;
    std::string searchWord;
    bool searchComeFrmBtn = false;
    bool passwordActivated = false;
    std::shared_ptr<platform::MovieClip> black_screen;
    std::shared_ptr<platform::MovieClip> create_table_mc;
    std::shared_ptr<platform::MovieClip> search_container_mc;
    std::shared_ptr<platform::MovieClip> tablesContainerMc;
    std::shared_ptr<platform::MovieClip> tablesMc;
    std::shared_ptr<platform::MovieClip> buddyListContainer;
    std::shared_ptr<platform::MovieClip> buddyListMc;
    std::shared_ptr<platform::MovieClip> challengesItemsC;
    std::shared_ptr<platform::MovieClip> challengesItemsMc;
    std::shared_ptr<platform::MovieClip> homeBarMc;
    std::shared_ptr<TableSettings> _TableSettings;
    std::shared_ptr<platform::MovieClip> _MessageMc;
    social::chatManager chatManage;
    std::shared_ptr<platform::TextInputField> chatInputBox;
    std::shared_ptr<platform::Container> chat_text_back;
    std::shared_ptr<platform::Container> chat_icons_back;
    std::shared_ptr<platform::MovieClip> typeHereMc;
    std::shared_ptr<platform::MovieClip> home_top_border_mc;

    // What tests and the lobby look at besides.
    const std::shared_ptr<platform::TextInputField>& searchBox() const { return searchBox_; }
    const std::shared_ptr<platform::Container>& tablesBack() const { return tables_back_mc; }
    shell::VScrollController* tablesScroller() const { return tablesScroll_.get(); }
    shell::VScrollController* buddyScroller() const { return buddyScroll_.get(); }
    shell::VScrollController* challengesScroller() const { return challengesScroll_.get(); }
    // A part of a prepared clip by its path ("user.btn_table_play"); null when it is not there.
    static platform::MovieClip* partOf(const std::shared_ptr<platform::MovieClip>& clip, std::string_view path);
    // The resting x of the invitations button, taken at the last layout.
    double chalengeBtnRestX() const { return chalengeRestX_; }

private:
    friend class TableSettings;

    static shell::orvanta_web9& app();
    std::shared_ptr<platform::MovieClip> makeClip(std::string_view className);
    void buildChat();
    void buildBuddyList();
    void buildUserPanel();
    void buildSearchBar();
    void buildTablesArea();
    void buildDimmerAndDialog();
    void armBottomBar();
    void buildMessageBox();
    void showLanguageFrames();
    void teardown();
    void leaveFor(std::string_view screenName);
    void setArmed(platform::MovieClip* button, bool armed, bool dimmed);
    void setPlayButtons(bool armed);
    void onTap(platform::MovieClip* target, platform::Connections& into, std::function<void()> fn);
    void ActivatePlayListener();
    void activeRefreshBtn();
    void layOutLandscape(double W, double H, double s);
    void layOutPortrait(double W, double H, double s);
    void layOutChatInput(double s);
    void layOutSearchField(double s);
    void rebuildScrollers();
    std::shared_ptr<platform::MovieClip> newTablesContent() const;

    // What Home asks of the lobby object (HomeLobby.cpp).
    void lobbySearch(const std::string& word, const std::string& free);
    void lobbyFilters(bool friends, const std::string& start);
    void lobbyStopClock();
    void lobbyDetachClock();
    void lobbyAttachClock();
    void lobbyAutoJoin();
    void lobbyCreateRoom();
    void lobbyCreateSavedGame();
    void lobbyRemoveRows();
    void lobbyDestroy();

    // [SECTION] Private state
    std::shared_ptr<platform::MovieClip> bigChatBoxMc;
    std::shared_ptr<platform::MovieClip> chatBoxMc;
    std::shared_ptr<platform::TextField> chatOutTxt;
    std::shared_ptr<platform::TextInputField> searchBox_;
    std::shared_ptr<platform::Container> friendsListBack;
    std::shared_ptr<platform::Container> tables_back_mc;
    std::shared_ptr<platform::Container> boxBg;
    std::shared_ptr<platform::MovieClip> logo_;
    std::unique_ptr<shell::VScrollController> buddyScroll_;
    std::unique_ptr<shell::VScrollController> tablesScroll_;
    std::unique_ptr<shell::VScrollController> challengesScroll_;
    bool chatActiveOnce = false;
    bool leaving_ = false;
    double chalengeRestX_ = 0;

    // Taps by what arms them: the bottom bar and the search bar from the start, the play buttons and the picture
    // from `activateHomeBtns`, the message box's OK while it is shown.
    platform::Connections barTaps_;
    platform::Connections searchTaps_;
    platform::Connections createTap_;
    platform::Connections playTap_;
    platform::Connections pictureTap_;
    platform::Connections refreshTap_;
    platform::Connections dimmerTap_;
    platform::Connections okTap_;
    platform::Connections inputEvents_;
    platform::Lifetime lifetime_;
};

}  // namespace lobby
