#pragma once
// The room chat of one screen (Home's lobby room or an online table's room): sends the typed line as a public
// message of the room on Enter, and shows every public message of the room, the own line included once the server
// has sent it back, as one plain-text line of the screen's output. At a table other players' lines also drop in as
// the screen's banner. The output keeps the newest 100 lines. Names and picture addresses are the server's: it
// overwrites what a sender claims, so the lines show what arrives.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Signal.h"
#include "platform/display/Container.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/gsv/GsvClient.h"
#include "platform/gsv/GsvEvents.h"
#include "platform/native/TextInput.h"
#include "shell/VScrollController.h"

namespace social {

// Who the local player is to the room, as the app knew it when the chat started.
struct ChatIdentity {
    std::string playerName;  // playerFbName
    std::string playerImg;   // playerImgUrl
    int lang = 1;            // 1 English, otherwise Arabic
};

// What the chat reaches of its screen.
struct ChatScreen {
    platform::Stage* stage = nullptr;
    // The output's scrolled content (chatBoxMc) and its scroll container (bigChatBoxMc).
    std::shared_ptr<platform::Container> content, container;
    std::function<ChatIdentity()> identity;
    std::function<platform::gsv::Client*()> client;
    // Whether the screen is the one on display.
    std::function<bool()> onDisplay;
    // The output's visible area in the container's units, given the chat's scale factor.
    std::function<platform::Rect(double chatScaler)> viewport;
    // The typing hint shown over the empty input.
    std::function<platform::DisplayObject*()> typeHereMc;
    // The banner of another player's line (the table's); empty where the screen has none (Home).
    std::function<void(const std::string& picture, const std::string& name, const std::string& text)> notify;
};

class chatManager {
public:
    static constexpr std::size_t kMaxLines = 100;
    static constexpr int kEnter = 13;

    // A screen that holds its chat by value gives it its side with setScreen before init.
    chatManager() = default;
    explicit chatManager(ChatScreen screen);
    void setScreen(ChatScreen screen) { screen_ = std::move(screen); }
    ~chatManager();
    chatManager(const chatManager&) = delete;
    chatManager& operator=(const chatManager&) = delete;

    // Binds the screen's input and output for the screen's life, with the app's scale factor, and shows the welcome
    // text of the current language. Once per screen; a second call is refused with a trace.
    void init(platform::TextInputField& input, platform::TextField& output, double scale);
    bool started() const { return inputTxtChat != nullptr; }
    // One public message of the room.
    void onPublicMessage(const platform::gsv::PublicMessage& message);
    // Rebuilds the output's scroller through the screen's viewport and shows the newest line.
    void updateChatScroll();

    // The input's listeners: Enter sends; the soft keyboard (on the desktop, the input's focus) hides and shows the
    // typing hint.
    void sendMsg(int keyCode);
    void keybourdUp();
    void keybourdDown();

    // The output's lines, oldest first.
    const std::deque<std::string>& lines() const { return lines_; }

    std::shared_ptr<platform::TextInputField> inputTxtChat;
    std::shared_ptr<platform::TextField> outPutTxtChat;
    double chatScaler = 1;
    platform::gsv::GsvObject fixedParams;
    platform::Rect containerViewport;
    std::unique_ptr<shell::VScrollController> scroll;

private:
    // A line of the room: who said it ("YOU : ", "Lina : ") and what.
    void append(std::string who, const std::string& message);
    void showLines();

    ChatScreen screen_;
    std::deque<std::string> lines_;
    // Where the message starts in each line of the room, for the newest lines_; the welcome lines before them have
    // none.
    std::deque<std::size_t> messageAt_;
    platform::Connections inputListeners_;
};

}  // namespace social
