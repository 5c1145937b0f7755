/*
 * Exercises the signed session tokens and the secret file on disk. A token is a payload and a
 * signature joined by one dot. The tests issue tokens at a fixed time and check them for expiry,
 * forgery and bad shape, and they pin down the strict base64url coding. The second half creates
 * and reloads a secret in a temporary directory, where both the file's mode and its size decide
 * whether it is accepted.
 */
#include "server/auth/SessionToken.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "server/auth/ServerSecret.h"

using namespace server::auth;

namespace {

// Issue and check take the time as an argument, so a fixed value makes the expiry cases
// independent of the real clock.
constexpr std::int64_t kNow = 1'800'000'000;

TEST(SessionTokenTest, AGoodTokenNamesItsAccountUntilItExpires) {
    const SessionTokens tokens(std::string(32, 'k'));
    const std::string token = tokens.issue("dev1", kNow, 60);
    // The lifetime is half open: with 60 seconds the token passes at kNow + 59 and is expired at
    // exactly kNow + 60.
    auto check = tokens.check(token, kNow + 59);
    ASSERT_TRUE(check);
    EXPECT_EQ(check.claims->account, "dev1");
    EXPECT_EQ(check.claims->issued, kNow);
    EXPECT_EQ(check.claims->expires, kNow + 60);
    EXPECT_EQ(check.claims->id.size(), 22u);

    auto late = tokens.check(token, kNow + 60);
    EXPECT_FALSE(late);
    EXPECT_EQ(late.problem, TokenProblem::Expired);
    EXPECT_NE(tokens.issue("dev1", kNow), tokens.issue("dev1", kNow)) << "each token has its own random id";
}

TEST(SessionTokenTest, AnythingNotSignedWithTheSecretIsRefused) {
    const SessionTokens tokens(std::string(32, 'k'));
    // Same length as the first secret but different bytes, so only the signature can tell the
    // tokens apart.
    const SessionTokens other(std::string(32, 'j'));
    const std::string token = tokens.issue("dev1", kNow);
    const std::string payload = token.substr(0, token.find('.'));
    // These claims are well formed and far from expiry. Joined to the real token's signature
    // below, they must fail on the signature alone.
    const std::string forged = base64UrlEncode(R"({"a":"dev2","iat":0,"exp":9999999999,"jti":"x"})");
    std::string flipped = token;
    // Picking 'B' when the last letter is already 'A' guarantees that the text really changes.
    flipped.back() = flipped.back() == 'A' ? 'B' : 'A';
    const struct {
        const char* name;
        std::string token;
        TokenProblem problem;
    } cases[] = {
        {"other secret", other.issue("dev1", kNow), TokenProblem::BadSignature},
        {"claims swapped", forged + token.substr(token.find('.')), TokenProblem::BadSignature},
        {"signature changed", flipped, TokenProblem::BadSignature},
        {"no signature", payload, TokenProblem::Malformed},
        {"two dots", token + ".x", TokenProblem::Malformed},
        {"empty", "", TokenProblem::Malformed},
        {"too long", std::string(2000, 'a') + "." + "b", TokenProblem::Malformed},
    };
    // The problem kind is compared as well as the refusal. Text without exactly one dot, or far
    // too long, is Malformed, while a well-shaped token with a wrong signature is BadSignature.
    for (const auto& c : cases) {
        auto check = tokens.check(c.token, kNow);
        EXPECT_FALSE(check) << c.name;
        EXPECT_EQ(check.problem, c.problem) << c.name;
    }
}

TEST(SessionTokenTest, Base64UrlHasOneSpellingPerValue) {
    // Lengths 0 to 4 cover each remainder modulo 3. The last value encodes to "_wD-", which uses
    // both letters peculiar to the URL alphabet, and needs its explicit length because it contains
    // a zero byte.
    for (const std::string& bytes :
         std::vector<std::string>{"", "f", "fo", "foo", "foob", std::string("\xff\x00\xfe", 3)}) {
        auto back = base64UrlDecode(base64UrlEncode(bytes));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, bytes);
    }
    EXPECT_FALSE(base64UrlDecode("Zh"));  // "f" is "Zg"; stray low bits are refused
    // One letter carries six bits, too few for a byte. Padding and the '+' of the ordinary Base64
    // alphabet are refused too, which leaves one accepted spelling per value.
    EXPECT_FALSE(base64UrlDecode("Z"));
    EXPECT_FALSE(base64UrlDecode("Zg=="));
    EXPECT_FALSE(base64UrlDecode("Z+8"));
}

// Gives each test its own directory, named by process id and test name so that parallel runs do
// not collide. It is removed before the test as well as after, in case an earlier run left it
// behind.
class ServerSecretTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / ("orvanta-secret-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(ServerSecretTest, MadeOnceOwnerOnlyAndReadBack) {
    std::string error;
    // Neither dir_ nor "data" exists yet, so the loader has to create the parent directories as
    // well as the file.
    const auto file = dir_ / "data" / "secret";
    auto first = loadOrCreateSecret(file, error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->size(), kSecretBytes);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file-type bits of st_mode and leaves the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    auto second = loadOrCreateSecret(file, error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(*second, *first);
}

TEST_F(ServerSecretTest, AFileOthersCanReadOrOfTheWrongSizeIsRefused) {
    std::filesystem::create_directories(dir_);
    const auto open = dir_ / "open";
    std::ofstream(open) << std::string(32, 'x');
    // The mode is set explicitly to 0644, so the result does not depend on the umask. The error
    // text must name the required mode, which shows that the permissions caused the refusal.
    std::filesystem::permissions(open, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    std::string error;
    EXPECT_FALSE(loadOrCreateSecret(open, error));
    EXPECT_NE(error.find("0600"), std::string::npos);

    const auto shortFile = dir_ / "short";
    std::ofstream(shortFile) << "abc";
    // Owner-only access rules out the mode as a cause, leaving the three-byte length as the reason
    // to refuse.
    std::filesystem::permissions(shortFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_FALSE(loadOrCreateSecret(shortFile, error));
}

}  // namespace
