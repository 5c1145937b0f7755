#pragma once
// What fills Home's user panel: the player's picture address for other players (`playerImgUrl`) and the picture
// the panel itself shows, the level and the progress within it read from the account record, and the upload of the
// player's own avatar to the web server. Home's `HandlePlayerImage` and `updateUserData` are built on these; each
// is usable without a screen, so that its rules can be checked one by one.
//
// Index:
//   [SECTION] Picture addresses
//   [SECTION] Level and progress
//   [SECTION] Avatar upload

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Services.h"
#include "platform/core/Signal.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Xml.h"

namespace lobby {

// [SECTION] Picture addresses

// The picture sources the player may have chosen.
inline constexpr std::string_view kSocialPicture = "option0";
inline constexpr std::string_view kOwnAvatar = "option1";
inline constexpr std::string_view kCharacter = "option2";
// The own avatar as the avatar editor writes it in the documents folder, and as the panel loads it.
inline constexpr std::string_view kAvatarFile = "com.orvanta.images/avatar.jpg";
inline constexpr std::string_view kAvatarDocument = "documents:com.orvanta.images/avatar.jpg";
inline constexpr std::string_view kAvatarFolderPath = "/orvanta/players-images/avatar/";
inline constexpr std::string_view kCharactersPath = "/orvanta/players-images/characters/";
inline constexpr std::string_view kAvatarUploadPath = "/orvanta/players-images/avatar/upload.php";

struct PictureChoice {
    std::string choosenImage;
    int ChosenAvatar = 1;
    std::string playerFbId;
    std::string playerSocialId;
};

struct PanelPicture {
    // The address others load the player's picture from; none leaves `playerImgUrl` as it was.
    std::optional<std::string> playerImgUrl;
    // What the panel loads; none loads nothing.
    std::optional<std::string> shown;
    // The own avatar goes up to the web server.
    bool upload = false;
};

// The address table by `choosenImage`. `pictureServer` is the maker's web server (no trailing "/"); `socialPicture`
// gives the social network's large profile picture of a user id. Ids in a path are percent-encoded. A built-in
// character outside 1 to 4 is character 1, the one the server would put in its place.
PanelPicture panelPictureFor(const PictureChoice& choice, std::string_view pictureServer,
                             const std::function<std::string(std::string_view userId)>& socialPicture);

// [SECTION] Level and progress

struct LevelTexts {
    int gold = 0;
    int points = 0;
    int level = 0;
    std::string levelText;     // "2"
    std::string progressText;  // "50/100"
};

// A whole, non-negative number of the record's root child `name`; 0 when it is missing, not a whole number or out
// of range.
int recordNumber(const platform::XmlDocument& record, const char* name);
// The level is points / 100 (whole), the progress the points within the level out of 100. Without a record, or
// with bad values, 0 and "0/100".
LevelTexts levelTextsFrom(const std::optional<platform::XmlDocument>& record);

// [SECTION] Avatar upload

// The own avatar's trip to the web server: the documents file is loaded, drawn at its own size, encoded as JPEG at
// quality 100 and posted to the upload service with `player` in the query and the session in "Authorization:
// Bearer". The reply is not read; the outcome is only traced. One object sends at most one upload.
class AvatarUpload {
public:
    static constexpr int kJpegQuality = 100;
    static constexpr std::string_view kContentType = "application/octet-stream";

    // The services must outlive this object.
    explicit AvatarUpload(const platform::Services& services);
    ~AvatarUpload();
    AvatarUpload(const AvatarUpload&) = delete;
    AvatarUpload& operator=(const AvatarUpload&) = delete;

    // Loads the avatar and, once it has loaded, uploads it for `player` with `session` (empty: no header).
    // A second call does nothing.
    void start(const std::string& player, const std::string& session);
    // Stops listening to the loading of the picture (Home's teardown); a request already sent goes on.
    void stopLoading();

    // The request made of a loaded picture, as it is sent.
    static platform::HttpRequest uploadRequest(const std::string& webServer, const std::string& player,
                                               const std::string& session, std::vector<std::uint8_t> jpeg);

    bool started() const { return started_; }
    bool sent() const { return sent_; }

private:
    void avatarImgLoaded(const std::shared_ptr<platform::BitmapData>& picture);
    void avatarUploaded(bool ok, const std::string& detail);

    const platform::Services& services_;
    std::string player_;
    std::string session_;
    bool started_ = false;
    bool sent_ = false;
    std::uint64_t loadId_ = 0;
    platform::Lifetime loading_;
    platform::Lifetime lifetime_;
};

}  // namespace lobby
