#pragma once
// The social network for tests: records what the app asks and lets the test answer; answers reach the listeners
// on the loop.

#include <string>
#include <vector>

#include "platform/core/Loop.h"
#include "platform/native/SocialNetwork.h"

namespace platform {

class RecordingSocialNetwork : public SocialNetwork {
public:
    explicit RecordingSocialNetwork(Loop& loop) : loop_(loop) {}

    // [SECTION] What the app asked
    void init(const std::string& applicationId) override { inits_.push_back(applicationId); }
    bool hasSession() const override { return session_; }
    void login(const std::vector<std::string>& readPermissions) override { logins_.push_back(readPermissions); }
    void logout() override { session_ = false; }
    void requestProfile() override { ++profileRequests_; }
    void requestFriends() override { ++friendsRequests_; }
    std::optional<std::string> accessToken() const override;
    std::string pictureAddress(std::string_view userId) const override;
    bool canShare() const override { return canShare_; }
    void share(ShareContent content) override { shares_.push_back(std::move(content)); }

    const std::vector<std::string>& inits() const { return inits_; }
    // The read permissions of every login asked for.
    const std::vector<std::vector<std::string>>& logins() const { return logins_; }
    int profileRequests() const { return profileRequests_; }
    int friendsRequests() const { return friendsRequests_; }
    const std::vector<ShareContent>& shares() const { return shares_; }

    // [SECTION] The test's answers
    // A session as if the player had logged in earlier in the run.
    void setSession(bool session) { session_ = session; }
    void setAccessToken(std::string token) { token_ = std::move(token); }
    void setCanShare(bool canShare) { canShare_ = canShare; }
    void setPictureHost(std::string host) { pictureHost_ = std::move(host); }
    void completeLogin();
    void failLogin(SocialError error);
    void answerProfile(SocialProfile profile);
    void failProfile(SocialError error);
    void answerFriends(std::vector<SocialFriend> friends);
    void failFriends(SocialError error);
    void finishShare(ShareOutcome outcome);

private:
    void later(std::function<void()> fn) { loop_.callLater(lifetime_.token(), 0, std::move(fn)); }

    Loop& loop_;
    bool session_ = false;
    bool canShare_ = true;
    std::string token_ = "test-token";
    std::string pictureHost_ = "https://graph.test";
    std::vector<std::string> inits_;
    std::vector<std::vector<std::string>> logins_;
    int profileRequests_ = 0;
    int friendsRequests_ = 0;
    std::vector<ShareContent> shares_;
    Lifetime lifetime_;
};

}  // namespace platform
