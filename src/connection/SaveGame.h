#pragma once
// The online saved game (`Start_gsv._SaveGame`, one for the run): the device's record "MySavedDataOnline", from
// which the create-table dialog's Load button makes a table again, and the "Get_Load_Game" reply, which sets the
// round and the turn from the joined table's round number and lays the latest deal's hands out.
//
// The game never stores a table in the record itself: it holds the two flags, which a new table and every leave
// write, and the saved table's name, computer-players switch and turn time as something else put them there.

#include <functional>
#include <string>
#include <string_view>

namespace platform {
class KeyValueStore;
class Storage;
namespace gsv {
class Client;
}
}  // namespace platform

namespace connection {

class Start_gsv;

class SaveGame {
public:
    static constexpr std::string_view kStoreName = "MySavedDataOnline";

    // `gsv` owns this object.
    explicit SaveGame(Start_gsv& gsv) : gsv_(gsv) {}

    // The record's fields, as the last `read` or `open` found them.
    bool SavedGame = false;
    int AllowAI = 0;
    int ChosenTime = 10;
    std::string RoomName;
    bool LoadGame = false;
    // Takes the record from `store`; a key that is missing or of another type keeps the field as it is.
    void read(const platform::KeyValueStore& store);
    // Puts the record into `store` and flushes it; answers whether it reached the disk.
    bool write(platform::KeyValueStore& store) const;

    // Opens the record; one without `SavedGame` gets both flags false, kept in memory until the next write.
    // `client` answers the game-server client whose joined room the reply reads (the connection's by default).
    void open(platform::Storage& storage, std::function<platform::gsv::Client*()> client = {});
    // The record; null until it is opened.
    platform::KeyValueStore* MySavedData = nullptr;

    // The "Get_Load_Game" reply: the panels' scores 0, the round from the room's "dor" with its opener on turn,
    // and the hands of the latest deal built anew. A room without "dor" changes nothing; a round outside the
    // opening table (1 to 31) leaves nobody on turn.
    void FillLoadedData();

private:
    Start_gsv& gsv_;
    std::function<platform::gsv::Client*()> client_;
};

}  // namespace connection
