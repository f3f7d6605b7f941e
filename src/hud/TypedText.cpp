#include "hud/TypedText.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"

namespace hm {

void TypedText::Awake() {
    if (!label) label = gameObject().GetComponent<Text>();
}

void TypedText::OnEnable() {
    typed_.clear();
    reveal_ = 0.0f;
    shown_ = 0;
    if (Text* t = label.get()) t->maxVisibleCharacters = 0;
}

void TypedText::OnDisable() {
    if (Text* t = label.get()) t->maxVisibleCharacters = -1;
}

bool TypedText::typing() const {
    const Text* t = label.get();
    return t && t->maxVisibleCharacters >= 0;
}

void TypedText::Update() {
    Text* t = label.get();
    if (!t) return;
    if (t->text != typed_) {
        typed_ = t->text;
        reveal_ = 0.0f;
        shown_ = 0;
        t->maxVisibleCharacters = 0;
    }
    if (t->maxVisibleCharacters < 0) return;
    const auto& glyphs = t->layout().glyphs;
    const int total = static_cast<int>(glyphs.size());
    // A long first frame (a scene load) does not type half the banner at once.
    reveal_ += std::min(Time::unscaledDeltaTime(), 0.1f) / std::max(secondsPerLetter, 1e-3f);
    const int now = std::min(total, static_cast<int>(std::floor(reveal_)));
    bool letter = false;
    for (int i = shown_; i < now; ++i)
        if (glyphs[static_cast<size_t>(i)].codepoint != ' ') letter = true;
    shown_ = now;
    // One tick per frame at most: at high frame rates each letter gets its own.
    if (letter)
        if (AudioManager* a = audio.get()) a->PlayButtonSound("Typing");
    t->maxVisibleCharacters = now >= total ? -1 : now;
}

}  // namespace hm
