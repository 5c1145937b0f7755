// The picture holders: the fit rules, the members built from the library, the progress bar, the reload icon, the
// fades of the poster and the banner, the character frames, which loader a member uses, late loads that must not
// land, and holders destroyed while they load or fade. Pictures are JPEG bytes served by the canned HTTP client on
// the virtual clock; the progress bar is driven by a scripted client that reports progress step by step.
//
// [SECTION] Helpers
// [SECTION] Fit rules
// [SECTION] Members from the library
// [SECTION] Progress bar
// [SECTION] Failure and reload
// [SECTION] Previous pictures and fades
// [SECTION] Late loads
// [SECTION] Characters
// [SECTION] Loaders
// [SECTION] Lifetime

#include "shell/PictureHolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/storage/Jpeg.h"
#include "platform/storage/TestPictures.h"
#include "shell/PictureHolders.h"
#include "support/ServicesHarness.h"

namespace shell {
namespace {

using platform::Bitmap;
using platform::FakeHttpClient;
using platform::HttpMethod;

// [SECTION] Helpers

std::vector<std::uint8_t> jpeg(int width, int height) {
    // One flat opaque colour is enough, because the tests read back only sizes and object identity
    // and never compare pixels.
    platform::BitmapData pixels(width, height, false, 0xFF2E7D32);
    return platform::encodeJpeg(pixels, 90);
}

// The pictures in a holder's container, bottom first.
std::vector<Bitmap*> picturesOf(PictureHolder& holder) {
    // The raw pointers own nothing. They serve to compare identity and to read sizes while the
    // container still holds the pictures, so a test must not read through one after its picture
    // has been removed.
    std::vector<Bitmap*> out;
    for (const auto& child : holder.pictureContainer().children())
        if (auto* bitmap = dynamic_cast<Bitmap*>(child.get())) out.push_back(bitmap);
    return out;
}

// A missing picture, or one without pixels, gives -1, so that a size check fails as a plain
// mismatch instead of crashing the test.
int widthOf(const Bitmap* picture) {
    return picture && picture->bitmapData() ? picture->bitmapData()->width() : -1;
}

// GoogleTest builds a new fixture for each test, so the stage, the virtual clock, the routes and
// the request log in `h` start fresh every time and no test can depend on an earlier one.
class HolderTest : public ::testing::Test {
protected:
    // Gives a holder that is named, attached to its loader and on the stage. The name is what
    // paths such as "spo1.icon_reload" search by, and the loader has to be there before
    // load_image. ADD_FAILURE does not end the test, so callers still have to check the result
    // with ASSERT_TRUE before using it.
    std::shared_ptr<PictureHolder> make(std::string_view className, const std::string& name) {
        auto holder = h.services().library().make<PictureHolder>(className);
        if (!holder) {
            ADD_FAILURE() << className << " is not made as a picture holder";
            return nullptr;
        }
        holder->setName(name);
        holder->attach(h.services());
        h.stage().addChild(holder);
        return holder;
    }
    // A picture of `width` x `height` at `url`, after `delay` seconds.
    void serve(const std::string& url, int width, int height, double delay = 0.1) {
        // The reply comes only once the virtual clock has moved by `delay`, so a test can look at
        // the holder between request and picture. A route set later for the same address takes
        // over from the earlier one, which the reload test uses to bring a refused address back.
        h.http().route(HttpMethod::Get, url, FakeHttpClient::Response::bytes(jpeg(width, height)).after(delay));
    }
    // The failure is one of transport, without any reply, and it also arrives after the delay
    // rather than inside load_image.
    void refuse(const std::string& url, double delay = 0.1) {
        h.http().route(HttpMethod::Get, url,
                       FakeHttpClient::Response::fail(platform::HttpFailureKind::Transport).after(delay));
    }

    support::ServicesHarness h;
};

// [SECTION] Fit rules

struct FitCase {
    // Both the value printed on a failure and the source of the test's name, so each text must
    // stay unique once its punctuation and spaces have become underscores.
    const char* what;
    double w, h, boxWidth, boxHeight;
    Fit fit;
    // The expected result. The fitted width and height are not listed, since the test derives them
    // from the picture's size and this scale.
    double scale, x, y;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.what;
}

class FitRules : public ::testing::TestWithParam<FitCase> {};

// Calls the rule directly, without a holder. The offsets follow from centring: a 370x100 picture
// in a 185x139 box gets scale 185 / 370 = 0.5 and becomes 185x50, so x is 0 and y is (139 - 50) /
// 2 = 44.5. A picture larger than its box gets a negative offset and sticks out equally on both
// sides.
TEST_P(FitRules, ScaleBothAxesByOneFactorAndCentreInTheBox) {
    const FitCase& c = GetParam();
    const FittedPicture fitted = fitPicture(c.w, c.h, c.boxWidth, c.boxHeight, c.fit);
    EXPECT_DOUBLE_EQ(fitted.scale, c.scale);
    EXPECT_DOUBLE_EQ(fitted.x, c.x);
    EXPECT_DOUBLE_EQ(fitted.y, c.y);
    EXPECT_DOUBLE_EQ(fitted.width, c.w * c.scale);
    EXPECT_DOUBLE_EQ(fitted.height, c.h * c.scale);
}

// ShrinkToWidth takes the smaller of 1 and box width / width, GrowToWidth the larger of the two,
// and neither looks at the height. Cover takes the larger of the width and height ratios: for
// 300x150 in 145x145 these are 0.483 and 0.967, so the picture becomes 290x145 and x is (145 -
// 290) / 2 = -72.5. A picture without pixels has no ratio, so it keeps scale 1 and its corner
// lands on the middle of the box.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitRules,
    ::testing::Values(
        FitCase{"small picture stays small", 100, 50, 185, 139, Fit::ShrinkToWidth, 1, 42.5, 44.5},
        FitCase{"wide picture shrinks to the width", 370, 100, 185, 139, Fit::ShrinkToWidth, 0.5, 0, 44.5},
        FitCase{"tall picture keeps its size and overflows", 50, 300, 100, 100, Fit::ShrinkToWidth, 1, 25, -100},
        FitCase{"narrow poster grows to the width", 593, 405, 1186, 810, Fit::GrowToWidth, 2, 0, 0},
        FitCase{"wide poster keeps its size", 2000, 500, 1186, 810, Fit::GrowToWidth, 1, -407, 155},
        FitCase{"wide picture covers by its height", 300, 150, 145, 145, Fit::Cover, 145.0 / 150.0, -72.5, 0},
        FitCase{"tall picture covers by its width", 100, 400, 166, 167, Fit::Cover, 1.66, 0, -248.5},
        FitCase{"small picture grows to cover", 40, 50, 166, 167, Fit::Cover, 4.15, 0, 0.5 * (167 - 207.5)},
        FitCase{"no pixels: centred at scale 1", 0, 0, 185, 139, Fit::Cover, 1, 92.5, 69.5}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, so
        // everything else becomes an underscore. The cast is needed because isalnum is undefined
        // for a negative char.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// A picture's pixel size, with the scale and position it must end up with inside the box of the
// named member. The box itself comes from the member and is not repeated here.
struct PlacedCase {
    std::string_view className;
    int w, h;
    double scale, x, y;
};

void PrintTo(const PlacedCase& c, std::ostream* os) {
    *os << c.className << " " << c.w << "x" << c.h;
}

// HolderTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class PlacedPictures : public HolderTest, public ::testing::WithParamInterface<PlacedCase> {};

// The rules as the members apply them to decoded pictures: smoothed, scaled and centred in their boxes.
TEST_P(PlacedPictures, SitInTheMembersBox) {
    const PlacedCase& c = GetParam();
    auto holder = make(c.className, "holder");
    ASSERT_TRUE(holder);
    serve("http://127.0.0.1/p.jpg", c.w, c.h);
    holder->load_image("http://127.0.0.1/p.jpg");
    h.advance(1.5);  // past the fade of the fading members

    ASSERT_TRUE(holder->_bmp);
    EXPECT_TRUE(holder->image_loaded_finally);
    EXPECT_TRUE(holder->_bmp->smoothing());
    EXPECT_DOUBLE_EQ(holder->image_scaler, c.scale);
    EXPECT_DOUBLE_EQ(holder->_bmp->scaleX(), c.scale);
    EXPECT_DOUBLE_EQ(holder->_bmp->scaleY(), c.scale);
    EXPECT_DOUBLE_EQ(holder->_bmp->x(), c.x);
    EXPECT_DOUBLE_EQ(holder->_bmp->y(), c.y);
    EXPECT_DOUBLE_EQ(holder->_bmp->alpha(), 1);
    // The new picture must be the only one left. For members that fade, this also shows that
    // whatever was fading has been taken out by now.
    EXPECT_EQ(picturesOf(*holder), std::vector<Bitmap*>{holder->_bmp.get()});
}

// The sizes repeat fit cases where they can, so a failure here but not in FitRules points to the
// member's box or rule rather than to the arithmetic. The seat avatar covers 166x167 with 166x334
// at max(1, 0.5) = 1, giving y = (167 - 334) / 2 = -83.5. The banner covers 350x500 with 700x500
// at max(0.5, 1) = 1, giving x = (350 - 700) / 2 = -175.
INSTANTIATE_TEST_SUITE_P(Members, PlacedPictures,
                         ::testing::Values(PlacedCase{kSponsorSlotClass, 100, 50, 1, 42.5, 44.5},
                                           PlacedCase{kSponsorSlotClass, 370, 100, 0.5, 0, 44.5},
                                           PlacedCase{kMenuPosterClass, 593, 405, 2, 0, 0},
                                           PlacedCase{kMenuPosterClass, 2000, 500, 1, -407, 155},
                                           PlacedCase{kScoreSheetPictureClass, 300, 150, 145.0 / 150.0, -72.5, 0},
                                           PlacedCase{kSeatAvatarClass, 166, 334, 1, 0, -83.5},
                                           PlacedCase{kTableBannerClass, 700, 500, 1, -175, 0}));

// [SECTION] Members from the library

TEST_F(HolderTest, EveryMemberIsBuiltWithItsPartsAndBoxWithoutATrace) {
    struct Member {
        std::string_view className;
        double w, h;
        std::string_view container;
    };
    // The container's name differs between the members because each piece of art brings its own,
    // so a style and its art have to agree on it.
    const Member members[] = {{kSponsorSlotClass, 185, 139, "container_image_01"},
                              {kMenuPosterClass, 1186, 810, "container_image_01"},
                              {kScoreSheetPictureClass, 145, 145, "containerImage"},
                              {kSeatAvatarClass, 166, 167, "containerImage"},
                              {kTableBannerClass, 350, 500, "bg"}};
    h.services().library().classNames();  // every art file read first: only the members' own traces count here
    platform::TraceCapture traces;
    for (const Member& m : members) {
        SCOPED_TRACE(std::string(m.className));
        // Made straight from the library and not through make(), so this is the state before any
        // loader is attached and before the holder is on the stage.
        auto holder = h.services().library().make<PictureHolder>(m.className);
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->_targetWidth, m.w);
        EXPECT_EQ(holder->_targetHeight, m.h);
        EXPECT_FALSE(holder->image_loaded_finally);
        // The container is the art's own child, and the box clips it.
        EXPECT_EQ(&holder->pictureContainer(), holder->getChildByName(m.container).get());
        // The rectangle starts at 0,0 and has the size of the box, which is what hides the
        // overhang of pictures placed at negative offsets.
        EXPECT_EQ(holder->pictureContainer().scrollRect(), (platform::Rect{0, 0, m.w, m.h}));
    }
    auto sponsor = h.services().library().make<PictureHolder>(kSponsorSlotClass);
    ASSERT_TRUE(sponsor);
    for (const char* part : {"bg", "mask01", "bar_total", "bar_loading", "icon_reload"})
        EXPECT_TRUE(sponsor->getChildByName(part)) << part;
    // The icon is part of the art from the start and merely hidden, so a test that wants to know
    // whether it shows has to look at visibility, not at existence.
    EXPECT_FALSE(sponsor->getChildByName("icon_reload")->visible());
    // Any captured line fails the test, and is reported with its own text so that the missing part
    // can be read from the output.
    for (const auto& line : traces.lines()) ADD_FAILURE() << line;
}

// A new member needs no class of its own: a definition in the library and a registered style under
// the same name are enough. Both come before make(), which turns the name into a PictureHolder.
TEST_F(HolderTest, AFurtherMemberIsOneStyleAndItsArt) {
    ASSERT_TRUE(h.services().library().addDefinitions(R"({
        "test_row_picture": { "children": [
            { "name": "container_image_01", "kind": "container" },
            { "name": "icon_reload", "class": "holder_reload_icon", "kind": "button", "x": 0, "y": 0 } ] } })",
                                                      "test"));
    registerPictureHolder("test_row_picture", {.targetWidth = 60,
                                               .targetHeight = 60,
                                               .fit = Fit::ShrinkToWidth,
                                               .previous = Previous::RemovedAtRequest,
                                               .failure = OnFailure::ShowReloadIcon});
    auto row = make("test_row_picture", "row");
    ASSERT_TRUE(row);
    serve("http://127.0.0.1/row.jpg", 120, 30);
    row->load_image("http://127.0.0.1/row.jpg");
    h.advance(0.5);
    ASSERT_TRUE(row->_bmp);
    EXPECT_DOUBLE_EQ(row->_bmp->scaleX(), 0.5);
    // The 120x30 picture shrinks by 60 / 120 = 0.5 to 60x15, and (60 - 15) / 2 = 22.5 centres it.
    EXPECT_DOUBLE_EQ(row->_bmp->y(), 22.5);

    refuse("http://127.0.0.1/gone.jpg");
    row->load_image("http://127.0.0.1/gone.jpg");
    h.advance(0.5);
    EXPECT_TRUE(h.find("row.icon_reload"));
    // Previous::RemovedAtRequest took the first picture out as the second request began, so a
    // failure leaves the reload icon with nothing behind it.
    EXPECT_TRUE(picturesOf(*row).empty());
}

// [SECTION] Progress bar

// An HTTP client whose replies the test hands out one step at a time, progress included.
class ScriptedHttp : public platform::HttpClient {
public:
    // One request and what is needed to answer it. Entries are never erased, only closed, so an id
    // stays a valid index for the whole test and the request can still be examined after it has
    // ended.
    struct Sent {
        platform::HttpRequest request;
        platform::Owner owner;
        platform::HttpCallbacks callbacks;
        bool open = true;
    };

    platform::HttpRequestId send(platform::HttpRequest request, platform::Owner owner,
                                 platform::HttpCallbacks callbacks) override {
        sent.push_back(Sent{std::move(request), std::move(owner), std::move(callbacks)});
        // The id is the position in `sent` plus one: the first request is 1, and 0 is never handed
        // out.
        return sent.size();
    }
    bool cancel(platform::HttpRequestId id) override {
        // Taken before the request is closed, as the answer must say whether there was still
        // something to cancel.
        const bool was = live(id);
        sent[id - 1].open = false;
        return was;
    }
    // Counts through live(), so a request whose owner has been destroyed no longer counts even if
    // nobody cancelled it.
    std::size_t inFlight() const override {
        std::size_t n = 0;
        for (std::size_t i = 1; i <= sent.size(); ++i) n += live(i) ? 1 : 0;
        return n;
    }

    void progress(platform::HttpRequestId id, std::uint64_t loaded, std::uint64_t total) {
        // Progress leaves the request open, so it can be reported any number of times before
        // reply() or fail() ends it. A step for a cancelled or finished request does nothing.
        if (live(id)) sent[id - 1].callbacks.onProgress(loaded, total);
    }
    void reply(platform::HttpRequestId id, std::vector<std::uint8_t> body) {
        if (!live(id)) return;
        // Closed before the callback runs, so code reached from the callback already sees the
        // request as finished and may send another one. The same order holds in fail().
        sent[id - 1].open = false;
        sent[id - 1].callbacks.onReply(platform::HttpReply{200, std::move(body), {}});
    }
    void fail(platform::HttpRequestId id) {
        if (!live(id)) return;
        sent[id - 1].open = false;
        sent[id - 1].callbacks.onFailure(platform::HttpFailure{platform::HttpFailureKind::Transport, 0, "reset", {}});
    }

    // A deque, because a callback may start a new load and so append here while it is itself
    // stored in an entry. push_back on a deque leaves references to existing elements valid,
    // whereas a vector could move the running callback.
    std::deque<Sent> sent;

private:
    bool live(platform::HttpRequestId id) const {
        // The range tests come first and guard the indexing after them. An expired owner counts as
        // closed, so no callback is made on behalf of an object that is gone.
        return id >= 1 && id <= sent.size() && sent[id - 1].open && !sent[id - 1].owner.expired();
    }
};

// Puts a sponsor slot on a loader fed by ScriptedHttp. Progress and replies then arrive inside the
// test's own calls, so these tests never need to advance the clock.
class ProgressTest : public HolderTest {
protected:
    void SetUp() override {
        sponsor = make(kSponsorSlotClass, "spo0");
        ASSERT_TRUE(sponsor);
        // Replaces the loader that make() attached. Without this the requests would go to the
        // canned client and `scripted.sent` would stay empty.
        sponsor->attach(loader, h.tweens());
        barTotal = sponsor->getChildByName("bar_total").get();
        barLoading = sponsor->getChildByName("bar_loading").get();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // bars without checking them.
        ASSERT_TRUE(barTotal && barLoading);
    }
    // The filled share of the bar, 0 to 1. Measuring against the full bar keeps the tests
    // independent of how wide the art is.
    double filled() const { return barLoading->width() / barTotal->width(); }

    ScriptedHttp scripted;
    // Built from `scripted`, so it has to be declared after it: members are constructed in the
    // order they are declared.
    platform::PictureLoader loader{h.loop(), scripted, h.services().documents()};
    std::shared_ptr<PictureHolder> sponsor;
    // Plain pointers into the sponsor's children, good for as long as the sponsor keeps its bars.
    platform::DisplayObject* barTotal = nullptr;
    platform::DisplayObject* barLoading = nullptr;
};

TEST_F(ProgressTest, TheBarFollowsTheBytesAndGoesWithTheFirstPicture) {
    EXPECT_DOUBLE_EQ(filled(), 0);
    sponsor->load_image("http://pics.test/logo.jpg");
    ASSERT_EQ(scripted.sent.size(), 1u);

    scripted.progress(1, 0, 0);  // the size is not known yet
    // A total of 0 cannot be divided by, so an unknown size has to leave the bar empty.
    EXPECT_DOUBLE_EQ(filled(), 0);
    scripted.progress(1, 250, 1000);
    EXPECT_NEAR(filled(), 0.25, 1e-9);
    scripted.progress(1, 750, 1000);
    EXPECT_NEAR(filled(), 0.75, 1e-9);
    EXPECT_TRUE(barTotal->visible());
    EXPECT_TRUE(barLoading->visible());

    // The picture is decoded and placed within this call, so the bars are already hidden on the
    // next line.
    scripted.reply(1, jpeg(100, 50));
    EXPECT_FALSE(barTotal->visible());
    EXPECT_FALSE(barLoading->visible());
    ASSERT_TRUE(sponsor->_bmp);

    // A later load of the same holder shows no bar again.
    sponsor->load_image("http://pics.test/other.jpg");
    scripted.progress(2, 10, 100);
    EXPECT_FALSE(barTotal->visible());
    EXPECT_FALSE(barLoading->visible());
}

TEST_F(ProgressTest, AFailedLoadKeepsTheLengthReachedThroughItsRetry) {
    sponsor->load_image("http://pics.test/logo.jpg");
    scripted.progress(1, 40, 100);
    scripted.fail(1);
    EXPECT_NEAR(filled(), 0.4, 1e-9);
    EXPECT_TRUE(barLoading->visible());

    h.tap("spo0.icon_reload");
    ASSERT_EQ(scripted.sent.size(), 2u);
    EXPECT_EQ(scripted.sent[1].request.url, "http://pics.test/logo.jpg");
    EXPECT_NEAR(filled(), 0.4, 1e-9);
    scripted.progress(2, 90, 100);
    EXPECT_NEAR(filled(), 0.9, 1e-9);
}

// [SECTION] Failure and reload

TEST_F(HolderTest, AFailedSponsorShowsTheReloadIconAndATapLoadsTheSameAddressAgain) {
    auto sponsor = make(kSponsorSlotClass, "spo1");
    ASSERT_TRUE(sponsor);
    int failures = 0;
    auto counted = sponsor->failed.connect([&] { ++failures; });
    const std::string address = "http://pics.test/sponsor.jpg";
    refuse(address, 0.2);
    sponsor->load_image(address);
    // The icon exists as a hidden child, so this empty answer means that find() passes over what
    // is not visible.
    EXPECT_FALSE(h.find("spo1.icon_reload"));
    h.advance(0.3);
    EXPECT_EQ(failures, 1);
    ASSERT_TRUE(h.find("spo1.icon_reload"));
    EXPECT_TRUE(picturesOf(*sponsor).empty());

    serve(address, 100, 50, 0.2);  // the server is back
    h.tap("spo1.icon_reload");
    EXPECT_FALSE(h.find("spo1.icon_reload"));  // hidden as the retry starts
    // The failed request and the retry. The second is already counted here, before the clock
    // moves, so the tap itself has sent it.
    EXPECT_EQ(h.http().requestsTo(address).size(), 2u);
    h.advance(0.3);
    ASSERT_TRUE(sponsor->_bmp);
    EXPECT_EQ(widthOf(sponsor->_bmp.get()), 100);
    EXPECT_FALSE(h.find("spo1.icon_reload"));
    // The address outlives the failure, and it is all the retry has to go on.
    EXPECT_EQ(sponsor->_imagePath, address);
}

// The icon is a child of the slot, so its click would normally bubble up and set off whatever the
// host does when the slot is tapped. The second request shows that the tap did reach the icon, so
// the zero is not just a missed tap.
TEST_F(HolderTest, AReloadTapIsNotHeardByTheHost) {
    auto slot = make(kSponsorSlotClass, "spo2");
    ASSERT_TRUE(slot);
    int hostTaps = 0;
    auto host = slot->on(platform::events::click, [&](platform::Event&) { ++hostTaps; });
    refuse("http://pics.test/x.jpg");
    slot->load_image("http://pics.test/x.jpg");
    h.advance(0.2);
    h.tap("spo2.icon_reload");
    EXPECT_EQ(hostTaps, 0);
    EXPECT_EQ(h.http().requestsTo("http://pics.test/x.jpg").size(), 2u);
}

TEST_F(HolderTest, MembersWithoutAReloadIconKeepWhatTheyShowAndTrace) {
    auto avatar = make(kSeatAvatarClass, "avatar");
    ASSERT_TRUE(avatar);
    serve("http://127.0.0.1/a.jpg", 166, 167);
    avatar->load_image("http://127.0.0.1/a.jpg");
    h.advance(0.2);
    ASSERT_TRUE(avatar->_bmp);
    Bitmap* shown = avatar->_bmp.get();

    // Started after the first load, so the trace found below belongs to the failed one.
    platform::TraceCapture traces;
    refuse("http://127.0.0.1/b.jpg");
    avatar->load_image("http://127.0.0.1/b.jpg");
    h.advance(0.2);
    EXPECT_EQ(picturesOf(*avatar), std::vector<Bitmap*>{shown});
    EXPECT_TRUE(traces.contains("avatar"));
    // The failed request is forgotten: 0 stands for no load under way.
    EXPECT_EQ(avatar->image_loader, 0u);
}

// The HTTP request itself succeeds here. The failure arises only when the body turns out not to be
// a picture, and it must end in the same state as a refused connection.
TEST_F(HolderTest, APictureThatDoesNotDecodeIsAFailure) {
    auto sponsor = make(kSponsorSlotClass, "spo3");
    ASSERT_TRUE(sponsor);
    h.http().route(HttpMethod::Get, "http://pics.test/text.jpg", FakeHttpClient::Response::text("<html>"));
    sponsor->load_image("http://pics.test/text.jpg");
    h.advance(0.1);
    EXPECT_FALSE(sponsor->image_loaded_finally);
    EXPECT_TRUE(h.find("spo3.icon_reload"));
}

// The header claims 65500 x 65500, about 4.29 billion pixels, or some 17 GB at four bytes each.
// The load has to end as an ordinary failure with the reload icon, without room being made for
// such a picture.
TEST_F(HolderTest, APictureWhoseHeaderClaimsAHugeSizeIsAFailure) {
    auto sponsor = make(kSponsorSlotClass, "spo2");
    ASSERT_TRUE(sponsor);
    h.http().route(HttpMethod::Get, "http://pics.test/bomb.jpg",
                   FakeHttpClient::Response::bytes(testing_storage::jpegClaiming(65500, 65500)));
    sponsor->load_image("http://pics.test/bomb.jpg");
    h.advance(0.1);
    EXPECT_FALSE(sponsor->image_loaded_finally);
    EXPECT_TRUE(h.find("spo2.icon_reload"));
}

// [SECTION] Previous pictures and fades

TEST_F(HolderTest, TheSponsorSlotIsEmptiedWhenARequestStarts) {
    auto sponsor = make(kSponsorSlotClass, "spo0");
    ASSERT_TRUE(sponsor);
    serve("http://pics.test/1.jpg", 100, 50);
    serve("http://pics.test/2.jpg", 120, 50, 1);
    sponsor->load_image("http://pics.test/1.jpg");
    h.advance(0.2);
    ASSERT_EQ(picturesOf(*sponsor).size(), 1u);

    sponsor->load_image("http://pics.test/2.jpg");
    // Checked without advancing the clock: the old picture leaves inside load_image, not when the
    // new one arrives a second later.
    EXPECT_TRUE(picturesOf(*sponsor).empty());
    h.advance(1.1);
    ASSERT_EQ(picturesOf(*sponsor).size(), 1u);
    EXPECT_EQ(widthOf(picturesOf(*sponsor)[0]), 120);
}

TEST_F(HolderTest, ACoveringMemberKeepsOnlyTheNewestOnceItIsPlaced) {
    auto picture = make(kScoreSheetPictureClass, "img");
    ASSERT_TRUE(picture);
    serve("http://127.0.0.1/1.jpg", 145, 145);
    serve("http://127.0.0.1/2.jpg", 150, 150, 0.5);
    picture->load_image("http://127.0.0.1/1.jpg");
    h.advance(0.2);
    Bitmap* first = picture->_bmp.get();
    ASSERT_TRUE(first);

    picture->load_image("http://127.0.0.1/2.jpg");
    EXPECT_EQ(picturesOf(*picture), std::vector<Bitmap*>{first});  // kept while the next one loads
    h.advance(0.6);
    // This member swaps without a fade, so the old picture is already gone a moment after the new
    // one is placed.
    ASSERT_EQ(picturesOf(*picture).size(), 1u);
    EXPECT_EQ(widthOf(picturesOf(*picture)[0]), 150);
}

TEST_F(HolderTest, PostersCrossFadeAndTheOldOneGoesWhenTheFadeEnds) {
    auto poster = make(kMenuPosterClass, "posterImg");
    ASSERT_TRUE(poster);
    int placed = 0, faded = 0;
    auto onPlaced = poster->placed.connect([&] { ++placed; });
    auto onFaded = poster->faded.connect([&] { ++faded; });
    serve("http://pics.test/p1.jpg", 1186, 810);
    serve("http://pics.test/p2.jpg", 593, 405);

    poster->load_image("http://pics.test/p1.jpg");
    // Exactly the delay of the reply: the poster has just been placed and its fade has not moved
    // yet, hence alpha 0.
    h.advance(0.1);
    Bitmap* first = poster->_bmp.get();
    ASSERT_TRUE(first);
    EXPECT_EQ(placed, 1);
    EXPECT_DOUBLE_EQ(first->alpha(), 0);
    // Half of the one-second fade. The ease-out gives 1 - 0.5^5, about 0.97, so the value lies
    // well between the two bounds. The next step of 0.6 passes the end.
    h.advance(0.5);
    EXPECT_GT(first->alpha(), 0.5);  // a quintic ease-out is well on its way at half time
    EXPECT_LT(first->alpha(), 1);
    h.advance(0.6);
    EXPECT_DOUBLE_EQ(first->alpha(), 1);
    // The first poster has no older one to replace, yet its fade-in still announces its end.
    EXPECT_EQ(faded, 1);

    poster->load_image("http://pics.test/p2.jpg");
    EXPECT_EQ(picturesOf(*poster), std::vector<Bitmap*>{first});  // the old poster stays while the next loads
    h.advance(0.1);
    Bitmap* second = poster->_bmp.get();
    ASSERT_NE(second, first);
    EXPECT_EQ(picturesOf(*poster), (std::vector<Bitmap*>{second, first}));  // the new one beneath
    h.advance(0.5);
    EXPECT_GT(second->alpha(), 0);
    EXPECT_LT(first->alpha(), 1);
    EXPECT_GT(first->alpha(), 0);
    // The old poster leaves the container during this step, so `first` is not read or compared
    // after it.
    h.advance(0.6);
    EXPECT_EQ(picturesOf(*poster), std::vector<Bitmap*>{second});
    EXPECT_DOUBLE_EQ(second->alpha(), 1);
    EXPECT_EQ(placed, 2);
    EXPECT_EQ(faded, 2);
}

TEST_F(HolderTest, ThePosterWaitsForEachRequestAndActsOnlyWhileItsHostIsShown) {
    auto poster = make(kMenuPosterClass, "posterImg");
    ASSERT_TRUE(poster);
    bool shown = true;
    poster->setActiveWhile([&] { return shown; });
    serve("http://pics.test/p1.jpg", 1186, 810);
    serve("http://pics.test/p2.jpg", 1186, 810);

    poster->load_image("http://pics.test/p1.jpg");
    EXPECT_FALSE(poster->image_loaded_finally);
    h.advance(0.2);
    EXPECT_TRUE(poster->image_loaded_finally);
    poster->load_image("http://pics.test/p2.jpg");
    EXPECT_FALSE(poster->image_loaded_finally);  // cleared for the new request

    // The host is hidden after the request has gone out but before its reply. The condition
    // therefore has to be asked again when the picture arrives, and not only when the load starts.
    shown = false;
    int placed = 0;
    auto onPlaced = poster->placed.connect([&] { ++placed; });
    h.advance(0.2);
    EXPECT_EQ(placed, 0);
    EXPECT_FALSE(poster->image_loaded_finally);
    // The earlier poster stays, as only placing a new one would have begun to replace it.
    EXPECT_EQ(picturesOf(*poster).size(), 1u);
}

TEST_F(HolderTest, TheBannerFadesItsOwnArtOutUnderTheFirstPictureThenEachPictureUnderTheNext) {
    auto banner = make(kTableBannerClass, "leftBanner");
    ASSERT_TRUE(banner);
    platform::Container& bg = banner->pictureContainer();
    // Holds a share of the artwork, so that its alpha and its missing parent can still be read
    // once the banner has let go of it.
    auto artwork = bg.getChildByName("artwork");
    ASSERT_TRUE(artwork);
    int faded = 0;
    auto onFaded = banner->faded.connect([&] { ++faded; });
    serve("http://pics.test/b1.jpg", 350, 500);
    serve("http://pics.test/b2.jpg", 700, 1000);

    banner->load_image("http://pics.test/b1.jpg");
    h.advance(0.1);
    Bitmap* first = banner->_bmp.get();
    ASSERT_TRUE(first);
    // New pictures go in at index 0, beneath what is already shown. The old layer fades away above
    // an opaque picture, so the table never shows through.
    EXPECT_EQ(bg.getChildAt(0).get(), first);
    EXPECT_DOUBLE_EQ(first->alpha(), 1);  // only the layer above fades
    h.advance(0.5);
    EXPECT_LT(artwork->alpha(), 1);
    EXPECT_EQ(faded, 0);
    h.advance(0.6);
    EXPECT_EQ(artwork->parent(), nullptr);
    EXPECT_EQ(faded, 1);

    banner->load_image("http://pics.test/b2.jpg");
    h.advance(0.1);
    Bitmap* second = banner->_bmp.get();
    EXPECT_EQ(picturesOf(*banner), (std::vector<Bitmap*>{second, first}));
    h.advance(1.1);
    EXPECT_EQ(picturesOf(*banner), std::vector<Bitmap*>{second});
    // Counts every child, not only bitmaps, so this also proves that the artwork did not come back
    // and that nothing else was left in the container.
    EXPECT_EQ(bg.numChildren(), 1);
    EXPECT_EQ(faded, 2);
}

TEST_F(HolderTest, AStoppedFadeLosesItsEnd) {
    auto banner = make(kTableBannerClass, "leftBanner");
    ASSERT_TRUE(banner);
    int faded = 0;
    auto onFaded = banner->faded.connect([&] { ++faded; });
    serve("http://pics.test/b1.jpg", 350, 500);
    banner->load_image("http://pics.test/b1.jpg");
    // The picture lands at 0.1, so the fade has run for 0.4 of its second when it is stopped.
    h.advance(0.5);
    banner->stopFades();
    h.advance(2);
    EXPECT_EQ(faded, 0);
    // The fade's end is also what removes the old layer. With the fade stopped the artwork stays
    // in the container, partly faded.
    auto artwork = banner->pictureContainer().getChildByName("artwork");
    ASSERT_TRUE(artwork);
    EXPECT_GT(artwork->alpha(), 0);
}

// [SECTION] Late loads

struct LateCase {
    const char* what;
    std::string_view className;
    // Seconds each reply takes, and the moment of the second request. With 2, 0.5 and 0.1 the new
    // picture lands at 0.6 and the old one would follow at 2.0. With 0.5, 2 and 0.1 the old reply
    // is due at 0.5, while the new one is still loading until 2.1.
    double firstDelay, secondDelay, secondAt;
};

void PrintTo(const LateCase& c, std::ostream* os) {
    *os << c.what;
}

class LateLoads : public HolderTest, public ::testing::WithParamInterface<LateCase> {};

// Whichever reply comes first, the holder ends with the picture of its newest request, and nothing else.
TEST_P(LateLoads, NeverLandOverANewerRequest) {
    const LateCase& c = GetParam();
    auto holder = make(c.className, "holder");
    ASSERT_TRUE(holder);
    serve("http://127.0.0.1/old.jpg", 200, 100, c.firstDelay);
    serve("http://127.0.0.1/new.jpg", 300, 100, c.secondDelay);
    int placed = 0;
    auto onPlaced = holder->placed.connect([&] { ++placed; });

    holder->load_image("http://127.0.0.1/old.jpg");
    h.advance(c.secondAt);
    holder->load_image("http://127.0.0.1/new.jpg");
    EXPECT_EQ(h.http().inFlight(), 1u);  // the older request is cancelled, not merely ignored
    // Long enough for the slowest reply, at 2.1 seconds, and for the fade after it.
    h.advance(5);

    // One placement in all. The picture left at the end would not show this by itself, because an
    // old picture could have landed first and been replaced.
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(holder->_imagePath, "http://127.0.0.1/new.jpg");
    ASSERT_EQ(picturesOf(*holder).size(), 1u);
    EXPECT_EQ(widthOf(picturesOf(*holder)[0]), 300);
    EXPECT_EQ(h.http().inFlight(), 0u);
}

// The cases cover both orders of reply, and members that differ in how they treat the old picture.
// The banner's second request comes at 0, in the same instant as the first. The texts serve as
// test names as they stand, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Orders, LateLoads,
                         ::testing::Values(LateCase{"SponsorOldReplyAfterNew", kSponsorSlotClass, 2, 0.5, 0.1},
                                           LateCase{"SponsorOldReplyBeforeNew", kSponsorSlotClass, 0.5, 2, 0.1},
                                           LateCase{"SeatOldReplyAfterNew", kSeatAvatarClass, 2, 0.5, 0.1},
                                           LateCase{"PosterOldReplyAfterNew", kMenuPosterClass, 2, 0.5, 0.1},
                                           LateCase{"BannerOldReplyBeforeNew", kTableBannerClass, 0.5, 2, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

// [SECTION] Characters

TEST_F(HolderTest, TheSeatAvatarShowsACharacterOnItsOwnFramesOrTheLoadedPicture) {
    auto avatar = make(kSeatAvatarClass, "avatar");
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->totalFrames(), 4);
    EXPECT_EQ(avatar->currentFrame(), 1);
    platform::Container& pictures = avatar->pictureContainer();

    // The avatar's characters are frames of its own timeline, numbered from 1. Showing one hides
    // the picture container, and showPicture() brings it back.
    avatar->showCharacter(3);
    EXPECT_EQ(avatar->currentFrame(), 3);
    EXPECT_FALSE(pictures.visible());
    EXPECT_EQ(avatar->getChildIndex(&pictures), avatar->numChildren() - 1);  // above the character

    avatar->showPicture();
    EXPECT_TRUE(pictures.visible());
    // Numbers outside the four frames are clamped: 9 gives the last frame and 0 the first.
    avatar->showCharacter(9);
    EXPECT_EQ(avatar->currentFrame(), 4);
    avatar->showCharacter(0);
    EXPECT_EQ(avatar->currentFrame(), 1);
}

// Here the characters are frames of the child clip "chars", so that clip moves while the holder's
// own timeline stays on frame 1. The picture container is hidden just as in the avatar.
TEST_F(HolderTest, TheScoreSheetPictureShowsItsCharacterInChars) {
    auto picture = make(kScoreSheetPictureClass, "img");
    ASSERT_TRUE(picture);
    auto chars = picture->child<platform::MovieClip>("chars");
    ASSERT_TRUE(chars);
    EXPECT_EQ(chars->totalFrames(), 4);
    picture->showCharacter(2);
    EXPECT_EQ(chars->currentFrame(), 2);
    EXPECT_EQ(picture->currentFrame(), 1);
    EXPECT_FALSE(picture->pictureContainer().visible());
}

// [SECTION] Loaders

TEST_F(HolderTest, PeersPicturesComeOnlyFromTheConfiguredHosts) {
    auto avatar = make(kSeatAvatarClass, "avatar");
    auto sponsor = make(kSponsorSlotClass, "spo0");
    ASSERT_TRUE(avatar && sponsor);
    serve("http://elsewhere.test/p.jpg", 100, 100);

    avatar->load_image("http://elsewhere.test/p.jpg");
    sponsor->load_image("http://elsewhere.test/p.jpg");
    h.advance(0.5);
    EXPECT_FALSE(avatar->image_loaded_finally);
    EXPECT_TRUE(sponsor->image_loaded_finally);
    // Two holders asked and one request was made: the avatar's address is turned down before
    // anything is sent, not when the reply arrives.
    EXPECT_EQ(h.http().requestsTo("http://elsewhere.test/").size(), 1u);

    // A caller may choose the loader.
    avatar->attach(h.services(), PictureSource::Maker);
    avatar->load_image("http://elsewhere.test/p.jpg");
    h.advance(0.5);
    EXPECT_TRUE(avatar->image_loaded_finally);
}

// Each loader here has just started its first load, so both may know theirs by the same number. A
// holder that changes loaders must cancel its old load at the old loader. If it took the number to
// the new one, it could stop the sponsor's load instead.
TEST_F(HolderTest, ChangingLoadersNeverCancelsAnotherHoldersLoad) {
    auto avatar = make(kSeatAvatarClass, "avatar");
    auto sponsor = make(kSponsorSlotClass, "spo0");
    ASSERT_TRUE(avatar && sponsor);
    serve("http://127.0.0.1/a.jpg", 166, 167, 1);
    serve("http://127.0.0.1/s.jpg", 100, 50, 1);
    avatar->load_image("http://127.0.0.1/a.jpg");   // the first load of the peers' loader
    sponsor->load_image("http://127.0.0.1/s.jpg");  // the first load of the maker's loader
    avatar->attach(h.services(), PictureSource::Maker);
    avatar->load_image("http://127.0.0.1/a.jpg");
    h.advance(1.5);
    EXPECT_TRUE(sponsor->image_loaded_finally);
    EXPECT_TRUE(avatar->image_loaded_finally);
    EXPECT_EQ(picturesOf(*avatar).size(), 1u);
}

TEST_F(HolderTest, FilesOfTheDocumentsFolderLoadIntoThePeersHolders) {
    const auto file = h.services().documents().resolve("com.orvanta.images/avatar.jpg");
    ASSERT_TRUE(file);
    std::filesystem::create_directories(file->parent_path());
    const auto bytes = jpeg(83, 167);
    {
        // The block closes the stream and so flushes the file before the avatar reads it.
        std::ofstream out(*file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    auto avatar = make(kSeatAvatarClass, "avatar");
    ASSERT_TRUE(avatar);
    avatar->load_image("documents:com.orvanta.images/avatar.jpg");
    h.advance(0.1);
    ASSERT_TRUE(avatar->_bmp);
    // 83x167 in the 166x167 box: the larger of 166 / 83 = 2 and 167 / 167 = 1 is 2, and the
    // doubled width fills the box exactly, so x is 0.
    EXPECT_DOUBLE_EQ(avatar->image_scaler, 2);
    EXPECT_DOUBLE_EQ(avatar->_bmp->x(), 0);
}

TEST_F(HolderTest, AHolderWithoutALoaderTracesAndShowsItsReloadIcon) {
    // Built by hand from the style alone, without the library's art and without attach(), to reach
    // the case where no loader exists.
    auto sponsor = std::make_shared<PictureHolder>(holders::kSponsorSlot);
    sponsor->setName("bare");
    auto icon = h.services().library().make("holder_reload_icon");
    icon->setName("icon_reload");
    sponsor->addChild(icon);
    // Has to come after the icon is added and named, as this is the step in which the holder takes
    // up its parts and makes the ones it lacks.
    sponsor->onBuilt();
    h.stage().addChild(sponsor);
    platform::TraceCapture traces;
    sponsor->load_image("http://pics.test/x.jpg");
    // No time passes after load_image: with no loader there is nothing to wait for, so the failure
    // is reported within the call.
    EXPECT_TRUE(traces.contains("no picture loader"));
    EXPECT_TRUE(h.find("bare.icon_reload"));
    EXPECT_EQ(sponsor->pictureContainer().name(), "container_image_01");  // made, as the holder had none
}

// [SECTION] Lifetime

TEST_F(HolderTest, AHolderDestroyedWhileLoadingGetsNothing) {
    auto sponsor = make(kSponsorSlotClass, "spo0");
    ASSERT_TRUE(sponsor);
    int placed = 0;
    auto onPlaced = sponsor->placed.connect([&] { ++placed; });
    serve("http://pics.test/slow.jpg", 100, 50, 1);
    sponsor->load_image("http://pics.test/slow.jpg");
    h.advance(0.5);

    std::weak_ptr<PictureHolder> gone = sponsor;
    h.stage().removeChild(sponsor.get());
    sponsor.reset();
    // The stage and this test held the only shares. If the pending load kept one of its own, the
    // holder would survive here and the rest of the test would prove nothing.
    ASSERT_TRUE(gone.expired());
    h.advance(2);
    EXPECT_EQ(placed, 0);
    // The clock is now past the time of the reply, and the request has not been left open either.
    EXPECT_EQ(h.http().inFlight(), 0u);
}

TEST_F(HolderTest, AHolderDestroyedWhileFadingLeavesNothingBehind) {
    auto poster = make(kMenuPosterClass, "posterImg");
    ASSERT_TRUE(poster);
    int faded = 0;
    auto onFaded = poster->faded.connect([&] { ++faded; });
    serve("http://pics.test/p.jpg", 1186, 810);
    poster->load_image("http://pics.test/p.jpg");
    h.advance(0.5);
    // Makes sure a fade is really under way, 0.4 seconds in. Otherwise the checks below would pass
    // without testing anything.
    ASSERT_TRUE(h.tweens().runningCount() > 0);

    h.stage().removeChild(poster.get());
    poster.reset();
    h.advance(2);
    EXPECT_EQ(faded, 0);
    // The tweens have to go with the pictures they move, instead of running on for a holder that
    // no longer exists.
    EXPECT_EQ(h.tweens().runningCount(), 0);
}

TEST_F(HolderTest, AHolderDestroyedByItsOwnPlacedListenerIsSafe) {
    auto sponsor = make(kSponsorSlotClass, "spo0");
    ASSERT_TRUE(sponsor);
    serve("http://pics.test/p.jpg", 100, 50);
    // The listener drops the last shares while the holder is still in the middle of announcing the
    // picture. Whatever the holder does after that signal must not count on its still being alive.
    auto onPlaced = sponsor->placed.connect([&] {
        h.stage().removeChild(sponsor.get());
        sponsor.reset();
    });
    sponsor->load_image("http://pics.test/p.jpg");
    h.advance(0.5);
    EXPECT_FALSE(sponsor);
}

}  // namespace
}  // namespace shell
