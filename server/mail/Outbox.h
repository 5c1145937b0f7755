#pragma once
// The mail the server sends: each mail is first written whole (atomically) as one file in `<data>/outbox/`, so
// nothing is lost when sending fails or the server stops. With SMTP settings a worker thread sends the files by
// libcurl (STARTTLS required unless the mail server is on loopback), moves each sent one to `outbox/sent/`, and
// keeps a failed one for the next try. Without them the files stay for whoever reads the folder (tests, a local run).
//
// Logs name the mail's file and recipient domain only, never its text.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace mail {

struct SmtpSettings {
    std::string url;  // "smtp://host:587"; empty: no sending
    std::string from = "orvanta@localhost";
    std::string user;
    std::string password;
    std::chrono::seconds retry{60};
};

struct Mail {
    std::string to;
    std::string subject;
    std::string body;
};

class Outbox {
public:
    Outbox(std::filesystem::path folder, SmtpSettings smtp = {});
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // Writes the mail to the outbox; answers false when it could not be written. CR and LF never reach a header.
    bool send(const Mail& mail);

    const std::filesystem::path& folder() const { return folder_; }
    // The mails waiting in the outbox, oldest first.
    std::vector<std::filesystem::path> waiting() const;
    // Reads a mail file back.
    static std::optional<Mail> read(const std::filesystem::path& file);

private:
    void work();
    bool deliver(const std::filesystem::path& file);

    std::filesystem::path folder_;
    SmtpSettings smtp_;
    std::uint64_t counter_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool pending_ = false;
    std::thread worker_;
};

// A header value: CR and LF replaced by spaces.
std::string headerSafe(std::string_view text);

}  // namespace mail
