#include "lobby/HomeSocialArt.h"

#include <string>

#include "lobby/HomeInvitations.h"
#include "shell/PictureHolders.h"

namespace lobby {

void registerHomeSocialHolders() {
    shell::registerPictureHolder(std::string(kUserPictureClass), holders::kUserPicture);
    shell::registerPictureHolder(std::string(kInvitationPictureClass), holders::kInvitationPicture);
}

}  // namespace lobby
