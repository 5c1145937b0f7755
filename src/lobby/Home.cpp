// The Home screen: building it, its controls, the message box, the ways out and the refresh.
//
// Index:
//   [SECTION] Building
//   [SECTION] Play buttons and user panel
//   [SECTION] Search bar
//   [SECTION] Message box
//   [SECTION] Scroll areas
//   [SECTION] Refresh and shake
//   [SECTION] Ways out

#include "lobby/Home.h"

#include "lobby/HomeDecors.h"

#include <algorithm>
#include <cmath>

#include "connection/Start_gsv.h"
#include "platform/core/Trace.h"
#include "platform/library/LanguageFrames.h"
#include "platform/tween/Ease.h"
#include "shell/DialogIds.h"
#include "shell/orvanta_web9.h"

namespace lobby {

namespace {

// Assembles the lobby screen from library art and platform text inputs, then routes taps to
// searches, table joins and exits. create() builds the layers in stacking order and leaves the
// play buttons disarmed until activateHomeBtns() arms them. Search and refresh hand their values
// to the lobby functions, which they call in a fixed order around the lobby clock. Timed unlocks
// come back through delayed calls that first ask current() whether this Home is still on show. The
// ways out meet in leaveFor(), which sets leaving_, tears down the lobby and the connection, and
// asks for the next screen last.
constexpr std::string_view kArea = "home";
constexpr double kInputFontSize = 36;
constexpr double kInputFontStretch = 1.7;
constexpr double kChatOutSize = 28;

std::shared_ptr<platform::MovieClip> plainClip(std::string name) {
    auto clip = std::make_shared<platform::MovieClip>();
    clip->setName(std::move(name));
    return clip;
}

std::shared_ptr<platform::Container> plainBox(std::string name) {
    auto box = std::make_shared<platform::Container>();
    box->setName(std::move(name));
    return box;
}

// Creates a single-line native input with an empty text. It is not a child of this screen, so its
// font size must include the screen scale itself: at scale 0.5 the size is 36 * 0.5 * 1.7 = 30.6.
// The caller places it and must hide it when the screen goes.
std::shared_ptr<platform::TextInputField> makeInput(shell::orvanta_web9& app, double scale, std::string returnLabel) {
    auto input = app.services().textInputs().create();
    input->setFontName("01_arabic");
    input->setFontSize(kInputFontSize * scale * kInputFontStretch);
    input->setColor(0xFFFFFF);
    input->setBorder(0, 0xFFFFFF);
    input->setEditable(true);
    input->setAutoCorrect(false);
    input->setReturnKeyLabel(std::move(returnLabel));
    input->setLineMode(platform::LineMode::Single);
    input->setText("");
    return input;
}

}  // namespace

// The settings panel gets a reference to a Home that has no clips yet. Its own clips are built
// later, in buildDimmerAndDialog(), so nothing may open it before create() has run.
Home::Home(double width, double height, double scale) : screenWidth(width), screenHeight(height), screenScaler(scale) {
    setName("Home");
    _TableSettings = std::make_shared<TableSettings>(*this);
}

Home::~Home() {
    // The native inputs are the platform's: they must not stay on screen once the screen is gone.
    if (chatInputBox) chatInputBox->setVisible(false);
    if (searchBox_) searchBox_->setVisible(false);
}

shell::orvanta_web9& Home::app() {
    return *shell::orvanta_web9::_orvanta;
}

// Delayed and outside calls use this to drop work meant for a Home that is on its way out or
// already replaced. The null test on the app pointer must stay ahead of app(), which dereferences
// it. The last test compares identity, so an older Home does not pass for a newer one under the
// same layout.
bool Home::current() const {
    return !leaving_ && shell::orvanta_web9::_orvanta && app().current_layout == kLayout &&
           app().screensInterface.get() == this;
}

// Walks a dotted path of child names, such as "user.btn_table_play". A null clip, a missing part
// and a part that is no MovieClip all give null, which onTap() and setArmed() accept, so a control
// absent from the art is simply left out.
platform::MovieClip* Home::partOf(const std::shared_ptr<platform::MovieClip>& clip, std::string_view path) {
    return clip ? dynamic_cast<platform::MovieClip*>(clip->find(path)) : nullptr;
}

std::shared_ptr<platform::MovieClip> Home::makeClip(std::string_view className) {
    auto clip = app().services().library().make(className);
    if (!clip) {
        platform::debugTrace(kArea, "the art \"" + std::string(className) + "\" is missing; an empty clip stands in");
        clip = std::make_shared<platform::MovieClip>();
    }
    clip->setName(std::string(className));
    return clip;
}

// The handler lives in the connection set passed in, and clearing that set takes it off again.
// Calling this twice without a clear in between would run the action twice per tap.
void Home::onTap(platform::MovieClip* target, platform::Connections& into, std::function<void()> fn) {
    if (!target) return;
    into += target->on(platform::events::click, [fn = std::move(fn)](platform::Event&) { fn(); });
}

// The dimmed argument says whether the alpha follows the state, not whether the button ends up
// dim: false leaves the alpha untouched. Art that is a plain clip and no Button is still blocked,
// through its mouse flag.
void Home::setArmed(platform::MovieClip* button, bool armed, bool dimmed) {
    if (!button) return;
    if (auto* b = dynamic_cast<platform::Button*>(button)) b->setEnabled(armed);
    button->setMouseEnabled(armed);
    if (dimmed) button->setAlpha(armed ? 1 : kDisabledAlpha);
}

// [SECTION] Building

void Home::create() {
    shell::orvanta_web9& a = app();
    // 1. The progress dialog goes; a refused first dismissal is asked once more.
    if (!a.nativeManager->removeAllDialogs()) a.nativeManager->removeAllDialogs();
    // 2.-3. are below the bottom bar's build (the log-out button's frame needs the bar), then the connection.
    homeBarMc = makeClip("homeBar");
    // Frame 2 shows the muted state, frame 1 the other.
    if (auto* mute = partOf(homeBarMc, "muteBtn")) mute->gotoAndStop(a.mute ? 2 : 1);
    a.gsv_class->go_game();
    // From here on the order of the build calls is the stacking order, since later children lie
    // above earlier ones. Moving a call changes what covers what.
    buildChat();                                       // 4
    home_top_border_mc = makeClip("home_top_border");  // 5
    addChild(home_top_border_mc);
    // The logo belongs to the app and is shared between screens, so it is taken from its former
    // parent before it joins this one.
    logo_ = a.logo;
    if (logo_) {
        logo_->removeFromParent();
        addChild(logo_);
    }
    buildBuddyList();                                                                       // 6
    buildUserPanel();                                                                       // 7
    buildSearchBar();                                                                       // 8
    buildTablesArea();                                                                      // 9
    // The buttons exist since buildUserPanel(), but no table can be created or joined by tap until
    // activateHomeBtns() arms them.
    setPlayButtons(false);                                                                  // 10
    buildDimmerAndDialog();                                                                 // 11
    if (auto* badge = partOf(homeBarMc, "chalengeBtn.notifyMc")) badge->setVisible(false);  // 12
    challengesItemsC->setVisible(false);
    armBottomBar();                                   // 13
    // The message box is built after the dimmer: it then lies above it, and ToggleMessageMc() can
    // count on black_screen existing whenever _MessageMc does.
    buildMessageBox();                                // 14
    updateUserData(a.nativeManager->wsXML);           // 15
    showLanguageFrames();                             // 16
    // The layout comes last, when the clips and inputs built above exist.
    resize(screenWidth, screenHeight, screenScaler);  // 17
}

void Home::buildChat() {
    chat_text_back = plainBox("chat_text_back");
    chat_text_back->setPosition(4, 2);
    chat_text_back->setAlpha(0.5);
    addChild(chat_text_back);
    chat_icons_back = plainBox("chat_icons_back");
    chat_icons_back->setX(4);
    chat_icons_back->setAlpha(0.5);
    addChild(chat_icons_back);
    chatInputBox = makeInput(app(), screenScaler, "go");
    bigChatBoxMc = plainClip("bigChatBoxMc");
    chatBoxMc = plainClip("chatBoxMc");
    chatOutTxt = std::make_shared<platform::TextField>();
    chatOutTxt->setName("chatOutTxt");
    chatOutTxt->setMultiline(true);
    chatOutTxt->setWordWrap(true);
    chatOutTxt->setAutoSize(platform::AutoSize::Left);
    chatOutTxt->setFormat({.font = "01_english", .size = kChatOutSize, .color = 0xFFFFFF});
    chatOutTxt->setMouseEnabled(false);
    chatBoxMc->addChild(chatOutTxt);
    bigChatBoxMc->addChild(chatBoxMc);
    addChild(bigChatBoxMc);
    // The hint lies over the chat area, so it and its children ignore the mouse and let taps reach
    // what is beneath.
    typeHereMc = makeClip("typeHereMc");
    typeHereMc->setMouseEnabled(false);
    typeHereMc->setMouseChildren(false);
    addChild(typeHereMc);
}

void Home::buildBuddyList() {
    friendsListBack = plainBox("friendsListBack");
    addChild(friendsListBack);
    buddyListContainer = plainClip("buddyListContainer");
    buddyListMc = plainClip("buddyListMc");
    // An unseen 1 by 1 rectangle that updateBuddyScroll() stretches, so that the list content has
    // an extent even while it holds no entries.
    boxBg = plainBox("boxBg");
    boxBg->setAlpha(0);
    boxBg->graphics().beginFill(0x000000);
    boxBg->graphics().drawRect(0, 0, 1, 1);
    boxBg->graphics().endFill();
    buddyListMc->addChild(boxBg);
    buddyListContainer->addChild(buddyListMc);
    addChild(buddyListContainer);
}

void Home::buildUserPanel() {
    create_table_mc = makeClip("homeUserData");
    addChild(create_table_mc);
    // The picture and its address for other players come with the user panel's picture holder.
    // FIXME: the player's picture, its address for the other seats and the avatar upload.
    if (auto* name = create_table_mc->find("user.userNameMc.nameTxt"))
        if (auto* text = dynamic_cast<platform::TextField*>(name)) text->setText(app().playerFbName);
}

void Home::buildSearchBar() {
    search_container_mc = makeClip("search_container");
    addChild(search_container_mc);
    // Only the icon and the Enter key start a search. The two filter taps just change the options,
    // which take effect with the next search.
    onTap(partOf(search_container_mc, "search_icon"), searchTaps_, [this] { startSearch(); });
    onTap(partOf(search_container_mc, "search_free"), searchTaps_, [this] { freeFilterClicked(); });
    onTap(partOf(search_container_mc, "search_friends"), searchTaps_, [this] { friendsFilterClicked(); });
    // Frame 2 means the filter is off. Both pictures start there, matching an empty freeOption and
    // a false friendsOption.
    if (auto* free = partOf(search_container_mc, "search_free.search_free_mc.freeOptionBtn")) free->gotoAndStop(2);
    if (auto* friends = partOf(search_container_mc, "search_friends.search_friends_mc.friendsOptionBtn"))
        friends->gotoAndStop(2);
    searchBox_ = makeInput(app(), screenScaler, "search");
    inputEvents_ += searchBox_->keyDown.connect([this](int keyCode) { startSearchKeyboard(keyCode); });
}

// Gives an empty row holder scaled so that rows drawn at kRowDesignWidth fill the background: a
// background twice that wide gives scale 2. During the first build the background is still empty
// with width 0, so the scale is left alone instead of becoming zero.
std::shared_ptr<platform::MovieClip> Home::newTablesContent() const {
    auto content = plainClip("tablesMc");
    if (tables_back_mc && tables_back_mc->width() > 0) content->setScale(tables_back_mc->width() / kRowDesignWidth);
    return content;
}

void Home::buildTablesArea() {
    tables_back_mc = plainBox("tables_back_mc");
    addChild(tables_back_mc);
    challengesItemsC = plainClip("challengesItemsC");
    challengesItemsMc = plainClip("challengesItemsMc");
    challengesItemsC->addChild(challengesItemsMc);
    addChild(challengesItemsC);
    tablesContainerMc = plainClip("tablesContainerMc");
    // newTablesContent() reads tables_back_mc, so the background has to be made first.
    tablesMc = newTablesContent();
    tablesContainerMc->addChild(tablesMc);
    addChild(tablesContainerMc);
    // The bar was made at the start of create() but is added only now, so that it covers table
    // rows scrolled beneath it.
    addChild(homeBarMc);
}

void Home::buildDimmerAndDialog() {
    _TableSettings->build();
    _TableSettings->setVisible(false);
    black_screen = plainClip("black_screen");
    const platform::Stage& stage = app().services().stage();
    // The dimmer is drawn in this screen's own units, so the stage size is divided by the scale: a
    // stage 1000 wide at scale 0.5 needs 2000 units. A scale of zero or less counts as 1 to keep
    // the division valid.
    const double s = screenScaler > 0 ? screenScaler : 1;
    black_screen->graphics().beginFill(0x000000);
    black_screen->graphics().drawRect(0, 0, std::max(1.0, stage.stageWidth() / s),
                                      std::max(1.0, stage.stageHeight() / s));
    black_screen->graphics().endFill();
    black_screen->setAlpha(kDimmerAlpha);
    black_screen->setVisible(false);
    // The dimmer goes in before the settings panel, so the panel stays bright above it.
    addChild(black_screen);
    addChild(_TableSettings);
}

void Home::armBottomBar() {
    onTap(partOf(homeBarMc, "backBtn"), barTaps_, [this] { backHandeler(); });
    // Refresh has a connection set of its own because its lock clears that set for a while, and
    // the other bar buttons must keep working meanwhile.
    onTap(partOf(homeBarMc, "refreshBtn"), refreshTap_, [this] { refreshTablesArea(); });
    onTap(partOf(homeBarMc, "chalengeBtn"), barTaps_, [] {
        // FIXME: the invitations list opens with the invitations.
        app().playSound();
    });
    onTap(partOf(homeBarMc, "muteBtn"), barTaps_, [this] { muteSound(); });
}

void Home::buildMessageBox() {
    _MessageMc = makeClip("MessageMc");
    _MessageMc->setVisible(false);
    addChild(_MessageMc);
}

void Home::showLanguageFrames() {
    // Language 1 is English and every other value falls to Arabic. Clips that are null are skipped
    // in the loop below.
    const auto language = app().lang == 1 ? platform::Language::English : platform::Language::Arabic;
    for (const auto* clip :
         {&homeBarMc, &search_container_mc, &create_table_mc, &typeHereMc, &_MessageMc, &_TableSettings->tableStngBG})
        if (*clip) platform::showLanguageFrames(**clip, language);
}

// [SECTION] Play buttons and user panel

void Home::setPlayButtons(bool armed) {
    auto* create = partOf(create_table_mc, "user.btn_table_create");
    auto* play = partOf(create_table_mc, "user.btn_table_play");
    auto* picture = partOf(create_table_mc, "user.playerImg");
    // The old handlers go first in both cases, so arming twice in a row still leaves one action
    // per tap.
    createTap_.clear();
    playTap_.clear();
    pictureTap_.clear();
    setArmed(create, armed, true);
    setArmed(play, armed, true);
    // The picture is no button to dim: it only stops taking taps, at full brightness.
    if (picture) picture->setMouseEnabled(armed);
    if (!armed) return;
    onTap(create, createTap_, [this] { btn_create_table_clicked(); });
    onTap(play, playTap_, [this] { btn_table_play_clicked(); });
    onTap(picture, pictureTap_, [this] { playerImgClicked(); });
}

void Home::activateHomeBtns() {
    if (!current()) return;
    // FIXME: after an invitation push notification the invited table is joined instead, with the invitations.
    app().comeFromInvitation = false;
    setPlayButtons(true);
}

void Home::updateUserData(const std::optional<platform::XmlDocument>& record) {
    // FIXME: the level and its progress are read from the account record with the user panel; until then the
    // panel shows what the login left in the app object.
    (void)record;
    shell::orvanta_web9& a = app();
    // Writes a text field of the user panel by path; a missing panel or field is passed over.
    auto setText = [this](std::string_view path, std::string text) {
        if (auto* field = create_table_mc ? dynamic_cast<platform::TextField*>(create_table_mc->find(path)) : nullptr)
            field->setText(std::move(text));
    };
    setText("user.level", std::to_string(a.userLevel));
    // The panel shows progress within the current hundred: 250 points read "50/100", and 300 read
    // "0/100".
    setText("user.gold", std::to_string(a.userPoints % 100) + "/100");
    // FIXME: the invitations list loads its records here once it is built.
}

// The same button opens and closes the settings panel, depending on its present state.
void Home::btn_create_table_clicked() {
    app().playSound();
    if (!_TableSettings->isOpen()) {
        _TableSettings->activateTableSettings();
        if (searchBox_) {
            // The native field is outside the display tree, so the panel cannot cover it. A width
            // of zero takes it out of view while its text and place are kept.
            platform::Rect box = searchBox_->viewport();
            box.width = 0;
            searchBox_->setViewport(box);
        }
    } else {
        _TableSettings->DeactivateTableSettings();
        // Opening set the field's width to zero, so closing has to lay it out again.
        layOutSearchField(screenScaler);
    }
}

// Quick play asks for a table and then locks the three user panel controls, in the same state as
// setPlayButtons(false), so that repeated taps cannot send further joins. The lock ends after
// kQuickPlayLock whatever became of the join, provided this Home is still current.
void Home::btn_table_play_clicked() {
    app().playSound();
    lobbyAutoJoin();
    auto* create = partOf(create_table_mc, "user.btn_table_create");
    auto* play = partOf(create_table_mc, "user.btn_table_play");
    auto* picture = partOf(create_table_mc, "user.playerImg");
    playTap_.clear();
    createTap_.clear();
    pictureTap_.clear();
    setArmed(play, false, true);
    setArmed(create, false, true);
    if (picture) picture->setMouseEnabled(false);
    // The lifetime token ties the call to this object, since the lambda holds a bare this.
    // current() covers the other case, a Home that still exists but is leaving.
    app().services().tweens().delayedCall(lifetime_.token(), kQuickPlayLock, [this] { ActivatePlayListener(); });
}

void Home::ActivatePlayListener() {
    if (!current()) return;
    setPlayButtons(true);
}

// [SECTION] Search bar

void Home::startSearch() {
    app().playSound();
    searchComeFrmBtn = true;
    lobbyStopClock();
    // The button accepts an empty word, unlike the Enter key, so the filters can be applied
    // without any text.
    searchWord = searchBox_ ? searchBox_->text() : "";
    // The filters are handed over before the search starts, as in the other two places that
    // search.
    lobbyFilters(friendsOption, freeOption);
    lobbySearch(searchWord, freeOption);
}

// Enter on an empty field does nothing, and other keys are ignored. Otherwise it follows the steps
// of startSearch(), without the tap sound.
void Home::startSearchKeyboard(int keyCode) {
    if (keyCode != kEnterKey || !searchBox_ || searchBox_->text().empty()) return;
    // The focus leaves the field and comes back, so that the keyboard takes the Enter as done.
    searchBox_->blur();
    searchBox_->focus();
    searchComeFrmBtn = true;
    lobbyStopClock();
    searchWord = searchBox_->text();
    lobbyFilters(friendsOption, freeOption);
    lobbySearch(searchWord, freeOption);
}

void Home::freeFilterClicked() {
    app().playSound();
    // The option is a text with two states, empty for off and "no" for on, and goes to the lobby
    // in that form. From empty, one tap gives "no" and frame 1, a second gives empty and frame 2.
    freeOption = freeOption.empty() ? "no" : "";
    if (auto* state = partOf(search_container_mc, "search_free.search_free_mc.freeOptionBtn"))
        state->gotoAndStop(freeOption.empty() ? 2 : 1);
}

// Same pattern as the free filter, with a plain flag: true shows frame 1, false frame 2. No search
// is started here.
void Home::friendsFilterClicked() {
    app().playSound();
    friendsOption = !friendsOption;
    if (auto* state = partOf(search_container_mc, "search_friends.search_friends_mc.friendsOptionBtn"))
        state->gotoAndStop(friendsOption ? 1 : 2);
}

// [SECTION] Message box

void Home::ChangeMessage(const std::string& text) {
    if (auto* msg = _MessageMc ? dynamic_cast<platform::TextField*>(_MessageMc->find("msg")) : nullptr)
        msg->setText(text);
}

// An empty answer can mean an empty message, a box not built yet or art without a "msg" field.
std::string Home::messageText() const {
    auto* msg = _MessageMc ? dynamic_cast<platform::TextField*>(_MessageMc->find("msg")) : nullptr;
    return msg ? msg->text() : "";
}

bool Home::messageShown() const {
    return _MessageMc && _MessageMc->visible();
}

// Shows the hidden box or hides the shown one, always together with the dimmer. The text is not
// touched, so ChangeMessage() may be called before or after. The OK tap is connected only while
// the box is open and calls this same method to close it.
void Home::ToggleMessageMc() {
    if (!_MessageMc) return;
    okTap_.clear();
    if (!_MessageMc->visible()) {
        _MessageMc->setVisible(true);
        black_screen->setVisible(true);
        onTap(partOf(_MessageMc, "ok"), okTap_, [this] { ToggleMessageMc(); });
    } else {
        _MessageMc->setVisible(false);
        black_screen->setVisible(false);
    }
}

// [SECTION] Scroll areas

void Home::updateBuddyScroll() {
    if (!buddyListMc || !buddyListContainer) return;
    const double s = screenScaler > 0 ? screenScaler : 1;
    // The old controller is detached before its replacement is made, so two of them never act on
    // the same list.
    if (buddyScroll_) buddyScroll_->removeScrollControll();
    boxBg->setWidth(friendsListBack->width() / s);
    boxBg->setHeight(friendsListBack->width() / s);
    buddyScroll_ = std::make_unique<shell::VScrollController>(app().services().stage());
    buddyScroll_->horizontalScrollingEnabled = false;
    // The visible window is 20 units wider than the list background.
    buddyScroll_->addScrollControll(buddyListMc, buddyListContainer,
                                    platform::Rect{0, 0, friendsListBack->width() + 20, friendsListBack->height()});
}

// Binds a new controller to this content and container. It must run again when the content clip is
// replaced or the background changes size, because the window rectangle is worked out here from
// the background's present measures.
void Home::updateTablesScroll(const std::shared_ptr<platform::MovieClip>& content,
                              const std::shared_ptr<platform::MovieClip>& container) {
    if (!content || !container) return;
    if (tablesScroll_) tablesScroll_->removeScrollControll();
    tablesScroll_ = std::make_unique<shell::VScrollController>(app().services().stage());
    tablesScroll_->horizontalScrollingEnabled = false;
    tablesScroll_->addScrollControll(content, container,
                                     platform::Rect{0, 0, tables_back_mc->width(), tables_back_mc->height()});
    tablesScroll_->updateScrollBars();
}

void Home::updateChallengesScroll(const std::shared_ptr<platform::MovieClip>& content,
                                  const std::shared_ptr<platform::MovieClip>& container) {
    if (!content || !container) return;
    if (challengesScroll_) challengesScroll_->removeScrollControll();
    challengesScroll_ = std::make_unique<shell::VScrollController>(app().services().stage());
    challengesScroll_->horizontalScrollingEnabled = false;
    // The invitations share the tables' background and therefore get the same window.
    challengesScroll_->addScrollControll(content, container,
                                         platform::Rect{0, 0, tables_back_mc->width(), tables_back_mc->height()});
    challengesScroll_->updateScrollBars();
}

// Renews all three controllers, as needed after a layout change, since each holds a window
// measured when it was made.
void Home::rebuildScrollers() {
    updateTablesScroll(tablesMc, tablesContainerMc);
    updateChallengesScroll(challengesItemsMc, challengesItemsC);
    updateBuddyScroll();
}

// [SECTION] Refresh and shake

void Home::removeTableRows() {
    // The controller is let go before the clip it scrolls. None replaces it here: tablesScroll_
    // stays null until updateTablesScroll() runs for the new content.
    if (tablesScroll_) tablesScroll_->removeScrollControll();
    tablesScroll_.reset();
    lobbyRemoveRows();
    if (tablesMc) tablesMc->removeFromParent();
    // The rows are gone from the old holder, and a fresh one takes its place with the scale for
    // the present background width. tablesMc is thus ready for new rows at once.
    tablesMc = newTablesContent();
    if (tablesContainerMc) tablesContainerMc->addChild(tablesMc);
}

// Returns the list to an unfiltered first search. The button is locked before anything else
// changes, the old rows go, and the clock is stopped and detached until the new search has been
// sent. activeRefreshBtn() lifts the lock after kRefreshLock.
void Home::refreshTablesArea() {
    app().playSound();
    auto* refresh = partOf(homeBarMc, "refreshBtn");
    refreshTap_.clear();
    setArmed(refresh, false, true);
    removeTableRows();
    lobbyStopClock();
    lobbyDetachClock();
    if (searchBox_) searchBox_->setText("");
    // The field, the stored word, both filter pictures and both options are reset together;
    // leaving one out would make the bar show something other than what the next search uses.
    searchWord.clear();
    if (auto* free = partOf(search_container_mc, "search_free.search_free_mc.freeOptionBtn")) free->gotoAndStop(2);
    if (auto* friends = partOf(search_container_mc, "search_friends.search_friends_mc.friendsOptionBtn"))
        friends->gotoAndStop(2);
    friendsOption = false;
    freeOption.clear();
    lobbyFilters(false, "");
    lobbySearch("", "");
    lobbyAttachClock();
    app().services().tweens().delayedCall(lifetime_.token(), kRefreshLock, [this] { activeRefreshBtn(); });
}

// Undoes the lock set by refreshTablesArea(). The clear before the new connection keeps it to one
// refresh per tap even if two delayed calls arrive.
void Home::activeRefreshBtn() {
    if (!current()) return;
    auto* refresh = partOf(homeBarMc, "refreshBtn");
    setArmed(refresh, true, true);
    refreshTap_.clear();
    onTap(refresh, refreshTap_, [this] { refreshTablesArea(); });
}

void Home::shake() {
    app().playShakeSound();
    auto* button = partOf(homeBarMc, "chalengeBtn");
    if (!button) return;
    // The shared pointer, unlike the bare one above, keeps the button alive inside the delayed
    // calls.
    auto target = homeBarMc->getChildByName("chalengeBtn");
    platform::Tweener& tweens = app().services().tweens();
    // The stored resting place is used because the button's present x may be halfway through an
    // earlier shake.
    const double rest = chalengeRestX_;
    const double y = button->y();
    // Each run starts from the resting place, so that overlapping shakes never drift the button.
    for (int run = 0; run < 5; ++run) {
        // The runs begin one to five steps from now, each lasting one step. Each puts the button
        // back at rest and then moves it kShakeReach to the right, so the snap back between runs
        // makes the shake.
        const double start = kShakeStep * (run + 1);
        tweens.delayedCall(lifetime_.token(), start, [target, rest] { target->setX(rest); });
        tweens.to(target, kShakeStep, {.x = rest + kShakeReach, .y = y},
                  {.ease = platform::ease::expoInOut, .delay = start});
    }
    // The fifth run ends off to the side, so a last tween brings the button home.
    tweens.to(target, kShakeStep, {.x = rest, .y = y}, {.ease = platform::ease::expoInOut, .delay = kShakeReturn});
}

// [SECTION] Ways out

void Home::teardown() {
    removeTableRows();
    // FIXME: the loading of the local avatar picture stops here once the user panel loads it.
    shell::orvanta_web9& a = app();
    // No late answer of a password dialog may act on the next list.
    a.services().dialogs().dismiss(shell::dialog_ids::kTablePassword);
    a.services().dialogs().dismiss(shell::dialog_ids::kNewTablePassword);
    connection::Start_gsv& gsv = *a.gsv_class;
    // The room is left first, while the connection may still be open to carry it, and only then is
    // an open connection closed.
    if (gsv.gsv) {
        gsv.gsv->leaveRoom();
        if (gsv.gsv->isConnected()) gsv.gsv->disconnect();
    }
    createTap_.clear();
    playTap_.clear();
    pictureTap_.clear();
    barTaps_.clear();
    // The inputs are hidden now and not just in the destructor, because this object may outlive
    // its time on screen.
    if (chatInputBox) chatInputBox->setVisible(false);
    if (searchBox_) searchBox_->setVisible(false);
}

void Home::leaveFor(std::string_view screenName) {
    // Once per Home: a lost connection reported while the way out is under way must not run it again.
    if (leaving_) return;
    // Set before any teardown, so that a connection loss reported by the disconnect below finds
    // the way out already taken. It also makes current() false, which silences pending unlocks.
    leaving_ = true;
    // The lobby stops first, then the screen's parts and the room, and then the connection object,
    // which teardown() still uses. The new screen is asked for last, because it may release this
    // Home, and no member is touched after it.
    lobbyDestroy();
    teardown();
    app().gsv_class->destroyGSV();
    app().addScreen(screenName);
}

void Home::backHandeler() {
    // leaveFor() has this guard too; here it keeps a second tap from playing the sound again.
    if (leaving_) return;
    app().playSound();
    leaveFor("Menu");
}

// Despite its name this logs the player out: the sound setting stays as it is, the stored login
// type becomes "logedout", and the Menu follows. The store is flushed before leaving, so the
// change is written out before the screen switches.
void Home::muteSound() {
    if (leaving_) return;
    app().playSound();
    app().orvantaStore.setText("loginType", "logedout");
    app().flushStore();
    leaveFor("Menu");
}

// Leaving for the avatar screen closes the room and the connection just as going back to the Menu
// does.
void Home::playerImgClicked() {
    if (leaving_) return;
    app().playSound();
    leaveFor("avatarMenu");
}

}  // namespace lobby
