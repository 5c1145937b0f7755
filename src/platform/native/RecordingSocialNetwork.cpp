/*
 * Plays the social network's side of each exchange: the test calls an answer method, and the
 * matching signal is emitted later from the loop. Answers are not matched to requests, so one can
 * be sent without the app having asked.
 */
#include "platform/native/RecordingSocialNetwork.h"

#include <utility>

namespace platform {

std::optional<std::string> RecordingSocialNetwork::accessToken() const {
    // A token set by the test stays hidden until there is a session, and again after logout.
    if (!session_) return std::nullopt;
    return token_;
}

std::string RecordingSocialNetwork::pictureAddress(std::string_view userId) const {
    return socialPictureAddress(pictureHost_, userId);
}

void RecordingSocialNetwork::completeLogin() {
    later([this] {
        // Set inside the callback, so hasSession stays unchanged until the loop runs, yet is
        // already true when the loggedIn listeners ask.
        session_ = true;
        loggedIn.emit();
    });
}

void RecordingSocialNetwork::failLogin(SocialError error) {
    later([this, error = std::move(error)] { loginFailed.emit(error); });
}

void RecordingSocialNetwork::answerProfile(SocialProfile profile) {
    later([this, profile = std::move(profile)] { profileArrived.emit(profile); });
}

void RecordingSocialNetwork::failProfile(SocialError error) {
    later([this, error = std::move(error)] { profileFailed.emit(error); });
}

void RecordingSocialNetwork::answerFriends(std::vector<SocialFriend> friends) {
    later([this, friends = std::move(friends)] { friendsArrived.emit(friends); });
}

void RecordingSocialNetwork::failFriends(SocialError error) {
    later([this, error = std::move(error)] { friendsFailed.emit(error); });
}

void RecordingSocialNetwork::finishShare(ShareOutcome outcome) {
    later([this, outcome] { shareFinished.emit(outcome); });
}

}  // namespace platform
