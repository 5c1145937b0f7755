#include "social/chatManager.h"

#include <array>

#include "platform/core/Trace.h"
#include "platform/native/TextDirection.h"

namespace social {

namespace {
constexpr std::string_view kArea = "social";

constexpr std::array<std::string_view, 4> kWelcomeEnglish{
    "chat here ..", "",
    "We will never ask you about your credit cards numbers or any of your personal data in a chat..", ""};
constexpr std::array<std::string_view, 4> kWelcomeArabic{
    "شات ...", "", " Pelluna .. لن تسألك علي اي من بياناتك الشخصية في الشات ", ""};

// Only peers' pictures on the web are shown; the banner's loader keeps to the configured picture hosts.
std::string webPicture(const std::string& address) {
    return address.starts_with("http://") || address.starts_with("https://") ? address : std::string{};
}
}  // namespace

chatManager::chatManager(ChatScreen screen) : screen_(std::move(screen)) {}

chatManager::~chatManager() = default;

void chatManager::init(platform::TextInputField& input, platform::TextField& output, double scale) {
    if (started()) {
        platform::debugTrace(kArea, "chatManager::init: the chat has started already");
        return;
    }
    inputTxtChat = input.shared_from_this();
    outPutTxtChat = std::static_pointer_cast<platform::TextField>(output.shared_from_this());
    chatScaler = scale;
    // Guarded by inputListeners_, which this controller owns.
    inputListeners_ += input.keyDown.connect([this](int key) { sendMsg(key); });
    inputListeners_ += input.focusIn.connect([this] { keybourdUp(); });
    inputListeners_ += input.focusOut.connect([this] { keybourdDown(); });

    const ChatIdentity me = screen_.identity ? screen_.identity() : ChatIdentity{};
    fixedParams = {};
    fixedParams.putText("playerName", me.playerName).putText("playerImg", me.playerImg);
    // The output grows with its lines; the scroller shows it through the viewport.
    output.setAutoSize(platform::AutoSize::Left);
    const bool english = me.lang == 1;
    for (std::string_view line : english ? kWelcomeEnglish : kWelcomeArabic) lines_.emplace_back(line);
    output.setRightToLeft(!english);
    if (!english) {
        platform::TextFormat format = output.format();
        format.font = "01_arabic";
        format.align = platform::TextAlign::Right;
        output.setFormat(format);
    }
    showLines();
    updateChatScroll();
    if (scroll) scroll->scrollToTop();
}

// [SECTION] Sending

void chatManager::sendMsg(int keyCode) {
    if (keyCode != kEnter || !inputTxtChat) return;
    platform::gsv::Client* client = screen_.client ? screen_.client() : nullptr;
    // Without a room (the connection still being made) the line stays in the input.
    if (!client || !client->sendPublicMessage(inputTxtChat->text(), fixedParams)) {
        platform::debugTrace(kArea, "chat: no room joined yet; the line stays in the input");
        return;
    }
    inputTxtChat->setText("");
    // The focus goes out and back, so that the soft keyboard stays up.
    if (screen_.onDisplay && screen_.onDisplay()) {
        inputTxtChat->blur();
        inputTxtChat->focus();
    }
}

void chatManager::keybourdUp() {
    if (!screen_.onDisplay || !screen_.onDisplay() || !screen_.typeHereMc) return;
    if (platform::DisplayObject* hint = screen_.typeHereMc()) hint->setVisible(false);
}

void chatManager::keybourdDown() {
    if (!screen_.onDisplay || !screen_.onDisplay() || !screen_.typeHereMc || !inputTxtChat) return;
    if (!inputTxtChat->text().empty()) return;
    if (platform::DisplayObject* hint = screen_.typeHereMc()) hint->setVisible(true);
}

// [SECTION] Receiving

void chatManager::onPublicMessage(const platform::gsv::PublicMessage& message) {
    if (!started()) {
        platform::debugTrace(kArea, "chat message before the chat started; dropped");
        return;
    }
    const std::string name = message.params.getText("playerName").value_or("");
    const std::string picture = message.params.getText("playerImg").value_or("");
    platform::gsv::Client* client = screen_.client ? screen_.client() : nullptr;
    // Plain text: nothing of a peer's line is read as markup.
    if (client && client->isMe(message.sender)) {
        append("YOU : ", message.message);
    } else {
        append(name + " : ", message.message);
        if (screen_.notify) screen_.notify(webPicture(picture), name, message.message);
    }
    updateChatScroll();
}

void chatManager::append(std::string who, const std::string& message) {
    messageAt_.push_back(who.size());
    lines_.push_back(std::move(who) + message);
    while (lines_.size() > kMaxLines) {
        // The welcome lines go first; they have no message.
        if (lines_.size() == messageAt_.size()) messageAt_.pop_front();
        lines_.pop_front();
    }
    showLines();
}

void chatManager::showLines() {
    std::string text;
    const std::size_t welcome = lines_.size() - messageAt_.size();
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        if (k > 0) text += '\n';
        if (k < welcome) {
            text += lines_[k];
            continue;
        }
        // A message keeps its own direction inside a line of the other: "hello!" in an Arabic chat keeps its "!"
        // at its end instead of across the line, and an Arabic one keeps its own in an English chat.
        const std::string_view line = lines_[k];
        const std::size_t at = messageAt_[k - welcome];
        text.append(line.substr(0, at)).append(platform::isolated(line.substr(at)));
    }
    outPutTxtChat->setText(std::move(text));
}

// [SECTION] Scroller

void chatManager::updateChatScroll() {
    if (!started() || !screen_.stage || !screen_.content || !screen_.container) return;
    if (screen_.viewport && (!screen_.onDisplay || screen_.onDisplay()))
        containerViewport = screen_.viewport(chatScaler);
    if (scroll) scroll->removeScrollControll();
    scroll = std::make_unique<shell::VScrollController>(*screen_.stage);
    scroll->horizontalScrollingEnabled = false;
    scroll->addScrollControll(screen_.content, screen_.container, containerViewport);
    scroll->scrollToBottom();
}

}  // namespace social
