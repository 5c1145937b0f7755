#pragma once
// Whether a text entry shows the typed characters or a dot for each; dialogs and text inputs share it.

namespace platform {

enum class TextEntry { Plain, Masked };

}  // namespace platform
