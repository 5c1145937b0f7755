#pragma once
// The X compose table's cache folder.
//
// On X the video system opens the input method, which reads the locale's whole compose table (half a megabyte of
// text, 8 to 12 ms) at every start, unless the X library may keep the parsed table in a cache folder of the user's.
// It keeps none unless the folder exists, so the app offers one of its own.

#include <sys/types.h>

namespace platform {

// Points XCOMPOSECACHE at the app's cache folder (made, and writable by `user` alone, as the library asks) unless
// the user named a folder already. The library never uses a user's folder for root, so nothing is done for root.
void offerComposeCache(uid_t user);

}  // namespace platform
