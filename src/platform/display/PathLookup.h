#pragma once
// Finding objects by instance path, as scripted checks and tests name them.

#include <string_view>

#include "platform/display/Container.h"

namespace platform {

// The first visible object below `root` (depth first, in child order) whose instance path ends with `path`, whole
// names only: "okBtn" and "panel.okBtn" both find "screen.panel.okBtn", "kBtn" finds nothing. An object is visible
// when it and all its ancestors up to `root` are. Null when none matches.
DisplayObject* findByPathSuffix(const Container& root, std::string_view path);

}  // namespace platform
