/*
 * Sends the account screens' requests, judges the replies and gives the screens their shared art,
 * inputs and exit. AccountServices lets one request out at a time and hands the parsed reply to
 * the handler it was built with. AccountScreen loads its art into view_, on which part, onTap and
 * layOutOnCanvas depend, so makeView comes before them. Layout places the children in canvas
 * units, scales the whole view and then lays the text inputs over their boxes. leaveFor sets
 * leaving_, which blocks a second exit and keeps a later layout from bringing the inputs back.
 */
#include "accounts/AccountServices.h"

#include <charconv>
#include <cmath>
#include <regex>

#include "platform/core/Text.h"
#include "platform/core/Trace.h"
#include "platform/library/LanguageFrames.h"
#include "shell/LoginManager.h"
#include "shell/orvanta_web9.h"

namespace accounts {

namespace {

constexpr std::string_view kArea = "accounts";

// Elements count, and so does text that is more than blanks; comments and the white space of
// indentation do not, so the layout of a reply cannot change its child count.
bool counts(const pugi::xml_node& node) {
    if (node.type() == pugi::node_element) return true;
    return (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) && !platform::blank(node.value());
}

}  // namespace

// [SECTION] Service client

AccountServices::AccountServices(platform::HttpClient& http, const platform::AppSettings& settings,
                                 platform::Owner owner, Loaded onLoaded, Failed onFailed)
    : http_(http),
      addresses_(http, settings),
      owner_(std::move(owner)),
      onLoaded_(std::move(onLoaded)),
      onFailed_(std::move(onFailed)) {}

// Answers false, and calls neither handler, when an earlier request is still open. The timeouts
// set here replace those the request came with.
bool AccountServices::send(platform::HttpRequest request) {
    if (*inFlight_) {
        platform::debugTrace(kArea, "a request of this screen is still under way; the tap is ignored");
        return false;
    }
    request.connectTimeout = shell::WebServices::kModalConnectTimeout;
    request.totalTimeout = shell::WebServices::kModalTotalTimeout;
    *inFlight_ = true;
    platform::HttpCallbacks callbacks;
    // The callbacks run only while the owner lives (the client's promise), and the owner owns this object.
    callbacks.onReply = [this, flag = inFlight_](const platform::HttpReply& reply) {
        *flag = false;
        platform::XmlParsed parsed = platform::parseXml(reply.text());
        if (!parsed) platform::debugTrace(kArea, "the reply is not XML: " + parsed.error);
        // The flag is already down at this point, so the handler may send the next request at
        // once. A body that is not XML still comes here and not to onFailed_, so the handler must
        // be ready for a reply without a document.
        platform::runHandler(kArea, onLoaded_, parsed.document);
    };
    callbacks.onFailure = [this, flag = inFlight_](const platform::HttpFailure& failure) {
        *flag = false;
        platform::debugTrace(kArea, "the request failed (" + std::string(platform::toString(failure.kind)) + ")");
        platform::runHandler(kArea, onFailed_, failure);
    };
    http_.send(std::move(request), owner_, std::move(callbacks));
    return true;
}

namespace {

platform::HttpRequest form(std::string url, platform::HttpPairs pairs) {
    platform::HttpRequest request;
    request.method = platform::HttpMethod::Post;
    request.url = std::move(url);
    // The pairs are encoded before they are moved into request.form; the other way round the body
    // would be built from a moved-from list.
    const std::string encoded = platform::encodePairs(pairs);
    request.body.assign(encoded.begin(), encoded.end());
    request.form = std::move(pairs);
    request.contentType = std::string(platform::HttpClient::kFormType);
    return request;
}

}  // namespace

bool AccountServices::login(const std::string& email, const std::string& password, const std::string& deviceToken,
                            const std::string& deviceType) {
    return send(
        form(addresses_.webAddress(kLoginPath),
             {{"email", email}, {"password", password}, {"device_token", deviceToken}, {"device_type", deviceType}}));
}

bool AccountServices::signup(const std::string& email, const std::string& password, const std::string& username) {
    return send(
        form(addresses_.webAddress(kSignupPath), {{"email", email}, {"password", password}, {"username", username}}));
}

bool AccountServices::activate(const std::string& email, const std::string& token) {
    return send(form(addresses_.webAddress(kActivatePath), {{"email", email}, {"token", token}}));
}

bool AccountServices::forgot(const std::string& email) {
    platform::HttpRequest request;
    request.method = platform::HttpMethod::Get;
    request.url = addresses_.webAddress(kForgotPath);
    request.query = {{"email", email}};
    return send(std::move(request));
}

// [SECTION] Reading and judging replies

int countedChildren(const platform::XmlDocument& reply) {
    int n = 0;
    for (const pugi::xml_node child : reply.root().children())
        if (counts(child)) ++n;
    return n;
}

std::string textValue(const platform::XmlDocument& reply, std::string_view name) {
    // A missing child gives "" and not a null pointer, as pugixml's empty handles pass through
    // child() and text().
    return reply.root().child(std::string(name).c_str()).text().get();
}

// Reads a decimal number and drops its fraction: "12.9" gives 12 and "-3.7" gives -3. Missing,
// blank, partly numeric ("12abc") and out-of-range text all give 0, so a caller cannot tell these
// from a real 0.
int numberValue(const platform::XmlDocument& reply, std::string_view name) {
    const std::string text(platform::trimmed(textValue(reply, name)));
    if (text.empty()) return 0;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
    const double cut = std::trunc(value);
    // Checked before the cast, since converting a double that does not fit an int is undefined.
    // The fraction is already gone, so 2147483647.5 still passes as 2147483647.
    if (cut > 2147483647.0 || cut < -2147483648.0) return 0;
    return static_cast<int>(cut);
}

bool hasErrorChild(const platform::XmlDocument& reply) {
    return static_cast<bool>(reply.root().child("error"));
}

// Goes by content and not by child count: there must be no <error>, and both id and session must
// hold more than blanks.
bool accountAccepted(const std::optional<platform::XmlDocument>& reply) {
    return reply && !hasErrorChild(*reply) && !platform::trimmed(textValue(*reply, "id")).empty() &&
           !platform::trimmed(textValue(*reply, "session")).empty();
}

bool signupAccepted(const std::optional<platform::XmlDocument>& reply) {
    // A lone child means refusal whatever its name, so <result><error>x</error></result> counts 1
    // and fails. The second test catches an <error> that stands among other children.
    return reply && countedChildren(*reply) != 1 && !hasErrorChild(*reply);
}

bool forgotAccepted(const std::optional<platform::XmlDocument>& reply) {
    if (!reply) return false;
    for (const pugi::xml_node child : reply->root().children()) {
        if (!counts(child)) continue;
        const std::string text = child.type() == pugi::node_element ? child.text().get() : child.value();
        // The first counted child alone decides. Its text is compared untrimmed, so even a
        // trailing space makes it a refusal.
        return text == AccountServices::kMailSent;
    }
    return false;
}

int characterCount(std::string_view utf8) {
    int n = 0;
    // Bytes of the form 10xxxxxx continue a character and are skipped: "é" is 0xC3 0xA9 and counts
    // as 1.
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

bool isValidEmail(std::string_view text) {
    static const std::regex rule(R"(^[a-z0-9._%+-]+@[a-z0-9.-]+\.[a-z]{2,}$)",
                                 std::regex::ECMAScript | std::regex::icase | std::regex::optimize);
    // The rule is only ever asked about what fits in a form field; a longer text is no address.
    if (text.size() > 254) return false;
    return std::regex_match(text.begin(), text.end(), rule);
}

// [SECTION] Dialog texts

void showAccountProgress(shell::orvanta_web9& app) {
    app.nativeManager->showProgress(texts::progressText.text(app.lang), texts::progressTitle.text(app.lang));
}

void dismissProgress(shell::LoginManager& manager) {
    if (!manager.removeAllDialogs()) manager.removeAllDialogs();
}

void showFailure(shell::orvanta_web9& app, const Bilingual& message) {
    app.nativeManager->showMessage("", message.text(app.lang), texts::okButton.text(app.lang));
}

// [SECTION] Screen base

AccountScreen::AccountScreen(std::string_view layout, double width, double height, double scale)
    : screenWidth(width), screenHeight(height), screenScaler(scale), layout_(layout) {
    setName(std::string(layout));
}

AccountScreen::~AccountScreen() = default;

shell::orvanta_web9& AccountScreen::app() {
    return *shell::orvanta_web9::_orvanta;
}

bool AccountScreen::current() const {
    // The pointer is tested before app() dereferences it. The last test tells this object from
    // another screen with the same layout name.
    return !leaving_ && shell::orvanta_web9::_orvanta && app().current_layout == layout_ &&
           app().screensInterface.get() == this;
}

// Answers null when there is no art, when the path is not found and when the part is not a
// MovieClip, so callers must test the result.
platform::MovieClip* AccountScreen::part(std::string_view path) const {
    return view_ ? dynamic_cast<platform::MovieClip*>(view_->find(path)) : nullptr;
}

std::shared_ptr<platform::MovieClip> AccountScreen::makeView(std::string_view className, double alpha) {
    // When the art is missing view_ stays null, and the screen still works: part finds nothing,
    // layout returns early and leaveFor waits without a fade.
    view_ = app().services().library().make(className);
    if (!view_) {
        platform::debugTrace(kArea, "the art \"" + std::string(className) + "\" is missing; the screen stays empty");
        return nullptr;
    }
    view_->setAlpha(alpha);
    addChild(view_);
    return view_;
}

std::unique_ptr<AccountServices> AccountScreen::makeLoader(AccountServices::Loaded onLoaded,
                                                           AccountServices::Failed onFailed) {
    const platform::Services& services = app().services();
    // The requests are tied to this screen's lifetime token, so a reply that arrives after the
    // screen is gone does not call its handlers.
    return std::make_unique<AccountServices>(services.http(), services.settings(), lifetime_.token(),
                                             std::move(onLoaded), std::move(onFailed));
}

std::shared_ptr<platform::TextInputField> AccountScreen::makeInput() {
    auto input = app().services().textInputs().create();
    input->setColor(0xFFFFFF);
    input->setBorder(0, 0xFFFFFF);
    input->setLineMode(platform::LineMode::Single);
    // Only a starting size; layOutOnCanvas replaces it once the input is listed in inputs_.
    input->setViewport({0, 0, 50, 40});
    input->setText("");
    return input;
}

void AccountScreen::langFlip() {
    if (view_)
        platform::showLanguageFrames(*view_,
                                     app().lang == 1 ? platform::Language::English : platform::Language::Arabic);
}

void AccountScreen::onTap(std::string_view path, std::function<void()> fn) {
    // The listener is kept in taps_. A missing part is only traced, so the rest of the screen
    // still gets its taps.
    if (auto* target = part(path))
        taps_ += target->on(platform::events::click, [fn = std::move(fn)](platform::Event&) { fn(); });
    else
        platform::debugTrace(kArea, "the art lacks \"" + std::string(path) + "\"");
}

void AccountScreen::setArmed(std::string_view path, bool armed) {
    if (auto* button = dynamic_cast<platform::Button*>(part(path))) button->setEnabled(armed);
}

// Positions are in canvas units, before the view is scaled. The names must match the parts in the
// art; layout passes over one it cannot find.
std::vector<CanvasPlace> AccountScreen::oneBoxPlaces() {
    return {
        {"logo", {342, 170}, {438, 110}}, {"introTxt", {120, 470}, {186, 400}},  {"txtBg", {1060, 380}, {196, 700}},
        {"btn", {1230, 560}, {366, 900}}, {"backBtn", {1320, 900}, {456, 1680}},
    };
}

std::shared_ptr<platform::MovieClip> AccountScreen::buildOneBoxForm(std::string_view className,
                                                                    std::shared_ptr<platform::TextInputField>& input,
                                                                    std::function<void()> back,
                                                                    std::function<void()> send) {
    auto view = makeView(className, 1);
    input = makeInput();
    // Must be set before resize below, which gives the input its font size and place over "txtBg".
    inputs_ = {{input, "txtBg"}};
    langFlip();
    resize(screenWidth, screenHeight, screenScaler);
    onTap("backBtn", std::move(back));
    onTap("btn", std::move(send));
    return view;
}

void AccountScreen::arrangeOneBoxLine(bool landscape) {
    auto* line = part("lineMc");
    if (!line) return;
    line->setRotation(landscape ? 0 : -90);
    line->setX(landscape ? 960 : 141);
    line->setY(landscape ? 140 : 620);
}

// The given scale is not used and screenScaler keeps its value: layOutOnCanvas works out its own
// scale from the height.
void AccountScreen::resize(double width, double height, double /*scale*/) {
    screenWidth = width;
    screenHeight = height;
    layOutOnCanvas(width, height);
}

double AccountScreen::layOutOnCanvas(double width, double height) {
    if (!view_) return 1;
    // A square window counts as portrait.
    const bool landscape = width > height;
    if (auto* bg = part("bg")) bg->gotoAndStop(landscape ? 1 : 2);
    for (const CanvasPlace& place : places_) {
        if (auto* child = part(place.child)) {
            const platform::Point at = landscape ? place.landscape : place.portrait;
            child->setX(at.x);
            child->setY(at.y);
        }
    }
    arrange(landscape);
    const double canvasWidth = landscape ? kLandscapeWidth : kLandscapeHeight;
    // The height alone sets the scale; in portrait the two canvas sides swap roles. A canvas 1000
    // high in a window 500 high gives 0.5.
    const double s = height / (landscape ? kLandscapeHeight : kLandscapeWidth);
    view_->setScaleX(s);
    view_->setScaleY(s);
    view_->setY(0);
    // Centres the scaled canvas; x turns negative when it is wider than the window, cutting both
    // sides alike. On the way out x is left alone, because the sliding tween may be moving it.
    if (!leaving_) view_->setX((width - canvasWidth * s) / 2);
    if (leaving_) return s;  // the inputs stay hidden on the way out
    for (const InputOverBox& over : inputs_) {
        auto* box = part(over.box);
        if (!box || !over.input) continue;
        const double boxWidth = box->width() * s;
        const double boxHeight = box->height() * s;
        const double inputWidth = kInputWidthShare * boxWidth;
        const double fontSize = inputFontShare_ * boxHeight;
        const double inputHeight = fontSize * kLineHeight;
        over.input->setFontSize(fontSize);
        // The inputs are placed in screen pixels, outside the scaled view, so the scale and the
        // view's x are applied by hand: with s 0.5 and the view at 40, a box at x 200 starts at
        // 140. The view's y is 0 and needs no term.
        over.input->setViewport({box->x() * s + view_->x() + (boxWidth - inputWidth) / 2,
                                 box->y() * s + (boxHeight - inputHeight) / 2, inputWidth, inputHeight});
    }
    return s;
}

void AccountScreen::hideInputs() {
    for (const InputOverBox& over : inputs_) {
        if (!over.input) continue;
        platform::Rect box = over.input->viewport();
        // A zero width hides the input and keeps its position and height.
        box.width = 0;
        over.input->setViewport(box);
    }
}

// The first call wins; later ones are dropped while the screen is leaving. The new screen is added
// only after the fade.
void AccountScreen::leaveFor(std::string target, bool slide) {
    if (leaving_) return;
    screenName = std::move(target);
    hideInputs();
    leaving_ = true;
    auto done = [this, alive = lifetime_.token()] {
        // Tested before any member is touched, as the screen may be gone when the tween ends.
        // destroy() must leave the object itself alive, because screenName is read after it.
        if (alive.expired()) return;
        destroy();
        app().addScreen(screenName);
    };
    if (!view_) {
        // Without art there is nothing to fade, so a plain delay of the same length leads to the
        // next screen.
        app().services().tweens().delayedCall(lifetime_.token(), kFade, std::move(done));
        return;
    }
    platform::TweenProps props{.alpha = 0};
    // The art is scaled: its left edge reaches 100 screen pixels when its x does.
    if (slide) props.x = kLeftEdgeOnLeaving;
    app().services().tweens().to(view_, kFade, props, {.onComplete = std::move(done)});
}

}  // namespace accounts
