// The table screen: its objects, its build-up for either game, its release, its seat names and the chat banner.
// The layout is applied in TableResize.cpp; the quit box, the settings menu, the last-trick view, the phase panels
// and the other switches are in TableSettings.cpp; the score sheet and the end-of-game summary in
// TableScoreSheet.cpp.
//
// Index:
//   [SECTION] Helpers
//   [SECTION] Construction
//   [SECTION] Build-up
//   [SECTION] Release
//   [SECTION] Seat panels and names
//   [SECTION] Overlays and switches
//   [SECTION] Chat
//   [SECTION] What the shared state and the badges reach
//   [SECTION] What the round's controllers reach

#include "table/Table.h"

#include <algorithm>

#include "badges/CallActions.h"
#include "badges/TableBadges.h"
#include "connection/Seats.h"
#include "offline/StartGame.h"
#include "platform/core/Trace.h"
#include "platform/library/Library.h"
#include "platform/storage/Documents.h"
#include "rounds/Rounds.h"
#include "shell/PictureHolder.h"
#include "shell/PictureHolders.h"
#include "shell/orvanta_web9.h"
#include "table/Quit.h"
#include "table/SeatNames.h"

namespace table {

namespace {

constexpr std::string_view kArea = "table";
// The banner's height in design units, and how long it stays and moves.
constexpr double kChatNotifyHeight = 155;
constexpr platform::Seconds kChatNotifyStay = 2;
constexpr platform::Seconds kChatNotifyIn = 0.3;
constexpr platform::Seconds kChatNotifyOut = 0.5;
constexpr platform::Seconds kChatPanelSlide = 0.2;
// The name fields: their height on the panel and their size in the two formats.
constexpr double kNameFieldHeight = 80;
constexpr double kNameSize = 35;

// [SECTION] Helpers

template <typename T = platform::DisplayObject>
T* childAt(const platform::Container* root, std::string_view path) {
    return root ? dynamic_cast<T*>(root->find(path)) : nullptr;
}

// A plain black layer of the given size, drawn at its origin.
std::shared_ptr<platform::Container> blackLayer(std::string name, double w, double h, double alpha) {
    auto layer = std::make_shared<platform::Container>();
    layer->setName(std::move(name));
    layer->graphics().beginFill(0x000000, 1);
    layer->graphics().drawRect(0, 0, w, h);
    layer->graphics().endFill();
    layer->setAlpha(alpha);
    return layer;
}

platform::TextFormat panelNameFormat(std::string font) {
    platform::TextFormat format;
    format.font = std::move(font);
    format.size = kNameSize;
    format.color = 0xFFFFFF;
    format.align = platform::TextAlign::Center;
    return format;
}

std::shared_ptr<platform::TextField> nameField(std::string name) {
    auto field = std::make_shared<platform::TextField>();
    field->setName(std::move(name));
    field->setMultiline(true);
    field->setWordWrap(true);
    field->setMouseEnabled(false);
    return field;
}

}  // namespace

// What a "Call" reply sets going beyond the badges: the tricks texts here, the rest through the round being
// played; a reply with no round to reach changes nothing but a trace.
class Table::RoundActions : public badges::CallActions {
public:
    explicit RoundActions(Table& table) : table_(table) {}
    void UpdateTricksText(int p1, int p2, int p3, int p4) override { table_._TRICKS->UpdateTricksText(p1, p2, p3, p4); }
    void play_call() override {
        if (auto* round = roundFor("play_call")) round->play_call();
    }
    void startOrvantaRound(int index, int trump, int tricks, int countLimit) override {
        if (auto* round = roundFor("startOrvantaRound")) round->startOrvantaRound(index, trump, tricks, countLimit);
    }
    void activateCards() override {
        if (auto* round = roundFor("activateCards")) round->activateCards();
    }

private:
    static rounds::Rounds* roundFor(const char* operation) {
        rounds::Rounds* round = Table::currentRounds();
        if (!round) platform::debugTrace(kArea, std::string(operation) + ": no round is being played");
        return round;
    }

    Table& table_;
};

// The panels' side of the round host, over the table's own panels and switches.
class Table::RoundPanels : public rounds::PhasePanels {
public:
    explicit RoundPanels(Table& table) : table_(table) {}
    platform::Container* bidPanelContent() override { return table_.bidPanelContent(); }
    void activate_bid(bool show) override { table_.activate_bid(show); }
    void activate_dash_call(bool show) override { table_.activate_dash_call(show); }
    void showOverUnder(std::optional<std::string> text) override { table_.showOverUnder(std::move(text)); }
    void resetTurnClock() override { table_.resetTurnClock(); }
    bool OneTouchPLay() const override { return table_.OneTouchPLay; }
    void TurnOffGlow() override { table_.TurnOffGlow(); }
    void closeStartVote() override { table_.closeStartVote(); }
    void check_player2() override { table_._ARRANGE->check_player2(); }

private:
    Table& table_;
};

// The turn countdown's settings live in the table's Computer object.
// FIXME: the countdown itself (its ticks and its expiry) comes with the turn countdown; starting and stopping it
// only trace until then.
class Table::RoundCountdown : public rounds::TurnCountdown {
public:
    explicit RoundCountdown(Table& table) : table_(table) {}
    void StartTimer() override { platform::debugTrace(kArea, "StartTimer: the turn countdown is not built yet"); }
    void stopTimer() override { table_.resetTurnClock(); }
    void setChosenTime(int seconds) override { table_._Computer->ChosenTime = seconds; }
    void setAutoPlay(bool on) override { table_._Computer->AutoPlay = on; }

private:
    Table& table_;
};

shell::orvanta_web9& Table::app() {
    return *shell::orvanta_web9::_orvanta;
}

platform::Tweener& Table::tweens() {
    return app().services().tweens();
}

bool Table::isOffline() const {
    return app().gsv_class->IsOffline;
}

std::shared_ptr<platform::MovieClip> Table::make(std::string_view className, std::string name) {
    auto clip = app().services().library().make(className);
    if (!clip) {
        // A missing clip is a broken build of the art; the screen goes on without the element's looks.
        platform::debugTrace(kArea, "the art has no " + std::string(className) + "; an empty clip stands in");
        clip = std::make_shared<platform::MovieClip>();
    }
    clip->setName(std::move(name));
    return clip;
}

template <typename T>
std::shared_ptr<T> Table::makeAs(std::string_view className, std::string name) {
    auto clip = std::dynamic_pointer_cast<T>(make(className, name));
    if (!clip) {
        platform::debugTrace(kArea, "the art's " + std::string(className) + " is not of its clip class");
        if constexpr (std::is_constructible_v<T>) {
            clip = std::make_shared<T>();
            clip->setName(std::move(name));
        }
    }
    return clip;
}

// [SECTION] Construction

Table::Table(double width, double height, double scale)
    : screenWidth(width), screenHeight(height), screenScaler(scale) {
    setName("Table");
    registerTableClips();
    registerContactClips();
    registerBannerClip();
    shell::orvanta_web9& application = app();
    // A progress dialog may still be up from the road to the table.
    if (!application.nativeManager->removeAllDialogs()) application.nativeManager->removeAllDialogs();

    connection::Start_gsv& gsv = *application.gsv_class;
    _OFFLINEGame = std::make_unique<offline::StartGame>(*this);
    roundActions_ = std::make_unique<RoundActions>(*this);
    badges_ = std::make_unique<badges::TableBadges>(
        gsv, *this,
        [] { return shell::orvanta_web9::_orvanta ? shell::orvanta_web9::_orvanta->gameClient() : nullptr; },
        *roundActions_);
    badgeDrawings_ = std::make_unique<rounds::BadgeDrawings>(*badges_);
    roundPanels_ = std::make_unique<RoundPanels>(*this);
    roundCountdown_ = std::make_unique<RoundCountdown>(*this);
    _DASH = &badges_->_DASH;
    _BID = &badges_->_BID;
    _CALL = &badges_->_CALL;
    _PASS = &badges_->_PASS;
    _Avoid = &badges_->_Avoid;
    _TRICKS = std::make_unique<online::TRICKS>(*this);
    _ARRANGE = std::make_unique<connection::ARRANGE>(gsv, *this);
    _INVITATION = std::make_unique<connection::INVITATION>();
    _ROUNDS = std::make_unique<online::ROUNDS>(*this);
    _UPDATE = std::make_unique<online::UPDATE>();
    _TableSmileIcons = std::make_unique<social::TableSmileIcons>();
    _Computer = std::make_unique<online::Computer>();

    panel0 = makeAs<SeatPanel>("player_1_panel", "panel0");
    panel1 = makeAs<SeatPanel>("player_2_panel", "panel1");
    panel2 = makeAs<SeatPanel>("player_3_panel", "panel2");
    panel3 = makeAs<SeatPanel>("player_2_panel", "panel3");
    // FIXME: the runtime has no multi-touch gesture mode to switch to; taps are all the table takes.

    _Quit = std::make_unique<Quit>(*this);
    chatManage = std::make_unique<social::chatManager>();
    makeClips();
}

Table::~Table() {
    endRoundsOnThis();
    // The chat's native input goes with the screen; the banner's pending hide and its tweens die with their owner.
    if (chatInputBox) chatInputBox->setVisible(false);
}

void Table::makeClips() {
    home_top_border_mc = makeAs<home_top_border2>("home_top_border2", "home_top_border_mc");
    play_area_mc = makeAs<home_top_border2>("home_top_border2", "play_area_mc");
    play_area_mc->setStyle(DecorStyle::PlayArea);
    play_area_mc_cards = std::make_shared<platform::Container>();
    play_area_mc_cards->setName("play_area_mc_cards");
    LastTrickContainer = std::make_shared<platform::Container>();
    LastTrickContainer->setName("LastTrickContainer");
    // The layers keep their 1500 x 650 extent, empty or not, so that the layout scales them alike.
    for (auto* layer : {play_area_mc_cards.get(), LastTrickContainer.get()}) {
        layer->graphics().lineStyle(0.01, 0x000000, 0);
        layer->graphics().drawRect(0, 0, design::kCardsLayerWidth, design::kCardsLayerHeight);
    }
    LastTrickContainerBlackScreen =
        blackLayer("LastTrickContainerBlackScreen", design::kCardsLayerWidth, design::kCardsLayerHeight, 0);
    container_cards = std::make_shared<platform::Container>();
    container_cards->setName("container_cards");

    panel_dash_call_mc = makeAs<PhasePanel>("panel_dash_call", "panel_dash_call_mc");
    panel_bid_mc = makeAs<PhasePanel>("panel_bid", "panel_bid_mc");
    btn_overUnder = makeAs<OverUnderButton>("overUnder", "btn_overUnder");
    btn_settings_mc = makeAs<ResizeButton>("btn_settings", "btn_settings_mc");
    btn_score_mc = makeAs<ResizeButton>("btn_score", "btn_score_mc");
    btn_help_mc = makeAs<ResizeButton>("btn_help", "btn_help_mc");
    btn_last_trick_mc = makeAs<ResizeButton>("btn_last_trick", "btn_last_trick_mc");
    btn_Chat = makeAs<ResizeButton>("btn_chat", "btn_Chat");
    btn_share_mc = makeAs<ShareButton>("btn_share", "btn_share_mc");

    SettingsContainer = std::make_shared<platform::Container>();
    SettingsContainer->setName("SettingsContainer");
    _SettingsMenu = make("SettingsMenu", "_SettingsMenu");
    _ScoreSheet = makeAs<ScoreSheet>("ScoreSheet", "_ScoreSheet");
    ScoreScreenBlackScreen = blackLayer("ScoreScreenBlackScreen", 100, 100, 0.6);
    BolaEndMc = make("BolaEnd", "BolaEndMc");
    _QuitMessageMc = make("confirmQuit", "_QuitMessageMc");
    black_screen = blackLayer("black_screen", 100, 100, 0.7);

    container_ad = std::make_shared<platform::Container>();
    container_ad->setName("container_ad");
    adContainer = makeAs<leftBanner>(leftBanner::kClassName, "adContainer");

    inviteBuddiesC = make("inviteFriendsC", "inviteBuddiesC");
    inviteBContainer = std::make_shared<platform::Container>();
    inviteBContainer->setName("inviteBContainer");
    inviteBuddiesMc = std::make_shared<platform::Container>();
    inviteBuddiesMc->setName("inviteBuddiesMc");
    contactScreen = makeAs<ContactMC>("ContactMC", "contactScreen");

    chatMc = make("chatPanel", "chatMc");
    bigChatBoxMc = std::make_shared<platform::Container>();
    bigChatBoxMc->setName("bigChatBoxMc");
    chatBoxMc = std::make_shared<platform::Container>();
    chatBoxMc->setName("chatBoxMc");
    chatOutTxt = std::make_shared<platform::TextField>();
    chatOutTxt->setName("chatOutTxt");
    chatNotifyMc = makeAs<chatNotify>("chatNotify", "chatNotifyMc");
    chatNSname = std::make_shared<platform::TextField>();
    chatNSname->setName("chatNSname");
    chatNMsg = std::make_shared<platform::TextField>();
    chatNMsg->setName("chatNMsg");

    P1nametxtField = nameField("P1nametxtField");
    P2nametxtField = nameField("P2nametxtField");
    P3nametxtField = nameField("P3nametxtField");
    P4nametxtField = nameField("P4nametxtField");
    P1nametxtFieldSS = nameField("P1nametxtFieldSS");
    P2nametxtFieldSS = nameField("P2nametxtFieldSS");
    P3nametxtFieldSS = nameField("P3nametxtFieldSS");
    P4nametxtFieldSS = nameField("P4nametxtFieldSS");
    P1nametxtFieldBE = nameField("P1nametxtFieldBE");
    P2nametxtFieldBE = nameField("P2nametxtFieldBE");
    P3nametxtFieldBE = nameField("P3nametxtFieldBE");
    P4nametxtFieldBE = nameField("P4nametxtFieldBE");
}

// [SECTION] Build-up

void Table::create() {
    shell::orvanta_web9& application = app();
    const bool offline = isOffline();
    auto tap = [this](platform::DisplayObject* target, auto fn) {
        if (target) taps_ += target->on(platform::events::click, [fn](platform::Event&) { fn(); });
    };

    // FIXME: the smiley picker's item backing `box` comes with the smileys (online only).
    // The chat input and output.
    chatInputBox = application.services().textInputs().create();
    chatInputBox->setFontName("01_arabic");
    chatInputBox->setFontSize(36 * screenScaler * 1.7);
    chatInputBox->setColor(0xFFFFFF);
    chatInputBox->setEditable(true);
    chatInputBox->setAutoCorrect(false);
    chatInputBox->setReturnKeyLabel("go");
    chatInputBox->setViewport({});
    chatInputBox->setText("");
    platform::TextFormat chatFormat;
    chatFormat.font = "01_english";
    chatFormat.size = 38;
    chatFormat.color = 0xFFFFFF;
    chatOutTxt->setFormat(chatFormat);
    chatOutTxt->setWordWrap(true);
    chatOutTxt->setMultiline(true);

    // The banner.
    if (adContainer) {
        container_ad->addChild(adContainer);
        // Without the document (internetConnection false) the banner stays on its own art.
        const shell::GameSettings* settings = application.nativeManager->gameSettings();
        if (application.internetConnection && settings)
            adContainer->prepareGallery(settings->bannerPeriod * 1000, settings->banners);
    }

    // The last trick's backdrop dims the felt of the play area, beneath the seat panels that reach over it.
    addChild(LastTrickContainerBlackScreen);
    // Seat panels, at the bottom of the screen.
    for (SeatPanel* panel : seatPanels()) addChild(panel->shared_from_this());
    for (SeatPanel* panel : {panel1.get(), panel2.get(), panel3.get()}) {
        if (auto* friendIcon = childAt<platform::MovieClip>(panel, "avatar_chat")) {
            friendIcon->gotoAndStop(2);
            friendIcon->setAlpha(0.5);
        }
    }

    addChild(home_top_border_mc);
    tap(btn_settings_mc.get(), [this] { SettingsClicked(); });
    addChild(SettingsContainer);
    PrepareSettingsContainerMc();
    tap(btn_score_mc.get(), [this] { ScoreSheetClicked(); });

    activate_dash_call(false);
    activate_bid(false);
    tap(btn_help_mc.get(), [this] { contactUsHandeler(); });
    btn_help_mc->setAlpha(1);

    LastTrickContainerBlackScreen->setVisible(false);
    addChild(play_area_mc);
    play_area_mc->addChild(play_area_mc_cards);
    play_area_mc->addChild(LastTrickContainer);
    LastTrickContainer->setVisible(false);
    LastTrickContainer->setAlpha(0);
    for (platform::DisplayObject* target : {static_cast<platform::DisplayObject*>(btn_last_trick_mc.get()),
                                            static_cast<platform::DisplayObject*>(LastTrickContainer.get()),
                                            static_cast<platform::DisplayObject*>(LastTrickContainerBlackScreen.get())})
        tap(target, [this] { LastTrickClicked(); });

    addChild(panel_dash_call_mc);
    addChild(panel_bid_mc);
    addChild(container_cards);

    chatBoxMc->addChild(chatOutTxt);
    bigChatBoxMc->addChild(chatBoxMc);
    chatMc->addChild(bigChatBoxMc);
    tap(chatMc->getChildByName("backBtn").get(), [this] { hideChatPanel(); });

    addChild(BolaEndMc);
    PrepareBolaEndMc();
    addChild(ScoreScreenBlackScreen);
    ScoreScreenBlackScreen->setVisible(false);
    PrepareScoreSheetMc();
    addChild(_QuitMessageMc);
    _QuitMessageMc->setVisible(false);

    // The game's own wiring of the panels.
    for (SeatPanel* panel : seatPanels()) {
        if (auto* avatar = panel->avatar()) {
            if (offline)
                avatar->showCharacter(1);
            else
                avatar->showPicture();
        }
        if (panel != panel0.get()) {
            if (auto* friendIcon = panel->getChildByName("avatar_chat").get()) friendIcon->setVisible(false);
        }
    }
    for (std::string_view name : {"autoStartBtn", "autoPlayBtn"}) {
        if (auto button = panel0->getChildByName(name)) button->setVisible(!offline);
    }

    inviteBuddiesC->setVisible(false);
    SaveOriginalSize();
    PreparePanelNames();
    updateScoreSheetScroll();
    if (offline) HandleChosenAvatar();

    addChild(btn_share_mc);
    taps_ += btn_share_mc->on(platform::events::click, [this](platform::Event&) { share_table(); });
    const std::array<std::shared_ptr<platform::DisplayObject>, 6> buttons{
        btn_settings_mc, btn_score_mc, btn_help_mc, btn_Chat, btn_last_trick_mc, btn_overUnder};
    for (const auto& button : buttons) addChild(button);
    if (auto* ouText = childAt<platform::TextField>(btn_overUnder.get(), "icon.txt")) ouText->setText("-");
    btn_overUnder->setVisible(false);

    addChild(container_ad);
    addChild(chatMc);
    // The modal layers lie above everything of the table, each with a veil that dims and blocks what is beneath:
    // the summary, the score sheet over its black layer (it opens from the summary too), then the quit box, the
    // invite list and the contact form over their shared veil.
    addChild(BolaEndMc);
    addChild(ScoreScreenBlackScreen);
    addChild(_ScoreSheet);
    addChild(black_screen);
    black_screen->setVisible(false);
    addChild(inviteBuddiesC);
    addChild(contactScreen);
    contactScreen->setVisible(false);
    addChild(_QuitMessageMc);
    langFlip(application.lang);
    if (!offline) {
        black_screen->setWidth(screenWidth);
        black_screen->setHeight(screenHeight);
    }

    // The chat banner, on top of everything, parked above the screen.
    addChild(chatNotifyMc);
    if (auto* body = chatNotifyMc->find("bdy"); auto* bodyClip = dynamic_cast<platform::Container*>(body)) {
        platform::TextFormat bannerFormat;
        bannerFormat.font = "01_english";
        bannerFormat.size = 31;
        bannerFormat.color = 0xFFFFFF;
        bannerFormat.bold = true;
        bannerFormat.align = platform::TextAlign::Center;
        for (auto& [field, placeName] : {std::pair{chatNSname, "senderName"}, std::pair{chatNMsg, "msg"}}) {
            field->setFormat(bannerFormat);
            if (auto* place = childAt<platform::TextField>(bodyClip, placeName)) {
                field->setPosition(place->x(), place->y());
                field->setWidth(place->width());
                field->setHeight(place->height());
            }
            bodyClip->addChild(field);
        }
    }
    chatNotifyMc->setPosition(
        0, -(std::min(application.deviceWidth, application.deviceHeight) / design::kLandscapeShortSide) *
               kChatNotifyHeight);

    resize(screenWidth, screenHeight, screenScaler);
    // FIXME: the smiley picker's galleries and its place over the play area come with the smileys (online only).
    container_nudges = std::make_shared<platform::Container>();
    container_nudges->setName("container_nudges");
    container_nudges->setVisible(false);
    addChild(container_nudges);

    if (!offline) wireOnline();
    if (!application.socialKitCreated) {
        // The share sheet's social-network service is the app's own; the flag only keeps it made once.
        application.socialKitCreated = true;
    }
    OneTouchPLay = false;
    if (auto speed = panel0->getChildByName("speedBtn")) {
        taps_ += speed->on(platform::events::click, [this](platform::Event&) { enableOneTouchPlay(); });
        speed->setAlpha(0.5);
    }

    if (offline) {
        // The Menu starts the offline engine right after the switch to the table; a table put on display another
        // way starts it itself on the next loop turn, and after the Menu's start this does nothing.
        application.services().loop().callLater(lifetime_.token(), 0, [this] {
            if (!_OFFLINEGame->started()) _OFFLINEGame->Start();
        });
    }
}

void Table::share_table() {
    shell::orvanta_web9& application = app();
    application.playSound();
    if (!_TableShare) _TableShare = std::make_unique<TableShare>(application.services());
    _TableShare->share_table(application.playerFbId, application.gsv_class->sessionToken);
}

void Table::wireOnline() {
    _Computer->AutoPlay = false;
    if (auto autoPlay = panel0->getChildByName("autoPlayBtn"))
        ownPanelTaps_ += autoPlay->on(platform::events::click, [this](platform::Event&) { ActivatingAutoPlay(); });
    if (auto autoStart = panel0->getChildByName("autoStartBtn"))
        startVoteTap_ = autoStart->on(platform::events::click, [this](platform::Event&) { StartUnFullGame(); });
}

// [SECTION] Release

void Table::destroy() {
    // The auto-play and vote buttons and the seat pictures stop answering; every other tap goes with the screen.
    // The round lives on until the leave's teardown, so that the leave can still close its panels through it.
    ownPanelTaps_.clear();
    startVoteTap_.disconnect();
    if (adContainer) adContainer->destroy();
}

// [SECTION] Seat panels and names

std::array<SeatPanel*, 4> Table::seatPanels() const {
    return {panel0.get(), panel1.get(), panel2.get(), panel3.get()};
}

std::array<platform::TextField*, 4> Table::nameFields() const {
    return {P1nametxtField.get(), P2nametxtField.get(), P3nametxtField.get(), P4nametxtField.get()};
}

int Table::panelForChair(int chair) const {
    const int myChair = app().gsv_class->myChair;
    if (!connection::seesTable(myChair)) return -1;
    return connection::panelForChair(chair, myChair);
}

void Table::PreparePanelNames() {
    ArabicFormatPanel = panelNameFormat("01_arabic");
    EnglishFormatPanel = panelNameFormat("01_english");
    const auto fields = nameFields();
    const auto seats = seatPanels();
    for (std::size_t k = 0; k < 4; ++k) {
        SeatPanel& panel = *seats[k];
        platform::TextField& field = *fields[k];
        field.setFormat(EnglishFormatPanel);
        field.setHeight(kNameFieldHeight);
        if (auto* place = panel.playerName()) {
            field.setWidth(place->width());
            field.setPosition(place->x(), place->y());
        }
        field.setVisible(true);
        panel.addChild(field.shared_from_this());
        panel.setName("panel" + std::to_string(k));
    }

    // The online taps of the own panel's friend button, the seat pictures and the chat button.
    auto* ownFriend = panel0->getChildByName("avatar_chat").get();
    auto* chatIcon = btn_Chat->getChildByName("icon").get();
    if (isOffline()) {
        if (ownFriend) ownFriend->setAlpha(0.5);
        if (chatIcon) chatIcon->setAlpha(0.5);
        return;
    }
    if (auto* friendClip = dynamic_cast<platform::Container*>(ownFriend)) {
        friendClip->setAlpha(1);
        friendClip->setButtonMode(true);
        // FIXME: the own friend button opens the invite list once the list is built.
    }
    if (chatIcon) chatIcon->setAlpha(1);
    taps_ += btn_Chat->on(platform::events::click, [this](platform::Event&) { showChatPanel(); });
    for (std::size_t k = 0; k < 4; ++k) {
        if (auto* picture = seats[k]->playerImage()) {
            const int panel = static_cast<int>(k);
            ownPanelTaps_ +=
                picture->on(platform::events::click, [this, panel](platform::Event&) { PanelClicked(panel); });
        }
    }
}

void Table::CheckNameTypeFill(const std::string& name, int panel) {
    if (panel < 0 || panel > 3) {
        platform::debugTrace(kArea, "CheckNameTypeFill: no panel " + std::to_string(panel));
        return;
    }
    platform::TextField& field = *nameFields()[static_cast<std::size_t>(panel)];
    const bool arabic = nameScriptOf(name) == NameScript::Arabic;
    field.setFormat(arabic ? ArabicFormatPanel : EnglishFormatPanel);
    field.setRightToLeft(arabic);
    field.setText(name);
    // The text sits in the middle of the field's height.
    if (auto* place = seatPanels()[static_cast<std::size_t>(panel)]->playerName())
        field.setY(place->y() + (kNameFieldHeight - field.textHeight()) / 2);
}

void Table::ClearPanelsNamesText() {
    for (platform::TextField* field : nameFields()) field->setText("");
}

void Table::HandleChosenAvatar() {
    shell::orvanta_web9& application = app();
    const OfflineFaces faces = offlineFacesFor(application.ChosenAvatar);
    const auto seats = seatPanels();
    for (std::size_t k = 0; k < 4; ++k) {
        const int frame = faces.frames[k];
        if (auto* avatar = seats[k]->avatar()) avatar->showCharacter(frame);
        const std::string picture = "names.p" + std::to_string(k + 1) + "Img.img";
        if (auto* column = childAt<shell::PictureHolder>(_ScoreSheet.get(), picture)) column->showCharacter(frame);
    }
    offline::StartGame& engine = *_OFFLINEGame;
    engine.P1Name = faces.names[0];
    engine.P2Name = faces.names[1];
    engine.P3Name = faces.names[2];
    engine.P4Name = faces.names[3];
    const std::string& choice = application.choosenImage;
    if (choice != "option2" && !application.playerFbName.empty()) engine.P1Name = application.playerFbName;

    std::string file;
    if (choice == "option1") file = "com.orvanta.images/avatar.jpg";
    if (choice == "option0") file = "com.orvanta.images/facebook.jpg";
    if (file.empty()) return;
    const std::string address = std::string(platform::Documents::kAddressPrefix) + file;
    for (auto* holder : {panel0->avatar(), childAt<shell::PictureHolder>(_ScoreSheet.get(), "names.p1Img.img")}) {
        if (!holder) continue;
        holder->showPicture();
        holder->load_image(address);
    }
}

// [SECTION] Overlays and switches

void Table::StartUnFullGame() {}
void Table::ActivatingAutoPlay() {}

// [SECTION] Chat

void Table::showChatNotify(const std::string& pictureAddress, const std::string& senderName,
                           const std::string& message) {
    if (auto* body = childAt<shell::PictureHolder>(chatNotifyMc.get(), "bdy")) body->load_image(pictureAddress);
    chatNSname->setText(senderName);
    chatNMsg->setText(message);
    if (chatNotifyHide_) {
        tweens().kill(chatNotifyHide_);
        chatNotifyHide_ = 0;
    }
    if (chatVisible) return;
    tweens().to(chatNotifyMc, kChatNotifyIn, {.y = 0});
    chatNotifyHide_ = tweens().delayedCall(lifetime_.token(), kChatNotifyStay, [this] {
        chatNotifyHide_ = 0;
        hideChatNotify();
    });
}

void Table::hideChatNotify() {
    tweens().to(chatNotifyMc, kChatNotifyOut, {.y = -chatNotifyMc->height()});
}

void Table::showChatPanel() {
    chatVisible = true;
    const bool landscape = screenWidth > screenHeight;
    const double x = landscape ? screenWidth - design::kChatOpenWidth * screenHeight / design::kLandscapeShortSide : 0;
    tweens().to(chatMc, kChatPanelSlide, {.x = x}, {.onComplete = [this, landscape] {
                    poseInputNativeTxt(landscape ? screenHeight / design::kLandscapeShortSide
                                                 : screenWidth / design::kLandscapeShortSide);
                }});
}

void Table::hideChatPanel() {
    chatVisible = false;
    const bool landscape = screenWidth > screenHeight;
    tweens().to(chatMc, kChatPanelSlide, {.x = landscape ? screenWidth : -chatMc->width()});
    platform::Rect viewport = chatInputBox->viewport();
    viewport.width = 0;
    chatInputBox->setViewport(viewport);
}

void Table::poseInputNativeTxt(double scale) {
    auto box = chatMc->getChildByName("chatInBg");
    if (!box || !chatInputBox) return;
    const double height = chatInputBox->fontSize() * 1.4;
    platform::Rect viewport;
    viewport.width = 0.9 * box->width() * scale;
    viewport.height = height;
    // The input lies over all content, in stage coordinates: the screen's own place is added.
    viewport.x = x() + chatMc->x() + (box->x() + 0.075 * box->width()) * scale;
    viewport.y = y() + box->y() * scale + (box->height() * scale - height) / 2;
    chatInputBox->setViewport(viewport);
}

// [SECTION] What the shared state and the badges reach

platform::Container* Table::seatPanel(int panel) {
    if (panel < 0 || panel > 3) return nullptr;
    return seatPanels()[static_cast<std::size_t>(panel)];
}

void Table::resetTricksWon() {
    _TRICKS->resetRound();
}

void Table::destroyOfflineGame() {
    _OFFLINEGame->_SCORE_OFFLINE->Destroy();
    _OFFLINEGame->_CPU->Destroy();
    _OFFLINEGame->Destroy();
}

void Table::clearTableCardLists() {
    _OFFLINEGame->_CPU->tempCardsTableArray.clear();
    _TRICKS->tempCardsTableArray.clear();
}

int Table::language() const {
    return app().lang;
}

// [SECTION] What the round's controllers reach

rounds::Rounds* Table::currentRounds() {
    auto* application = shell::orvanta_web9::_orvanta;
    return application ? application->rounds.get() : nullptr;
}

void Table::endRoundsOnThis() {
    auto* application = shell::orvanta_web9::_orvanta;
    if (!application || !application->rounds) return;
    // A round begun on another table screen already on display is that screen's; any other round was built over
    // this one (the only screen a round plays on).
    auto* shown = dynamic_cast<rounds::RoundHost*>(application->screensInterface.get());
    if (shown && shown != this) return;
    application->rounds.reset();
}

connection::Start_gsv& Table::gsv() {
    return *app().gsv_class;
}

rounds::PhasePanels& Table::panels() {
    return *roundPanels_;
}

rounds::TurnCountdown& Table::countdown() {
    return *roundCountdown_;
}

rounds::OfflineEngine* Table::offlineEngine() {
    return _OFFLINEGame.get();
}

platform::gsv::Client* Table::gameClient() {
    return app().gameClient();
}

platform::Container* Table::bidPanelContent() {
    return panel_bid_mc ? panel_bid_mc->content() : nullptr;
}

void Table::showOverUnder(std::optional<std::string> text) {
    if (!text || text->empty()) {
        btn_overUnder->setVisible(false);
        return;
    }
    if (auto* ouText = childAt<platform::TextField>(btn_overUnder.get(), "icon.txt")) ouText->setText(*text);
    btn_overUnder->setVisible(true);
}

void Table::resetTurnClock() {
    if (auto* clock = childAt<platform::MovieClip>(panel0.get(), "player_image.timer_human")) clock->gotoAndStop(1);
}

void Table::TurnOffGlow() {
    for (SeatPanel* panel : seatPanels())
        if (auto* picture = panel->playerImage()) picture->setFilters({});
    if (auto autoPlay = panel0->getChildByName("autoPlayBtn")) autoPlay->setFilters({});
}

void Table::closeStartVote() {
    startVoteTap_.disconnect();
}

}  // namespace table
