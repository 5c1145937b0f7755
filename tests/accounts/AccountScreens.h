#pragma once
// The app on the test services for the account screens' tests: canned replies on the account services' addresses,
// the screens by layout name, the native inputs by the box they lie over, and what the dialogs showed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/AccountServices.h"
#include "accounts/Activation.h"
#include "accounts/Confirm.h"
#include "accounts/Login.h"
#include "accounts/ResendPassword.h"
#include "accounts/SignUp.h"
#include "platform/native/RecordingDialogs.h"
#include "platform/net/FakeHttpClient.h"
#include "shell/DialogIds.h"
#include "shell/ShellApp.h"

namespace accountstest {

using platform::FakeHttpClient;
using Response = platform::FakeHttpClient::Response;

inline std::string serviceUrl(std::string_view path) {
    static const platform::AppSettings defaults;
    return defaults.webServer + std::string(path);
}

// A reply of the login and activation services that is accepted.
inline std::string accountXml(std::string_view extra = "<gold>120</gold><star>3.9</star>") {
    return "<?xml version=\"1.0\"?><account><username>Nora Sabri</username><id>42</id><email>nora@mail.test</email>" +
           std::string(extra) + "<points>900</points><session>s.e.s.s.i.o.n</session></account>";
}

class AccountApp {
public:
    explicit AccountApp(int width = 1920, int height = 1080) : AccountApp(options(width, height)) {}
    explicit AccountApp(platform::TestServiceOptions options) : t(std::move(options)) {
        t.start();
        h().advance(0.001);
        // The Menu's settings document has no route here; its failure alert is no concern of these tests.
        h().dialogs().clear();
    }

    static platform::TestServiceOptions options(int width, int height) {
        platform::TestServiceOptions o;
        o.width = width;
        o.height = height;
        return o;
    }

    support::ServicesHarness& h() { return t.harness; }
    shell::orvanta_web9& app() { return *t.app; }
    platform::KeyValueStore& store() { return t.store(); }
    platform::RecordingDialogs& dialogs() { return h().dialogs(); }
    FakeHttpClient& http() { return h().http(); }

    void open(std::string_view name) {
        app().addScreen(name);
        h().advance(0.001);
    }
    accounts::Login* login() { return app().screenAs<accounts::Login>("Login"); }
    accounts::SignUp* signUp() { return app().screenAs<accounts::SignUp>("signup"); }
    accounts::Activation* activation() { return app().screenAs<accounts::Activation>("activation"); }
    accounts::ResendPassword* resend() { return app().screenAs<accounts::ResendPassword>("resendPass"); }
    accounts::Confirm* confirm() { return app().screenAs<accounts::Confirm>("confirm"); }

    void route(std::string_view path, Response response) {
        const auto method =
            path == accounts::AccountServices::kForgotPath ? platform::HttpMethod::Get : platform::HttpMethod::Post;
        http().route(method, serviceUrl(path), std::move(response), FakeHttpClient::Match::Prefix);
    }
    std::vector<FakeHttpClient::Recorded> sent(std::string_view path) { return http().requestsTo(serviceUrl(path)); }

    // The alert messages shown, oldest first (the progress dialog left out).
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const auto& shown : dialogs().shown())
            if (shown.id == shell::dialog_ids::kNotice) out.push_back(shown.message);
        return out;
    }
    // A tap at the centre of the part, whatever covers it: a button that is inert lets it through.
    void tapPart(std::string_view path) {
        auto* object = h().find(path);
        ASSERT_NE(object, nullptr) << path;
        const platform::Rect box = object->getBounds(&h().stage());
        h().tapAt(box.x + box.width / 2, box.y + box.height / 2);
    }
    bool progressOpen() { return dialogs().isOpen(shell::dialog_ids::kProgress); }
    bool progressShown() { return dialogs().last(shell::dialog_ids::kProgress) != nullptr; }

    shelltest::ShellApp t;
};

// The form pairs of a request, in order.
inline std::vector<std::string> keysOf(const platform::HttpPairs& pairs) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : pairs) keys.push_back(key);
    return keys;
}

}  // namespace accountstest
