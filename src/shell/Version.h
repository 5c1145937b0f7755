#pragma once

namespace shell {

// The app's version text, as the version gate and the About texts show it.
inline constexpr const char* kAppVersion = "4.5.0";

}  // namespace shell
