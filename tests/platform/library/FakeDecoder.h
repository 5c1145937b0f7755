#pragma once
// A picture decoder for tests: PNG bytes become a picture of the size in their header, filled with one colour;
// anything else is refused. It counts its calls and installs itself while it lives.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/library/ImageDecoder.h"

namespace testing_library {

class FakeDecoder : public platform::ImageDecoder {
public:
    static constexpr std::uint32_t kColour = 0xFFE8B923;

    FakeDecoder() { platform::ImageDecoder::install(this); }
    ~FakeDecoder() override { platform::ImageDecoder::install(nullptr); }

    using platform::ImageDecoder::decode;
    std::shared_ptr<platform::BitmapData> decode(std::span<const std::uint8_t> bytes, std::string& why) override {
        ++calls;
        static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        if (bytes.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) {
            why = "not a PNG";
            return nullptr;
        }
        auto be32 = [&](std::size_t at) {
            return int(bytes[at]) << 24 | int(bytes[at + 1]) << 16 | int(bytes[at + 2]) << 8 | int(bytes[at + 3]);
        };
        return std::make_shared<platform::BitmapData>(be32(16), be32(20), true, kColour);
    }

    int calls = 0;
};

}  // namespace testing_library
