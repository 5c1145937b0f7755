/*
 * Queues each mail as a file in a folder and sends the files over SMTP from one worker thread.
 * send() writes a file and raises pending_; work() then walks waiting() in order and hands each
 * file to deliver(), which moves a sent one aside. The files are the queue itself, so caller and
 * worker share only two flags, guarded by mutex_, which is not held during disk or network work.
 */
#include "server/mail/Outbox.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include <charconv>

namespace mail {

namespace fs = std::filesystem;

namespace {

void log(const std::string& message) {
    std::fprintf(stderr, "orvanta-server: mail: %s\n", message.c_str());
}

std::string domainOf(const std::string& address) {
    const auto at = address.rfind('@');
    return at == std::string::npos ? std::string("?") : address.substr(at + 1);
}

// The ".part" ending keeps a half-written file out of waiting(), which takes only ".eml"; the
// rename shows the mail whole or not at all.
bool writeAtomically(const fs::path& file, const std::string& text) {
    const fs::path temp = fs::path(file).concat(".part");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    return !ec;
}

// The message and how far libcurl has taken it. With 20 bytes and a 16-byte buffer, read() hands
// over 16, then 4, then 0, which tells libcurl that the upload is complete.
struct Upload {
    std::string data;
    std::size_t at = 0;
    static size_t read(char* buffer, size_t size, size_t count, void* self) {
        auto* u = static_cast<Upload*>(self);
        const size_t n = std::min(size * count, u->data.size() - u->at);
        std::copy_n(u->data.data() + u->at, n, buffer);
        u->at += n;
        return n;
    }
};

bool onLoopback(const std::string& url) {
    const auto scheme = url.find("://");
    const std::string rest = scheme == std::string::npos ? url : url.substr(scheme + 3);
    return rest.starts_with("127.") || rest.starts_with("localhost") || rest.starts_with("[::1]");
}

}  // namespace

// A line break inside a value would start another header or end the header block early.
std::string headerSafe(std::string_view text) {
    std::string out(text);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return out;
}

Outbox::Outbox(fs::path folder, SmtpSettings smtp) : folder_(std::move(folder)), smtp_(std::move(smtp)) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (!smtp_.url.empty()) {
        pending_ = true;  // mail left from an earlier run goes first
        worker_ = std::thread([this] { work(); });
    }
}

Outbox::~Outbox() {
    {
        // Set under the lock, so that the worker cannot miss it between testing its condition and
        // going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Without an SMTP url there is no thread to join. Otherwise this waits for the worker's
    // current pass, since work() tests stopping_ only between passes.
    if (worker_.joinable()) worker_.join();
}

bool Outbox::send(const Mail& mail) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    std::string name;
    {
        // The leading milliseconds give waiting() its order; the counter separates mails of the
        // same millisecond within a run.
        std::lock_guard lock(mutex_);
        name = std::to_string(millis) + "-" + std::to_string(++counter_) + "-" +
               std::to_string(std::random_device{}() % 100000) + ".eml";
    }
    const std::string text = "To: " + headerSafe(mail.to) + "\r\nFrom: " + headerSafe(smtp_.from) +
                             "\r\nSubject: " + headerSafe(mail.subject) +
                             "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + mail.body + "\r\n";
    // The file must be in place before pending_ is raised, or the worker could clear the flag
    // without finding the mail.
    if (!writeAtomically(folder_ / name, text)) {
        log("could not write " + name + " to the outbox");
        return false;
    }
    log("queued " + name + " for a recipient at " + domainOf(mail.to));
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
    }
    wake_.notify_all();
    return true;
}

std::vector<fs::path> Outbox::waiting() const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".eml") files.push_back(entry.path());
    // Compared as numbers, because as text "1000-" would sort before "999-". Parsing stops at the
    // first "-"; a name without a leading number counts as 0.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        const auto number = [](const fs::path& p) {
            const std::string name = p.filename().string();
            long long n = 0;
            std::from_chars(name.data(), name.data() + name.size(), n);
            return n;
        };
        return number(a) != number(b) ? number(a) < number(b) : a < b;
    });
    return files;
}

std::optional<Mail> Outbox::read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto split = text.find("\r\n\r\n");
    if (split == std::string::npos) return std::nullopt;
    Mail mail;
    std::size_t at = 0;
    while (at < split) {
        // Always finds a line end: the last header's is the one at split, after which the loop
        // stops.
        const auto end = text.find("\r\n", at);
        const std::string line = text.substr(at, end - at);
        at = end + 2;
        if (line.starts_with("To: ")) mail.to = line.substr(4);
        if (line.starts_with("Subject: ")) mail.subject = line.substr(9);
    }
    mail.body = text.substr(split + 4);
    // Takes off the one line end that send() added, so the body comes back as it was given.
    if (mail.body.ends_with("\r\n")) mail.body.resize(mail.body.size() - 2);
    return mail;
}

bool Outbox::deliver(const fs::path& file) {
    const auto mail = read(file);
    if (!mail) return false;
    std::ifstream in(file, std::ios::binary);
    Upload upload{{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    curl_slist* recipients = curl_slist_append(nullptr, ("<" + mail->to + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_URL, smtp_.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // On loopback, TRY carries on in plain text if the server offers no TLS; elsewhere ALL makes
    // the transfer fail instead.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, onLoopback(smtp_.url) ? CURLUSESSL_TRY : CURLUSESSL_ALL);
    if (!smtp_.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, smtp_.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, smtp_.password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + smtp_.from + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Upload::read);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // Keeps libcurl from using signals for its timeouts, which does not suit a process with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    const CURLcode code = curl_easy_perform(curl);
    // Freed only after the transfer, as libcurl keeps a pointer to the list and does not copy it.
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        log("sending " + file.filename().string() + " failed (" + curl_easy_strerror(code) + "); kept for a retry");
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder_ / "sent", ec);
    fs::rename(file, folder_ / "sent" / file.filename(), ec);
    log("sent " + file.filename().string());
    return true;
}

void Outbox::work() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!pending_) {
            wake_.wait(lock, [this] { return stopping_ || pending_; });
            continue;
        }
        // Cleared before the folder is listed, so a mail queued during the pass raises it again
        // and gets another pass.
        pending_ = false;
        lock.unlock();
        bool failed = false;
        for (const auto& file : waiting()) {
            if (!deliver(file)) {
                failed = true;
                break;
            }
        }
        lock.lock();
        if (failed) {
            // Only stopping_ ends this pause early; new mail waits it out too. Raising pending_
            // afterwards retries the kept files without another send().
            wake_.wait_for(lock, smtp_.retry, [this] { return stopping_; });
            pending_ = true;
        }
    }
}

}  // namespace mail
