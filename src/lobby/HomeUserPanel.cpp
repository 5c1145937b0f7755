/*
 * Works out which picture stands for the player, turns the account record into level texts, and
 * sends the player's own avatar to the web server. The first two parts are free functions that
 * keep no state and fall back to a usable value on bad input. The upload is an object with a fixed
 * order: start loads the local picture, avatarImgLoaded encodes it as JPEG and posts it, and
 * avatarUploaded traces the outcome. Each step runs from the callback of the one before, and a
 * failure ends the chain with a trace.
 */
#include "lobby/HomeUserPanel.h"

#include <charconv>
#include <limits>

#include "platform/core/Text.h"
#include "platform/core/Trace.h"
#include "platform/net/Url.h"
#include "platform/storage/Jpeg.h"

namespace lobby {

namespace {

constexpr std::string_view kTrace = "home";

}  // namespace

// [SECTION] Picture addresses

PanelPicture panelPictureFor(const PictureChoice& choice, std::string_view pictureServer,
                             const std::function<std::string(std::string_view userId)>& socialPicture) {
    // Trailing slashes are cut so that a server written with or without one gives the same
    // addresses.
    const std::string base(platform::withoutTrailingSlashes(pictureServer));
    PanelPicture out;
    if (choice.choosenImage == kSocialPicture) {
        // Without a lookup function the address is empty but still set, so the caller replaces its
        // old address with an empty one.
        const std::string address = socialPicture ? socialPicture(choice.playerSocialId) : std::string();
        out.playerImgUrl = address;
        out.shown = address;
    } else if (choice.choosenImage == kOwnAvatar) {
        // Other players get the address on the server, while the panel shows the local file at
        // once. The upload flag asks the caller to send that file. The id is percent-encoded
        // because it becomes part of a path.
        out.playerImgUrl = base + std::string(kAvatarFolderPath) + platform::percentEncode(choice.playerFbId) + ".jpg";
        out.shown = std::string(kAvatarDocument);
        out.upload = true;
    } else if (choice.choosenImage == kCharacter) {
        // Numbers outside 1 to 4 have no picture to point to: a 7 is traced and becomes 1, so the
        // address stays usable.
        int character = choice.ChosenAvatar;
        if (character < 1 || character > 4) {
            platform::debugTrace(kTrace, "character " + std::to_string(character) + " is none of 1 to 4; 1 shows");
            character = 1;
        }
        out.playerImgUrl = base + std::string(kCharactersPath) + std::to_string(character) + ".jpg";
        out.shown = out.playerImgUrl;
    }
    return out;
}

// [SECTION] Level and progress

int recordNumber(const platform::XmlDocument& record, const char* name) {
    // A missing element gives 0 silently; one that is present but malformed gives 0 with a trace.
    const pugi::xml_node node = record.root().child(name);
    if (!node) return 0;
    const std::string_view text = platform::trimmed(node.text().get());
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: "12a" stops early at the "a", "-5" is negative, and
    // 3000000000 fits the long long but not the int returned.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > std::numeric_limits<int>::max()) {
        platform::debugTrace(kTrace, std::string("the account record's \"") + name + "\" is not a whole number; 0");
        return 0;
    }
    return static_cast<int>(value);
}

LevelTexts levelTextsFrom(const std::optional<platform::XmlDocument>& record) {
    LevelTexts out;
    if (record) {
        out.gold = recordNumber(*record, "gold");
        out.points = recordNumber(*record, "points");
    }
    // A level is 100 points and the rest is the progress: 250 points give level 2 and "50/100".
    out.level = out.points / 100;
    out.levelText = std::to_string(out.level);
    out.progressText = std::to_string(out.points - out.level * 100) + "/100";
    return out;
}

// [SECTION] Avatar upload

AvatarUpload::AvatarUpload(const platform::Services& services) : services_(services) {}

// The load's callback uses this object, so a load still running is cancelled before the object
// goes.
AvatarUpload::~AvatarUpload() {
    stopLoading();
}

void AvatarUpload::start(const std::string& player, const std::string& session) {
    // One object makes one attempt: started_ is not reset after a failure, so trying again takes a
    // new object.
    if (started_) return;
    started_ = true;
    // Stored before the load begins, because avatarImgLoaded needs both for the request.
    player_ = player;
    session_ = session;
    loadId_ = services_.pictures().load(
        kAvatarDocument, loading_.token(),
        {.progress = {},
         .complete = [this](std::shared_ptr<platform::BitmapData> picture) { avatarImgLoaded(picture); },
         .error =
             [](const std::string& message) {
                 platform::debugTrace(kTrace, "the own avatar could not be read; no upload: " + message);
             }});
}

// A loadId_ of 0 means that no load is running, which makes a repeated call harmless.
void AvatarUpload::stopLoading() {
    if (loadId_) services_.pictures().cancel(loadId_);
    loadId_ = 0;
}

platform::HttpRequest AvatarUpload::uploadRequest(const std::string& webServer, const std::string& player,
                                                  const std::string& session, std::vector<std::uint8_t> jpeg) {
    platform::HttpRequest request;
    request.method = platform::HttpMethod::Post;
    request.url = std::string(platform::withoutTrailingSlashes(webServer)) + std::string(kAvatarUploadPath);
    request.query = {{"player", player}};
    request.body = std::move(jpeg);
    request.contentType = std::string(kContentType);
    // With no session token the header is left out instead of being sent with an empty value.
    if (!session.empty()) request.headers.emplace_back("Authorization", "Bearer " + session);
    return request;
}

void AvatarUpload::avatarImgLoaded(const std::shared_ptr<platform::BitmapData>& picture) {
    // The load is over, so the destructor must not cancel its id.
    loadId_ = 0;
    if (!picture || picture->width() <= 0 || picture->height() <= 0) {
        platform::debugTrace(kTrace, "the own avatar has no pixels; no upload");
        return;
    }
    // The picture at its own size, on a bitmap of its own: JPEG keeps no transparency.
    platform::BitmapData drawn(picture->width(), picture->height(), false);
    drawn.pixels() = picture->pixels();
    drawn.touch();
    std::vector<std::uint8_t> jpeg = platform::encodeJpeg(drawn, kJpegQuality);
    // An empty result is how a failed encoding shows; nothing is posted then.
    if (jpeg.empty()) {
        platform::debugTrace(kTrace, "the own avatar could not be encoded; no upload");
        return;
    }
    // Marks that the request was handed over, not that it succeeded.
    sent_ = true;
    services_.http().send(
        uploadRequest(services_.settings().webServer, player_, session_, std::move(jpeg)), lifetime_.token(),
        {.onReply =
             [this](const platform::HttpReply& reply) {
                 // A reply with an error status also arrives here, so only 200 to 299 counts as
                 // uploaded.
                 avatarUploaded(reply.status >= 200 && reply.status < 300, "status " + std::to_string(reply.status));
             },
         .onFailure = [this](const platform::HttpFailure& failure) { avatarUploaded(false, failure.message); },
         .onProgress = {}});
}

void AvatarUpload::avatarUploaded(bool ok, const std::string& detail) {
    platform::debugTrace(kTrace, ok ? "the own avatar was uploaded" : "the own avatar upload failed: " + detail);
}

}  // namespace lobby
