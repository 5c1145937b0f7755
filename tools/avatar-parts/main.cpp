// Draws the avatar parts and their thumbnails and writes them, with avatar.xml, under the assets folder given
// (scripts/make-avatar-parts passes the tree's own).

#include <iostream>

#include "avatar-parts/AvatarPartsArt.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make-avatar-parts ASSETS_FOLDER\n";
        return 2;
    }
    return avatarparts::writeAvatarAssets(argv[1]) ? 0 : 1;
}
