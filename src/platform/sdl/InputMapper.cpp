/*
 * Routes each SDL event through one switch to the stage or the keyboard sink and reports to the
 * caller what came of it. The public entry wraps that switch in a catch-all, so whatever a stage
 * or sink handler throws ends here. Mouse and touch meet in one helper that speaks in SDL mouse
 * event types, touches being translated first. Between events only the sink pointer and the id of
 * the finger being followed are kept.
 */
#include "platform/sdl/InputMapper.h"

#include <exception>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Trace.h"

namespace platform {

int InputMapper::keyCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return keys::back;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return keys::enter;
        case SDLK_BACKSPACE:
            return 8;
        case SDLK_TAB:
            return 9;
        case SDLK_SPACE:
            return 32;
        case SDLK_LEFT:
            return 37;
        case SDLK_UP:
            return 38;
        case SDLK_RIGHT:
            return 39;
        case SDLK_DOWN:
            return 40;
        case SDLK_DELETE:
            return 46;
        default:
            break;
    }
    // Relies on SDL's letter and digit keycodes being consecutive ASCII values; letters come out
    // as capitals, so SDLK_c gives 'A' + 2 = 67.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    return 0;
}

InputMapper::Outcome InputMapper::handle(const SDL_Event& event) {
    try {
        return dispatch(event);
    } catch (const std::exception& e) {
        debugTrace("input", std::string("an input handler failed: ") + e.what());
    } catch (...) {
        debugTrace("input", "an input handler failed");
    }
    // A failed event still counts as input, since the handler may have changed something before it
    // threw.
    return Outcome::Input;
}

void InputMapper::pointer(Uint32 type, double x, double y) {
    if (type == SDL_MOUSEBUTTONDOWN) {
        stage_.mouseDown(x, y);
    } else if (type == SDL_MOUSEBUTTONUP) {
        stage_.mouseUp(x, y);
    } else {
        stage_.mouseMove(x, y);
    }
}

InputMapper::Outcome InputMapper::dispatch(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return Outcome::Quit;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                const int w = event.window.data1, h = event.window.data2;
                // A zero size or the size the stage already has never reaches resize; it is
                // reported as Exposed instead.
                if (w > 0 && h > 0 && (w != stage_.stageWidth() || h != stage_.stageHeight())) {
                    stage_.resize(w, h);
                    return Outcome::Resized;
                }
                return Outcome::Exposed;
            }
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_RESTORED)
                return Outcome::Exposed;
            return Outcome::Ignored;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events too; their mouse copies would tap twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return Outcome::Ignored;
            pointer(event.type, event.button.x, event.button.y);
            return Outcome::Input;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return Outcome::Ignored;
            pointer(event.type, event.motion.x, event.motion.y);
            return Outcome::Input;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // One finger plays the mouse; the others are ignored until it lifts.
            if (event.type == SDL_FINGERDOWN && !finger_) finger_ = event.tfinger.fingerId;
            // Also drops a finger that was already down when the followed one lifted: it must
            // touch down anew to be followed.
            if (!finger_ || *finger_ != event.tfinger.fingerId) return Outcome::Ignored;
            // SDL gives finger positions as fractions of the window, so 0.25 on a stage 800 wide
            // becomes 200.
            const double x = event.tfinger.x * stage_.stageWidth();
            const double y = event.tfinger.y * stage_.stageHeight();
            const Uint32 as = event.type == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN
                              : event.type == SDL_FINGERUP ? SDL_MOUSEBUTTONUP
                                                           : SDL_MOUSEMOTION;
            // Released before the stage is told: if its mouseUp handler throws, the next touch can
            // still take over.
            if (event.type == SDL_FINGERUP) finger_.reset();
            pointer(as, x, y);
            return Outcome::Input;
        }
        case SDL_KEYDOWN: {
            const int code = keyCode(event.key.keysym.sym);
            if (code == 0) return Outcome::Ignored;
            // A key the sink takes never reaches the stage as a press, though its release below
            // does.
            if (sink_ && sink_->keyDown(code)) return Outcome::Input;
            stage_.keyDown(code);
            return Outcome::Input;
        }
        case SDL_KEYUP: {
            const int code = keyCode(event.key.keysym.sym);
            if (code == 0) return Outcome::Ignored;
            stage_.keyUp(code);
            return Outcome::Input;
        }
        case SDL_TEXTINPUT:
            // The text pointer belongs to the event, so it is good only while the event is.
            if (sink_) sink_->textInput(event.text.text);
            return Outcome::Input;
        default:
            return Outcome::Ignored;
    }
}

}  // namespace platform
