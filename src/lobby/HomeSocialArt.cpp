#include "lobby/HomeSocialArt.h"

#include <string>

#include "lobby/HomeInvitations.h"
#include "shell/PictureHolders.h"

namespace lobby {

namespace {
// The members register as soon as the game is linked in, before any art is made.
[[maybe_unused]] const bool kHoldersRegistered = (registerHomeSocialHolders(), true);
}  // namespace

void registerHomeSocialHolders() {
    shell::registerPictureHolder(std::string(kUserPictureClass), holders::kUserPicture);
    shell::registerPictureHolder(std::string(kInvitationPictureClass), holders::kInvitationPicture);
}

}  // namespace lobby
