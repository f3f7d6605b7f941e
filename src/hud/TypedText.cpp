#include "hud/TypedText.h"

#include <algorithm>
#include <cmath>

#include "core/Prompts.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"

namespace hm {

namespace {
std::int64_t frame() { return static_cast<std::int64_t>(Time::frameCount()); }
}  // namespace

std::string TypedText::said() const {
    const Text* t = label.get();
    if (!t) return {};
    // A change of device words the prompts anew ("Tap DROP" for "Press Mount (E)"): the same
    // text, not one to type again.
    if (const auto* p = t->gameObject().GetComponent<PromptText>(); p && !p->help && p->isActiveAndEnabled()) return p->prompt;
    return t->text;
}

void TypedText::Awake() {
    if (!label) label = gameObject().GetComponent<Text>();
}

void TypedText::OnEnable() {
    typed_.clear();
    reveal_ = 0.0f;
    shown_ = 0;
    wholeAt_ = -1;
    if (Text* t = label.get()) t->maxVisibleCharacters = 0;
}

void TypedText::OnDisable() {
    if (Text* t = label.get()) t->maxVisibleCharacters = -1;
}

bool TypedText::typing() const {
    const Text* t = label.get();
    if (!t || !isActiveAndEnabled()) return false;
    // A text changed since the last Update starts over there.
    return t->maxVisibleCharacters >= 0 || said() != typed_ || frame() <= wholeAt_;
}

bool TypedText::Finish() {
    Text* t = label.get();
    if (!typing()) return false;
    if (said() != typed_ || t->maxVisibleCharacters >= 0) wholeAt_ = frame();
    typed_ = said();
    shown_ = static_cast<int>(t->layout().glyphs.size());
    t->maxVisibleCharacters = -1;
    return true;
}

void TypedText::Update() {
    Text* t = label.get();
    if (!t) return;
    if (std::string now = said(); now != typed_) {
        typed_ = std::move(now);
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
    if (now >= total) wholeAt_ = frame();
    t->maxVisibleCharacters = now >= total ? -1 : now;
}

}  // namespace hm
