#pragma once
// Events of the runtime, dispatched by name through `EventDispatcher`. One record serves every kind: a mouse event
// fills the coordinates, a key event the key code, a dialog's closed event the id, button and text, a load its bytes.

#include <string>
#include <string_view>

namespace platform {

class DisplayObject;

namespace events {
inline constexpr std::string_view click = "click";
inline constexpr std::string_view mouseDown = "mouseDown";
inline constexpr std::string_view mouseUp = "mouseUp";
inline constexpr std::string_view mouseMove = "mouseMove";
inline constexpr std::string_view rollOut = "rollOut";
inline constexpr std::string_view enterFrame = "enterFrame";
inline constexpr std::string_view added = "added";
inline constexpr std::string_view removed = "removed";
inline constexpr std::string_view addedToStage = "addedToStage";
inline constexpr std::string_view removedFromStage = "removedFromStage";
inline constexpr std::string_view resize = "resize";
inline constexpr std::string_view keyDown = "keyDown";
inline constexpr std::string_view keyUp = "keyUp";
inline constexpr std::string_view complete = "complete";
inline constexpr std::string_view progress = "progress";
inline constexpr std::string_view error = "error";
inline constexpr std::string_view change = "change";
}  // namespace events

namespace keys {
inline constexpr int enter = 13;
inline constexpr int escape = 27;
inline constexpr int back = 16777238;  // the device back key; Escape on the desktop
}  // namespace keys

struct Event {
    std::string type;
    bool bubbles = false;

    // Set by the dispatcher.
    DisplayObject* target = nullptr;
    DisplayObject* currentTarget = nullptr;

    // Mouse and touch: stage coordinates, and the coordinates in the current target's space.
    double stageX = 0;
    double stageY = 0;
    double localX = 0;
    double localY = 0;

    int keyCode = 0;

    // Dialogs and loads.
    int id = 0;
    int button = 0;
    std::string text;
    double bytesLoaded = 0;
    double bytesTotal = 0;

    Event() = default;
    explicit Event(std::string_view t, bool bubbles_ = false) : type(t), bubbles(bubbles_) {}

    void stopPropagation() { stopped_ = true; }
    bool propagationStopped() const { return stopped_; }

private:
    bool stopped_ = false;
};

}  // namespace platform
