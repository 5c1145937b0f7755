/*
 * Walks the display tree depth first; the label "ar" alone marks a clip as having language frames,
 * and a clip is switched before its children are visited.
 */
#include "platform/library/LanguageFrames.h"

#include "platform/display/MovieClip.h"

namespace platform {

void showLanguageFrames(DisplayObject& root, Language language) {
    auto* container = dynamic_cast<Container*>(&root);
    if (!container) return;
    if (auto* clip = dynamic_cast<MovieClip*>(container); clip && clip->frameOfLabel("ar"))
        clip->gotoAndStop(language == Language::Arabic ? "ar" : "en");
    for (const auto& child : container->children()) showLanguageFrames(*child, language);
}

}  // namespace platform
