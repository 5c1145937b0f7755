// The contact form's mail script: the mail always goes to the maker's contact address, whatever the form names; CR
// and LF never reach the subject; long texts are cut; each client address sends five an hour. Also the
// game-settings document, whose every address is this server's.

#include <gtest/gtest.h>

#include "tests/server/web/WebFixture.h"

namespace webtest {
namespace {

// The tests send the contact form as a plain GET without a session and then look at what the
// outbox holds, both as parsed mails and as the raw file. They also read the settings document
// over HTTP and follow its poster addresses back to the server. The limit on mails is counted
// against the shared now, so moving it by an hour opens the form again.
class WebMail : public WebFixture {
protected:
    // Encoding lets line breaks, spaces and Arabic letters reach the script exactly as the test
    // wrote them.
    Answer contact(const std::string& to, const std::string& subject, const std::string& message) {
        return get("/pellunaMail.php?to=" + platform::percentEncode(to) +
                   "&subject=" + platform::percentEncode(subject) + "&message=" + platform::percentEncode(message));
    }
};

TEST_F(WebMail, GoesToTheContactAddressWithAOneLineSubject) {
    const Answer a = contact("victim@elsewhere.test", " BUG REPORT Hello\r\nBcc: victim@elsewhere.test",
                             " Message :  |  Player Name: سامي | ");
    EXPECT_EQ(a.status, 200u);
    const auto all = mails();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].to, "care@maker.test");
    EXPECT_EQ(all[0].subject.find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(all[0].subject.find("BUG REPORT Hello"), std::string::npos);
    EXPECT_EQ(all[0].body, " Message :  |  Player Name: سامي | ");
    // The stored file is read too, because an extra header would show there as a line of its own.
    // The words may remain inside the subject, but not at the start of a line.
    const std::string file = readFile(services->outbox().waiting()[0]);
    EXPECT_EQ(file.find("\nBcc:"), std::string::npos);
    EXPECT_EQ(file.find("To: victim"), std::string::npos);
}

TEST_F(WebMail, LongTextsAreCutAndFiveAnHourPass) {
    contact("", std::string(300, 's'), std::string(5000, 'm'));
    const auto first = mails().at(0);
    // The prefix isn't counted in the cut: 300 characters become 200 and Contact: stands before
    // them.
    EXPECT_EQ(first.subject, "Contact:" + std::string(200, 's'));
    EXPECT_EQ(first.body.size(), 4000u);
    // The long mail above was the first of the hour, so these four fill the five and the next gets
    // 429.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(contact("", "s", "m").status, 200u);
    EXPECT_EQ(contact("", "s", "m").status, 429u);
    EXPECT_EQ(mails().size(), 5u);
    now += 3600;
    EXPECT_EQ(contact("", "s", "m").status, 200u);
    // Subject and message are missing. The hour has just been renewed, so the limit can't be what
    // refuses it.
    EXPECT_EQ(get("/pellunaMail.php?to=a").status, 400u);
}

TEST_F(WebMail, TheDocumentNamesOnlyThisServer) {
    const Answer a = get("/orvanta/xml/gameSetting.xml");
    EXPECT_EQ(a.status, 200u);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(a.body.c_str()));
    const auto root = doc.document_element();
    EXPECT_STREQ(root.name(), "orvanta");
    EXPECT_STREQ(root.attribute("androidversion").value(), "4.5.0");
    EXPECT_STREQ(root.attribute("appleversion").value(), "4.5.0");
    EXPECT_STREQ(root.attribute("contact").value(), "care@maker.test");
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    int addresses = 0;
    for (auto node :
         doc.select_nodes("//@imgSrc | //@link | //@lnk | //@url | //@help | //@androidurl | //@appleurl")) {
        // The slash after the port matters: without it, a longer port number beginning with the
        // same digits would also match.
        EXPECT_TRUE(std::string(node.attribute().value()).starts_with(base + "/")) << node.attribute().value();
        ++addresses;
    }
    // Guards the loop above, which would pass without checking anything if the query matched no
    // attributes.
    EXPECT_GE(addresses, 15);
    // Removing the base leaves the path that get() expects, so each poster's picture is really
    // fetched.
    for (auto item : root.child("Posters").children())
        EXPECT_EQ(get(std::string(item.attribute("imgSrc").value()).substr(base.size())).status, 200u);
    EXPECT_EQ(get("/health").body, "ok\n");
    EXPECT_EQ(get("/orvanta/help.html").status, 200u);
}

}  // namespace
}  // namespace webtest
