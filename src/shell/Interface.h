#pragma once
// The screen contract. Exactly one screen is on display at a time; the app object builds it by name with the
// screen size and scale factor, puts it on the display, then calls `create` once and `resize` on every change of
// the display's size.

#include "platform/display/Container.h"

namespace shell {

class Interface : public platform::Container {
public:
    // Builds the screen's content once it is on display: listeners, clips, its first layout and its requests.
    virtual void create() = 0;
    // Lays the screen out again for the device's full-screen width and height and the app's scale factor.
    virtual void resize(double width, double height, double scale) = 0;
};

}  // namespace shell
