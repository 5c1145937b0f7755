// Feeds arbitrary bytes to the card-text readers and to the removal of a card from a hand text. Nothing may
// crash, whatever is read must be a card in play, and what is read must survive being written and read again.
// Built with clang and libFuzzer (CMake option ORVANTA_FUZZ); scripts/fuzz runs it for a bounded time.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cards/core/Card.h"
#include "cards/core/CardText.h"

namespace {

using velmora::core::Card;

// A broken promise is a crash the fuzzer reports, whatever the build's NDEBUG.
void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "card text: %s\n", what);
    std::abort();
}

bool inTables(const Card& card) {
    return velmora::core::CardValue::isPlayValue(card.value) && velmora::core::Suit::isCardSuit(card.suit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto card = velmora::core::readCard(text)) {
        require(inTables(*card), "readCard answered a card outside the tables");
        require(velmora::core::cardText(*card) == text, "a card read is not its own text");
    }

    const auto hand = velmora::core::readHand(text);
    if (hand) {
        for (const Card& card : *hand) require(inTables(card), "readHand answered a card outside the tables");
        const std::string written = velmora::core::handText(*hand);
        const auto again = velmora::core::readHand(written);
        require(again && *again == *hand, "a hand read does not read back from its own text");
    }

    // Take a card chosen by the input out of the text, in both forms.
    if (size >= 2) {
        const Card card{2 + data[0] % 13, data[1] % 4};
        for (const auto form : {velmora::core::HandTextForm::Plain, velmora::core::HandTextForm::LeadingComma}) {
            const std::string rest = velmora::core::removeCardText(text, card, form);
            require(rest.size() <= text.size() + 1, "removal made the text longer");
            if (!hand) continue;
            const auto left = velmora::core::readHand(rest);
            require(left.has_value(), "removal from a hand made it unreadable");
            std::size_t before = 0;
            for (const Card& c : *hand) before += c == card ? 1 : 0;
            std::size_t after = 0;
            for (const Card& c : *left) after += c == card ? 1 : 0;
            require(left->size() + (before > 0 ? 1 : 0) == hand->size(), "removal took out other than one card");
            require(after + (before > 0 ? 1 : 0) == before, "removal took out the wrong card");
        }
    }
    return 0;
}
