/*
 * Turns a picture address into a decoded bitmap. `load` records the request in `loads_` under a
 * new id and picks a path by the address's scheme: `loadWeb` for http and https, `loadFile` for
 * the documents and assets folders, `fail` for a refusal. What either path fetches goes to
 * `decodeThen`. Every load has a shared gate; the step that ends the load closes it and erases the
 * entry before calling the handler, and later steps check it before touching the loader. Apart
 * from decoding on a worker, the work here runs on the loop.
 */
#include "platform/net/PictureLoader.h"

// Index
// [SECTION] Addresses
// [SECTION] Loading

#include <cstdlib>

#include "platform/core/Trace.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/RelativePath.h"

#ifndef ORVANTA_ASSETS_DIR
// Used when the build defines no folder; being relative, it then depends on the working directory.
#define ORVANTA_ASSETS_DIR "assets"
#endif

namespace platform {

namespace fs = std::filesystem;

namespace {

void trace(std::string_view message) {
    debugTrace("pictures", message);
}

// Touches ASCII letters only, so the result doesn't depend on the locale.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// [SECTION] Addresses

// The scheme of an address ("http", "documents", "c" for "C:\..."), lower case; empty when it has none.
std::string schemeOf(std::string_view address) {
    // A colon in first place leaves nothing before it to name a scheme, so ":a.png" counts as
    // having none.
    const auto colon = address.find(':');
    if (colon == address.npos || colon == 0) return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = lower(address[i]);
        const bool letter = c >= 'a' && c <= 'z';
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        // Digits and "+-." may follow the first letter but not lead. "1a:b.png" therefore has no
        // scheme and goes on to the relative path check, while "C:\a.png" gives "c" and is refused
        // by `load`.
        if (!letter && !(i > 0 && other)) return {};
        scheme.push_back(c);
    }
    return scheme;
}

}  // namespace

PictureLoader::PictureLoader(Loop& loop, HttpClient& http, const Documents& documents)
    : PictureLoader(loop, http, documents, Options{}) {}

// `allowed_` is built from `options_`, not from the parameter, which has been moved from by then;
// this relies on `options_` being declared before `allowed_`.
PictureLoader::PictureLoader(Loop& loop, HttpClient& http, const Documents& documents, Options options)
    : loop_(loop), http_(http), documents_(documents), options_(std::move(options)), allowed_(options_.allowedHosts) {}

// Closing the gates turns any call or decode still to come back into a no-op before it can reach
// `this`. A load whose reply has arrived has `http` 0, and so has a file load, leaving no request
// to cancel.
PictureLoader::~PictureLoader() {
    for (auto& [id, load] : loads_) {
        *load.open = false;
        if (load.http) http_.cancel(load.http);
    }
}

fs::path PictureLoader::defaultAssetsFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("ORVANTA_ASSETS"); env && *env) return fs::path(env);
    return fs::path(ORVANTA_ASSETS_DIR);
}

// Picks the decoder by precedence: the one in the options, then the installed one, then the
// loader's own. It is asked for each picture, so a decoder installed later applies to the pictures
// after it.
ImageDecoder& PictureLoader::decoder() {
    if (options_.decoder) return *options_.decoder;
    if (ImageDecoder* installed = ImageDecoder::current()) return *installed;
    return *ownDecoder_;
}

void PictureLoader::decodeThen(std::vector<std::uint8_t> bytes, const Owner& owner,
                               std::function<void(std::shared_ptr<BitmapData>, const std::string& why)> done) {
    // Without a worker, `done` runs before this function returns, so callers must have finished
    // with their own state by the time they call it.
    if (!options_.worker) {
        std::string why;
        auto picture = decoder().decode(bytes, why);
        done(std::move(picture), why);
        return;
    }
    struct Decoded {
        std::shared_ptr<BitmapData> picture;
        std::string why;
    };
    // Written by the job and read by the completion that follows it; sharing it lets either
    // closure go first.
    auto result = std::make_shared<Decoded>();
    // The loader's own decoder goes along, so that a job under way when the loader is destroyed still has it.
    std::shared_ptr<ImageDecoder> keep = ownDecoder_;
    // Chosen here on the loop, because the job may run after the loader is gone and so must not
    // call `decoder()` itself.
    ImageDecoder* decoding = &decoder();
    options_.worker->post(
        owner,
        [keep, decoding, result, bytes = std::move(bytes)] { result->picture = decoding->decode(bytes, result->why); },
        [result, done = std::move(done)] { done(std::move(result->picture), result->why); });
}

// [SECTION] Loading

PictureLoadId PictureLoader::load(std::string_view address, Owner owner, PictureCallbacks callbacks) {
    // Delayed calls of a dead owner are dropped, so the code that would erase such loads never
    // runs; they are swept out on the next load.
    std::erase_if(loads_, [](const auto& entry) { return !*entry.second.open || entry.second.owner.expired(); });
    const PictureLoadId id = nextId_++;
    // The id is still used up, but with no entry in `loads_` a later `cancel` answers false.
    if (owner.expired()) {
        trace("load of " + redactedUrl(address) + " dropped: its owner is gone");
        return id;
    }
    auto open = std::make_shared<bool>(true);
    // The entry must exist before the paths below run, since `loadWeb` looks it up to store the
    // request id.
    loads_.emplace(id, Load{open, 0, owner});

    const std::string scheme = schemeOf(address);
    if (scheme == "http" || scheme == "https") {
        loadWeb(id, open, owner, std::move(callbacks), std::string(address));
    } else if (scheme == "documents") {
        std::string why;
        // The prefix is cut by length, not matched again, so "Documents:a.png" works as well as
        // "documents:a.png".
        auto file = documents_.resolve(address.substr(Documents::kAddressPrefix.size()), &why);
        if (!file)
            fail(id, open, owner, callbacks, "refused \"" + std::string(address) + "\": " + why);
        else
            loadFile(id, open, owner, std::move(callbacks), std::move(*file), std::string(address));
    } else if (!scheme.empty()) {
        fail(id, open, owner, callbacks,
             "refused \"" + redactedUrl(address) + "\": pictures come from http, https, " +
                 "the documents folder or the packaged assets, not from \"" + scheme + ":\"");
    } else {
        std::string why;
        // The check has to come before the join: `fs::path`'s `/` discards the left side when the
        // right side is absolute, which would leave the assets folder.
        auto relative = safeRelativePath(address, &why);
        if (!relative)
            fail(id, open, owner, callbacks, "refused \"" + std::string(address) + "\": " + why);
        else
            loadFile(id, open, owner, std::move(callbacks), options_.assetsFolder / *relative, std::string(address));
    }
    return id;
}

bool PictureLoader::cancel(PictureLoadId id) {
    auto it = loads_.find(id);
    if (it == loads_.end()) return false;
    // Read before the gate is closed, or the answer would be false every time.
    const bool live = *it->second.open && !it->second.owner.expired();
    *it->second.open = false;
    if (it->second.http) http_.cancel(it->second.http);
    loads_.erase(it);
    return live;
}

// Ends a load with an error on a later turn of the loop, so that `load` has returned the id before
// the handler runs. It moves `callbacks.error` out, so the caller must not use that handler
// afterwards.
void PictureLoader::fail(PictureLoadId id, const std::shared_ptr<bool>& open, const Owner& owner,
                         PictureCallbacks& callbacks, std::string message) {
    trace(message);
    // `this` is used only while the gate is open, and the destructor closes every gate.
    loop_.callLater(owner, 0, [this, id, open, onError = std::move(callbacks.error), message = std::move(message)] {
        if (!*open) return;
        *open = false;
        // Erased before the handler runs, so a `cancel` of this id from inside it finds nothing.
        loads_.erase(id);
        runHandler("pictures", onError, message);
    });
}

// The file is read within a delayed call on the loop thread, even when there is a worker; only the
// decoding moves off. A file reports progress once, when it is fully read.
void PictureLoader::loadFile(PictureLoadId id, const std::shared_ptr<bool>& open, const Owner& owner,
                             PictureCallbacks callbacks, fs::path file, std::string address) {
    loop_.callLater(owner, 0,
                    [this, id, open, owner, callbacks = std::move(callbacks), file = std::move(file),
                     address = std::move(address)]() mutable {
                        if (!*open) return;
                        FileBytes read = readWholeFile(file, options_.maxFileBytes);
                        if (!read) {
                            *open = false;
                            loads_.erase(id);
                            trace("cannot load \"" + address + "\": " + read.error);
                            runHandler("pictures", callbacks.error, "cannot read \"" + address + "\": " + read.error);
                            return;
                        }
                        // Taken before the bytes are moved into the decoder.
                        const auto size = static_cast<std::uint64_t>(read.bytes.size());
                        runHandler("pictures", callbacks.progress, size, size);
                        if (!*open) return;  // cancelled by the progress handler
                        decodeThen(std::move(read.bytes), owner,
                                   [this, id, open, callbacks = std::move(callbacks), address = std::move(address)](
                                       std::shared_ptr<BitmapData> picture, const std::string& why) {
                                       // With a worker, a cancel or the destructor may have come
                                       // while the picture decoded.
                                       if (!*open) return;
                                       *open = false;
                                       loads_.erase(id);
                                       if (!picture) {
                                           trace("cannot decode \"" + address + "\": " + why);
                                           runHandler("pictures", callbacks.error,
                                                      "\"" + address + "\" is not a picture that can be decoded");
                                           return;
                                       }
                                       runHandler("pictures", callbacks.complete, std::move(picture));
                                   });
                    });
}

void PictureLoader::loadWeb(PictureLoadId id, const std::shared_ptr<bool>& open, const Owner& owner,
                            PictureCallbacks callbacks, std::string address) {
    // The redacted form goes into messages and traces; the request itself uses the full address.
    const std::string shown = redactedUrl(address);
    auto url = parseWebUrl(address);
    if (!url) {
        fail(id, open, owner, callbacks, "refused \"" + shown + "\": not a well-formed web address");
        return;
    }
    const bool restricted = options_.hosts == HostPolicy::AllowedHostsOnly;
    // An address with user info is refused even when its host is on the list.
    if (restricted && (url->hasUserInfo || !allowed_.allows(*url))) {
        fail(id, open, owner, callbacks, "refused \"" + shown + "\": not one of the configured picture hosts");
        return;
    }

    HttpRequest request;
    request.method = HttpMethod::Get;
    request.url = address;
    // A redirect could lead an allowed address anywhere.
    request.redirects = restricted ? Redirects::Refuse : Redirects::Follow;

    HttpCallbacks http;
    // The handlers below copy the callbacks they need, because each may outlive this function.
    http.onProgress = [open, progress = callbacks.progress](std::uint64_t loaded, std::uint64_t total) {
        if (*open) runHandler("pictures", progress, loaded, total);
    };
    http.onFailure = [this, id, open, error = callbacks.error, shown](const HttpFailure& failure) {
        if (!*open) return;
        *open = false;
        loads_.erase(id);
        runHandler("pictures", error, "cannot load \"" + shown + "\": " + failure.message);
    };
    http.onReply = [this, id, open, owner, complete = callbacks.complete, error = callbacks.error,
                    shown](const HttpReply& reply) {
        if (!*open) return;
        // The request is over, so a cancel during decoding must only close the gate and not ask
        // the client about this id.
        if (auto it = loads_.find(id); it != loads_.end()) it->second.http = 0;
        // The load stays open while the picture decodes, so that a cancel in the meantime still drops it.
        decodeThen(
            reply.body, owner,
            [this, id, open, complete, error, shown](std::shared_ptr<BitmapData> picture, const std::string& why) {
                if (!*open) return;
                *open = false;
                loads_.erase(id);
                if (!picture) {
                    trace("cannot decode the picture at " + shown + ": " + why);
                    runHandler("pictures", error,
                               "the reply of \"" + shown + "\" is not a picture that can be decoded");
                    return;
                }
                runHandler("pictures", complete, std::move(picture));
            });
    };
    // PlainHttpClient calls back through delayed calls and not inside `send`, so the id is stored
    // before a handler can run. `cancel` needs it to stop the transfer.
    const HttpRequestId httpId = http_.send(std::move(request), owner, std::move(http));
    if (auto it = loads_.find(id); it != loads_.end()) it->second.http = httpId;
}

}  // namespace platform
