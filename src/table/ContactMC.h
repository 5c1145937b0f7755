#pragma once
// The contact form of the table screen: a player mails the studio a name, an address, a kind of subject, a subject
// and a message. `ContactMC` is built once with the screen and holds nothing while closed; each opening makes a new
// `contactMc` (the form's art) and four native inputs laid over its boxes, and closing drops them, so a reopened
// form starts empty on the kind " BUG REPORT ".
//
// Index:
//   [SECTION] The form's art
//   [SECTION] The form

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Signal.h"
#include "platform/display/MovieClip.h"
#include "platform/native/TextInput.h"
#include "platform/net/HttpClient.h"

namespace shell {
class WebServices;
}

namespace table {

// [SECTION] The form's art

// Children: `nameBg`, `mailBg`, `subjectBg`, `messageBg` (the boxes under the inputs), `option1`..`option3` (the
// kinds of subject), `greenMc` (the marker on the chosen one), `sendBtn`, `closeBtn` and the hidden text `option`
// (the chosen kind's word).
class contactMc : public platform::MovieClip {
public:
    // The words sent for the three kinds, spaces included: the studio sorts its mail by them.
    static constexpr std::string_view kOptionWords[3] = {" ADVERTISE ", " BUG REPORT ", " OTHER "};

    // Readies the clip: the marker and the word on `option2`, the options tappable, both buttons with the hand.
    void createContact();
    // Puts the marker on option 1 to 3 and makes its word the chosen one.
    void optionClicked(int option);
    // The chosen kind's word.
    std::string getValue() const;
    // The options stop answering taps.
    void destroy();

private:
    platform::Connections optionTaps_;
};

// [SECTION] The form

class ContactMC : public platform::MovieClip {
public:
    // Design units of the form.
    static constexpr double kFontSize = 38;
    static constexpr double kPadding = 15;
    static constexpr int kMessageLines = 5;
    // The longest text sent from one field; the message may be longer than the others.
    static constexpr int kFieldChars = 200;
    static constexpr int kMessageChars = 4000;

    ContactMC();
    ~ContactMC() override;

    // Opens the form at scale `c` (the table's cuScaler), in the app's language.
    void showMe(double c);
    // Lays the inputs over their boxes again for the form's new place and scale `c`; the font size stays.
    void contactInnerResize(double c);
    // The send tap: the send button goes inert and the mail request starts; a request still under way is
    // abandoned for the new one.
    void sendMail();
    // The mail script answered with success, or the request failed: a toast, then the form closes.
    void mailSent();
    void mailError();
    // Drops the content and the inputs, hides the table's dimming layer and clears `contactScreenAppear`.
    void closeForm();

    bool open() const { return contactBg != nullptr; }

    // The mail body as the studio reads it; `deviceToken` is the push token, empty without one.
    static std::string mailBody(const std::string& name, const std::string& mail, const std::string& message,
                                const std::string& deviceToken);

    std::shared_ptr<contactMc> contactBg;
    std::shared_ptr<platform::TextInputField> nameTxt, mailTxt, subjectTxt, messageTxt;

private:
    void placeInputs();
    void dropInputs();

    platform::Connections formTaps_;
    // The mail's one client, kept for the form's life.
    std::unique_ptr<shell::WebServices> mailer_;
    platform::HttpRequestId mailRequest_ = 0;
    platform::Lifetime lifetime_;
};

// The clip classes of the form, ContactMC and contactMc. Safe to call again.
void registerContactClips();

}  // namespace table
