#pragma once
// FIXME: the main menu with its posters, sponsors, picture and help buttons, the game-settings document and the
// version gate comes with the Menu's own work. This stand-in shows the logo, a welcome panel and three live
// buttons: single player (the table), multiplayer (the Login screen) and the language switch.

#include <memory>

#include "platform/core/Signal.h"
#include "platform/display/MovieClip.h"
#include "shell/Interface.h"

namespace shell {

class Menu : public Interface {
public:
    Menu(double width, double height, double scale);
    ~Menu() override;

    void create() override;
    void resize(double width, double height, double scale) override;

    // The single-player road: the connection object goes offline and the table opens.
    // FIXME: the offline engine starts here once it exists.
    void singlePlayerClicked();
    // The multiplayer road.
    // FIXME: the version gate, push registration and the stored login state come with the online road; until
    // then it opens the Login screen.
    void multiPlayerClicked();
    // English and Arabic swap; the choice is stored.
    void languageFlip();

    double screenWidth;
    double screenHeight;
    double screenScaler;
    // The menu clip that carries every control.
    std::shared_ptr<platform::Container> introScreen;

private:
    void disableButtons();
    void showLanguage();

    std::shared_ptr<platform::MovieClip> logo_;
    std::shared_ptr<platform::MovieClip> welcome_;
    std::shared_ptr<platform::Button> singlePlayerBtn_;
    std::shared_ptr<platform::Button> multiPlayerBtn_;
    std::shared_ptr<platform::Button> langBtn_;
    platform::Connections taps_;
};

}  // namespace shell
