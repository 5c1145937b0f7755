#pragma once
// FIXME: the screens that are not built yet stand in with this: a panel with the screen's title and a back button,
// on the language frame of the app, centred on the screen. Each goes once its own screen is built.

#include <memory>
#include <string>

#include "platform/core/Signal.h"
#include "platform/display/MovieClip.h"
#include "shell/Interface.h"

namespace shell {

class orvanta_web9;

class StandInScreen : public Interface {
public:
    StandInScreen(std::string title, double width, double height, double scale);
    ~StandInScreen() override;

    // Builds the panel and lays it out.
    void create() override;
    void resize(double width, double height, double scale) override;

    double screenWidth;
    double screenHeight;
    double screenScaler;

    // The stand-in's panel and its back button; null before `create` (or when the art is missing).
    const std::shared_ptr<platform::MovieClip>& panel() const { return panel_; }
    std::shared_ptr<platform::DisplayObject> backButton() const;

protected:
    // What the panel's back button does.
    virtual void backTapped() = 0;
    // The app object; the screen exists only while the app does.
    static orvanta_web9& app();
    // A prepared clip on the app's language frame; null, traced, when the library lacks it.
    static std::shared_ptr<platform::MovieClip> makeClip(std::string_view className);
    // Centres `clip` on the screen at the screen's scale.
    void centre(platform::DisplayObject& clip) const;

    platform::Connections taps_;

private:
    std::string title_;
    std::shared_ptr<platform::MovieClip> panel_;
};

}  // namespace shell
