// Home's user panel (name, picture, the picture's address for other players, the avatar upload, the join of a
// pushed invitation) and its invitations list (request, reply, rows, acceptance).
//
// Index:
//   [SECTION] User panel
//   [SECTION] Pushed invitation
//   [SECTION] Invitations list

#include <algorithm>

#include "connection/Start_gsv.h"
#include "lobby/Home.h"
#include "lobby/HomeBuddies.h"
#include "lobby/HomeDecors.h"
#include "lobby/HomeSocialArt.h"
#include "lobby/LOBBY.h"
#include "platform/core/Trace.h"
#include "shell/PictureHolder.h"
#include "shell/orvanta_web9.h"

namespace lobby {

namespace {

constexpr std::string_view kTrace = "home";

// Gives null for a missing clip, a missing path or a child that is not a text field, so a caller
// needs only one test.
platform::TextField* textIn(const std::shared_ptr<platform::MovieClip>& clip, std::string_view path) {
    return clip ? dynamic_cast<platform::TextField*>(clip->find(path)) : nullptr;
}

}  // namespace

// [SECTION] User panel

void Home::HandlePlayerImage() {
    shell::orvanta_web9& a = app();
    // Registered at start-up already; the call keeps the holders' registration linked in.
    registerHomeSocialHolders();
    if (auto* name = textIn(create_table_mc, "user.userNameMc.nameTxt")) name->setText(a.playerFbName);
    const platform::Services& services = a.services();
    // The choice is made in panelPictureFor, which gets the social lookup as a callback and so
    // calls it only for the social picture.
    const PanelPicture picture =
        panelPictureFor({a.choosenImage, a.ChosenAvatar, a.playerFbId, a.playerSocialId}, services.settings().webServer,
                        [&services](std::string_view id) { return services.social().pictureAddress(id); });
    // A choice that panelPictureFor does not know leaves both addresses unset: a.playerImgUrl
    // keeps its former value and nothing is loaded into the holder.
    if (picture.playerImgUrl) a.playerImgUrl = *picture.playerImgUrl;
    if (picture.shown) {
        auto* holder = dynamic_cast<shell::PictureHolder*>(partOf(create_table_mc, "user.playerImg"));
        if (holder)
            holder->load_image(*picture.shown);
        else
            platform::debugTrace(kTrace, "the user panel has no picture holder; no picture shows");
    }
    // Set only for the player's own avatar. Each pass makes a new AvatarUpload, because one object
    // starts once; the assignment destroys the former one, which cancels a picture load it still
    // has running.
    if (picture.upload) {
        avatarUpload_ = std::make_unique<AvatarUpload>(services);
        avatarUpload_->start(a.playerFbId, a.gsv_class->sessionToken);
    }
}

// [SECTION] Pushed invitation

bool Home::joinPushedInvitation() {
    // The result tells whether an invitation was waiting, not whether the join worked. The flag is
    // cleared before the join is tried, so one invitation is used once and a second call returns
    // false.
    shell::orvanta_web9& a = app();
    if (!a.comeFromInvitation) return false;
    a.comeFromInvitation = false;
    // The buttons stay inert only while the join is under way; every other outcome arms them.
    pushJoinUnderWay_ = joinInvitedTable(a.invitedTableID);
    if (!pushJoinUnderWay_) setPlayButtons(true);
    return true;
}

// Ends the wait that joinPushedInvitation began. Without such a wait it does nothing, so it may be
// called at the end of any join; the buttons are armed again only while current() holds.
void Home::pushJoinEnded() {
    if (!pushJoinUnderWay_) return;
    pushJoinUnderWay_ = false;
    if (current()) setPlayButtons(true);
}

// Shared by the pushed invitation and the rows of the list. True means that the lobby reports a
// join under way after the call; a room that is gone, a room with a password and a missing lobby
// all give false.
bool Home::joinInvitedTable(int tableId) {
    shell::orvanta_web9& a = app();
    platform::gsv::Client* client = a.gameClient();
    // With no client the lookup counts as a room not found, so the player gets the same message in
    // both cases.
    const auto room = client ? client->roomById(tableId) : std::nullopt;
    if (!room) {
        const JoinMessage m = joinMessage(JoinRefusal::RoomGone, a.lang);
        a.nativeManager->showMessage(m.title, m.text, m.button);
        return false;
    }
    if (room->hasPassword) {
        // The dialog is modal; a join it starts is the lobby's, one at a time.
        a.nativeManager->showPassmsg(room->id, shell::LobbyOperation::joinBuddyTable);
        // False although the dialog is open: nothing is being joined yet, so joinPushedInvitation
        // arms the play buttons at once.
        return false;
    }
    LOBBY* lobby = LOBBY::of(*a.gsv_class);
    if (!lobby) return false;
    // The password can be empty because rooms that have one left through the branch above.
    lobby->joinBuddyTable(room->id, "");
    // The lobby may turn the join down, so its own state is asked instead of assuming success.
    return lobby->joinUnderWay();
}

// [SECTION] Invitations list

platform::HttpRequest Home::challengesRequestNow() {
    // The server address and the player id both come from the app object; without it the result is
    // a default-built request.
    if (!shell::orvanta_web9::_orvanta) return {};
    const shell::orvanta_web9& a = app();
    return invitationsRequest(a.services().settings().webServer, a.playerFbId, {});
}

// Toggles between the invitations and the tables, with the list's visibility as the only state.
// Each opening asks for the data again, and rows from an earlier reply stay in view until a new
// one is read.
void Home::challengeShow() {
    shell::orvanta_web9& a = app();
    a.playSound();
    auto* button = partOf(homeBarMc, "chalengeBtn");
    auto* badge = partOf(homeBarMc, "chalengeBtn.notifyMc");
    if (!challengesItemsC->visible()) {
        getChallengesData();
        // Opening counts as having seen the invitations, so counter and badge are reset. The reply
        // to the request above sets both again, even with the list open, and closing hides the
        // badge once more.
        a.challengesConuter = 0;
        if (badge) badge->setVisible(false);
        challengesItemsC->setVisible(true);
        tablesContainerMc->setVisible(false);
        if (button) button->gotoAndStop(2);
    } else {
        challengesItemsC->setVisible(false);
        tablesContainerMc->setVisible(true);
        if (button) button->gotoAndStop(1);
        if (badge) badge->setVisible(false);
    }
}

void Home::getChallengesData() {
    // Works on a copy, so the header added below never piles up in challengesRequest_ and each
    // request carries the token held at that moment.
    platform::HttpRequest request = challengesRequest_;
    const std::string& session = app().gsv_class->sessionToken;
    if (!session.empty()) request.headers.emplace_back("Authorization", "Bearer " + session);
    app().services().http().send(
        std::move(request), challengesLifetime_.token(),
        {.onReply = [this](const platform::HttpReply& reply) { challengesDatatLoaded(reply); },
         .onFailure = [this](const platform::HttpFailure& failure) { challengesDatatError(failure); },
         .onProgress = {}});
}

void Home::challengesDatatLoaded(const platform::HttpReply& reply) {
    // The reply can come after Home has stopped being the current screen; then neither the counter
    // nor the clips are touched.
    if (!current()) return;
    std::string error;
    const auto invitations = readInvitations(reply.text(), error);
    // Unreadable XML is not the same as an empty list. The first keeps rows, counter and badge as
    // they were; the second goes on, clears the rows and shows a badge of 0.
    if (!invitations) {
        platform::debugTrace(kTrace, "the invitations reply is not XML; the list stays: " + error);
        return;
    }
    // The counter counts the rows that are drawn.
    app().challengesConuter = static_cast<int>(invitations->size());
    showChallengesBadge(app().challengesConuter);
    drawChallengesData(*invitations);
}

void Home::challengesDatatError(const platform::HttpFailure& failure) {
    platform::debugTrace(kTrace, "the invitations did not arrive: " + failure.message);
}

void Home::showChallengesBadge(int count) {
    auto* badge = partOf(homeBarMc, "chalengeBtn.notifyMc");
    if (!badge) return;
    badge->setVisible(true);
    if (auto* text = dynamic_cast<platform::TextField*>(badge->find("txt"))) text->setText(std::to_string(count));
}

// Rebuilds the list from nothing on each reply. The old click handlers go first, then the row
// records, then the clip that held the rows, so nothing from the former list answers a tap.
void Home::drawChallengesData(const std::vector<Invitation>& invitations) {
    shell::orvanta_web9& a = app();
    challengeTaps_.clear();
    challengeRows_.clear();
    if (challengesItemsMc) challengesItemsMc->removeFromParent();
    challengesItemsMc = std::make_shared<platform::MovieClip>();
    challengesItemsMc->setName("challengesItemsMc");
    // Rows are laid out in design units and the whole strip is scaled to the background: one half
    // as wide as kInvitationDesignWidth gives 0.5. A width of 0 is passed over, since that scale
    // would make the rows vanish.
    if (tables_back_mc && tables_back_mc->width() > 0)
        challengesItemsMc->setScale(tables_back_mc->width() / kInvitationDesignWidth);
    challengesItemsC->addChild(challengesItemsMc);
    const platform::Services& services = a.services();
    double y = 0;
    for (const Invitation& invitation : invitations) {
        auto row = services.library().make(kInvitationRowClass);
        if (!row) {
            platform::debugTrace(kTrace, "the library has no invitation row; the list stays empty");
            break;
        }
        // The first row sits at 0 and the second at the first one's height plus kInvitationRowGap.
        // The height is read before the texts and the picture are filled in.
        row->setPosition(0, y);
        y += row->height() + kInvitationRowGap;
        if (auto* msg = dynamic_cast<platform::TextField*>(row->find("msg")))
            msg->setText(invitationText(invitation.username));
        if (auto* time = dynamic_cast<platform::TextField*>(row->find("msgTime")))
            time->setText(clippedText(invitation.date, kInvitationDateChars));
        if (auto* picture = dynamic_cast<shell::PictureHolder*>(row->find("fbImage"))) {
            picture->attach(services, shell::PictureSource::Peers);
            picture->load_image(services.social().pictureAddress(invitation.fid));
        }
        if (auto* yes = dynamic_cast<platform::MovieClip*>(row->find("yesMc"))) {
            // Copied for the handler, because the invitations belong to the reply being handled
            // and are gone when the player taps.
            const int table = invitation.tableId;
            challengeTaps_ += yes->on(platform::events::click, [this, table](platform::Event&) {
                if (current()) acceptInvitation(table);
            });
        }
        challengesItemsMc->addChild(row);
        challengeRows_.emplace_back(row, invitation.tableId);
    }
    updateChallengesScroll(challengesItemsMc, challengesItemsC);
}

// The result of the join is not used: a join from a row does not set pushJoinUnderWay_ and leaves
// the play buttons alone.
void Home::acceptInvitation(int tableId) {
    // No click sound here; the row stays until the next reply.
    joinInvitedTable(tableId);
}

}  // namespace lobby
