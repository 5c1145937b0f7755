#pragma once
// The library's checked form of a prepared clip, read once from the JSON art files (assets/library/README.md
// describes the format). Reading never fails as a whole: a field of the wrong type or an unknown key is reported
// with a debug trace and left out, so that one slip in hand-written art costs that field, not the screen.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace platform {

struct ClipDefinition;

// One child of a clip or group, with everything needed to build it again and again.
struct ChildDefinition {
    enum class Kind { Shape, Text, Bitmap, Clip, Button, Container };
    Kind kind = Kind::Shape;
    std::string name;

    // Transform on every frame without a pose of its own; unset fields keep the object's defaults.
    FramePose base;
    std::optional<bool> mouseEnabled;
    std::optional<bool> mouseChildren;

    // The frames of the parent's timeline the child stands on, inclusive.
    int firstFrame = 1;
    int lastFrame = 1;
    // Full poses for every frame of first..last once the child has keyed poses; empty when it has none, so that a
    // child moved by code keeps its place when its clip changes frame.
    std::map<int, FramePose> poses;

    std::vector<DrawCommand> drawing;  // shapes, and the own drawing of groups and clips

    // Text.
    std::string text;
    bool html = false;
    TextFormat format;
    std::optional<double> width, height;  // text box, or the size a picture is shown at
    bool multiline = false;
    bool wordWrap = false;
    AutoSize autoSize = AutoSize::None;
    bool rightToLeft = false;

    // Picture.
    std::string src;  // relative to the assets folder
    bool smoothing = false;

    // Nested clip or button: a library class, or a timeline of its own.
    std::string className;
    std::shared_ptr<const ClipDefinition> inlineClip;
};

// A clip class: its timeline and children.
struct ClipDefinition {
    enum class Kind { Clip, Button };
    Kind kind = Kind::Clip;
    int totalFrames = 1;
    std::vector<std::pair<std::string, int>> labels;
    std::optional<double> frameRate;
    bool play = false;  // starts playing once built
    std::optional<bool> mouseChildren;
    std::vector<DrawCommand> drawing;
    std::vector<ChildDefinition> children;
};

// Reads one clip definition. `where` names it in traces ("samples.json: sample_panel").
ClipDefinition readClipDefinition(const nlohmann::json& value, std::string_view where);

}  // namespace platform
