// The services that act for an account: the session is required (401), another account's id is refused (403),
// invitations go from a seated sender to a player and come back in the receiver's list, and points are what the
// table credited, never what the app sends.

#include <gtest/gtest.h>

#include "tests/server/web/WebFixture.h"

namespace webtest {
namespace {

// Each test drives the account services over HTTP as one of two players, Ali and Mona, whom SetUp
// creates anew with a live session each. Accounts, seats and credits are placed directly in the
// server's objects, while invitations and points go through the same addresses the app calls. Work
// on the accounts runs inside onServer. Time is the shared now, which a test moves forward by hand
// to age invitations or to open a new hour. Refusals are checked twice where it matters, by the
// answer and by the number of rows left in the invitations table.
class WebForAccount : public WebFixture {
protected:
    Player player(const std::string& name, const std::string& social = {}) {
        const std::int64_t id = onServer([&] {
            // No test here logs in with a password: the session is issued directly below, so the
            // hash text only fills its column.
            const auto id = accounts->createAccount(name + "@players.test", name, "$argon2id$unused", now);
            accounts->activate(id);
            // Only Ali gets a social id, 9001, which must come back as fid in Mona's list.
            if (!social.empty())
                accounts->database().run("UPDATE accounts SET social_id = ? WHERE id = ?", {social, id});
            return id;
        });
        return {id, sessions->issue(id).token};
    }
    std::string id(const Player& p) const { return std::to_string(p.id); }
    // The receiver is percent-encoded because names hold a space, and the request carries the
    // sender's own session. The query key is spelled reciever, as the service reads it.
    Answer invite(const Player& from, const std::string& to, int table) {
        return get("/orvanta/webservice/invite.php?sender=" + id(from) + "&reciever=" + platform::percentEncode(to) +
                       "&tableid=" + std::to_string(table),
                   from.session);
    }
    // A count that yields no value becomes -1, so a query that fails this way can't pass for an
    // empty table in the checks for 0.
    int invitationsStored() {
        return onServer([this] {
            return static_cast<int>(accounts->database().integer("SELECT COUNT(*) FROM invitations").value_or(-1));
        });
    }

    // The base SetUp comes first, because player() already needs the running server and its
    // accounts.
    void SetUp() override {
        WebFixture::SetUp();
        ali = player("Ali Mansour", "9001");
        mona = player("Mona Saleh");
    }

    Player ali, mona;
};

struct ForAccountCase {
    const char* what;
    std::string target;  // "{id}" stands for the account named
    // True sends a small JPEG as the body of a POST; false sends a plain GET.
    bool post = false;
};

// gtest finds this by argument-dependent lookup and prints the case's name on a failure instead of
// the struct's raw bytes.
void PrintTo(const ForAccountCase& c, std::ostream* os) {
    *os << c.what;
}


class WebForAccountAccess : public WebForAccount, public ::testing::WithParamInterface<ForAccountCase> {
protected:
    Answer send(const std::string& idText, const std::string& session) {
        std::string target = GetParam().target;
        // Replaces the four characters of the placeholder. A target without it would make find
        // return npos and replace throw std::out_of_range, so every case must hold it.
        target.replace(target.find("{id}"), 4, idText);
        return GetParam().post ? postBytes(target, makeJpeg(8, 8), session) : get(target, session);
    }
};

// The first three requests name Mona and differ only in the session: none, an invented one, then
// Ali's real one. A session that isn't known gives 401, a valid one for another account 403. The
// last request shows that the same target succeeds for its owner, so the refusals don't come from
// a malformed request.
TEST_P(WebForAccountAccess, NeedsTheSessionOfTheAccountNamed) {
    EXPECT_EQ(send(id(mona), "").status, 401u);
    EXPECT_EQ(send(id(mona), "session-forged").status, 401u);
    EXPECT_EQ(send(id(mona), ali.session).status, 403u);
    EXPECT_EQ(send(id(ali), ali.session).status, 200u);
    EXPECT_EQ(invitationsStored(), 0);
}

// The share case has the account's id as the first part of the file name, so the owner is read
// from there. The lambda turns what into the test's name, which gtest requires to be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    EveryService, WebForAccountAccess,
    ::testing::Values(ForAccountCase{"GetInfo", "/orvanta/webservice/get_info.php?id={id}"},
                      ForAccountCase{"Update", "/orvanta/webservice/update.php?id={id}&points=100"},
                      ForAccountCase{"Invitations", "/orvanta/webservice/get_invitations.php?id={id}"},
                      ForAccountCase{"Avatar", "/orvanta/players-images/avatar/upload.php?player={id}", true},
                      ForAccountCase{"Share", "/orvanta/players-share/upload.php?player={id}_5_2_2026_1741170000000",
                                     true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(WebForAccount, AnInvitationFromASeatedSenderReachesTheReceiversList) {
    // The seat must exist before the invitation is sent, since a sender who isn't at the table is
    // refused.
    tables.seat(42, ali.id);
    const Answer sent = invite(ali, "Mona Saleh", 42);
    EXPECT_EQ(sent.status, 200u);
    EXPECT_EQ(element(sent.body, "status"), "ok");

    const Answer list = get("/orvanta/webservice/get_invitations.php?id=" + id(mona), mona.session);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(list.body.c_str()));
    const auto invitation = doc.document_element().child("invitation");
    EXPECT_EQ(std::string(invitation.child("table_id").text().get()), "42");
    EXPECT_EQ(std::string(invitation.child("username").text().get()), "Ali Mansour");
    EXPECT_EQ(std::string(invitation.child("fid").text().get()), "9001");
    // The clock hasn't been moved in this test, so this is the fixture's starting time as the
    // service formats it.
    EXPECT_EQ(std::string(invitation.child("date").text().get()), "2027-01-15 08:00");
    EXPECT_FALSE(invitation.next_sibling("invitation"));

    // The sender's own list is empty; a receiver named by id works as well.
    EXPECT_EQ(children(get("/orvanta/webservice/get_invitations.php?id=" + id(ali), ali.session).body), 0);
    EXPECT_EQ(element(invite(ali, id(mona), 42).body, "status"), "ok");
}

// Each request breaks a single condition, and the row count at the end proves that none of them
// was stored.
TEST_F(WebForAccount, InvitationsNeedASeatAtALiveTableAndAKnownReceiver) {
    tables.seat(42, mona.id);
    EXPECT_EQ(children(invite(ali, "Mona Saleh", 42).body), 1);  // not seated there
    EXPECT_EQ(children(invite(ali, "Mona Saleh", 77).body), 1);  // no such table
    // From here on Ali has a valid seat, so the refusals below can only come from the receiver or
    // the table's text.
    tables.seat(43, ali.id);
    EXPECT_EQ(children(invite(ali, "Nobody Here", 43).body), 1);
    EXPECT_EQ(children(invite(ali, "Ali Mansour", 43).body), 1);  // oneself
    // Written out by hand because invite() takes the table as an int and couldn't send the text x.
    EXPECT_EQ(children(get("/orvanta/webservice/invite.php?sender=" + id(ali) + "&reciever=Mona%20Saleh&tableid=x",
                           ali.session)
                           .body),
              1);
    EXPECT_EQ(invitationsStored(), 0);
}

// One invitation is aged by 25 hours, then 24 follow a second apart. The indices 0, 3, up to 21 go
// to table 1, which makes 8, and the other 16 go to table 2. Once table 1 has ended, just those 16
// may be listed. Cutting to the newest twenty before dropping the ended table would leave 14,
// since six of the last twenty are for table 1.
TEST_F(WebForAccount, TheListHoldsTheNewestTwentyOfADayAtOpenTables) {
    tables.seat(1, ali.id);
    tables.seat(2, ali.id);
    invite(ali, "Mona Saleh", 1);
    now += 25 * 3600;  // the first is now more than a day old
    for (int i = 0; i < 24; ++i) {
        ++now;
        invite(ali, "Mona Saleh", i % 3 == 0 ? 1 : 2);
    }
    tables.end(1);
    const Answer list = get("/orvanta/webservice/get_invitations.php?id=" + id(mona), mona.session);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(list.body.c_str()));
    int count = 0;
    for (auto node : doc.document_element().children("invitation")) {
        EXPECT_EQ(std::string(node.child("table_id").text().get()), "2");
        ++count;
    }
    EXPECT_EQ(count, 16);  // 24 of the day, 8 of them at the ended table
}

// The clock stands still during the loop, so all thirty fall in the same hour and the next one
// gets 429. After 3600 seconds sending works again. The 31 rows are the thirty and the last one:
// the refused invitation left nothing behind.
TEST_F(WebForAccount, ThirtyInvitationsAnHourAtMost) {
    tables.seat(5, ali.id);
    for (int i = 0; i < 30; ++i) ASSERT_EQ(invite(ali, "Mona Saleh", 5).status, 200u) << i;
    EXPECT_EQ(invite(ali, "Mona Saleh", 5).status, 429u);
    now += 3600;
    EXPECT_EQ(invite(ali, "Mona Saleh", 5).status, 200u);
    EXPECT_EQ(invitationsStored(), 31);
}

TEST_F(WebForAccount, PointsAreWhatTheTableCreditedNotWhatTheAppSends) {
    // As the table credits them: once per game, whatever it repeats.
    const std::string monaId = id(mona);
    onServer([&] { return accounts->creditGameReward(monaId, 40, "7/1"); });
    // The same key, 7/1, is credited a second time and must be reported as not credited.
    EXPECT_FALSE(onServer([&] { return accounts->creditGameReward(monaId, 40, "7/1"); }).credited);
    onServer([&] { return accounts->creditGameReward(monaId, 95, "7/2"); });
    const Answer written = get("/orvanta/webservice/update.php?id=" + id(mona) + "&points=99999", mona.session);
    // The app's 99999 is answered with success but has no effect on the total read next.
    EXPECT_EQ(written.status, 200u);
    const Answer info = get("/orvanta/webservice/get_info.php?id=" + id(mona), mona.session);
    // 40 for game 7/1 and 95 for 7/2 make 135; counting the repeat would give 175.
    EXPECT_EQ(element(info.body, "points"), "135");
    EXPECT_EQ(element(info.body, "star"), "2");
}

}  // namespace
}  // namespace webtest
