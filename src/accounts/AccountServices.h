#pragma once
// The account web services (login, sign-up, activation, forgotten password) and the conventions that every account
// screen shares around them: the request forms, how a reply is read and judged, the progress dialog, the failure
// alert and the no-connection message in both languages, and the screen base that lays a screen's art and native
// inputs out on the design canvases and fades it away before the next screen opens.
//
// Login, sign-up and activation go out as POST forms, so that no password or code lands in an address (and in every
// log on the way); the forgotten-password request carries only the address and stays a GET. Each client sends one
// request at a time. A reply that is not XML reaches the screen as a reply without a document, which the screens
// treat as a refusal.
//
// Index:
//   [SECTION] Service client
//   [SECTION] Reading and judging replies
//   [SECTION] Dialog texts
//   [SECTION] Screen base

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AppSettings.h"
#include "platform/core/Signal.h"
#include "platform/display/Geometry.h"
#include "platform/display/MovieClip.h"
#include "platform/native/TextInput.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Xml.h"
#include "shell/Interface.h"
#include "shell/WebServices.h"

namespace shell {
class orvanta_web9;
class LoginManager;
}  // namespace shell

namespace accounts {

// [SECTION] Service client

class AccountServices {
public:
    static constexpr std::string_view kLoginPath = "/orvanta/webservice/login.php";
    static constexpr std::string_view kSignupPath = "/orvanta/webservice/signup.php";
    static constexpr std::string_view kActivatePath = "/orvanta/webservice/activate.php";
    static constexpr std::string_view kForgotPath = "/orvanta/webservice/forgot.php";
    static constexpr std::string_view kMailSent = "The mail has been sent";

    // The parsed reply; empty when the body was not an XML document.
    using Loaded = std::function<void(const std::optional<platform::XmlDocument>&)>;
    // An input/output failure: no reply, a timeout, or a status outside 200-299.
    using Failed = std::function<void(const platform::HttpFailure&)>;

    // Replies reach `onLoaded` or `onFailed` only while `owner` lives. `http` must outlive the client.
    AccountServices(platform::HttpClient& http, const platform::AppSettings& settings, platform::Owner owner,
                    Loaded onLoaded, Failed onFailed);

    // Each answers false, and sends nothing, while a request of this client is still under way.
    bool login(const std::string& email, const std::string& password, const std::string& deviceToken,
               const std::string& deviceType);
    bool signup(const std::string& email, const std::string& password, const std::string& username);
    bool activate(const std::string& email, const std::string& token);
    bool forgot(const std::string& email);

    bool busy() const { return *inFlight_; }

private:
    bool send(platform::HttpRequest request);

    platform::HttpClient& http_;
    shell::WebServices addresses_;
    platform::Owner owner_;
    Loaded onLoaded_;
    Failed onFailed_;
    // Shared with the callbacks, which may outlive the client by a loop turn.
    std::shared_ptr<bool> inFlight_ = std::make_shared<bool>(false);
};

// [SECTION] Reading and judging replies

// The children of the root that count: elements, and text that is not only blanks (comments and processing
// instructions never count).
int countedChildren(const platform::XmlDocument& reply);
// The text of the root's child element `name`; "" when there is none.
std::string textValue(const platform::XmlDocument& reply, std::string_view name);
// That text as a number with any fraction cut off; 0 when missing or not a number.
int numberValue(const platform::XmlDocument& reply, std::string_view name);
bool hasErrorChild(const platform::XmlDocument& reply);
// Login and activation: no `error` child, and both `id` and `session` are there and not empty.
bool accountAccepted(const std::optional<platform::XmlDocument>& reply);
// Sign-up: refused on exactly one counted child, or on an `error` child (or on a body that is not XML).
bool signupAccepted(const std::optional<platform::XmlDocument>& reply);
// Forgotten password: the first counted child's text is exactly "The mail has been sent".
bool forgotAccepted(const std::optional<platform::XmlDocument>& reply);
// Characters of a UTF-8 text, as the forms count them for their minimum lengths.
int characterCount(std::string_view utf8);
// The e-mail rule of the login and sign-up forms, letters of either case.
bool isValidEmail(std::string_view text);

// [SECTION] Dialog texts

struct Bilingual {
    std::string_view english;
    std::string_view arabic;
    std::string text(int lang) const { return std::string(lang == 1 ? english : arabic); }
};

namespace texts {
inline constexpr Bilingual progressTitle{"Loading", "رجاء الانتظار"};
inline constexpr Bilingual progressText{"Loading Please wait ..", "جاري  التحميل  .. "};
inline constexpr Bilingual okButton{"OK", "موافق"};
inline constexpr Bilingual noConnection{"Can not connect to the internet", "تأكد من توافر الانترنت"};
inline constexpr Bilingual invalidUsername{"invalid username", "خطأ في اسم المستخدم"};
inline constexpr Bilingual shortPassword{"password must more than six character",
                                         "كلمة المرور التي قمت بادخالها أقل من ستة احرف "};
inline constexpr Bilingual loginRefused{"invalid username or password", "خطأ في اسم المستخدم او كلمة المرور"};
inline constexpr Bilingual emailExists{"This email is already exist", "البريد الالكتروني الذي قمت بادخاله موجود مسبقاً"};
inline constexpr Bilingual noSuchUser{"There is no such user", "لا يوجد حساب مسجل"};
inline constexpr Bilingual noSuchAddress{"There is no such user", "لا يوجد حساب مسجل بهذا البريد الالكتروني"};
}  // namespace texts

// The progress dialog in the app's language.
void showAccountProgress(shell::orvanta_web9& app);
// Takes the progress dialog away, asking once more when the first answer is false.
void dismissProgress(shell::LoginManager& manager);
// The failure alert: empty title, the text, "OK" (or its Arabic twin).
void showFailure(shell::orvanta_web9& app, const Bilingual& message);

// [SECTION] Screen base

// Where a part of a screen's art stands on the canvas of each orientation.
struct CanvasPlace {
    std::string_view child;
    platform::Point landscape;
    platform::Point portrait;
};

// A native input laid over a box of the art.
struct InputOverBox {
    std::shared_ptr<platform::TextInputField> input;
    std::string_view box;
};

class AccountScreen : public shell::Interface {
public:
    static constexpr double kLandscapeWidth = 1920;
    static constexpr double kLandscapeHeight = 1152;
    static constexpr double kFade = 0.3;
    static constexpr double kLeftEdgeOnLeaving = 100;
    static constexpr double kInputWidthShare = 0.95;
    // A single-line input is this many times its font size tall.
    static constexpr double kLineHeight = 1.25;

    AccountScreen(std::string_view layout, double width, double height, double scale);
    ~AccountScreen() override;

    void resize(double width, double height, double scale) override;

    double screenWidth;
    double screenHeight;
    double screenScaler;
    std::string screenName;

    // The drawn screen; null before `create` or when the art is missing.
    const std::shared_ptr<platform::MovieClip>& view() const { return view_; }
    // A part of the art by its path ("facebookBtn.txt"); null when it is not there.
    platform::MovieClip* part(std::string_view path) const;
    // Whether the screen is the one on display and not on its way out; replies check it before acting.
    bool current() const;
    bool leaving() const { return leaving_; }

protected:
    static shell::orvanta_web9& app();
    // Builds the art of `className` at `alpha` and adds it; null, traced, when the library lacks it.
    std::shared_ptr<platform::MovieClip> makeView(std::string_view className, double alpha);
    // The screen's service client: its replies go to `wsLoaded` and `wsError` of the screen while it lives.
    template <typename Screen>
    std::unique_ptr<AccountServices> makeLoader(Screen* screen) {
        return makeLoader([screen](const std::optional<platform::XmlDocument>& reply) { screen->wsLoaded(reply); },
                          [screen](const platform::HttpFailure& failure) { screen->wsError(failure); });
    }
    std::unique_ptr<AccountServices> makeLoader(AccountServices::Loaded onLoaded, AccountServices::Failed onFailed);
    // A native input as every account form has it: white text, no border, 50 wide until laid out, empty.
    std::shared_ptr<platform::TextInputField> makeInput();
    // Shows the app's language frame on the art.
    void langFlip();
    // Taps of a part go to `fn`; nothing when the part is missing.
    void onTap(std::string_view path, std::function<void()> fn);
    // Lays the art on its canvas (scaled by the height, centred across) and the inputs over their boxes; answers
    // the scale.
    double layOutOnCanvas(double width, double height);
    // Hides the inputs, fades the art out (also moving its left edge to 100 when `slide`) and then opens
    // `target`. A second call while leaving does nothing.
    void leaveFor(std::string target, bool slide);
    // Hides every input (width 0): native inputs are drawn above the screen and do not fade with it.
    void hideInputs();
    // Builds a one-box form at full opacity: the art, the input over `txtBg`, the language frames, the layout, then
    // the taps of `backBtn` and `btn`. Answers the art (null when it is missing) and puts the input in `input`.
    std::shared_ptr<platform::MovieClip> buildOneBoxForm(std::string_view className,
                                                         std::shared_ptr<platform::TextInputField>& input,
                                                         std::function<void()> back, std::function<void()> send);
    // A button of the art that reacts to taps, or not; nothing when the part is missing.
    void setArmed(std::string_view path, bool armed);
    // The places of a form with one input box (`txtBg`), its send button `btn` and `backBtn`, with the logo and
    // the introduction beside them in landscape and above them in portrait; `lineMc` between.
    static std::vector<CanvasPlace> oneBoxPlaces();
    // The separator of a one-box form: upright between the halves in landscape, lying under the text in portrait.
    void arrangeOneBoxLine(bool landscape);
    // Runs just before the next screen opens.
    virtual void destroy() {}
    // Moves parts between orientations; called by the layout.
    virtual void arrange(bool landscape) { (void)landscape; }

    std::vector<CanvasPlace> places_;
    std::vector<InputOverBox> inputs_;
    double inputFontShare_ = 0.35;
    platform::Connections taps_;
    platform::Lifetime lifetime_;

private:
    std::string layout_;
    std::shared_ptr<platform::MovieClip> view_;
    bool leaving_ = false;
};

}  // namespace accounts
