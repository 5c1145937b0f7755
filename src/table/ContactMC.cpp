#include "table/ContactMC.h"

#include <array>

#include "platform/core/Trace.h"
#include "platform/library/LanguageFrames.h"
#include "platform/library/Library.h"
#include "shell/LoginManager.h"
#include "shell/WebServices.h"
#include "shell/orvanta_web9.h"
#include "table/SeatNames.h"
#include "table/Table.h"

namespace table {

namespace {

constexpr std::string_view kArea = "contact";
constexpr std::array<std::string_view, 3> kOptionNames{"option1", "option2", "option3"};
constexpr double kDisabledAlpha = 0.5;

std::string fieldText(const std::shared_ptr<platform::TextInputField>& field, int limit) {
    return field ? firstCharacters(field->text(), limit) : std::string();
}

}  // namespace

// [SECTION] The form's art

void contactMc::createContact() {
    optionTaps_.clear();
    for (std::string_view name : {"closeBtn", "sendBtn"})
        if (auto* button = dynamic_cast<platform::Container*>(getChildByName(name).get())) button->setButtonMode(true);
    optionClicked(2);
    for (int k = 0; k < 3; ++k) {
        auto* option = dynamic_cast<platform::Container*>(getChildByName(kOptionNames[k]).get());
        if (!option) continue;
        option->setButtonMode(true);
        option->setMouseChildren(false);
        optionTaps_ += option->on(platform::events::click, [this, k](platform::Event&) { optionClicked(k + 1); });
    }
}

void contactMc::optionClicked(int option) {
    if (option < 1 || option > 3) return;
    const auto place = getChildByName(kOptionNames[option - 1]);
    if (auto marker = getChildByName("greenMc"); marker && place) marker->setPosition(place->x(), place->y());
    if (auto* word = dynamic_cast<platform::TextField*>(getChildByName("option").get()))
        word->setText(std::string(kOptionWords[option - 1]));
}

std::string contactMc::getValue() const {
    auto* word = dynamic_cast<platform::TextField*>(getChildByName("option").get());
    return word ? word->text() : std::string(kOptionWords[1]);
}

void contactMc::destroy() {
    optionTaps_.clear();
    for (std::string_view name : kOptionNames)
        if (auto* option = dynamic_cast<platform::Container*>(getChildByName(name).get())) option->setButtonMode(false);
}

// [SECTION] The form

ContactMC::ContactMC() = default;

ContactMC::~ContactMC() {
    // The inputs lie over all content, outside the display tree: they must not outlive the form.
    dropInputs();
}

void ContactMC::showMe(double c) {
    // One content at a time: a second opening would leave the first's inputs over the screen.
    if (open()) return;
    shell::orvanta_web9& application = Table::app();
    const int frame = application.lang == 2 ? 2 : 1;
    contactBg = std::dynamic_pointer_cast<contactMc>(application.services().library().make("contactMc"));
    if (!contactBg) {
        platform::debugTrace(kArea, "the form's art contactMc is missing; the form stays closed");
        return;
    }
    contactBg->setName("contactBg");
    platform::showLanguageFrames(*contactBg, frame == 2 ? platform::Language::Arabic : platform::Language::English);
    contactBg->createContact();

    platform::TextInputs& inputs = application.services().textInputs();
    for (auto* field : {&nameTxt, &mailTxt, &subjectTxt, &messageTxt}) {
        *field = inputs.create();
        (*field)->setFontName("01_arabic");
        (*field)->setFontSize(kFontSize * c);
        (*field)->setColor(0xFFFFFF);
        (*field)->setMaxChars(field == &messageTxt ? kMessageChars : kFieldChars);
        (*field)->setText("");
    }
    messageTxt->setLineMode(platform::LineMode::Multi);
    mailTxt->setSoftKeyboard(platform::SoftKeyboard::Email);
    addChild(contactBg);
    placeInputs();

    formTaps_.clear();
    if (auto send = contactBg->getChildByName("sendBtn"))
        formTaps_ += send->on(platform::events::click, [this](platform::Event&) { sendMail(); });
    if (auto close = contactBg->getChildByName("closeBtn"))
        formTaps_ += close->on(platform::events::click, [this](platform::Event&) { closeForm(); });
}

void ContactMC::contactInnerResize(double) {
    // The scale is read from the form's own place, which the layout has just set.
    if (open()) placeInputs();
}

void ContactMC::placeInputs() {
    // The inputs take stage coordinates; the box's corners are carried through every parent's place and scale, so
    // that the form may sit anywhere in the tree.
    const std::array<std::pair<platform::TextInputField*, std::string_view>, 4> fields{
        {{nameTxt.get(), "nameBg"},
         {mailTxt.get(), "mailBg"},
         {subjectTxt.get(), "subjectBg"},
         {messageTxt.get(), "messageBg"}}};
    for (auto [field, boxName] : fields) {
        auto box = contactBg->getChildByName(boxName);
        if (!field || !box) continue;
        const platform::Point corner = contactBg->localToGlobal({box->x() + kPadding, box->y() + kPadding});
        const platform::Point origin = contactBg->localToGlobal({0, 0});
        const platform::Point extent = contactBg->localToGlobal({box->width(), box->height()});
        field->setViewport({corner.x, corner.y, extent.x - origin.x, extent.y - origin.y});
    }
}

void ContactMC::sendMail() {
    if (!contactBg) return;
    if (auto send = contactBg->getChildByName("sendBtn")) {
        send->setAlpha(kDisabledAlpha);
        if (auto* button = dynamic_cast<platform::Container*>(send.get())) button->setButtonMode(false);
    }
    // The send tap is the first of the form's taps; the close tap stays.
    formTaps_.clear();
    if (auto close = contactBg->getChildByName("closeBtn"))
        formTaps_ += close->on(platform::events::click, [this](platform::Event&) { closeForm(); });

    shell::orvanta_web9& application = Table::app();
    shell::LoginManager& manager = *application.nativeManager;
    const shell::GameSettings* settings = manager.gameSettings();
    // Without a settings document the mail goes out all the same: the script knows its own address.
    const std::string to = settings ? settings->contact : std::string();
    const std::string subject = contactBg->getValue() + fieldText(subjectTxt, kFieldChars);
    // The push token lets the studio find the device of a report; it grants nothing on its own.
    const std::string message = mailBody(fieldText(nameTxt, kFieldChars), fieldText(mailTxt, kFieldChars),
                                         fieldText(messageTxt, kMessageChars), manager.deviceToken);

    if (!mailer_) mailer_ = std::make_unique<shell::WebServices>(application.services());
    if (mailRequest_ != 0) mailer_->cancel(mailRequest_);
    mailRequest_ = mailer_->sendMail(
        to, subject, message, lifetime_.token(),
        [this] {
            mailRequest_ = 0;
            mailSent();
        },
        [this](const platform::HttpFailure& failure) {
            mailRequest_ = 0;
            // Only the kind and the status: the request's address carries what the player typed.
            platform::debugTrace(kArea, "the mail was not sent (status " + std::to_string(failure.status) + ")");
            mailError();
        });
    manager.showToast("sending...");
}

void ContactMC::mailSent() {
    // A reply that comes while the form is closed is nobody's any more.
    if (!open()) return;
    Table::app().nativeManager->showToast("Mail sent succesfuly");
    closeForm();
}

void ContactMC::mailError() {
    if (!open()) return;
    Table::app().nativeManager->showToast("Can not send your Mail !!");
    closeForm();
}

void ContactMC::closeForm() {
    if (!contactBg) return;
    contactBg->destroy();
    removeChild(contactBg.get());
    dropInputs();
    formTaps_.clear();
    contactBg.reset();
    if (auto* screen = dynamic_cast<Table*>(parent())) {
        screen->black_screen->setVisible(false);
        screen->contactScreenAppear = false;
    }
}

void ContactMC::dropInputs() {
    for (auto* field : {&nameTxt, &mailTxt, &subjectTxt, &messageTxt}) {
        if (*field) (*field)->setVisible(false);
        field->reset();
    }
}

std::string ContactMC::mailBody(const std::string& name, const std::string& mail, const std::string& message,
                                const std::string& deviceToken) {
    return " Message :  | " + (" Player Name: " + name + " | ") + (" player Mail: " + mail + " | ") +
           (" player Message: " + message + " | ") + (" device token: " + deviceToken);
}

// [SECTION] The table's help button

void Table::contactUsHandeler() {
    app().playSound();
    black_screen->setVisible(true);
    contactScreen->setVisible(true);
    contactScreen->showMe(cuScaler);
    contactScreenAppear = contactScreen->open();
    if (!contactScreenAppear) black_screen->setVisible(false);
}

void registerContactClips() {
    static const bool registered = [] {
        platform::Library::registerClass<ContactMC>("ContactMC");
        platform::Library::registerClass<contactMc>("contactMc");
        return true;
    }();
    (void)registered;
}

}  // namespace table
