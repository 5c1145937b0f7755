#pragma once
// What the game server reports about its world, as the client keeps it: users, rooms with their typed variables,
// buddies with their online state and buddy variables, and errors.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gsv/GsvObject.h"

namespace platform::gsv {

// The buddy variables every player publishes for themself.
inline constexpr std::string_view kBuddyNickname = "$__BV_NICKNAME__";
inline constexpr std::string_view kBuddyState = "$__BV_STATE__";

struct User {
    int id = 0;
    std::string name;  // the name the user logged in with

    friend bool operator==(const User&, const User&) = default;
};

struct Room {
    int id = 0;
    std::string name;
    std::string groupId = "default";
    bool isGame = false;
    bool hasPassword = false;
    int userCount = 0;
    int maxUsers = 0;
    int spectatorCount = 0;
    int maxSpectators = 0;
    GsvObject variables;      // room variables, typed as the server set them
    std::vector<User> users;  // known only for rooms the client has joined

    friend bool operator==(const Room&, const Room&) = default;
};

struct Buddy {
    int id = 0;
    std::string name;  // the buddy's user name on the server
    bool online = false;
    bool blocked = false;
    GsvObject variables;

    // The published nickname and state (the room last joined); absent when unset or not a text.
    std::optional<std::string> nickname() const { return variables.getText(kBuddyNickname); }
    std::optional<std::string> state() const { return variables.getText(kBuddyState); }

    friend bool operator==(const Buddy&, const Buddy&) = default;
};

struct GsvError {
    int code = 0;
    std::string message;

    friend bool operator==(const GsvError&, const GsvError&) = default;
};

}  // namespace platform::gsv
