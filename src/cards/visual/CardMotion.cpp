#include "cards/visual/CardMotion.h"

#include <algorithm>

namespace velmora::visual {

std::vector<platform::Tweener*>& CardMotion::installed() {
    static std::vector<platform::Tweener*> stack;
    return stack;
}

platform::Tweener* CardMotion::tweener() {
    const auto& stack = installed();
    return stack.empty() ? nullptr : stack.back();
}

CardMotion::Scope::Scope(platform::Tweener& tweener) : tweener_(&tweener) {
    installed().push_back(tweener_);
}

CardMotion::Scope::~Scope() {
    auto& stack = installed();
    // Entries of one facility are interchangeable, so taking out its latest entry is enough.
    const auto it = std::find(stack.rbegin(), stack.rend(), tweener_);
    if (it != stack.rend()) stack.erase(std::next(it).base());
}

}  // namespace velmora::visual
