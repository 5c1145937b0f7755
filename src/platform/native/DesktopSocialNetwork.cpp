/*
 * Plays the part of a social network from a local JSON file. login checks and reads the file,
 * parseConfig turns it into a session, and the profile, friends and token requests then answer
 * from that session until logout clears it. Results are emitted as signals from callbacks queued
 * through later, failures included, while accessToken and pictureAddress return directly. share
 * needs no session: it works from the share folder alone.
 */
#include "platform/native/DesktopSocialNetwork.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/BoundedJson.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

// Applied twice: login compares the file size with it before reading, and parseConfig limits the
// text it is given.
constexpr std::uintmax_t kMaxConfigBytes = 1 << 20;
constexpr std::size_t kMaxFriends = 5000;

// A non-empty text member of `j`; empty when missing or of another type.
std::string textOf(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

// Writes the bytes beside `path` first and renames them into place, so that a reader never sees half a file.
bool writeWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // The temporary file stands in the same folder, as share-1.jpg.part for share-1.jpg, so the
    // rename stays within one file system.
    const auto temp = std::filesystem::path(path).concat(".part");
    {
        // The inner block closes the stream before the rename. The flush comes before the test
        // because a buffered write can fail only when its bytes are pushed out.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
}

}  // namespace

DesktopSocialNetwork::DesktopSocialNetwork(Loop& loop, std::filesystem::path configFile, std::string pictureHost,
                                           std::optional<std::filesystem::path> shareFolder)
    : loop_(loop),
      configFile_(std::move(configFile)),
      pictureHost_(std::move(pictureHost)),
      shareFolder_(std::move(shareFolder)) {}

void DesktopSocialNetwork::later(std::function<void()> fn) {
    // The callbacks capture this, so they are queued with the token of this object's lifetime_.
    loop_.callLater(lifetime_.token(), 0, std::move(fn));
}

void DesktopSocialNetwork::init(const std::string& applicationId) {
    debugTrace("social", "desktop stand-in initialised for application " + applicationId);
}

// [SECTION] Configuration

std::optional<DesktopSocialNetwork::Session> DesktopSocialNetwork::parseConfig(const std::string& text,
                                                                               std::string& error) {
    JsonLimits limits;
    limits.maxBytes = kMaxConfigBytes;
    // The expected shape needs three levels: the outer object, the friends list and a friend in
    // it.
    limits.maxDepth = 8;
    auto read = parseBoundedJson(text, limits);
    if (!read) {
        error = "not a JSON object: " + read.error;
        return std::nullopt;
    }
    const nlohmann::json& j = read.value;
    if (!j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    Session session;
    const auto profile = j.find("profile");
    if (profile == j.end() || !profile->is_object()) {
        error = "no \"profile\" object";
        return std::nullopt;
    }
    session.profile.id = textOf(*profile, "id");
    session.profile.name = textOf(*profile, "name");
    // textOf gives an empty text for a missing member or one of another type, so this one test
    // covers those cases as well as a text that is empty.
    if (session.profile.id.empty() || session.profile.name.empty()) {
        error = "the profile needs a text \"id\" and \"name\"";
        return std::nullopt;
    }
    // Optional, but strict when present: a number or null here rejects the whole file.
    if (const auto email = profile->find("email"); email != profile->end()) {
        if (!email->is_string()) {
            error = "the profile's \"email\" is not a text";
            return std::nullopt;
        }
        session.profile.email = email->get<std::string>();
    }
    if (const auto friends = j.find("friends"); friends != j.end()) {
        // The count is checked before any friend is copied; 5000 entries pass and 5001 fail.
        if (!friends->is_array() || friends->size() > kMaxFriends) {
            error = "\"friends\" is not a list of at most " + std::to_string(kMaxFriends);
            return std::nullopt;
        }
        for (const auto& f : *friends) {
            // An entry that is not an object gets an empty id and so fails the test below. A
            // missing name is accepted and stays empty.
            SocialFriend one{f.is_object() ? textOf(f, "id") : "", f.is_object() ? textOf(f, "name") : ""};
            if (one.id.empty()) {
                error = "a friend without a text \"id\"";
                return std::nullopt;
            }
            session.friends.push_back(std::move(one));
        }
    }
    if (const auto token = j.find("accessToken"); token != j.end()) {
        if (!token->is_string()) {
            error = "\"accessToken\" is not a text";
            return std::nullopt;
        }
        session.accessToken = token->get<std::string>();
    }
    // A missing or empty token is derived from the id, which is known to be non-empty here: id
    // 100001 gives desktop-100001.
    if (session.accessToken.empty()) session.accessToken = "desktop-" + session.profile.id;
    return session;
}

// [SECTION] Login and requests

void DesktopSocialNetwork::login(const std::vector<std::string>&) {
    // With a session in place login succeeds again without reading the file, so edits to it take
    // effect only after a logout.
    if (session_) {
        later([this] { loggedIn.emit(); });
        return;
    }
    std::error_code ec;
    // With an error code passed, a missing path, a folder and a failed lookup all give false
    // instead of throwing, and all end as NotConfigured.
    if (!std::filesystem::is_regular_file(configFile_, ec)) {
        SocialError error{SocialFailure::NotConfigured, "no social stand-in file at " + configFile_.string()};
        later([this, error] { loginFailed.emit(error); });
        return;
    }
    std::string reason;
    std::optional<Session> session;
    // Checking the size first keeps an oversized file from being loaded into memory.
    const auto size = std::filesystem::file_size(configFile_, ec);
    if (ec || size > kMaxConfigBytes) {
        reason = "unreadable or larger than " + std::to_string(kMaxConfigBytes) + " bytes";
    } else {
        std::ifstream in(configFile_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        session = parseConfig(text.str(), reason);
    }
    if (!session) {
        // The trace gets the full path, while the error given to listeners carries only the file
        // name.
        debugTrace("social", configFile_.string() + ": " + reason);
        SocialError error{SocialFailure::Failed, configFile_.filename().string() + ": " + reason};
        later([this, error] { loginFailed.emit(error); });
        return;
    }
    // The session starts when the answer arrives, as it would from the network.
    later([this, session = std::move(*session)] {
        // Set before the signal, so that a listener can ask for the profile or token at once.
        // Until this runs, hasSession() stays false even though login has returned.
        session_ = session;
        loggedIn.emit();
    });
}

void DesktopSocialNetwork::requestProfile() {
    later([this] {
        // Tested when the answer is due, not when it was asked for, so a logout in between gives
        // NotLoggedIn.
        if (!session_) {
            profileFailed.emit(SocialError{SocialFailure::NotLoggedIn, "no session"});
            return;
        }
        // A copy, because a listener may call logout, which would destroy the session's own
        // profile during the emit.
        const SocialProfile profile = session_->profile;
        profileArrived.emit(profile);
    });
}

void DesktopSocialNetwork::requestFriends() {
    later([this] {
        if (!session_) {
            friendsFailed.emit(SocialError{SocialFailure::NotLoggedIn, "no session"});
            return;
        }
        // Copied for the same reason as the profile.
        const std::vector<SocialFriend> friends = session_->friends;
        friendsArrived.emit(friends);
    });
}

std::optional<std::string> DesktopSocialNetwork::accessToken() const {
    if (!session_) return std::nullopt;
    return session_->accessToken;
}

std::string DesktopSocialNetwork::pictureAddress(std::string_view userId) const {
    return socialPictureAddress(pictureHost_, userId);
}

// [SECTION] Share sheet

void DesktopSocialNetwork::share(ShareContent content) {
    // Stays Failed unless a branch below succeeds, so a missing folder and a failed save report
    // alike.
    ShareOutcome outcome = ShareOutcome::Failed;
    if (!shareFolder_) {
        debugTrace("social", "no share sheet on this desktop");
    } else {
        std::error_code ec;
        std::filesystem::create_directories(*shareFolder_, ec);
        std::filesystem::path path;
        // Takes the lowest free number: with share-1.jpg and share-3.jpg present, the picture
        // becomes share-2.jpg.
        for (int n = 1; n < 100000; ++n) {
            path = *shareFolder_ / ("share-" + std::to_string(n) + ".jpg");
            if (!std::filesystem::exists(path, ec)) break;
        }
        // Content without a picture counts as shared and writes no file; its texts appear only in
        // the trace.
        if (content.jpeg.empty() || writeWhole(path, content.jpeg)) {
            debugTrace("social", "shared \"" + content.subject + "\" \"" + content.text + "\"" +
                                     (content.jpeg.empty() ? "" : " with " + path.string()));
            outcome = ShareOutcome::Shared;
        } else {
            debugTrace("social", "could not save the shared picture to " + path.string());
        }
    }
    later([this, outcome] { shareFinished.emit(outcome); });
}

}  // namespace platform
