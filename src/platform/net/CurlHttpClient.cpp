#include "platform/net/CurlHttpClient.h"

// Index
// [SECTION] A transfer
// [SECTION] Sending
// [SECTION] Pumping and ending

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/core/Text.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

void trace(std::string_view message) {
    debugTrace("http", message);
}

long toMillis(Seconds s) {
    return s > 0 ? static_cast<long>(std::ceil(s * 1000)) : 0;
}

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// [SECTION] A transfer

struct CurlHttpClient::Transfer {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string url;  // curl keeps a pointer to these while the transfer runs
    std::vector<std::uint8_t> body;
    Owner owner;
    HttpCallbacks callbacks;
    std::shared_ptr<bool> open = std::make_shared<bool>(true);
    std::string traceUrl;

    HttpReply reply;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    std::uint64_t loaded = 0;
    std::uint64_t total = 0;
    std::uint64_t reportedLoaded = 0;
    std::uint64_t reportedTotal = 0;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }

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

    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        const std::string_view line(data, n);
        if (line.starts_with("HTTP/")) {
            // A new response begins (after a redirect or an interim 100): only the last one's headers count.
            t->reply.headers.clear();
        } else if (const auto colon = line.find(':'); colon != line.npos) {
            t->reply.headers.emplace_back(asciiLowercase(trimmed(line.substr(0, colon))),
                                          trimmed(line.substr(colon + 1)));
        }
        return n;
    }

    static int onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(self);
        t->loaded = dlNow > 0 ? static_cast<std::uint64_t>(dlNow) : 0;
        t->total = dlTotal > 0 ? static_cast<std::uint64_t>(dlTotal) : 0;
        return 0;
    }
};

// [SECTION] Sending

CurlHttpClient::CurlHttpClient(Loop& loop) : CurlHttpClient(loop, Options{}) {}

CurlHttpClient::CurlHttpClient(Loop& loop, Options options) : loop_(loop), options_(std::move(options)) {
    globalInit();
    multi_ = curl_multi_init();
    if (!multi_) trace("cannot create the transfer set; every request will fail");
    poller_ = loop_.addPoller([this] { return pump(); });
}

CurlHttpClient::~CurlHttpClient() {
    poller_.disconnect();
    for (auto& [id, d] : delivering_)
        if (auto open = d.open.lock()) *open = false;
    while (!transfers_.empty()) drop(transfers_.begin());
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlHttpClient::deliver(const std::shared_ptr<bool>& open, const Owner& owner, std::function<void()> fn) {
    loop_.callLater(owner, 0, [open, fn = std::move(fn)] {
        if (*open) fn();
    });
}

HttpRequestId CurlHttpClient::send(HttpRequest request, Owner owner, HttpCallbacks callbacks) {
    const HttpRequestId id = nextId_++;
    const std::string traceUrl = redactedUrl(request.url);
    if (owner.expired()) {
        trace("request to " + traceUrl + " dropped: its owner is gone");
        return id;
    }
    auto failNow = [&](HttpFailure failure) {
        trace("request to " + traceUrl + " not sent: " + failure.message);
        auto open = std::make_shared<bool>(true);
        delivering_[id] = Delivery{open, owner};
        deliver(open, owner, [open, failure = std::move(failure), onFailure = std::move(callbacks.onFailure)] {
            *open = false;
            runHandler("http", onFailure, failure);
        });
        return id;
    };
    if (!parseWebUrl(request.url))
        return failNow(HttpFailure{HttpFailureKind::Refused, 0, "not an http(s) address: " + traceUrl, {}});
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) return failNow(HttpFailure{HttpFailureKind::Transport, 0, "cannot create a transfer", {}});

    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->easy = easy;
    t->url = request.fullUrl();
    t->body = std::move(request.body);
    t->owner = std::move(owner);
    t->callbacks = std::move(callbacks);
    t->traceUrl = traceUrl;
    t->maxBytes = options_.maxReplyBytes;

    curl_easy_setopt(easy, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.redirects == Redirects::Follow ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     toMillis(request.connectTimeout.value_or(options_.connectTimeout)));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, toMillis(request.totalTimeout.value_or(options_.totalTimeout)));
    // Less than a byte a second for that long is a server that stopped talking.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, std::lround(options_.stallTimeout)));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxReplyBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, options_.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t.get());
    if (request.method == HttpMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // curl takes a null body as a request to read it through its read callback (standard input by default).
        static const char kEmpty[] = "";
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                         t->body.empty() ? kEmpty : reinterpret_cast<const char*>(t->body.data()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        const std::string type =
            "Content-Type: " +
            (request.contentType.empty() ? std::string("application/octet-stream") : request.contentType);
        t->headerList = curl_slist_append(t->headerList, type.c_str());
        // Without this curl waits for a "100 Continue" that many servers never send.
        t->headerList = curl_slist_append(t->headerList, "Expect:");
    }
    for (const auto& [name, value] : request.headers)
        t->headerList = curl_slist_append(t->headerList, (name + ": " + value).c_str());
    if (t->headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headerList);
    if (CURLMcode added = curl_multi_add_handle(static_cast<CURLM*>(multi_), easy); added != CURLM_OK) {
        owner = t->owner;
        callbacks = std::move(t->callbacks);
        return failNow(HttpFailure{HttpFailureKind::Transport, 0, curl_multi_strerror(added), {}});
    }
    transfers_.emplace(id, std::move(t));
    return id;
}

bool CurlHttpClient::cancel(HttpRequestId id) {
    if (auto it = transfers_.find(id); it != transfers_.end()) {
        const bool live = !it->second->owner.expired();
        drop(it);
        return live;
    }
    if (auto it = delivering_.find(id); it != delivering_.end()) {
        const bool live = it->second.waiting();
        if (auto open = it->second.open.lock()) *open = false;
        delivering_.erase(it);
        return live;
    }
    return false;
}

std::size_t CurlHttpClient::inFlight() const {
    std::size_t n = 0;
    for (const auto& [id, t] : transfers_)
        if (!t->owner.expired()) ++n;
    for (const auto& [id, d] : delivering_)
        if (d.waiting()) ++n;
    return n;
}

void CurlHttpClient::drop(std::map<HttpRequestId, std::unique_ptr<Transfer>>::iterator it) {
    *it->second->open = false;
    if (multi_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    transfers_.erase(it);
}

// [SECTION] Pumping and ending

bool CurlHttpClient::pump() {
    std::erase_if(delivering_, [](const auto& entry) { return !entry.second.waiting(); });
    // Transfers whose owner is gone are aborted before they cost more.
    for (auto it = transfers_.begin(); it != transfers_.end();) {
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
    if (CURLMcode code = curl_multi_perform(multi, &running); code != CURLM_OK)
        trace(std::string("transfer set failed: ") + curl_multi_strerror(code));

    int queued = 0;
    std::vector<std::pair<Transfer*, CURLcode>> done;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        char* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        if (priv) done.emplace_back(reinterpret_cast<Transfer*>(priv), msg->data.result);
    }
    for (auto& [transfer, code] : done) finish(*transfer, static_cast<int>(code));

    // Progress of what is still running, only when it moved.
    for (auto& [id, t] : transfers_) {
        if (t->loaded == t->reportedLoaded && t->total == t->reportedTotal) continue;
        t->reportedLoaded = t->loaded;
        t->reportedTotal = t->total;
        if (!t->callbacks.onProgress) continue;
        deliver(t->open, t->owner, [onProgress = t->callbacks.onProgress, loaded = t->loaded, total = t->total] {
            runHandler("http", onProgress, loaded, total);
        });
    }
    return !transfers_.empty();
}

void CurlHttpClient::finish(Transfer& t, int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.reply.status = static_cast<int>(status);

    std::optional<HttpFailure> failure;
    if (code != CURLE_OK) {
        HttpFailure f;
        f.kind = code == CURLE_OPERATION_TIMEDOUT ? HttpFailureKind::Timeout : HttpFailureKind::Transport;
        if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT) f.kind = HttpFailureKind::Refused;
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            f.message = "the reply is larger than " + std::to_string(options_.maxReplyBytes) + " bytes";
        else
            f.message = t.error[0] ? std::string(t.error) : std::string(curl_easy_strerror(code));
        failure = std::move(f);
    } else if (status < 200 || status > 299) {
        failure = HttpFailure{HttpFailureKind::Status, t.reply.status, "HTTP status " + std::to_string(status),
                              std::move(t.reply.body)};
    }
    if (failure)
        trace("request to " + t.traceUrl + " failed (" + std::string(toString(failure->kind)) +
              "): " + failure->message);

    const std::uint64_t size = t.reply.body.size();
    const bool progressMoved = size != t.reportedLoaded;
    auto open = t.open;
    Owner owner = t.owner;
    delivering_[t.id] = Delivery{open, owner};
    HttpCallbacks callbacks = std::move(t.callbacks);
    HttpReply reply = std::move(t.reply);
    const auto id = t.id;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    transfers_.erase(id);  // `t` is gone from here on

    deliver(open, owner,
            [open, failure = std::move(failure), reply = std::move(reply), callbacks = std::move(callbacks),
             progressMoved, size] {
                *open = false;
                if (failure) {
                    runHandler("http", callbacks.onFailure, *failure);
                    return;
                }
                if (progressMoved) runHandler("http", callbacks.onProgress, size, size);
                runHandler("http", callbacks.onReply, reply);
            });
}

}  // namespace platform
