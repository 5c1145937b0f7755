#pragma once
// FIXME: the room chat, the smileys and the nudges come with the chat and smileys; the table screen makes one
// chat manager and one smiley object for its life (chatManage, _TableSmileIcons), which hold only what the table
// touches.

#include <string>

namespace platform {
class TextInputField;
class TextField;
}  // namespace platform

namespace social {

class TableSmileIcons {
public:
    // The panel "0".."3" on the local player's screen that the next smiley or nudge goes to.
    std::string tempto;
};

class chatManager {
public:
    // Binds the input and the output to the room chat of the screen for the screen's life.
    // FIXME: the binding comes with the chat; until then this only records that it happened.
    void init(platform::TextInputField& input, platform::TextField& output, double scale);
    int initCount() const { return initCount_; }

private:
    int initCount_ = 0;
};

}  // namespace social
