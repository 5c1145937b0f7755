#pragma once
// Prepared clips carry one frame per language, labelled "en" and "ar".

#include "platform/display/DisplayObject.h"

namespace platform {

enum class Language { English, Arabic };

// Every clip at or below `root` that has language frames shows the one for `language`; other clips are left alone.
void showLanguageFrames(DisplayObject& root, Language language);

}  // namespace platform
