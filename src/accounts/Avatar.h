#pragma once
// The avatar editor: the player composes an own avatar from seven layers of part pictures (eyes, hair, clothes,
// background, mouth, accessories, skin) in two genders, picks each part from a scrolling gallery of thumbnails, asks
// for a random avatar or the other gender, and on leaving may save the composed avatar as the JPEG
// "com.orvanta.images/avatar.jpg" in the documents folder (the own-avatar source of the chooser, the offline
// table's own seat and Home's upload).
//
// The part counts come from the packaged "avatarAssets/avatar.xml"; until it has loaded (and for good when it does
// not read) the editor's buttons do not react, though the back key still asks whether to save. Pictures are found
// only under paths built from the seven part names, the gender and a number below the part's count.
//
// Index:
//   [SECTION] The part counts
//   [SECTION] The editor

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Signal.h"
#include "platform/display/MovieClip.h"
#include "platform/net/Xml.h"
#include "shell/Interface.h"

namespace shell {
class PictureHolder;
class VScrollController;
class orvanta_web9;
}  // namespace shell

namespace accounts {

class AvatarThumb;

// [SECTION] The part counts

// The order in which a random avatar loads the layers.
inline constexpr std::array<std::string_view, 7> kAvatarSections = {"eyes",  "hair",       "clothes", "background",
                                                                    "mouth", "accesories", "skin"};

// The number of pictures of each part, per gender ("0" and "1").
struct AvatarCounts {
    static constexpr int kMostPictures = 200;
    std::array<std::map<std::string, int, std::less<>>, 2> byGender;
    // 0 for a part the document did not name, an unknown part or gender.
    int count(std::string_view gender, std::string_view part) const;
};

// Reads the counts of a document: root `avatar`, its first `item` for gender "0" and its second for "1", one element
// per part holding a whole number from 0 to 200. A missing part counts 0 and unknown elements are ignored; anything
// else that does not fit is refused, with the reason in `why`.
std::optional<AvatarCounts> readAvatarCounts(const platform::XmlDocument& document, std::string* why = nullptr);

// The packaged paths of a layer picture and of its thumbnail.
std::string avatarLayerPath(std::string_view gender, std::string_view part, int n);
std::string avatarThumbPath(std::string_view gender, std::string_view part, int n);

// [SECTION] The editor

class Avatar : public shell::Interface {
public:
    static constexpr std::string_view kArtClass = "avatarRoom";
    static constexpr std::string_view kTileClass = "thumb_template";
    static constexpr std::string_view kDocumentPath = "avatarAssets/avatar.xml";
    static constexpr std::string_view avatarImagePath = "com.orvanta.images/avatar.jpg";
    static constexpr int kJpegQuality = 100;
    // A number in [0, 1).
    using RandomSource = std::function<double()>;

    Avatar(double width, double height, double scale);
    ~Avatar() override;

    void create() override;
    void resize(double width, double height, double scale) override;

    // The save button and the back key: the save button stops responding and dims, and dialog 300 asks.
    void goAvatarMenu();
    // Any answer of dialog 300: the save button responds again at full strength.
    void playerCancelCloseing();
    // "Save": the composed avatar, on white, becomes avatar.jpg (not when it has no size), then `back`.
    void saveImage();
    // Leaves the editor for the picture-source chooser.
    void back();

    // [SECTION] Fields, named as the rest of the game knows them
    std::shared_ptr<platform::MovieClip> AvatarRoom;
    std::optional<AvatarCounts> avatarXML;
    std::string gender = "0";
    std::string sectionName = "skin";
    const std::array<std::string_view, 7>& sectionsArray = kAvatarSections;
    int columns = 3;
    double thumb_width = 264;
    double spacing = 30;
    std::unique_ptr<shell::VScrollController> myScroll;

    // Set before the first loop turn after `create` (the document is read then): where avatar.xml is read from,
    // and the random numbers of the random avatar.
    std::filesystem::path documentFile;
    RandomSource random;

    // The layer loader of `part` (`eyesLoader` ... `skinLoader`); null for another name or before `create`.
    shell::PictureHolder* loader(std::string_view part) const;
    // The gallery's content and a child of the view by instance name; null when missing.
    platform::Container* gallery() const;
    platform::DisplayObject* part(std::string_view name) const;

private:
    void langFlip(int lang);
    void avatarDataLoaded(platform::XmlDocument document);
    void randomAvatar();
    void loadSection(int id);
    void loadSectionImg(int id);
    void reloadGallery(const std::string& part);
    void flipGender();
    void fillGallery(const std::string& part);
    void updateScroll();
    void destroy();

    static shell::orvanta_web9& app();
    bool onDisplay() const;
    void loadDocument();
    // Loads picture `n` of `part` into its layer, dropping what the layer held.
    void loadLayer(std::string_view part, int n);
    void armSave();

    std::map<std::string, std::shared_ptr<shell::PictureHolder>, std::less<>> loaders_;
    platform::Connections buttonTaps_;
    platform::Connection saveTap_;
    platform::Connections tileTaps_;
    double screenWidth_;
    double screenHeight_;
    platform::Lifetime lifetime_;
};

}  // namespace accounts
