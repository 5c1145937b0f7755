#pragma once
// The seat panels of an online table (`Table._UPDATE`, one per table screen): the server's "get_update_panels"
// reply says who sits on which seat, and each seat's panel then shows its player's name, level and picture with the
// player's id for the add-friend button, or, vacant, "Empty" with the waiting marker or one of the four computer
// players at a table that admits them. The same pass writes the names over the score sheet's columns and loads its
// header pictures. Levels, pictures and ids come from the table room's variables ("1lvl".."4lvl", "1i".."4i").
//
// Names are plain text. Pictures load only from the configured picture hosts over http(s); any other address
// leaves the seat's character showing.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gsv/GsvObject.h"

namespace table {
class Table;
}

namespace online {

class UPDATE {
public:
    // The computer player shown on a vacant seat 1 to 4, on that seat's character frame.
    static constexpr std::array<std::string_view, 4> kComputerNames{"El-Saher", "El-Ettem", "Zaflat", "El-King"};

    // `table` owns this object.
    explicit UPDATE(table::Table& table) : table_(table) {}

    // One "get_update_panels" reply: "1nm".."4nm" (absent: that seat unchanged) and "bd2".
    void update_player_panel(std::optional<std::string> p1Name, std::optional<std::string> p2Name,
                             std::optional<std::string> p3Name, std::optional<std::string> p4Name,
                             std::optional<std::string> GameStarted);
    // The same from the reply's record.
    void update_player_panel(const platform::gsv::GsvObject& params);
    // Shows seat `PlayerNumber` (1 to 4) as vacant; its panel's stored id is cleared.
    void RemoveUserData(int PlayerNumber);
    // The score sheet's four header pictures from the room variables.
    void getPlayersImages();

    // Whether other players' pictures may be loaded from `address`: http(s) on a configured picture host.
    static bool pictureAllowed(std::string_view address);
    // A seat's picture text split at its last "&": the address, and the account id (empty without "&").
    struct PictureText {
        std::string address;
        std::string id;
    };
    static PictureText splitPicture(const std::string& value);

    // The "bd2" of the reply being handled.
    std::string TempGameStarted;
    // Seats 1 to 4: the last known picture address for the score sheet's header.
    std::array<std::string, 4> playersUrl{};

private:
    // The joined table room's variable `name` as text (a whole number reads as its digits).
    std::optional<std::string> roomText(const std::string& name) const;
    void occupied(int seat, const std::string& name);

    table::Table& table_;
};

}  // namespace online
