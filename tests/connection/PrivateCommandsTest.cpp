// The private-message commands: command by screen by sender, what reaches a dialog or a request, and what is
// dropped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OnlineFixture.h"

namespace connection_test {
namespace {

using platform::gsv::GsvObject;

// Ids are kept distinct between the players, so a sender taken for another shows up in the
// outcome.
constexpr int kMe = 11;
const gsv::User kSeated{21, "dev2"};
const gsv::User kStranger{31, "dev3"};
const gsv::User kAsked{41, "dev4"};

// The sender's standing is what a command is checked against: the local player, a player with no
// tie to the table, one who was sent a friend request, and one sitting at the same table.
enum class Sender { Self, Stranger, Asked, Seated };

gsv::User userOf(Sender s) {
    switch (s) {
        case Sender::Self:
            return gsv::User{kMe, "dev1"};
        case Sender::Stranger:
            return kStranger;
        case Sender::Asked:
            return kAsked;
        case Sender::Seated:
            return kSeated;
    }
    return {};
}

// Logged in, at a table room with one other player seated, and a friend request sent to dev4 earlier.
struct AtTable {
    // The order matters: the login comes before the join, and the join must be pumped through
    // before any message, since "Invite buddy" is taken only from a player in the room. The sinks
    // and requests are cleared last, so that outcome() shows what the message under test caused
    // and nothing from the setup.
    AtTable() {
        f.logInRecorded(kMe);
        gsv::Room table;
        table.id = OnlineFixture::kTableRoom;
        table.name = "Table of Sami";
        table.users = {gsv::User{kMe, "dev1"}, kSeated};
        f.app.recording->push(gsv::RoomJoined{table});
        f.advance(0);
        f.gsv.noteBuddyAsked("dev4");
        f.app.sinks.clear();
        f.app.recording->clearRequests();
    }
    // The sender has two names here: the account name in the User, such as "dev2", and the display
    // name in the "senderName" parameter. Tests can set the second on its own. The message is
    // handled during the advance, so the results can be read on return.
    void receive(Sender from, const std::string& text, const std::string& shownName = "Nadia") {
        GsvObject params;
        params.putText("senderName", shownName);
        f.app.recording->push(gsv::PrivateMessage{userOf(from), text, params});
        f.advance(0);
    }
    // What the message led to: the sinks reached and the requests sent, in one text.
    std::string outcome() const {
        std::string out;
        for (const auto& s : f.app.sinks) out += s + ";";
        // Other requests are skipped, so a row's expected text need not list them. The name comes
        // from the last request sent; with two addBuddy requests both entries would carry the
        // second one's name, so a count needs sent() instead.
        for (const auto& name : f.app.recording->requestNames()) {
            if (name != "addBuddy") continue;
            out += "addBuddy " + f.app.recording->lastSent<gsv::AddBuddyRequest>()->name + ";";
        }
        return out;
    }

    OnlineFixture f;
};

TEST(PrivateCommands, EachCommandActsOnItsScreenForItsSenderOnly) {
    struct Case {
        const char* text;
        Sender from;
        const char* layout;
        const char* outcome;
    };
    // Each row pairs a command with a sender and a screen. An empty outcome means that the message
    // was dropped: neither a dialog nor a friend request followed.
    const Case cases[] = {
        {"Invite Play", Sender::Stranger, "home", "invitationArrived;"},
        {"Invite Play", Sender::Self, "home", ""},
        {"Invite Play", Sender::Seated, "table", ""},
        {"Invite buddy&Nadia", Sender::Seated, "table", "friendRequest Nadia;"},
        {"Invite buddy&Nadia", Sender::Stranger, "table", ""},  // not at this table
        {"Invite buddy&Nadia", Sender::Self, "table", ""},
        {"Invite buddy&Nadia", Sender::Seated, "home", ""},
        {"Accept Buddy&Nadia", Sender::Asked, "home", "addBuddy dev4;"},
        {"Accept Buddy&Nadia", Sender::Asked, "table", "addBuddy dev4;"},
        {"Accept Buddy&Nadia", Sender::Stranger, "home", ""},  // never asked
        {"Accept Buddy&Nadia", Sender::Seated, "table", ""},
        {"Accept Buddy&Nadia", Sender::Asked, "Menu", ""},
        {"decline Buddy&Nadia", Sender::Asked, "table", ""},
        {"See Cards&Nadia", Sender::Seated, "table", ""},  // no table has watchers
        {"Show Cards&Nadia", Sender::Seated, "table", ""},
        {"invite play", Sender::Stranger, "home", ""},  // commands are exact
        {"", Sender::Seated, "table", ""},
        {"&Nadia", Sender::Seated, "table", ""},
        {"Anything else", Sender::Seated, "table", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " on " + c.layout);
        // A new table for each row keeps an acceptance used up in one row from changing the next.
        AtTable t;
        // The screen is changed after the setup without leaving the room. In the "home" row for a
        // seated sender the room still holds that player, so it is the screen that drops the
        // message.
        t.f.app.layout = c.layout;
        t.receive(c.from, c.text);
        EXPECT_EQ(t.outcome(), c.outcome);
    }
}

// An acceptance uses up the request noted for dev4, so a repeat sends nothing more. For incoming
// friend requests it is the other way round: the later one replaces the one still pending.
TEST(PrivateCommands, AnAcceptanceIsTakenOnceAndTheSecondFriendRequestWins) {
    AtTable t;
    t.f.app.layout = "table";
    t.receive(Sender::Asked, "Accept Buddy&Nadia");
    t.receive(Sender::Asked, "Accept Buddy&Nadia");
    EXPECT_EQ(t.f.app.recording->sent<gsv::AddBuddyRequest>().size(), 1u);

    gsv::Room table = *t.f.gsv.gsv->lastJoinedRoom();
    t.receive(Sender::Seated, "Invite buddy&Nadia", "Nadia");
    // The pending entry holds the shown name, the account name and the id as text, in that order.
    EXPECT_EQ(t.f.app.pending, (std::vector<std::string>{"Nadia", "dev2", "21"}));
    // A second player takes a seat and asks too before the first is answered.
    t.f.app.recording->push(gsv::UserEnterRoom{gsv::User{51, "dev5"}, table.id});
    // The new player has to be in the room before asking, or the request would be dropped as one
    // from a stranger.
    t.f.advance(0);
    // The message is built by hand because receive() knows only the four fixed senders.
    t.f.app.recording->push(gsv::PrivateMessage{gsv::User{51, "dev5"}, "Invite buddy&Omar", [] {
                                                    GsvObject p;
                                                    p.putText("senderName", "Omar");
                                                    return p;
                                                }()});
    t.f.advance(0);
    EXPECT_EQ(t.f.app.pending, (std::vector<std::string>{"Omar", "dev5", "51"}));
}

TEST(PrivateCommands, TheNameShownIsTheServersAsPlainTextWithAnyAmpersand) {
    AtTable t;
    t.f.app.layout = "table";
    // The text claims "Fake&Name" while the parameter says otherwise, so the expected value can
    // come only from "senderName". Its ampersand and tags must arrive unchanged.
    t.receive(Sender::Seated, "Invite buddy&Fake&Name", "Sam & <b>Co</b>");
    EXPECT_EQ(t.f.app.sinks, std::vector<std::string>{"friendRequest Sam & <b>Co</b>"});
    EXPECT_EQ(t.f.app.pending[0], "Sam & <b>Co</b>");
}

TEST(PrivateCommands, AHugeTextIsDroppedAndTheTableGoesOn) {
    AtTable t;
    t.f.app.layout = "table";
    // The prefix is a valid command from a seated player on the right screen, so only the length,
    // 13 + 102400 characters, can be the reason for the drop.
    t.receive(Sender::Seated, "Invite buddy&" + std::string(100 * 1024, 'x'));
    EXPECT_TRUE(t.f.app.sinks.empty());
    // The same sender's ordinary request must still open the dialog.
    t.receive(Sender::Seated, "Invite buddy&Nadia");
    EXPECT_EQ(t.f.app.sinks, std::vector<std::string>{"friendRequest Nadia"});
}

}  // namespace
}  // namespace connection_test
