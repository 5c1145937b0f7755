/*
 * Counts each chat start; the input, output and scale stay unused.
 */
#include "social/TableSocial.h"

namespace social {

void chatManager::init(platform::TextInputField&, platform::TextField&, double) {
    ++initCount_;
}

}  // namespace social
