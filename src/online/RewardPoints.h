#pragma once
// The reward points' read at an online game's end (one for the run, the app object's `rewardPoints`). The table
// credits every seated player's reward itself when the game ends, so the app only reads the stored total back
// from the web services ("get_info.php", with the account's session) and shows its level on the own seat panel;
// it writes nothing. A reply that is not XML, or whose "points" is not a whole number of 0 or more, changes nothing,
// and so does one that arrives once the table is left.

#include <optional>
#include <string_view>

#include "platform/core/Signal.h"
#include "platform/net/HttpClient.h"

namespace shell {
class orvanta_web9;
}

namespace online {

class RewardPoints {
public:
    static constexpr std::string_view kGetInfoPath = "/orvanta/webservice/get_info.php";

    // `app` owns this object.
    explicit RewardPoints(shell::orvanta_web9& app) : app_(app) {}

    // The level of a total of reward points: floor(total / 100) + 1.
    static int levelOf(int points) { return points / 100 + 1; }
    // The stored points of a read reply; none when the reply is not XML or has no whole "points" of 0 or more.
    static std::optional<int> pointsOf(std::string_view reply);

    // Sends the read for the local player's account; a read still under way is dropped first.
    void GetDataBase();
    // The read's reply: the stored total becomes the player's points and level, and panel 0 shows the level.
    void GetData(std::string_view reply);

    // Reads sent, and replies applied; for the tests and the traces.
    int readsSent = 0;

private:
    shell::orvanta_web9& app_;
    platform::HttpRequestId pending_ = 0;
    platform::Lifetime lifetime_;
};

}  // namespace online
