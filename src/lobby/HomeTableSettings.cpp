// The create-table dialog of Home: turn time, computer players and the password, then play or load.

#include <string>

#include "connection/Start_gsv.h"
#include "lobby/Home.h"
#include "platform/core/Trace.h"
#include "shell/orvanta_web9.h"

namespace lobby {

namespace {
constexpr std::string_view kArea = "home";
// The digits are the turn time, and Switchtime builds the marker's name from them. A new time
// therefore needs an entry in both arrays and both clips in the art.
constexpr std::string_view kTimeButtons[] = {"off10", "off15", "off25"};
constexpr std::string_view kTimeMarkers[] = {"on10", "on15", "on25"};
}  // namespace

TableSettings::TableSettings(Home& home) : home_(home) {
    setName("_TableSettings");
}

TableSettings::~TableSettings() = default;

// Null when the art lacks the name; callers test for it, so a missing clip costs only its own
// function.
platform::MovieClip* TableSettings::part(std::string_view name) const {
    return Home::partOf(tableStngBG, name);
}

// Has to run before the dialog is opened or its password state is changed, since those steps write
// to passwordTxt and look up clips in tableStngBG.
void TableSettings::build() {
    tableStngBG = home_.makeClip(kArtClass);
    tableStngBG->setName("tableStngBG");
    addChild(tableStngBG);
    passwordTxt = std::make_shared<platform::TextField>();
    passwordTxt->setName("passwordTxt");
    passwordTxt->setFormat({.size = kPasswordSize, .color = 0x000000, .align = platform::TextAlign::Center});
    passwordTxt->setMultiline(false);
    passwordTxt->setWordWrap(false);
    // The field only displays: its text is set by activatePasword and disablePassword.
    passwordTxt->setMouseEnabled(false);
    if (auto* box = part("txtBg")) {
        // Centres the line in its box by halving the spare height. With a box 50 high and a size
        // of 20, the field is 26 high and starts 12 below the box's top.
        passwordTxt->setPosition(box->x(), box->y() + (box->height() - kPasswordSize * 1.3) / 2);
        passwordTxt->setWidth(box->width());
        passwordTxt->setHeight(kPasswordSize * 1.3);
    }
    addChild(passwordTxt);
    // The password switch needs no click sound and stays armed for the dialog's life.
    for (std::string_view name : {"passOff", "passOn"})
        if (auto* sw = part(name))
            passTaps_ += sw->on(platform::events::click, [this](platform::Event&) { switchPass(); });
}

// Mouse input is switched for any clip; one that is a Button also gets its enabled state changed.
void TableSettings::arm(std::string_view name, bool armed) {
    if (auto* clip = part(name)) {
        clip->setMouseEnabled(armed);
        if (auto* button = dynamic_cast<platform::Button*>(clip)) button->setEnabled(armed);
    }
}

void TableSettings::showOnly(std::string_view shown, std::string_view hidden) {
    if (auto* on = part(shown)) on->setVisible(true);
    if (auto* off = part(hidden)) off->setVisible(false);
}

// Every opening starts from the same defaults: turn time 10, no computer players, no password.
// They are written to the connection object along with the clips, so what is shown and what is
// stored agree. openTaps_ is cleared first, or a second opening without a close would run each
// handler twice.
void TableSettings::activateTableSettings() {
    connection::Start_gsv& gsv = *Home::app().gsv_class;
    setVisible(true);
    home_.black_screen->setVisible(true);
    openTaps_.clear();
    for (std::string_view name : kTimeButtons) {
        arm(name, true);
        if (auto* button = part(name)) {
            std::string tapped(name);
            openTaps_ += button->on(platform::events::click, [this, tapped](platform::Event&) {
                Home::app().playSound();
                Switchtime(tapped);
            });
        }
    }
    // All markers are hidden before the default one is shown, as an earlier choice may have left
    // another visible.
    closeRest();
    if (auto* on = part("on10")) on->setVisible(true);
    gsv.computerTimer = 10;
    showOnly("AIoff", "AIon");
    arm("AIoff", true);
    arm("AIon", false);
    for (std::string_view name : {"AIoff", "AIon"})
        if (auto* clip = part(name))
            openTaps_ += clip->on(platform::events::click, [this](platform::Event&) {
                Home::app().playSound();
                SwitchAI();
            });
    gsv.allowAI = 0;
    arm("btn_play", true);
    arm("btn_load", true);
    if (auto* play = part("btn_play"))
        openTaps_ += play->on(platform::events::click, [this](platform::Event&) {
            Home::app().playSound();
            home_.lobbyCreateRoom();
        });
    if (auto* load = part("btn_load"))
        openTaps_ += load->on(platform::events::click, [this](platform::Event&) {
            Home::app().playSound();
            home_.lobbyCreateSavedGame();
        });
    // This handler is kept in Home's dimmerTap_, apart from openTaps_, so it has to be cleared
    // separately here and on closing.
    home_.dimmerTap_.clear();
    home_.black_screen->setMouseEnabled(true);
    home_.dimmerTap_ +=
        home_.black_screen->on(platform::events::click, [this](platform::Event&) { home_.btn_create_table_clicked(); });
    passwordOff();
    arm("passOff", true);
    arm("passOn", true);
}

// Puts the clips back to their default look and disarms them. The chosen computerTimer, allowAI
// and passwordActivated are not touched here; the next opening resets them.
void TableSettings::DeactivateTableSettings() {
    setVisible(false);
    home_.black_screen->setVisible(false);
    openTaps_.clear();
    home_.dimmerTap_.clear();
    for (std::string_view name : kTimeButtons) arm(name, false);
    arm("AIoff", false);
    arm("AIon", false);
    arm("btn_play", false);
    arm("btn_load", false);
    closeRest();
    if (auto* on = part("on10")) on->setVisible(true);
    showOnly("AIoff", "AIon");
}

void TableSettings::closeRest() {
    for (std::string_view marker : kTimeMarkers)
        if (auto* clip = part(marker)) clip->setVisible(false);
}

// Takes the name of the tapped button. A name that does not fit changes nothing, because marker
// and turn time are set only after the whole name has been read.
void TableSettings::Switchtime(std::string_view buttonName) {
    // "off10" names the marker "on10" and the turn time 10.
    if (buttonName.size() < 4 || buttonName.substr(0, 3) != "off") {
        platform::debugTrace(kArea, "no turn time is named \"" + std::string(buttonName) + "\"");
        return;
    }
    const std::string seconds(buttonName.substr(3));
    // Builds the number digit by digit: "off25" leaves "25", which gives 2 and then 2 * 10 + 5 =
    // 25.
    int value = 0;
    for (char ch : seconds) {
        if (ch < '0' || ch > '9') return;
        value = value * 10 + (ch - '0');
    }
    closeRest();
    if (auto* marker = part("on" + seconds)) marker->setVisible(true);
    Home::app().gsv_class->computerTimer = value;
}

void TableSettings::SwitchAI() {
    connection::Start_gsv& gsv = *Home::app().gsv_class;
    auto* off = part("AIoff");
    // The visible clip is the state that gets flipped. If the art has no "AIoff", this is false
    // and the tap sets allowAI to 0.
    const bool offShown = off && off->visible();
    if (offShown) {
        showOnly("AIon", "AIoff");
        arm("AIoff", false);
        arm("AIon", true);
        gsv.allowAI = 1;
    } else {
        showOnly("AIoff", "AIon");
        arm("AIon", false);
        arm("AIoff", true);
        gsv.allowAI = 0;
    }
}

// Changes the look and the flag but not the text, which stays in passwordTxt at kOffTextAlpha.
// Callers that want another text set it themselves, as disablePassword does.
void TableSettings::passwordOff() {
    showOnly("passOff", "passOn");
    if (auto* box = part("txtBg")) box->setAlpha(kOffBoxAlpha);
    passwordTxt->setAlpha(kOffTextAlpha);
    home_.passwordActivated = false;
}

// Switching off takes effect at once. Switching on merely opens the dialog; the switch keeps
// showing "off" until activatePasword gets a password that is not empty.
void TableSettings::switchPass() {
    auto* on = part("passOn");
    if (on && on->visible()) {
        passwordOff();
        return;
    }
    // The same texts in both languages.
    Home::app().nativeManager->showInsertPassword("Password", "Insert Your Password", "ok");
}

void TableSettings::activatePasword(const std::string& password) {
    // A password confirmed empty would show "on" over a table that is open to all: it is off.
    if (password.empty()) {
        disablePassword("");
        return;
    }
    home_.passwordActivated = true;
    showOnly("passOn", "passOff");
    if (auto* box = part("txtBg")) box->setAlpha(1);
    passwordTxt->setAlpha(1);
    passwordTxt->setText(password);
}

// The text is shown while the password is off, so it never counts as a password: passwordActivated
// is false by then.
void TableSettings::disablePassword(const std::string& text) {
    passwordOff();
    passwordTxt->setText(text);
}

}  // namespace lobby
