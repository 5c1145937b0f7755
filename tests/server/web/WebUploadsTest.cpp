// Uploaded pictures: a JPEG that decodes comes back byte for byte at its public address; anything else (not a
// JPEG, cut short, too many bytes or pixels, a name that is not a share name) is refused with its status and
// nothing is written; an account keeps its newest twenty screenshots.

#include <gtest/gtest.h>

#include "server/web/Jpeg.h"
#include "tests/server/web/WebFixture.h"

namespace webtest {
namespace {

// One activated account with a session uploads pictures, and the tests compare what the public
// addresses then serve with what was sent. For refusals they also count the files under the data
// folder, so a picture written before its check failed would be noticed. Avatars have one fixed
// address per account and are replaced, while shares have a name each and are trimmed to the
// newest. The bad avatars are a parameterised suite on the same fixture.
class WebUploads : public WebFixture {
protected:
    void SetUp() override {
        WebFixture::SetUp();
        const std::int64_t id = onServer([this] {
            const auto id = accounts->createAccount("ali@players.test", "Ali Mansour", "$argon2id$unused", now);
            accounts->activate(id);
            return id;
        });
        me = {id, sessions->issue(id).token};
    }
    std::string avatarTarget() const {
        return "/orvanta/players-images/avatar/upload.php?player=" + std::to_string(me.id);
    }
    // Builds a well-formed name that begins with the account's own id; n changes only the last
    // number, so each n gives a different file.
    std::string shareName(int n) const {
        return std::to_string(me.id) + "_5_2_2026_" + std::to_string(1741170000000 + n);
    }
    // Uses the overloads that report through ec, so a folder that was never created counts as 0
    // files instead of throwing.
    std::size_t filesUnder(const fs::path& folder) {
        std::size_t n = 0;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it); it.increment(ec))
            n += it->is_regular_file();
        return n;
    }

    Player me;
};

TEST_F(WebUploads, AnAvatarComesBackByteForByte) {
    const std::string jpeg = makeJpeg(300, 200);
    const Answer up = postBytes(avatarTarget(), jpeg, me.session);
    EXPECT_EQ(up.status, 200u) << up.body;
    const Answer down = get("/orvanta/players-images/avatar/" + std::to_string(me.id) + ".jpg");
    EXPECT_EQ(down.status, 200u);
    EXPECT_EQ(down.headers.at("Content-Type"), "image/jpeg");
    // Equal bytes mean that the picture is kept as received and not encoded anew.
    EXPECT_EQ(down.body, jpeg);

    // A second upload replaces the first.
    const std::string second = makeJpeg(64, 64);
    postBytes(avatarTarget(), second, me.session);
    EXPECT_EQ(get("/orvanta/players-images/avatar/" + std::to_string(me.id) + ".jpg").body, second);
}

struct BadUpload {
    const char* what;
    // A function rather than a string, so the bytes are made when the case runs and not when the
    // suite is registered.
    std::function<std::string()> bytes;
    unsigned status;
};

// Gives gtest a readable name for the case in its failure messages.
void PrintTo(const BadUpload& c, std::ostream* os) {
    *os << c.what;
}


class WebUploadsRefused : public WebUploads, public ::testing::WithParamInterface<BadUpload> {};

// The folder must hold no file at all after the refusal, which works because each test starts
// without any avatar.
TEST_P(WebUploadsRefused, WritesNothing) {
    const Answer a = postBytes(avatarTarget(), GetParam().bytes(), me.session);
    EXPECT_EQ(a.status, GetParam().status) << a.body;
    EXPECT_EQ(filesUnder(data / "players-images"), 0u);
}

// 415 is for bytes that don't decode as a JPEG, 413 for too many bytes or pixels. TooManyBytes
// starts with a whole JPEG and adds 532480 bytes, so only its length is wrong. OverTheListenerCap
// isn't a JPEG either, yet expects 413: there the size decides before the content.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebUploadsRefused,
    ::testing::Values(
        BadUpload{"Png", [] { return readFile(fs::path(ORVANTA_SERVER_DIR) / "www/orvanta/pictures/poster1.png"); },
                  415},
        BadUpload{"Empty", [] { return std::string(); }, 415},
        BadUpload{"CutShort", [] { return makeJpeg(200, 200).substr(0, 900); }, 415},
        BadUpload{"JpegMarkerThenText", [] { return std::string("\xFF\xD8\xFF\xE0 not a picture"); }, 415},
        BadUpload{"TooManyBytes", [] { return makeJpeg(200, 200) + std::string(520 * 1024, 'x'); }, 413},
        BadUpload{"TooWide", [] { return makeJpeg(1025, 16); }, 413},
        BadUpload{"OverTheListenerCap", [] { return std::string(700 * 1024, 'x'); }, 413}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(WebUploads, SharesAreCheckedByNameAndSizeAndTheNewestTwentyKept) {
    const std::string jpeg = makeJpeg(960, 540);
    // The clock moves one second per upload, which gives the shares a clear order of age. The 21st
    // pushes out number 0, and numbers 1 to 20 remain.
    for (int i = 0; i < 21; ++i) {
        now += 1;
        ASSERT_EQ(postBytes("/orvanta/players-share/upload.php?player=" + shareName(i), jpeg, me.session).status, 200u)
            << i;
    }
    EXPECT_EQ(filesUnder(data / "players-share"), 20u);
    EXPECT_EQ(get("/orvanta/players-share/" + shareName(0) + ".jpg").status, 404u);
    EXPECT_EQ(get("/orvanta/players-share/" + shareName(20) + ".jpg").body, jpeg);

    // The name is well formed but begins with another account's id, hence 403 and not the 400 of
    // the malformed names below.
    const std::string other = std::to_string(me.id + 1) + "_5_2_2026_1";
    EXPECT_EQ(postBytes("/orvanta/players-share/upload.php?player=" + other, jpeg, me.session).status, 403u);
    // Among these are a missing id, 32 and 12 as numbers out of range, a two-digit year, an added
    // extension, a path in encoded form and one part too many.
    for (const char* bad : {"", "_5_2_2026_1", "1_32_2_2026_1", "1_5_12_2026_1", "1_5_2_26_1", "1_5_2_2026_1.jpg",
                            "..%2F..%2Fsecret", "1_5_2_2026_1_7"})
        EXPECT_EQ(postBytes(std::string("/orvanta/players-share/upload.php?player=") + bad, jpeg, me.session).status,
                  400u)
            << bad;
    // One pixel wider than the 960 accepted above. The name is valid and unused, so only the
    // picture can be the reason.
    EXPECT_EQ(
        postBytes("/orvanta/players-share/upload.php?player=" + shareName(99), makeJpeg(961, 540), me.session).status,
        413u);
    // A refused upload must neither add a file nor push out an older one.
    EXPECT_EQ(filesUnder(data / "players-share"), 20u);
}

TEST_F(WebUploads, OnlyNamesTheServerWritesAreServed) {
    // The same climb out of the folder is tried with encoded slashes, encoded dots and plain dots;
    // the last target is simply a name that isn't a number.
    for (const char* target : {"/orvanta/players-images/avatar/..%2F..%2Forvanta.db",
                               "/orvanta/players-images/avatar/%2E%2E/%2E%2E/orvanta.db",
                               "/orvanta/players-share/../orvanta.db", "/orvanta/players-images/avatar/x.jpg"})
        EXPECT_EQ(get(target).status, 404u) << target;
}

TEST_F(WebUploads, TheCharactersAndPicturesOfTheSiteAreServed) {
    for (int i = 1; i <= 4; ++i) {
        const Answer a = get("/orvanta/players-images/characters/" + std::to_string(i) + ".jpg");
        EXPECT_EQ(a.status, 200u);
        // The body is decoded as well, since a status of 200 alone wouldn't show that a picture
        // came back.
        EXPECT_TRUE(web::readJpeg(a.body).has_value()) << i;
    }
    EXPECT_EQ(get("/orvanta/pictures/banner1.png").headers["Content-Type"], "image/png");
}

}  // namespace
}  // namespace webtest
