// Sounds by name: played without harm on a device-less machine, refused names traced, the device closed when idle,
// and the voices mixed into what the device plays.

#include "platform/sdl/SdlSoundPlayer.h"

#include <gtest/gtest.h>

#include <cstring>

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

TEST(SdlSoundPlayer, NoMoreSoundsThanVoicesPlayAtOnce) {
    Loop loop{Loop::Clock::Virtual};
    SdlSoundPlayer sounds(loop);
    TraceCapture traces;
    // The chime lasts most of a second: none of these ends before the last is asked for.
    for (std::size_t i = 0; i < SdlSoundPlayer::kVoices; ++i) sounds.play("chime");
    if (!sounds.deviceOpen()) GTEST_SKIP() << "no audio device here";
    EXPECT_FALSE(traces.contains("cannot play"));
    sounds.play("chime");
    EXPECT_TRUE(traces.contains("cannot play"));
    sounds.stopAll();
    EXPECT_FALSE(sounds.playing());
}

// Voices of 16-bit samples: what the device gets is their sum, clipped, then silence once each has ended.
TEST(SdlSoundPlayer, VoicesAreSummedAndDroppedWhenTheyEnd) {
    auto samples = [](std::vector<std::int16_t> v) {
        auto bytes = std::make_shared<SdlSoundPlayer::Samples>(v.size() * 2);
        std::memcpy(bytes->data(), v.data(), bytes->size());
        return std::shared_ptr<const SdlSoundPlayer::Samples>(bytes);
    };
    SDL_AudioSpec spec{};
    spec.format = AUDIO_S16SYS;
    spec.silence = 0;
    std::vector<SdlSoundPlayer::Voice> voices{{samples({100, 200, 300, 30000, 5}), 0}, {samples({1, 2, 3, 30000}), 0}};
    std::int16_t out[3];
    SdlSoundPlayer::mixVoices(voices, reinterpret_cast<Uint8*>(out), sizeof out, spec);
    EXPECT_EQ(out[0], 101);
    EXPECT_EQ(out[1], 202);
    EXPECT_EQ(out[2], 303);
    ASSERT_EQ(voices.size(), 2u) << "both have samples left";

    SdlSoundPlayer::mixVoices(voices, reinterpret_cast<Uint8*>(out), sizeof out, spec);
    EXPECT_EQ(out[0], 32767) << "clipped, not wrapped";
    EXPECT_EQ(out[1], 5);
    EXPECT_EQ(out[2], 0) << "silence after the longest voice's end";
    EXPECT_TRUE(voices.empty());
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
