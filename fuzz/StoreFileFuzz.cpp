// Feeds arbitrary bytes to the store file reader. Nothing may crash, however deep or wide the text; a text that
// reads as a store must be written back compact, and what is written must read back to the same values and write
// the same text again.
// Built with clang and libFuzzer (CMake option ORVANTA_FUZZ); scripts/fuzz runs it for a bounded time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/storage/StoreFile.h"

#include "Require.h"

namespace {

void require(bool holds, const char* what) {
    fuzzing::require(holds, "store file", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto read = platform::parseStoreFile(text, why);
    if (!read) {
        require(!why.empty(), "a refusal without a reason");
        return 0;
    }
    const std::string written = platform::storeFileText("fuzz", *read);
    // A number may be written longer than it was typed ("1e5" as "100000.0"), never by a factor that grows with
    // the nesting, as indentation did.
    require(written.size() <= 16 * text.size() + 256, "the store grew on its way back to the disk");
    std::string again;
    const auto reread = platform::parseStoreFile(written, again);
    require(reread.has_value(), "a store written cannot be read back");
    require(reread->values == read->values, "the values changed on their way through the file");
    require(platform::storeFileText("fuzz", *reread) == written, "a second write differs from the first");
    return 0;
}
