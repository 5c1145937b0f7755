/*
 * Runs HTTP requests through one libcurl multi handle that a loop poller moves on. send() fills a
 * Transfer, adds its easy handle to the set and keeps it in transfers_; pump() drives the set, and
 * finish() takes an ended transfer apart and passes its outcome to deliveries_, which then answers
 * for the id. The open flag is shared by a transfer and its deliveries and goes false when the
 * request is cancelled or answered. An easy handle must leave the set before its Transfer is
 * destroyed, and the transfers must be gone before the set is.
 */
#include "platform/net/CurlHttpClient.h"

// Index
// [SECTION] A transfer
// [SECTION] Sending
// [SECTION] Pumping and ending

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/core/Text.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

void trace(std::string_view message) {
    debugTrace("http", message);
}

long toMillis(Seconds s) {
    // Rounds up so that a tiny positive time does not become 0, which curl takes as no limit of
    // its own for the total time and as its default for connecting: 0.0004 s gives 1 ms.
    return s > 0 ? static_cast<long>(std::ceil(s * 1000)) : 0;
}

// libcurl is opened when the first client is made rather than linked: it brings TLS, Kerberos, LDAP and SSH
// libraries whose mapping and relocation cost megabytes of memory and milliseconds of every start, and a player who
// stays offline never needs them.
struct Curl {
    // decltype takes the pointer types from curl's header without referring to the symbols, so the
    // program needs no link to the library.
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_strerror) multi_strerror = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    // This function is variadic and converts nothing, so each number passed must already have the
    // type the option expects: long (hence 1L) or curl_off_t for the options ending in _LARGE.
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    bool ready = false;
};

// The library, opened and set up once; `ready` is false when it is missing or lacks a function.
const Curl& curl() {
    // Runs on the first call only, and its result is kept either way: after a failure the library
    // is not tried again in this process.
    static const Curl api = [] {
        Curl c;
        void* lib = nullptr;
        // The versioned name comes first because the plain one is often installed only with the
        // development files.
        for (const char* name : {"libcurl.so.4", "libcurl.so"})
            if ((lib = dlopen(name, RTLD_LAZY | RTLD_LOCAL))) break;
        if (!lib) {
            trace("libcurl cannot be opened; every request will fail");
            return c;
        }
        bool all = true;
        auto find = [&](auto& fn, const char* symbol) {
            // decltype(fn) is a reference to the pointer, so the reference is removed to get the
            // type to cast to. A missing symbol clears `all` for good, whatever is found after it.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, symbol));
            all = all && fn;
        };
        find(c.global_init, "curl_global_init");
        find(c.multi_init, "curl_multi_init");
        find(c.multi_cleanup, "curl_multi_cleanup");
        find(c.multi_add_handle, "curl_multi_add_handle");
        find(c.multi_remove_handle, "curl_multi_remove_handle");
        find(c.multi_perform, "curl_multi_perform");
        find(c.multi_info_read, "curl_multi_info_read");
        find(c.multi_strerror, "curl_multi_strerror");
        find(c.easy_init, "curl_easy_init");
        find(c.easy_setopt, "curl_easy_setopt");
        find(c.easy_getinfo, "curl_easy_getinfo");
        find(c.easy_cleanup, "curl_easy_cleanup");
        find(c.easy_strerror, "curl_easy_strerror");
        find(c.slist_append, "curl_slist_append");
        find(c.slist_free_all, "curl_slist_free_all");
        if (!all) {
            trace("libcurl lacks a function this client calls; every request will fail");
            return c;
        }
        // The library stays open for the rest of the process: curl's global state may not be torn down.
        c.ready = c.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!c.ready) trace("libcurl cannot be set up; every request will fail");
        return c;
    }();
    return api;
}

}  // namespace

// [SECTION] A transfer

struct CurlHttpClient::Transfer {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string url;  // curl keeps a pointer to these while the transfer runs
    std::vector<std::uint8_t> body;
    // Once this has expired nobody waits for the answer, and the next pump drops the transfer.
    Owner owner;
    HttpCallbacks callbacks;
    // Shared with the deliveries made for this request, which can outlive the Transfer.
    std::shared_ptr<bool> open = std::make_shared<bool>(true);
    std::string traceUrl;

    HttpReply reply;
    std::size_t maxBytes = 0;
    // Tells the stop made by onBody from other write errors, which curl reports with the same
    // code.
    bool tooLarge = false;
    // The first pair is what curl told last, the second what pump last passed on; they differ when
    // there is progress to report. A total of 0 means the size is not known.
    std::uint64_t loaded = 0;
    std::uint64_t total = 0;
    std::uint64_t reportedLoaded = 0;
    std::uint64_t reportedTotal = 0;
    // curl writes its error text here, so it has to live as long as the easy handle; it starts
    // empty, and finish uses curl's general text when it stays so.
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The handle goes before the header list, because curl does not copy the list and the
        // handle still points to it.
        if (easy) curl().easy_cleanup(easy);
        if (headerList) curl().slist_free_all(headerList);
    }

    // Receives the body piece by piece, already decompressed. The limit is checked here because a
    // reply may come without a stated length or grow when unpacked. With a limit of 10 bytes and 8
    // held, a piece of 3 is refused whole and the body stays at 8.
    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        if (t->reply.body.size() + n > t->maxBytes) {
            t->tooLarge = true;
            return 0;  // ends the transfer with CURLE_WRITE_ERROR
        }
        t->reply.body.insert(t->reply.body.end(), data, data + n);
        return n;
    }

    // Called by curl for each header line, the status line and the closing blank line included;
    // the blank one has no colon and is passed over. Returning anything but the full size would
    // abort the transfer.
    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        const std::string_view line(data, n);
        if (line.starts_with("HTTP/")) {
            // A new response begins (after a redirect or an interim 100): only the last one's headers count.
            t->reply.headers.clear();
        } else if (const auto colon = line.find(':'); colon != line.npos) {
            // Split at the first colon only, so a value holding a time such as 10:30 stays whole.
            // Lowercase names spare readers from minding how the server wrote them.
            t->reply.headers.emplace_back(asciiLowercase(trimmed(line.substr(0, colon))),
                                          trimmed(line.substr(colon + 1)));
        }
        return n;
    }

    static int onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(self);
        // Only stored here, since this runs inside curl's own call; pump passes the numbers on
        // afterwards. A nonzero return would abort the transfer.
        t->loaded = dlNow > 0 ? static_cast<std::uint64_t>(dlNow) : 0;
        t->total = dlTotal > 0 ? static_cast<std::uint64_t>(dlTotal) : 0;
        return 0;
    }
};

// [SECTION] Sending

CurlHttpClient::CurlHttpClient(Loop& loop) : CurlHttpClient(loop, Options{}) {}

CurlHttpClient::CurlHttpClient(Loop& loop, Options options)
    : loop_(loop), options_(std::move(options)), deliveries_(loop) {
    // Without the library this stays null, which send and pump check before they call curl; a
    // client can thus be made on any device, and its requests fail one by one.
    multi_ = curl().ready ? curl().multi_init() : nullptr;
    if (!multi_) trace("cannot create the transfer set; every request will fail");
    poller_ = loop_.addPoller([this] { return pump(); });
}

CurlHttpClient::~CurlHttpClient() {
    // Disconnected first, so that no pump runs on a client being taken down. The transfers must
    // then leave the set before it is cleaned up.
    poller_.disconnect();
    deliveries_.closeAll();
    while (!transfers_.empty()) drop(transfers_.begin());
    if (multi_) curl().multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpRequestId CurlHttpClient::send(HttpRequest request, Owner owner, HttpCallbacks callbacks) {
    const HttpRequestId id = nextId_++;
    const std::string traceUrl = redactedUrl(request.url);
    // The id is used up all the same, but no callback follows, as nobody is left to receive it.
    if (owner.expired()) {
        trace("request to " + traceUrl + " dropped: its owner is gone");
        return id;
    }
    // Gives a request that did not start the same ending as one that ran: the id is entered in
    // deliveries_, where cancel() looks for it, and onFailure is handed over. It takes owner and
    // callbacks by reference, so both must be in place when it is called.
    auto failNow = [&](HttpFailure failure) {
        trace("request to " + traceUrl + " not sent: " + failure.message);
        auto open = std::make_shared<bool>(true);
        deliveries_.ended(id, open, owner);
        deliveries_.deliver(open, owner,
                            [open, failure = std::move(failure), onFailure = std::move(callbacks.onFailure)] {
                                *open = false;
                                runHandler("http", onFailure, failure);
                            });
        return id;
    };
    if (!parseWebUrl(request.url))
        return failNow(HttpFailure{HttpFailureKind::Refused, 0, "not an http(s) address: " + traceUrl, {}});
    // curl() is asked for a handle only when the set exists; otherwise easy_init may be a null
    // pointer.
    CURL* easy = multi_ ? curl().easy_init() : nullptr;
    if (!easy) return failNow(HttpFailure{HttpFailureKind::Transport, 0, "cannot create a transfer", {}});

    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->easy = easy;
    t->url = request.fullUrl();
    // Moved into the transfer before curl gets its address, because curl does not copy a body
    // given with CURLOPT_POSTFIELDS.
    t->body = std::move(request.body);
    t->owner = std::move(owner);
    t->callbacks = std::move(callbacks);
    t->traceUrl = traceUrl;
    t->maxBytes = options_.maxReplyBytes;

    curl().easy_setopt(easy, CURLOPT_URL, t->url.c_str());
    // Leads pump from a finished handle back to its Transfer. The object is on the heap, so this
    // pointer and those given to the callbacks stay valid when the unique_ptr moves into
    // transfers_.
    curl().easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    // Keeps curl from using signals for its timeouts, which would disturb a process with several
    // threads.
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same schemes, or a server could send the request on to another
    // protocol.
    curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.redirects == Redirects::Follow ? 1L : 0L);
    // A negative count is raised to 0, since curl takes -1 as no limit at all.
    curl().easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, request.maxRedirects)));
    curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                       toMillis(request.connectTimeout.value_or(options_.connectTimeout)));
    curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, toMillis(request.totalTimeout.value_or(options_.totalTimeout)));
    // Less than a byte a second for that long is a server that stopped talking.
    curl().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Whole seconds, at least 1, because 0 would switch the check off: 29.6 becomes 30 and 0.4
    // becomes 1.
    curl().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, std::lround(options_.stallTimeout)));
    // Ends a transfer early when the server states a length above the limit; onBody watches the
    // bytes that really arrive.
    curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxReplyBytes));
    curl().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl().easy_setopt(easy, CURLOPT_USERAGENT, options_.userAgent.c_str());
    curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
    curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl().easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    // curl leaves progress reports off by default, and onProgress would not be called without
    // this.
    curl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl().easy_setopt(easy, CURLOPT_XFERINFODATA, t.get());
    if (request.method == HttpMethod::Post) {
        curl().easy_setopt(easy, CURLOPT_POST, 1L);
        // curl takes a null body as a request to read it through its read callback (standard input by default).
        static const char kEmpty[] = "";
        curl().easy_setopt(easy, CURLOPT_POSTFIELDS,
                           t->body.empty() ? kEmpty : reinterpret_cast<const char*>(t->body.data()));
        // Given explicitly because the body may hold zero bytes, at which curl would otherwise
        // take it to end.
        curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        const std::string type =
            "Content-Type: " +
            (request.contentType.empty() ? std::string("application/octet-stream") : request.contentType);
        // The call copies the string and returns the head of the list, so the text may be a
        // temporary.
        t->headerList = curl().slist_append(t->headerList, type.c_str());
        // Without this curl waits for a "100 Continue" that many servers never send.
        t->headerList = curl().slist_append(t->headerList, "Expect:");
    }
    for (const auto& [name, value] : request.headers)
        t->headerList = curl().slist_append(t->headerList, (name + ": " + value).c_str());
    if (t->headerList) curl().easy_setopt(easy, CURLOPT_HTTPHEADER, t->headerList);
    if (CURLMcode added = curl().multi_add_handle(static_cast<CURLM*>(multi_), easy); added != CURLM_OK) {
        // Both were moved into the transfer above, and failNow reads the local ones, so they are
        // taken back first. The handle never joined the set, and the Transfer frees it on return.
        owner = t->owner;
        callbacks = std::move(t->callbacks);
        return failNow(HttpFailure{HttpFailureKind::Transport, 0, curl().multi_strerror(added), {}});
    }
    // Kept only once curl has accepted the handle; pump then does the network work.
    transfers_.emplace(id, std::move(t));
    return id;
}

// A request is either still in transfers_ or has ended and is known to deliveries_; both are
// tried. The answer is false for an unknown id and for a running transfer whose owner is already
// gone, as it would have been dropped unanswered anyway.
bool CurlHttpClient::cancel(HttpRequestId id) {
    if (auto it = transfers_.find(id); it != transfers_.end()) {
        const bool live = !it->second->owner.expired();
        drop(it);
        return live;
    }
    return deliveries_.cancel(id).value_or(false);
}

std::size_t CurlHttpClient::inFlight() const {
    std::size_t n = 0;
    // Transfers without an owner are left out although they stay in the map until the next pump.
    for (const auto& [id, t] : transfers_)
        if (!t->owner.expired()) ++n;
    return n + deliveries_.count();
}

void CurlHttpClient::drop(std::map<HttpRequestId, std::unique_ptr<Transfer>>::iterator it) {
    *it->second->open = false;
    // curl wants a handle out of the set before it is cleaned up, and the erase below cleans it up
    // through the Transfer's destructor.
    if (multi_) curl().multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    transfers_.erase(it);
}

// [SECTION] Pumping and ending

bool CurlHttpClient::pump() {
    deliveries_.prune();
    // Transfers whose owner is gone are aborted before they cost more.
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        // Taken before drop, which erases the entry and makes its iterator invalid.
        auto next = std::next(it);
        if (it->second->owner.expired()) {
            trace("request to " + it->second->traceUrl + " cancelled: its owner is gone");
            drop(it);
        }
        it = next;
    }
    if (transfers_.empty() || !multi_) return false;

    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    // Does what can be done without waiting and returns; onBody, onHeader and onProgress run
    // inside this call.
    if (CURLMcode code = curl().multi_perform(multi, &running); code != CURLM_OK)
        trace(std::string("transfer set failed: ") + curl().multi_strerror(code));

    int queued = 0;
    // Gathered first and finished afterwards, because finish removes the handle from the set, and
    // a message from curl does not survive that.
    std::vector<std::pair<Transfer*, CURLcode>> done;
    while (CURLMsg* msg = curl().multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        char* priv = nullptr;
        curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        if (priv) done.emplace_back(reinterpret_cast<Transfer*>(priv), msg->data.result);
    }
    // Each finished transfer is erased from transfers_ here, so the progress loop below meets only
    // those still running.
    for (auto& [transfer, code] : done) finish(*transfer, static_cast<int>(code));

    // Progress of what is still running, only when it moved.
    for (auto& [id, t] : transfers_) {
        if (t->loaded == t->reportedLoaded && t->total == t->reportedTotal) continue;
        t->reportedLoaded = t->loaded;
        t->reportedTotal = t->total;
        if (!t->callbacks.onProgress) continue;
        // The callback and the numbers are copied, since the Transfer may be gone when the
        // delivery runs.
        deliveries_.deliver(t->open, t->owner,
                            [onProgress = t->callbacks.onProgress, loaded = t->loaded, total = t->total] {
                                runHandler("http", onProgress, loaded, total);
                            });
    }
    return !transfers_.empty();
}

// Turns curl's result into a reply or a failure, moves what the handlers need out of the transfer,
// destroys it and hands over one closing delivery. The caller must not use the transfer
// afterwards.
void CurlHttpClient::finish(Transfer& t, int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    long status = 0;
    // Stays 0 when the connection failed before any response came.
    curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.reply.status = static_cast<int>(status);

    std::optional<HttpFailure> failure;
    if (code != CURLE_OK) {
        HttpFailure f;
        f.kind = code == CURLE_OPERATION_TIMEDOUT ? HttpFailureKind::Timeout : HttpFailureKind::Transport;
        // Overrides the kind chosen above: an address or scheme curl will not handle, perhaps
        // reached by a redirect, is a refusal rather than a transport fault.
        if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT) f.kind = HttpFailureKind::Refused;
        // Looked at before curl's own text, which would speak only of a failed write when onBody
        // stopped the transfer.
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            f.message = "the reply is larger than " + std::to_string(options_.maxReplyBytes) + " bytes";
        else
            f.message = t.error[0] ? std::string(t.error) : std::string(curl().easy_strerror(code));
        failure = std::move(f);
    } else if (status < 200 || status > 299) {
        // For curl such a transfer succeeded. A 404 ends here, and so does a 302 that was not
        // followed; the body goes along, so the receiver can read what the server said.
        failure = HttpFailure{HttpFailureKind::Status, t.reply.status, "HTTP status " + std::to_string(status),
                              std::move(t.reply.body)};
    }
    if (failure)
        trace("request to " + t.traceUrl + " failed (" + std::string(toString(failure->kind)) +
              "): " + failure->message);

    const std::uint64_t size = t.reply.body.size();
    // True when the last report did not already show the final size. After a report of 800 for a
    // body of 1000 bytes, a closing report of 1000 of 1000 precedes onReply. A compressed reply
    // can differ too, as curl counts the bytes before unpacking.
    const bool progressMoved = size != t.reportedLoaded;
    auto open = t.open;
    Owner owner = t.owner;
    // Entered before the transfer is erased, so that the id passes to deliveries_ without a gap in
    // which neither knows it.
    deliveries_.ended(t.id, open, owner);
    HttpCallbacks callbacks = std::move(t.callbacks);
    HttpReply reply = std::move(t.reply);
    // A copy, because the erase destroys the object that holds the id.
    const auto id = t.id;
    curl().multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    transfers_.erase(id);  // `t` is gone from here on

    deliveries_.deliver(open, owner,
                        [open, failure = std::move(failure), reply = std::move(reply), callbacks = std::move(callbacks),
                         progressMoved, size] {
                            *open = false;
                            // The flag is already false here, so the request counts as over while
                            // its handlers run. Either onFailure or onReply is chosen, not both.
                            if (failure) {
                                runHandler("http", callbacks.onFailure, *failure);
                                return;
                            }
                            if (progressMoved) runHandler("http", callbacks.onProgress, size, size);
                            runHandler("http", callbacks.onReply, reply);
                        });
}

}  // namespace platform
