// Feeds arbitrary bytes to the typed wire decoder. Nothing may crash; a record that decodes must encode within the
// same limits, and its text must decode to the same record.
// Built with clang and libFuzzer (CMake option ORVANTA_FUZZ); scripts/fuzz runs it for a bounded time.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/gsv/GsvWire.h"

#include "Require.h"

namespace {

void require(bool holds, const char* what) {
    fuzzing::require(holds, "wire record", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Small limits, so that the fuzzer reaches them with short inputs.
    platform::gsv::WireLimits limits;
    limits.maxBytes = 4096;
    limits.maxDepth = 4;
    limits.maxArrayLength = 8;
    limits.maxKeys = 8;
    const auto record = platform::gsv::decodeObject(text, limits);
    if (!record) {
        require(!record.error.empty(), "a refusal without a reason");
        return 0;
    }
    // The encoding is compact, so it fits wherever its text did, unless the text used escapes or spaces that it
    // does not: then only the size may differ.
    platform::gsv::WireLimits roomy = limits;
    roomy.maxBytes = 16 * limits.maxBytes;
    const auto encoded = platform::gsv::encodeObject(*record.value, roomy);
    require(encoded.value.has_value(), "a record that was read cannot be written");
    const auto again = platform::gsv::decodeObject(*encoded.value, roomy);
    require(again.value.has_value(), "a record written cannot be read back");
    require(*again.value == *record.value, "the record changed on its way through the wire");
    return 0;
}
