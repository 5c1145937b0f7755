#pragma once
// Loads pictures for the picture holders, with progress, completion and failure events.
//
// Addresses:
// - "http://..." and "https://...": fetched through the HTTP client. With HostPolicy::AllowedHostsOnly (the setting
//   for addresses that come from other players) only the allowed hosts are fetched, without following redirects.
// - "documents:<relative path>": a file of the documents folder ("documents:com.orvanta.images/avatar.jpg").
// - a relative path without a scheme ("pictures/logo.png"): a packaged file of the assets folder.
// Everything else is refused with an error event: other schemes (file:, ftp:, data:), absolute paths, and paths
// with "." or ".." names. Events run on the loop, never inside `load`, and are dropped once the owner is gone; each
// load ends in exactly one of complete or error, unless cancelled.
//
// With a worker, pictures decode on its thread, so that even a large one never holds the loop for a frame.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Loop.h"
#include "platform/display/Bitmap.h"
#include "platform/net/HostAllowList.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Worker.h"
#include "platform/storage/Documents.h"
#include "platform/storage/SdlImageDecoder.h"

namespace platform {

struct PictureCallbacks {
    std::function<void(std::uint64_t loaded, std::uint64_t total)> progress;  // total 0 while unknown
    std::function<void(std::shared_ptr<BitmapData>)> complete;
    std::function<void(const std::string& message)> error;
};

using PictureLoadId = std::uint64_t;

class PictureLoader {
public:
    enum class HostPolicy { AnyHost, AllowedHostsOnly };

    struct Options {
        std::filesystem::path assetsFolder = defaultAssetsFolder();
        HostPolicy hosts = HostPolicy::AnyHost;
        std::vector<std::string> allowedHosts;  // see HostAllowList
        // Null: the installed decoder (ImageDecoder::install), else one of SDL2_image's own. A decoder given here
        // or installed must outlive the worker.
        ImageDecoder* decoder = nullptr;
        // Null: pictures decode on the loop thread.
        std::shared_ptr<Worker> worker;
        std::size_t maxFileBytes = std::size_t(32) << 20;
    };

    // The loop, the HTTP client and the documents must outlive the loader.
    PictureLoader(Loop& loop, HttpClient& http, const Documents& documents);
    PictureLoader(Loop& loop, HttpClient& http, const Documents& documents, Options options);
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;
    ~PictureLoader();

    // $ORVANTA_ASSETS when set, else the assets folder of the source tree.
    static std::filesystem::path defaultAssetsFolder();

    PictureLoadId load(std::string_view address, Owner owner, PictureCallbacks callbacks);
    // Answers whether the load was still pending; after it, nothing of the load runs.
    bool cancel(PictureLoadId id);

private:
    struct Load {
        std::shared_ptr<bool> open;
        HttpRequestId http = 0;
        Owner owner;
    };
    ImageDecoder& decoder();
    // Decodes `bytes` (on the worker, when there is one) and hands the picture, or null with the reason, to `done`
    // on the loop.
    void decodeThen(std::vector<std::uint8_t> bytes, const Owner& owner,
                    std::function<void(std::shared_ptr<BitmapData>, const std::string& why)> done);
    void fail(PictureLoadId id, const std::shared_ptr<bool>& open, const Owner& owner, PictureCallbacks& callbacks,
              std::string message);
    void loadFile(PictureLoadId id, const std::shared_ptr<bool>& open, const Owner& owner, PictureCallbacks callbacks,
                  std::filesystem::path file, std::string address);
    void loadWeb(PictureLoadId id, const std::shared_ptr<bool>& open, const Owner& owner, PictureCallbacks callbacks,
                 std::string address);

    Loop& loop_;
    HttpClient& http_;
    const Documents& documents_;
    Options options_;
    HostAllowList allowed_;
    // Shared with the jobs on the worker, which may outlast the loader.
    std::shared_ptr<SdlImageDecoder> ownDecoder_ = std::make_shared<SdlImageDecoder>();
    std::map<PictureLoadId, Load> loads_;
    PictureLoadId nextId_ = 1;
};

}  // namespace platform
