/*
 * Exercises PictureLoader against a fake HTTP client, a loop that moves only when a test advances
 * it, and a temporary folder holding the assets and documents. A test registers routes or writes
 * files, calls load, advances the loop, and then reads what the callbacks left in an Events
 * record. The first fixture sets neither a decoder nor a worker in the options; the second adds a
 * thread worker and a decoder that blocks until told to go on, so a test can act while a decode is
 * under way. Those tests must open the gate before they wait for the worker to be idle, or the
 * wait would not end.
 */
#include "platform/net/PictureLoader.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/core/Signal.h"
#include "platform/net/FakeHttpClient.h"
#include "platform/net/Worker.h"
#include "platform/storage/Jpeg.h"
#include "platform/storage/TempFolder.h"
#include "platform/storage/TestPictures.h"

namespace {

using platform::Documents;
using platform::FakeHttpClient;
using platform::HttpMethod;
using platform::PictureLoader;
using Response = platform::FakeHttpClient::Response;

// The three colour bytes differ, so swapped channels would show up, and PNG is lossless, so the
// tests can compare for equality.
constexpr std::uint32_t kPixel = 0xFF3366CCu;

// What one load reported.
struct Events {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    // Stays null until a load completes, which is why tests assert on completes before they read a
    // size or a pixel.
    std::shared_ptr<platform::BitmapData> picture;
    std::vector<std::string> errors;
    int completes = 0;

    // The lambdas keep a pointer to this object, so it must stay where it is until the load has
    // ended, been cancelled or been dropped.
    platform::PictureCallbacks callbacks() {
        return {[this](std::uint64_t loaded, std::uint64_t total) { progress.emplace_back(loaded, total); },
                [this](std::shared_ptr<platform::BitmapData> p) {
                    // Counted rather than flagged, so that a second completion would show as 2.
                    ++completes;
                    picture = std::move(p);
                },
                [this](const std::string& message) { errors.push_back(message); }};
    }
    // 0 while the load is pending or after it was dropped, 1 after a normal end; a completion
    // followed by an error would give 2.
    int ended() const { return completes + static_cast<int>(errors.size()); }
};

class PictureLoaderTest : public testing::Test {
protected:
    // png keeps the encoded bytes for use as an HTTP body, while logo.png puts a picture of the
    // same size and colour where the address "pictures/logo.png" leads.
    PictureLoaderTest() {
        png = testing_storage::makePng(root.path(), 5, 3, [](int, int) { return kPixel; });
        testing_storage::writePng(root / "assets/pictures/logo.png", 5, 3, [](int, int) { return kPixel; });
        // A real picture outside every allowed folder, which no address may reach.
        testing_storage::writePng(root / "outside.png", 2, 2, [](int, int) { return 0xFFFF0000u; });
    }

    PictureLoader::Options options(PictureLoader::HostPolicy hosts = PictureLoader::HostPolicy::AnyHost,
                                   std::vector<std::string> allowed = {}) {
        PictureLoader::Options o;
        // outside.png lies one level above this folder, so "../outside.png" would name a real
        // file. A refusal therefore can't be mistaken for a missing picture.
        o.assetsFolder = root / "assets";
        o.hosts = hosts;
        o.allowedHosts = std::move(allowed);
        return o;
    }

    // Suits only loads that end within the second advanced here, because the callbacks point at
    // the local record.
    Events loadNow(PictureLoader& loader, const std::string& address) {
        Events events;
        loader.load(address, owner.token(), events.callbacks());
        // Checked before the loop moves: even a refused address must report later, through the
        // loop, and not from within the call.
        EXPECT_EQ(events.ended(), 0) << "never inside load";
        loop.advance(1);
        return events;
    }

    // Members are built in this order and destroyed in reverse: the client needs the loop, and the
    // documents folder lies inside root.
    testing_storage::TempFolder root;
    platform::Loop loop;
    FakeHttpClient http{loop};
    Documents documents{root / "documents"};
    // Lives as long as the fixture, so loads tied to its token are not dropped for want of an
    // owner.
    platform::Lifetime owner;
    std::vector<std::uint8_t> png;
};

TEST_F(PictureLoaderTest, LoadsAPackagedPicture) {
    PictureLoader loader(loop, http, documents, options());
    const Events e = loadNow(loader, "pictures/logo.png");
    ASSERT_EQ(e.completes, 1) << (e.errors.empty() ? "" : e.errors[0]);
    EXPECT_EQ(e.picture->width(), 5);
    EXPECT_EQ(e.picture->height(), 3);
    // Coordinates start at 0, so (4, 2) is the last pixel of the 5 by 3 picture.
    EXPECT_EQ(e.picture->getPixel32(4, 2), kPixel);
    ASSERT_FALSE(e.progress.empty());
    EXPECT_EQ(e.progress.back().first, e.progress.back().second);
    EXPECT_TRUE(http.requests().empty());
}

TEST_F(PictureLoaderTest, LoadsADocumentsPicture) {
    // JPEG is lossy, so this test compares the size only and not the colour.
    platform::BitmapData avatar(8, 6, false, 0xFF20A040u);
    ASSERT_TRUE(documents.write("com.orvanta.images/avatar.jpg", platform::encodeJpeg(avatar, 90)));
    PictureLoader loader(loop, http, documents, options());
    const Events e = loadNow(loader, Documents::address("com.orvanta.images/avatar.jpg"));
    ASSERT_EQ(e.completes, 1) << (e.errors.empty() ? "" : e.errors[0]);
    EXPECT_EQ(e.picture->width(), 8);
    EXPECT_EQ(e.picture->height(), 6);
}

TEST_F(PictureLoaderTest, LoadsAPictureOverHttp) {
    // Half a second falls within the one second that loadNow advances.
    http.route(HttpMethod::Get, "http://127.0.0.1:8080/posters/p1.png", Response::bytes(png).after(0.5));
    PictureLoader loader(loop, http, documents, options());
    const Events e = loadNow(loader, "http://127.0.0.1:8080/posters/p1.png");
    ASSERT_EQ(e.completes, 1) << (e.errors.empty() ? "" : e.errors[0]);
    EXPECT_EQ(e.picture->width(), 5);
    EXPECT_EQ(e.progress.back(), std::make_pair(std::uint64_t(png.size()), std::uint64_t(png.size())));
    ASSERT_EQ(http.requests().size(), 1u);
    // With any host allowed redirects are followed; the test with a host list expects Refuse
    // instead.
    EXPECT_EQ(http.requests()[0].request.redirects, platform::Redirects::Follow);
}

// Several of these lead to the real outside.png, for example "pictures/../../outside.png", which
// climbs from assets/pictures to root. The last one holds a single backslash before the @, which
// URL readers interpret differently, so its host is ambiguous.
TEST_F(PictureLoaderTest, AddressesOutsideTheAppsSourcesAreRefused) {
    PictureLoader loader(loop, http, documents, options());
    for (const std::string& address :
         {std::string("file://") + (root / "outside.png").string(), std::string("FILE:///etc/passwd"),
          std::string("ftp://127.0.0.1/x.png"), std::string("data:image/png;base64,iVBORw0KGgo="),
          std::string("javascript:alert(1)"), std::string("../outside.png"), std::string("pictures/../../outside.png"),
          (root / "outside.png").string(), std::string("documents:../outside.png"),
          std::string("documents:/etc/passwd"), std::string("C:\\pictures\\x.png"), std::string(""),
          std::string("http://"), std::string("http://evil.org\\@127.0.0.1/x.png")}) {
        SCOPED_TRACE(address);
        const Events e = loadNow(loader, address);
        EXPECT_EQ(e.completes, 0);
        ASSERT_EQ(e.errors.size(), 1u);
        // The word tells a refusal from an ordinary failure such as a file that is not there.
        EXPECT_NE(e.errors[0].find("refused"), std::string::npos) << e.errors[0];
    }
    EXPECT_TRUE(http.requests().empty());
}

TEST_F(PictureLoaderTest, PeersPicturesComeOnlyFromTheConfiguredHosts) {
    for (const char* url :
         {"http://pics.example.org/a.png", "https://PICS.example.org/a.png", "http://127.0.0.1:8080/avatars/7.png"})
        http.route(HttpMethod::Get, url, Response::bytes(png));
    // Answers every other http address with a valid picture, so a load that slipped past the host
    // rule would complete and fail the test, rather than end in an error for lack of a route.
    http.route(HttpMethod::Get, "http://", Response::bytes(png), FakeHttpClient::Match::Prefix);
    PictureLoader loader(loop, http, documents,
                         options(PictureLoader::HostPolicy::AllowedHostsOnly, {"pics.example.org", "127.0.0.1:8080"}));
    struct Case {
        const char* url;
        bool loads;
    };
    const Case cases[] = {
        {"http://pics.example.org/a.png", true},
        {"https://PICS.example.org/a.png", true},
        {"http://127.0.0.1:8080/avatars/7.png", true},
        {"http://evil.example.org/a.png", false},
        {"http://pics.example.org@evil.example.org/a.png", false},
        {"http://user@pics.example.org/a.png", false},
        {"http://127.0.0.1:9999/a.png", false},
        {"http://pics.example.org.evil.org/a.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Makes the request count below belong to this address alone.
        http.clearRequests();
        const Events e = loadNow(loader, c.url);
        EXPECT_EQ(e.completes, c.loads ? 1 : 0);
        EXPECT_EQ(http.requests().size(), c.loads ? 1u : 0u) << "a refused host is never asked";
        // A failed EXPECT does not stop the test, so the emptiness check guards the index below.
        if (c.loads && !http.requests().empty()) {
            EXPECT_EQ(http.requests()[0].request.redirects, platform::Redirects::Refuse)
                << "a redirect could lead anywhere";
        }
    }
    // Packaged and documents pictures are not web pictures, so the host rule does not touch them.
    EXPECT_EQ(loadNow(loader, "pictures/logo.png").completes, 1);
}

TEST_F(PictureLoaderTest, FailuresBecomeErrorEvents) {
    // Three ways for a web load to fail: an error status, a body that is no picture, and no reply
    // at all.
    http.route(HttpMethod::Get, "http://web/missing.png", Response::text("not found", 404));
    http.route(HttpMethod::Get, "http://web/page.png", Response::text("<html>a page</html>"));
    http.route(HttpMethod::Get, "http://web/down.png", Response::fail(platform::HttpFailureKind::Transport, "reset"));
    PictureLoader loader(loop, http, documents, options());
    for (const char* address : {"http://web/missing.png", "http://web/page.png", "http://web/down.png",
                                "pictures/none.png", "documents:com.orvanta.images/none.jpg"}) {
        SCOPED_TRACE(address);
        const Events e = loadNow(loader, address);
        EXPECT_EQ(e.completes, 0);
        EXPECT_EQ(e.errors.size(), 1u);
    }
    // This file exists and begins like a PNG, so the failure comes from decoding and not from a
    // missing file.
    testing_storage::writeText(root / "assets/pictures/broken.png", "\x89PNG but not really");
    EXPECT_EQ(loadNow(loader, "pictures/broken.png").errors.size(), 1u);
}

TEST_F(PictureLoaderTest, EventsForAnOwnerThatIsGoneAreDropped) {
    http.route(HttpMethod::Get, "http://web/slow.png", Response::bytes(png).after(1));
    PictureLoader loader(loop, http, documents, options());
    auto holder = std::make_shared<int>(0);
    Events web, file;
    loader.load("http://web/slow.png", holder, web.callbacks());
    loader.load("pictures/logo.png", holder, file.callbacks());
    // Releases the test's only reference before the loop has moved. If the loader kept the owner
    // alive itself, the events would still arrive.
    holder.reset();
    loop.advance(2);
    // Progress is counted too, since a dropped load must not report even that.
    EXPECT_EQ(web.ended() + static_cast<int>(web.progress.size()), 0);
    EXPECT_EQ(file.ended() + static_cast<int>(file.progress.size()), 0);
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(PictureLoaderTest, ACancelledLoadRunsNothing) {
    http.route(HttpMethod::Get, "http://web/slow.png", Response::bytes(png).after(1));
    PictureLoader loader(loop, http, documents, options());
    Events web, file;
    const auto a = loader.load("http://web/slow.png", owner.token(), web.callbacks());
    const auto b = loader.load("pictures/logo.png", owner.token(), file.callbacks());
    EXPECT_TRUE(loader.cancel(a));
    EXPECT_TRUE(loader.cancel(b));
    // The first cancel removed the load, so there is nothing left to cancel.
    EXPECT_FALSE(loader.cancel(b));
    loop.advance(2);
    EXPECT_EQ(web.ended() + file.ended(), 0);
    EXPECT_EQ(http.inFlight(), 0u) << "cancelling the load cancels its request";
}

TEST_F(PictureLoaderTest, ADestroyedLoaderRunsNothing) {
    http.route(HttpMethod::Get, "http://web/slow.png", Response::bytes(png).after(1));
    auto loader = std::make_unique<PictureLoader>(loop, http, documents, options());
    Events web, file, refused;
    loader->load("http://web/slow.png", owner.token(), web.callbacks());
    loader->load("pictures/logo.png", owner.token(), file.callbacks());
    loader->load("ftp://x/y.png", owner.token(), refused.callbacks());
    // All three loads are still waiting here, including the refused one, whose error has not been
    // delivered yet.
    loader.reset();
    loop.advance(2);
    EXPECT_EQ(web.ended() + file.ended() + refused.ended(), 0);
}

// [SECTION] Decoding on the worker

// Decodes as the app does, but only once the test opens the gate; notes the thread it ran on.
class GatedDecoder : public platform::ImageDecoder {
public:
    using platform::ImageDecoder::decode;
    // Announces the start, then holds the calling thread until open() is called. The lock covers
    // only the gate, so the real decode runs without blocking the other methods.
    std::shared_ptr<platform::BitmapData> decode(std::span<const std::uint8_t> bytes, std::string& why) override {
        {
            std::unique_lock lock(mutex_);
            started_ = true;
            changed_.notify_all();
            // Waiting releases the mutex, which lets open() take it. The condition is tested again
            // on each wake-up because waitStarted() shares the same condition variable.
            changed_.wait(lock, [this] { return open_; });
            thread_ = std::this_thread::get_id();
        }
        return real_.decode(bytes, why);
    }
    // Returns at once if a decode has already started, as started_ is never reset.
    void waitStarted() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return started_; });
    }
    // The gate stays open, so later decodes pass straight through.
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Set only after the gate has opened, so read it once the worker is idle.
    std::thread::id thread() {
        std::lock_guard lock(mutex_);
        return thread_;
    }

private:
    platform::SdlImageDecoder real_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    bool open_ = false;
    std::thread::id thread_;
};

class PictureWorkerTest : public PictureLoaderTest {
protected:
    PictureLoader::Options onWorker() {
        PictureLoader::Options o = options();
        // A plain pointer: the loader and its jobs use the fixture's gate, which therefore has to
        // outlive them.
        o.decoder = &gate;
        o.worker = worker;
        return o;
    }

    // Declared before the worker, so that it outlives the jobs.
    GatedDecoder gate;
    std::shared_ptr<platform::ThreadWorker> worker = std::make_shared<platform::ThreadWorker>(loop);
};

TEST_F(PictureWorkerTest, ALargePictureDecodesOnTheWorkerWhileTheFramesKeepComing) {
    // The low bits of each pixel hold its x, so column 255 must read back as 0xFF0000FF.
    ASSERT_TRUE(testing_storage::writePng(root / "assets/pictures/poster.png", 4096, 2048,
                                          [](int x, int) { return 0xFF000000u | static_cast<std::uint32_t>(x); }));
    int frames = 0;
    auto counted = loop.onFrame([&] { ++frames; });
    PictureLoader loader(loop, http, documents, onWorker());
    Events e;
    loader.load("pictures/poster.png", owner.token(), e.callbacks());
    // Gives the loop a turn to pass the picture to the worker before waitStarted() blocks this
    // thread.
    loop.advance(0);
    gate.waitStarted();

    loop.advance(1);
    // The decoder is still held at the gate during this whole second, yet every frame ran.
    EXPECT_EQ(frames, platform::Loop::kFrameRate) << "the loop never waits for the decode";
    EXPECT_EQ(e.ended(), 0);

    gate.open();
    worker->waitIdle();
    EXPECT_EQ(e.ended(), 0) << "the result comes back through the loop";
    // One frame is enough for the loop to deliver the finished result.
    loop.advance(1.0 / platform::Loop::kFrameRate);
    ASSERT_EQ(e.completes, 1) << (e.errors.empty() ? "" : e.errors[0]);
    EXPECT_EQ(e.picture->width(), 4096);
    EXPECT_EQ(e.picture->height(), 2048);
    EXPECT_EQ(e.picture->getPixel32(255, 100), 0xFF0000FFu);
    EXPECT_NE(gate.thread(), std::this_thread::get_id());
}

TEST_F(PictureWorkerTest, AWebPictureThatDoesNotDecodeFailsThroughTheLoop) {
    http.route(HttpMethod::Get, "http://web/ok.png", Response::bytes(png));
    http.route(HttpMethod::Get, "http://web/text.png", Response::text("<html>"));
    PictureLoader loader(loop, http, documents, onWorker());
    // Opened before the loads, because this test is about the results and not about the timing.
    gate.open();
    Events ok, text;
    loader.load("http://web/ok.png", owner.token(), ok.callbacks());
    loader.load("http://web/text.png", owner.token(), text.callbacks());
    // Lets both replies arrive and reach the worker; the shorter advance after waitIdle() delivers
    // the outcomes.
    loop.advance(0.5);
    worker->waitIdle();
    loop.advance(0.1);
    EXPECT_EQ(ok.completes, 1);
    ASSERT_EQ(text.errors.size(), 1u);
    EXPECT_EQ(text.completes, 0);
}

TEST_F(PictureWorkerTest, ALoadCancelledOrALoaderDestroyedDuringTheDecodeRunsNothing) {
    auto loader = std::make_unique<PictureLoader>(loop, http, documents, onWorker());
    Events cancelled, dropped;
    const auto id = loader->load("pictures/logo.png", owner.token(), cancelled.callbacks());
    loader->load("pictures/logo.png", owner.token(), dropped.callbacks());
    loop.advance(0);
    gate.waitStarted();
    EXPECT_TRUE(loader->cancel(id)) << "a load that is decoding is still pending";
    // The loader goes while a decode is still held at the gate. The jobs finish only afterwards,
    // and their late results must reach neither record.
    loader.reset();
    gate.open();
    worker->waitIdle();
    loop.advance(1);
    EXPECT_EQ(cancelled.ended(), 0);
    EXPECT_EQ(dropped.ended(), 0);
}

}  // namespace
