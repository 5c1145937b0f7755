// The room chat at an online table: what Enter sends, which lines show and how, the banner's timing, and the chat
// panel's slides with the native input.

#include <gtest/gtest.h>

#include "SocialTable.h"
#include "platform/native/TextDirection.h"

namespace socialtest {
namespace {

// A test calls open() before anything else, because the accessors reach the chat, the input and
// the banner through t.screen without a check for null.
class TableChat : public ::testing::Test {
protected:
    table::Table& open(int lang = 1) { return t.open(1, lang); }
    social::chatManager& chat() { return *t.screen->chatManage; }
    platform::TextInputField& input() { return *t.screen->chatInputBox; }
    // The list runs from the table's opening and is not emptied by reading it, so a second send is
    // found at index 1.
    std::vector<gsv::PublicMessageRequest> sent() { return t.client().sent<gsv::PublicMessageRequest>(); }
    // The banner's place is read as y: 0 is fully down, a negative value is partly or wholly above
    // the screen, and minus its own height is parked.
    double bannerY() { return t.screen->chatNotifyMc->y(); }

    SocialTable t;
};

TEST_F(TableChat, EnterSendsTheWholeInputEvenEmptyAndOnlyEnter) {
    open();
    input().setText("hello all");
    input().pressKey(8);  // backspace: no send
    EXPECT_TRUE(sent().empty());
    // The text is set again so that the next check does not depend on what the backspace did to
    // it.
    input().setText("hello all");
    chat().sendMsg(65);
    EXPECT_TRUE(sent().empty()) << "a key other than Enter sends nothing";
    chat().sendMsg(13);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].message, "hello all");
    EXPECT_EQ(sent()[0].params.getText("playerName"), "Sami");
    EXPECT_EQ(sent()[0].params.getText("playerImg"), "http://127.0.0.1:8080/p/sami.png");
    EXPECT_EQ(input().text(), "") << "the input is cleared";
    // The first Enter cleared the input, so this one sends an empty string; there is no guard
    // against empty messages at this point.
    chat().sendMsg(13);
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[1].message, "") << "Enter on an empty input sends";
}

TEST_F(TableChat, TheOwnLineComesOnlyWithTheEchoAndOthersBringTheBanner) {
    open();
    // The welcome lines are already in the list, so new lines are judged against this count and
    // not against zero.
    const std::size_t welcome = chat().lines().size();
    input().setText("hi");
    chat().sendMsg(13);
    EXPECT_EQ(chat().lines().size(), welcome) << "nothing is written at sending";
    // The echo carries a false name on purpose. The line still begins with "YOU", so the own
    // message is told by the sender's id and not by the name in its params.
    t.message(kMe, "hi", "Forged name");
    EXPECT_EQ(chat().lines().back(), "YOU : hi");
    EXPECT_EQ(t.screen->chatNSname->text(), "") << "the own line shows no banner";
    // The banner drops in 0.3 s, so after 0.5 s one that had been started would stand at 0.
    t.advance(0.5);
    EXPECT_LT(bannerY(), 0);

    t.message(20, "<b>bold</b> & \"quoted\" 'x'", "Li<na>");
    EXPECT_EQ(chat().lines().back(), "Li<na> : <b>bold</b> & \"quoted\" 'x'") << "markup shows literally";
    EXPECT_EQ(t.screen->chatNSname->text(), "Li<na>");
    EXPECT_EQ(t.screen->chatNMsg->text(), "<b>bold</b> & \"quoted\" 'x'");
    // lines() holds the message as it was said, while the output field holds it wrapped by
    // isolated(); both forms are checked because they differ.
    EXPECT_NE(t.screen->chatOutTxt->text().find("Li<na> : " + platform::isolated("<b>bold</b> & \"quoted\" 'x'")),
              std::string::npos);
}

// A message is laid out in its own direction inside the line, so that its punctuation stays at its own end: the
// output holds it isolated, while the line itself is as it was said.
TEST_F(TableChat, AMessageKeepsItsOwnDirectionInEitherLanguagesChat) {
    // Five Arabic letters of two bytes each are followed by an ASCII "!". The mark has no
    // direction of its own, so without isolation it would take the direction of the line around
    // it.
    const std::string arabic = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7!";  // "hello!" in Arabic
    struct Case {
        int lang;
        std::string message;
    };
    // Language 2 is the Arabic chat and 1 the English one. The third message contains U+202E, a
    // right-to-left override that is never closed, so isolation must keep it from reaching the
    // following line.
    for (const Case& c : {Case{2, "hello!"}, Case{1, arabic}, Case{2, "(ok) \xE2\x80\xAEnot reversed"}}) {
        SCOPED_TRACE(c.message);
        SocialTable fresh;
        fresh.open(1, c.lang);
        fresh.message(20, c.message, "Lina");
        fresh.message(kMe, c.message);
        const auto& lines = fresh.screen->chatManage->lines();
        // Two messages were delivered last, so the other player's line is the second from the end
        // and the own echo is the last; the welcome lines before them do not matter.
        EXPECT_EQ(lines[lines.size() - 2], "Lina : " + c.message);
        EXPECT_EQ(lines.back(), "YOU : " + c.message);
        const std::string shown = fresh.screen->chatOutTxt->text();
        EXPECT_TRUE(
            shown.ends_with("Lina : " + platform::isolated(c.message) + "\nYOU : " + platform::isolated(c.message)))
            << shown;
    }
}

TEST_F(TableChat, AMessageWithoutParamsShowsAnEmptyNameAndLeavesThePicture) {
    open();
    // The message is built by hand because t.message() fills in a sender name, "Lina" when none is
    // given, and here the params must stay empty.
    gsv::PublicMessage m;
    m.sender = gsv::User{20, "dev2"};
    m.roomId = tabletest::TableOnScreen::kTableRoom;
    // The long text ends in U+200F, an invisible right-to-left mark. The line must equal the
    // message exactly, so neither the length nor the mark may be lost.
    m.message = std::string(4096, 'a') + "\u200F";
    t.deliver(m);
    EXPECT_EQ(chat().lines().back(), " : " + m.message);
    EXPECT_EQ(t.screen->chatNSname->text(), "");
}

TEST_F(TableChat, TheOutputKeepsTheNewestHundredLines) {
    open();
    for (int k = 1; k <= 101; ++k) t.message(20, "line " + std::to_string(k));
    ASSERT_EQ(chat().lines().size(), social::chatManager::kMaxLines);
    EXPECT_EQ(chat().lines().front(), "Lina : line 2");
    EXPECT_EQ(chat().lines().back(), "Lina : line 101");
    // The welcome lines went first: every line shown is still isolated where its own message starts.
    const std::string shown = t.screen->chatOutTxt->text();
    // The line break is part of the expected start, so the first line has to end right after its
    // message.
    EXPECT_TRUE(shown.starts_with("Lina : " + platform::isolated("line 2") + "\n")) << shown.substr(0, 40);
    EXPECT_TRUE(shown.ends_with("Lina : " + platform::isolated("line 101"))) << shown.substr(shown.size() - 40);
}

TEST_F(TableChat, TheBannerDropsStaysAndRisesAndASecondMessageHoldsIt) {
    open();
    const double parked = bannerY();
    ASSERT_LT(parked, 0);
    // Seconds from the first message: down at 0.3, second message at 1.0, still down at 2.9,
    // rising at 3.1 and parked by 3.6. A hold counted from the first message alone would have let
    // it rise long before 2.9.
    t.message(20, "one");
    t.advance(0.3);
    EXPECT_DOUBLE_EQ(bannerY(), 0) << "down in 0.3 s";
    t.advance(0.7);
    t.message(20, "two");  // 1 s after the first
    t.advance(1.9);
    EXPECT_DOUBLE_EQ(bannerY(), 0) << "held until 2 s after the second";
    t.advance(0.2);
    EXPECT_LT(bannerY(), 0) << "rising";
    t.advance(0.5);
    EXPECT_DOUBLE_EQ(bannerY(), -t.screen->chatNotifyMc->height());
}

TEST_F(TableChat, WithThePanelOpenOnlyTheBannersContentChanges) {
    table::Table& s = open();
    s.showChatPanel();
    // The opening slide is over before y is read, so the comparison below is with a settled
    // banner.
    t.advance(0.3);
    const double y = bannerY();
    t.message(20, "while open", "Omar");
    // Three seconds cover a whole drop, but y is compared only at the end; the name and text below
    // show that the message did arrive.
    t.advance(3);
    EXPECT_DOUBLE_EQ(bannerY(), y);
    EXPECT_EQ(s.chatNSname->text(), "Omar");
    EXPECT_EQ(s.chatNMsg->text(), "while open");
}

TEST_F(TableChat, ThePanelSlidesAndTheInputFollowsOnlyAfterTheOpeningSlide) {
    table::Table& s = open();
    EXPECT_GE(input().viewport().x, s.screenWidth) << "a closed panel keeps its input off the screen";
    s.showChatPanel();
    t.advance(0.1);
    EXPECT_GE(input().viewport().x, s.screenWidth) << "not posed during the slide";
    // Closing at 0.1 s interrupts the 0.3 s opening slide. The end of that slide must no longer
    // place the input, or a native field would lie over a closed panel.
    s.hideChatPanel();
    // Half a second is longer than the opening slide, so a late placement by it would show here.
    t.advance(0.5);
    EXPECT_EQ(input().viewport().width, 0) << "closing mid-slide leaves the input hidden";
    EXPECT_DOUBLE_EQ(s.chatMc->x(), s.screenWidth);

    s.showChatPanel();
    t.advance(0.3);
    const double open = s.chatMc->x();
    EXPECT_DOUBLE_EQ(open, 1920 - 663);
    EXPECT_GT(input().viewport().width, 0);
    s.showChatPanel();  // inert while open
    t.advance(0.3);
    EXPECT_DOUBLE_EQ(s.chatMc->x(), open);

    // The scale is 1080 / 1920 = 0.5625. The input is checked as well as the panel, since the
    // native field has to be placed again for the new layout.
    s.resize(1080, 1920, 0.5625);
    EXPECT_DOUBLE_EQ(s.chatMc->x(), 0) << "rotated, the panel stays open at its portrait place";
    EXPECT_GT(input().viewport().width, 0);
}

TEST_F(TableChat, TheTypingHintFollowsTheKeyboard) {
    table::Table& s = open();
    auto hint = s.chatMc->getChildByName("typeHereMc");
    // The hint is looked up by its child name, and the assertion stops the test before the null
    // pointer would be used below.
    ASSERT_NE(hint, nullptr);
    chat().keybourdUp();
    EXPECT_FALSE(hint->visible());
    // With the keyboard going down, the input's content decides: "typing" keeps the hint hidden
    // and an empty text shows it.
    input().setText("typing");
    chat().keybourdDown();
    EXPECT_FALSE(hint->visible()) << "a text in the input keeps the hint away";
    input().setText("");
    chat().keybourdDown();
    EXPECT_TRUE(hint->visible());
}

TEST_F(TableChat, TheArabicWelcomeReadsRightToLeft) {
    open(2);
    EXPECT_TRUE(t.screen->chatOutTxt->rightToLeft());
    // The size is asserted first so that reading index 2 stays within the list.
    ASSERT_EQ(chat().lines().size(), 4u);
    EXPECT_EQ(chat().lines()[0], "شات ...");
    EXPECT_EQ(chat().lines()[2], " Pelluna .. لن تسألك علي اي من بياناتك الشخصية في الشات ");
}

TEST_F(TableChat, TheEnglishWelcome) {
    open(1);
    EXPECT_FALSE(t.screen->chatOutTxt->rightToLeft());
    EXPECT_EQ(chat().lines()[0], "chat here ..");
    EXPECT_EQ(chat().lines()[2],
              "We will never ask you about your credit cards numbers or any of your personal data in a chat..");
}

}  // namespace
}  // namespace socialtest
