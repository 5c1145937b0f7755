#pragma once
// The table screen on which both games are played: the offline game against three computer players and an online
// table of the game server. It owns every object that serves a table while it is shown, the four seat panels and
// every clip of the screen: play area, own-hand strip, bid and Dash panels, buttons, overlays, chat panel and chat
// banner. Exactly one exists while `current_layout` is "table"; the rest of the game reaches it through the app
// object's `screensInterface` and uses its public fields and methods directly.
//
// Its layout is computed by TableLayout (pure numbers) and applied to the clips by `resize`, which may run any
// number of times with the same result.
//
// Index:
//   [SECTION] Screen contract
//   [SECTION] Seat panels and names
//   [SECTION] Overlays and switches
//   [SECTION] Friends and invitations
//   [SECTION] Chat
//   [SECTION] What the shared state and the badges reach
//   [SECTION] Table objects
//   [SECTION] Seat panels
//   [SECTION] Clips
//   [SECTION] State

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "badges/SeatPanels.h"
#include "connection/ARRANGE.h"
#include "connection/INVITATION.h"
#include "connection/TableParts.h"
#include "online/TableServices.h"
#include "platform/core/Signal.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/gsv/GsvTypes.h"
#include "platform/native/TextInput.h"
#include "platform/net/Xml.h"
#include "platform/tween/Tweener.h"
#include "rounds/BadgeDrawings.h"
#include "rounds/RoundHost.h"
#include "shell/Interface.h"
#include "shell/VScrollController.h"
#include "shell/WebServices.h"
#include "social/TableSocial.h"
#include "table/BuddyItemPlay.h"
#include "table/ContactMC.h"
#include "table/ScoreRowValues.h"
#include "table/SeatPanel.h"
#include "table/TableClips.h"
#include "table/TableLayout.h"
#include "table/TableOverlays.h"
#include "table/TableShare.h"
#include "table/leftBanner.h"

namespace badges {
class Avoid;
class BID;
class CALL;
class DASH;
class PASS;
struct TableBadges;
}  // namespace badges
namespace offline {
class StartGame;
}
namespace rounds {
class Rounds;
}
namespace shell {
class orvanta_web9;
class PictureHolder;
}  // namespace shell

namespace table {

class Quit;

class Table : public shell::Interface,
              public connection::TableParts,
              public badges::SeatPanels,
              public rounds::RoundHost {
public:
    // Made by the screen switch with the device's width and height and the app's scale factor.
    Table(double width, double height, double scale);
    ~Table() override;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // [SECTION] Screen contract
    // Builds the screen and wires it for the game the connection object is set up for (IsOffline), then lays it
    // out. Called once, right after the screen is on display.
    void create() override;
    // Lays every element out for a screen of width x height; `scale` is the app's scale factor.
    void resize(double width, double height, double scale) override;
    // Releases the taps that `create` bound to the own panel and the seat pictures; called by the ways out of the
    // table before the screen goes.
    void destroy();

    // [SECTION] Seat panels and names
    // The panel 0 to 3 that shows `chair` for the local chair; -1 while the local chair names no seat.
    int panelForChair(int chair) const;
    // Lays the four name fields over the panels and names the panels "panel0".."panel3".
    void PreparePanelNames();
    // Shows `name` on panel `panel` (not a chair), in the Arabic or the English panel format by its first letter.
    void CheckNameTypeFill(const std::string& name, int panel);
    void ClearPanelsNamesText();
    // Offline: the characters, names and own picture of the four seats from the player's choices.
    void HandleChosenAvatar();
    // The score sheet's header name of `column` (chair 0 to 3) and the summary's name of `place` (0 to 3).
    void CheckNameTypeFillScoreSheet(const std::string& name, int column);
    void CheckNameTypeFillBolaEnd(const std::string& name, int place) override;
    // Panel 0 to 3, and the score sheet's header picture of column (chair) 0 to 3; null when missing.
    SeatPanel* seatPanelAt(int panel) const;
    shell::PictureHolder* scoreSheetPicture(int column) const;

    // [SECTION] Overlays and switches
    // The score sheet and the end-of-game summary (TableScoreSheet.cpp).
    // Hides the sheet and lays its header name fields over their places; readies the summary's two buttons.
    void PrepareScoreSheetMc();
    // The score button's toggle: opens the sheet over its black layer, with the banner hidden, when it is hidden;
    // closes it, the banner shown again, when it shows. A tap on the open sheet (not a drag of its rows) closes it.
    // Plays the click sound. During a leave it only closes.
    void ScoreSheetClicked();
    // The summary's toggle of the sheet: as ScoreSheetClicked, but the banner is left as it is, so that closing the
    // sheet shows the summary beneath it again.
    void ScoreSheetClickedBolaEnd();
    // Opens the quit box when it is hidden (the message sound; yes bound to the leave of the game being played,
    // no to this toggle), closes it when it shows (the click sound; both unbound). During a leave it only closes.
    void QuitMessageActivated();
    bool quitMessageShown() const;
    // The settings menu's container, built hidden with the menu inside.
    void PrepareSettingsContainerMc();
    // Opens the settings menu in place of the settings, score, help and chat buttons when it is hidden, closes it
    // when it shows; the items answer by game (back and quit in both, restart online as the vote allows; a dimmed
    // item takes no tap). During a leave it only closes.
    void SettingsClicked();
    // Opens the last-trick view over the play area (its button dimmed while it is open), or closes it.
    void LastTrickClicked();
    // The help button: the contact form opens over the dimming layer.
    void contactUsHandeler();
    // The share buttons' tap: a screenshot of the table, uploaded and offered to the share sheet.
    void share_table();
    // Hides the summary and lays its name fields over the places of the four standings.
    void PrepareBolaEndMc();
    // Shows the summary with its score button bound to ScoreSheetClickedBolaEnd and its back button to the leave
    // of the game being played, or hides it with both unbound. During a leave it only hides.
    void BolaEndMcActivated();
    // Rebuilds the rows' touch scroll: a new scroller through a viewport as wide as the device and as tall as the
    // device below the header (ScoreScrollMask).
    void updateScoreSheetScroll();
    // Every seat panel's points back to "0" in white.
    void ResetPanelScoreText();
    // Replaces every row of the score sheet with `rows` (round 1 first), lays them out for the device and
    // rebuilds the sheet's scroll; the bid winner's cell of each row is yellow.
    void showScoreRows(const std::vector<ScoreRowValues>& rows);
    // The same from the texts of each cell, a cell without its text as the row's art shows it (online scores).
    void showScoreSheetRows(const std::vector<ScoreRowTexts>& rows) override;
    platform::Container* summaryPanel() override { return BolaEndMc.get(); }
    // true shows the Dash question once, its yes and no bound to the round's Dash controller; false hides and
    // unbinds it. The bid panel likewise; hiding it takes the round's bid controller's tap actions off.
    void activate_dash_call(bool show);
    void activate_bid(bool show);
    // The step the bid panel is open for: the auction, the bid winner's final bid, or another seat's call.
    enum class BidStep { Bid, FinalBid, Call };
    BidStep bidStep() const;
    // Switches one-touch card play, a raised card dropped back into the hand first; the own panel's speed button
    // shows the state (alpha 1 on, 0.5 off).
    void enableOneTouchPlay();
    // A tap on seat panel `panel`'s picture (online): opens the smiley picker aimed at that panel, or closes it
    // without changing the aim. A negative panel only closes the picker (the picker after a choice).
    void PanelClicked(int panel);
    // Online taps of the own panel (TableVote.cpp). The vote: dimmed to 0.2 without its tap, then "FT" with the
    // local chair to the table's room. Auto-play: switched on, with its yellow glow, only once the room's game has
    // started ("bd2" "yes"); switched off, glow removed, whenever it is on.
    void StartUnFullGame();
    void ActivatingAutoPlay();
    // The language frame (1 English, 2 Arabic) of the table's labelled clips.
    void langFlip(int langID);
    // The design sizes of the summary, the quit box and the menu labels, kept at the build and given back before
    // every layout, so that the layout's factors never compound.
    void SaveOriginalSize();
    void ResetOriginalSize();

    // [SECTION] Friends and invitations (TableInvite.cpp)
    // Arms the add-friend button of panel `id` (1 to 3) for a seat whose status is "sit": shown at full strength,
    // its tap bound. Every call re-arms it, also one that an earlier tap used up.
    void preparePanel(const std::string& chairStatus, int id);
    // The add-friend tap of panel `panel`: a friend request to its player (a private message, a toast), or, when he
    // is a buddy already, a message and nothing sent. Either way the button is used up.
    void addBuddyHandler(int panel);
    // Opens the invite list over the veil, its close button bound; hideInviteScreen closes it.
    void inviteBuddy();
    void hideInviteScreen();
    // Builds a row for every buddy with a usable nickname, in the list's order and evenly spaced; done once, when
    // the online table is built.
    void drawBuddiesList(const std::vector<platform::gsv::Buddy>& buddies);
    // A buddy went online or offline: his row's presence frames follow; nothing else changes.
    void updateUrBuddysView(const std::string& buddyName);
    // Rebuilds the rows' touch scroll through the list's visible area; every layout pass calls it.
    void updateBuddyScroll();
    // A row's invite: "Invite Play" to the buddy and the invitation's record with the web services; the row's
    // button is used up.
    void sendInvitation(const std::string& buddyName);
    // The row of `buddyName`, or null.
    BuddyItemPlay* buddyRow(const std::string& buddyName) const;
    bool canAddBuddy = true;
    std::unique_ptr<shell::VScrollController> buddyScroll;
    platform::Rect buddyScrollMsk;
    std::shared_ptr<BuddyItemPlay> buddyItem;

    // [SECTION] Chat
    // Shows the incoming-chat banner with the sender's picture, name and message for 2 s (only while the chat
    // panel is closed; with it open, only the banner's content changes).
    void showChatNotify(const std::string& pictureAddress, const std::string& senderName, const std::string& message);
    // Slides the chat panel in or out in 0.2 s.
    void showChatPanel();
    void hideChatPanel();
    // Lays the chat's native input over the panel's input box at `scale`.
    void poseInputNativeTxt(double scale);
    // The end of the opening slide: the input is laid over the open panel, while the table is on display.
    void chatTweenEnd();

    // [SECTION] Smiley picker (TableSmileys.cpp)
    // Builds the hidden picker and reads the smiley list on the loop (online only).
    void PrepareNudges();
    // The list has been read: one thumbnail per category, tapping to nudge_clicked; then a layout pass.
    void xml_nudges_loaded();
    // The category grid and the item grid (which also arms the item taps), landscape and portrait.
    void reArrange_nudges();
    void reArrange_nudges_portrait();
    void reArrange_subNudges();
    void reArrange_subNudges_portrait();
    // Sizes the hidden backing box to the item gallery, which sets how far the items scroll.
    void subnudges_back_scale();
    // A category tap: the nudge is sent at once; any other category slides its items in over 2 s.
    void nudge_clicked(int category);
    // An item tap: that smiley of the open category is sent and the picker closes.
    void SubNudgeClicked(int item);
    // The end of sender chair `name`'s ("0".."3") newest smiley.
    void DeleteLoader(const std::string& name);

    // [SECTION] What the shared state and the badges reach
    platform::Container* seatPanel(int panel) override;
    platform::Container& trickLayer() override { return *play_area_mc_cards; }
    platform::Container& handStrip() override { return *container_cards; }
    connection::ARRANGE& dispatcher() override { return *_ARRANGE; }
    void resetTricksWon() override;
    void destroyOfflineGame() override;
    void clearTableCardLists() override;
    int language() const override;

    // [SECTION] What the round's controllers reach (the app object's `rounds`, built over this screen)
    // The panels' side is a part of its own (RoundPanels), since the public OneTouchPLay switch keeps its name.
    connection::Start_gsv& gsv() override;
    platform::Tweener& tweens() override;
    rounds::PhasePanels& panels() override;
    rounds::RoundBadges& badges() override { return *badgeDrawings_; }
    rounds::TurnCountdown& countdown() override;
    rounds::OfflineEngine* offlineEngine() override;
    rounds::TrickPlay* trickPlay() override { return _TRICKS.get(); }
    platform::gsv::Client* gameClient() override;
    // The bid panel's controls; null while the panel has no content.
    platform::Container* bidPanelContent();
    // The over/under button with `text`, or hidden when empty.
    void showOverUnder(std::optional<std::string> text);
    // The own turn clock back to its first frame.
    void resetTurnClock();
    // The glow off the seat pictures and the auto-play button.
    void TurnOffGlow() override;
    // The start-with-computers vote stops answering taps; its look stays.
    void closeStartVote();

    // [SECTION] What the online dispatcher reaches (TableVote.cpp)
    rounds::RoundHost* roundHost() override { return this; }
    std::vector<std::shared_ptr<velmora::visual::VisualCard>>* trickCards() override;
    void showTricksWon(const std::array<int, 4>& tricks) override;
    void dimStartVote() override;
    void enableStartVote() override;
    // The vote glow on the picture of the panel showing `chair`.
    void GlowPanel(int chair) override;
    void glowAutoPlayWhenOn() override;
    void clearRestartVote() override;
    void resetCountdown() override;
    void GetPlayedCard(const platform::gsv::GsvObject& params) override { _TRICKS->GetPlayedCard(params); }
    void get_start_new_round(const platform::gsv::GsvObject& params) override { _ROUNDS->get_start_new_round(params); }
    void bidReply(const platform::gsv::GsvObject& params) override;
    void passReply(const platform::gsv::GsvObject& params) override;
    void callReply(const platform::gsv::GsvObject& params) override;
    void showBidBadges() override;
    void showCallBadges() override;
    void smileReply(const platform::gsv::GsvObject& params) override;
    void update_player_panel(const platform::gsv::GsvObject& params) override;

    // [SECTION] Table objects (each lives exactly as long as the screen)
    std::unique_ptr<offline::StartGame> _OFFLINEGame;
    std::unique_ptr<online::TRICKS> _TRICKS;
    std::unique_ptr<connection::ARRANGE> _ARRANGE;
    std::unique_ptr<connection::INVITATION> _INVITATION;
    std::unique_ptr<online::ROUNDS> _ROUNDS;
    std::unique_ptr<online::UPDATE> _UPDATE;
    std::unique_ptr<social::TableSmileIcons> _TableSmileIcons;
    std::unique_ptr<online::Computer> _Computer;
    // The five badge objects, made together; the fields name them.
    badges::DASH* _DASH = nullptr;
    badges::BID* _BID = nullptr;
    badges::CALL* _CALL = nullptr;
    badges::PASS* _PASS = nullptr;
    badges::Avoid* _Avoid = nullptr;
    std::unique_ptr<Quit> _Quit;
    std::unique_ptr<social::chatManager> chatManage;

    // [SECTION] Seat panels: 0 the local player at the bottom, 1 the next chair, 2 the opposite, 3 the previous.
    std::shared_ptr<SeatPanel> panel0, panel1, panel2, panel3;
    // Each panel's resting x after the last layout.
    double panel0X = 0, panel1X = 0, panel2X = 0, panel3X = 0;
    // The name field on each panel, and the two formats the name rule picks from.
    std::shared_ptr<platform::TextField> P1nametxtField, P2nametxtField, P3nametxtField, P4nametxtField;
    platform::TextFormat ArabicFormatPanel, EnglishFormatPanel;
    std::shared_ptr<platform::TextField> P1nametxtFieldSS, P2nametxtFieldSS, P3nametxtFieldSS, P4nametxtFieldSS;
    std::shared_ptr<platform::TextField> P1nametxtFieldBE, P2nametxtFieldBE, P3nametxtFieldBE, P4nametxtFieldBE;

    // [SECTION] Clips
    std::shared_ptr<home_top_border2> home_top_border_mc;
    std::shared_ptr<home_top_border2> play_area_mc;
    std::shared_ptr<platform::Container> play_area_mc_cards;
    std::shared_ptr<platform::Container> LastTrickContainer;
    std::shared_ptr<platform::Container> LastTrickContainerBlackScreen;
    std::shared_ptr<platform::Container> container_cards;
    std::shared_ptr<PhasePanel> panel_dash_call_mc;
    std::shared_ptr<PhasePanel> panel_bid_mc;
    std::shared_ptr<OverUnderButton> btn_overUnder;
    std::shared_ptr<ResizeButton> btn_settings_mc, btn_score_mc, btn_help_mc, btn_last_trick_mc, btn_Chat;
    std::shared_ptr<ShareButton> btn_share_mc;
    std::shared_ptr<platform::Container> SettingsContainer;
    std::shared_ptr<platform::MovieClip> _SettingsMenu;
    // The smiley picker, hidden until a seat picture is tapped (its parts are made online only).
    std::shared_ptr<platform::Container> container_nudges;
    std::shared_ptr<platform::Container> container_nudges_gallery_holder, container_nudges_subGallery_holder;
    std::shared_ptr<platform::Container> container_nudges_gallery, container_nudges_subGallery;
    std::shared_ptr<platform::Shape> container_nudges_mask, container_subnudges_mask;
    std::optional<platform::XmlDocument> xml_nudges;
    std::vector<std::shared_ptr<platform::Container>> array_nudges, array_subNudges;
    int selected_nudge = 0;
    std::shared_ptr<platform::MovieClip> box;
    std::unique_ptr<shell::VScrollController> nudgesScroll, subNudgesScroll;
    std::shared_ptr<ScoreSheet> _ScoreSheet;
    std::shared_ptr<platform::Container> ScoreScreenBlackScreen;
    // The rows' scroller, replaced at every rebuild, and its viewport in the units of scores_container.
    std::unique_ptr<shell::VScrollController> ScoreScroll;
    platform::Rect ScoreScrollMask;
    std::shared_ptr<platform::MovieClip> BolaEndMc;
    std::shared_ptr<platform::MovieClip> _QuitMessageMc;
    std::shared_ptr<platform::Container> black_screen;
    std::shared_ptr<platform::Container> container_ad;
    std::shared_ptr<leftBanner> adContainer;
    std::shared_ptr<platform::MovieClip> inviteBuddiesC;
    std::shared_ptr<platform::Container> inviteBContainer, inviteBuddiesMc;
    std::shared_ptr<ContactMC> contactScreen;
    std::unique_ptr<TableShare> _TableShare;
    std::shared_ptr<platform::MovieClip> chatMc;
    std::shared_ptr<platform::Container> bigChatBoxMc, chatBoxMc;
    std::shared_ptr<platform::TextField> chatOutTxt;
    std::shared_ptr<platform::TextInputField> chatInputBox;
    std::shared_ptr<chatNotify> chatNotifyMc;
    std::shared_ptr<platform::TextField> chatNSname, chatNMsg;
    // The eight rectangles of the last layout.
    Placeholders placeholders;

    // [SECTION] State
    double screenWidth;
    double screenHeight;
    double screenScaler;
    bool OneTouchPLay = false;
    bool DashActivated = false;
    bool chatVisible = false;
    bool chatActiveOnce = false;
    bool contactScreenAppear = false;
    double cuScaler = 1;
    bool lastTrick_visible = false;

    // The natural sizes of the art that the layout scales against, as measured when the screen was built.
    const ArtSizes& artSizes() const { return art_; }

    // The app object; the screen exists only while the app does.
    static shell::orvanta_web9& app();

private:
    struct NaturalSize {
        double width = 0;
        double height = 0;
    };

    void makeClips();
    void buildUp();
    void wireOnline();
    std::shared_ptr<platform::MovieClip> make(std::string_view className, std::string name);
    template <typename T>
    std::shared_ptr<T> makeAs(std::string_view className, std::string name);
    std::array<SeatPanel*, 4> seatPanels() const;
    std::array<platform::TextField*, 4> nameFields() const;
    void applyLayout(const TableLayout& layout);
    void placeNameFieldsOfScoreSheet();
    // Who opened the score sheet: the score button hides the banner while it is open, the summary does not.
    enum class SheetOpener { ScoreButton, Summary };
    void toggleScoreSheet(SheetOpener opener);
    platform::Connections scoreSheetTaps_;
    platform::Connections bolaEndTaps_;
    // Where the finger went down on the open sheet, and whether that press caught the rows in motion: a press
    // that drags or stops the rows is no tap on the sheet.
    double sheetPressY_ = 0;
    bool sheetPressCaughtRows_ = false;
    void placeSettingsLabels();
    void showBidStep(platform::Container& content);
    void hideChatNotify();
    // The smileys' and the chat's view of this screen (TableSmileys.cpp).
    social::SmileTable smileTable();
    social::ChatScreen chatScreen();
    enum class GridShape { Landscape, Portrait };
    void arrangeNudges(GridShape shape);
    void arrangeSubNudges(GridShape shape);
    platform::Rect galleryViewport(const platform::Shape& mask) const;
    std::shared_ptr<platform::Container> thumbnailLoader(const std::string& address, bool layoutOnArrival);
    void closeNudges();
    void layoutNudges();
    void placeNudges(const TableLayout& layout, bool landscape);
    platform::Connections nudgeTaps_, subNudgeTaps_;
    void leaveTable();
    // A leave of this table has begun.
    bool leaving() const override;
    bool isOffline() const;

    // The round controller of the app object, if a round is being played.
    static rounds::Rounds* currentRounds();
    // Ends the app's round when it was built over this screen, so that none outlives it.
    void endRoundsOnThis();

    std::unique_ptr<badges::TableBadges> badges_;
    class RoundActions;
    std::unique_ptr<RoundActions> roundActions_;
    class RoundPanels;
    std::unique_ptr<RoundPanels> roundPanels_;
    class RoundCountdown;
    std::unique_ptr<RoundCountdown> roundCountdown_;
    std::unique_ptr<rounds::BadgeDrawings> badgeDrawings_;
    NaturalSize bolaEndSize_, quitBoxSize_;
    std::array<NaturalSize, 4> settingsLabelSizes_{};
    ArtSizes art_;
    platform::TweenId chatNotifyHide_ = 0;
    platform::Connections taps_;
    platform::Connections ownPanelTaps_;
    platform::Connection startVoteTap_;
    platform::Connections dashTaps_;
    platform::Connections quitTaps_;
    platform::Connections settingsTaps_;
    platform::Connection restartTap_;
    std::array<platform::Connection, 4> addFriendTaps_;
    platform::Connection inviteCloseTap_;
    std::vector<std::pair<std::string, platform::Connection>> invitationTaps_;
    std::unique_ptr<shell::WebServices> inviteWeb_;
    void prepareInviteList();
    platform::Lifetime lifetime_;
};

}  // namespace table
