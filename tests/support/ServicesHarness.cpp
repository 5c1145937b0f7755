/*
 * Builds the test services from a size or full options and passes each input on: paths to the
 * display lookup and the tap helpers, points to the stage, text and keys to the services'
 * keyboard.
 */
#include "support/ServicesHarness.h"

#include "platform/display/PathLookup.h"
#include "support/StageTaps.h"

namespace support {

ServicesHarness::ServicesHarness(int width, int height)
    : ServicesHarness(platform::TestServiceOptions{.width = width, .height = height}) {}

ServicesHarness::ServicesHarness(platform::TestServiceOptions options)
    : services_(platform::makeTestServices(std::move(options))) {}

ServicesHarness::~ServicesHarness() {
    // Screens are taken off first, so that nothing they own outlives the services it uses.
    services_->tweens().killAll();
    services_->stage().removeChildren();
}

platform::DisplayObject* ServicesHarness::find(std::string_view path) {
    return platform::findByPathSuffix(stage(), path);
}

void ServicesHarness::tap(std::string_view path) {
    tapPath(stage(), path);
}

void ServicesHarness::tapAt(double x, double y) {
    // Qualified, because inside the class the plain name finds only the member, which takes no
    // stage.
    support::tapAt(stage(), x, y);
}

void ServicesHarness::type(const std::string& utf8) {
    services_->keyboard().textInput(utf8);
}

void ServicesHarness::pressKey(int keyCode) {
    // The stage gets the key only when the keyboard answers false, so one press is not handled
    // twice.
    if (!services_->keyboard().keyDown(keyCode)) stage().keyDown(keyCode);
}

}  // namespace support
