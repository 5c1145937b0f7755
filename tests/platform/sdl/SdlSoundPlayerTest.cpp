// Sounds by name: played without harm on a device-less machine, refused names traced, the device closed when idle.

#include "platform/sdl/SdlSoundPlayer.h"

#include <gtest/gtest.h>

#include "platform/core/Trace.h"

namespace {

using namespace platform;

TEST(SdlSoundPlayer, ShippedSoundsLoadAndPlay) {
    Loop loop{Loop::Clock::Virtual};
    SdlSoundPlayer sounds(loop);
    TraceCapture traces;
    for (const char* name : {"click", "chime", "shake"}) sounds.play(name);
    if (!sounds.deviceOpen()) GTEST_SKIP() << "no audio device here, not even SDL's dummy one";
    EXPECT_FALSE(traces.contains("cannot")) << traces.lines().front();
    EXPECT_TRUE(sounds.playing());
}

TEST(SdlSoundPlayer, DeviceClosesOnlyOnceNothingPlaysForAWhile) {
    Loop loop{Loop::Clock::Virtual};
    SdlSoundPlayer sounds(loop);
    sounds.play("chime");
    if (!sounds.deviceOpen()) GTEST_SKIP() << "no audio device here";
    loop.advance(SdlSoundPlayer::kIdleClose - 0.5);
    sounds.play("click");  // a new sound restarts the wait
    loop.advance(1.0);
    EXPECT_TRUE(sounds.deviceOpen());
    sounds.stopAll();
    loop.advance(SdlSoundPlayer::kIdleClose);
    EXPECT_FALSE(sounds.deviceOpen());
    sounds.play("click");
    EXPECT_TRUE(sounds.deviceOpen()) << "the next sound opens it again";
}

TEST(SdlSoundPlayer, NamesThatCouldLeaveTheSoundsFolderAreRefused) {
    Loop loop{Loop::Clock::Virtual};
    SdlSoundPlayer sounds(loop);
    TraceCapture traces;
    for (const char* name : {"../secret", "a/b", "", "click.wav"}) sounds.play(name);
    EXPECT_FALSE(sounds.deviceOpen()) << "nothing was played";
    EXPECT_TRUE(traces.contains("unknown sound"));
}

TEST(SdlSoundPlayer, MissingFileIsATraceNotACrash) {
    Loop loop{Loop::Clock::Virtual};
    SdlSoundPlayer sounds(loop, "/nonexistent-sounds");
    TraceCapture traces;
    sounds.play("click");
    sounds.play("click");
    if (!sounds.deviceOpen()) GTEST_SKIP() << "no audio device here";
    EXPECT_TRUE(traces.contains("cannot load"));
}

}  // namespace
