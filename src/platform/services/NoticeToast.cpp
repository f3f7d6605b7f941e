/*
 * Shows one short text at a time as a canvas in the active scene and takes it down at the start of
 * the first frame past its deadline. The deadline uses unscaled time, so Show and BeginFrame must
 * keep reading the same clock.
 */
#include "platform/services/NoticeToast.h"

#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"

namespace hm {

void NoticeToast::BeginFrame() {
    if (toast_ && Time::unscaledTime() >= until_) remove();
}

// Drops the reference only; the object itself is left to its scene.
void NoticeToast::Shutdown() { toast_ = nullptr; }

void NoticeToast::remove() {
    if (SceneObject* t = toast_.get()) Destroy(t);
    toast_ = nullptr;
}

void NoticeToast::Show(const std::string& text) {
    // Comes before the scene check, so the old notice goes even when the new one cannot be shown.
    remove();
    Scene* s = SceneManager::GetActiveScene();
    if (!s) return;
    SceneObject* root = s->CreateObject("Notice");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortingOrder = kOrder;
    SceneObject* pill = s->CreateObject("Pill", &root->transform());
    pill->AddComponent<RectTransform>()->AnchorAt(Vec2(0.5f, 0.0f), Vec2(0.0f, 90.0f), Vec2(520.0f, 64.0f),
                                                  Vec2(0.5f, 0.0f));
    auto* bg = pill->AddComponent<Image>();
    bg->sprite = Sprites::Get("pill");
    bg->type = ImageType::Sliced;
    bg->color = Color::Hex(0x27323a, 0.92f);
    bg->raycastTarget = false;  // a notice never takes a touch
    SceneObject* label = s->CreateObject("Text", &pill->transform());
    label->AddComponent<RectTransform>()->Stretch(16.0f, 0.0f, 16.0f, 0.0f);
    auto* t = label->AddComponent<Text>();
    t->text = text;
    t->fontSize = 26.0f;
    t->color = Color::Hex(0xfff8ea);
    t->alignment = TextAnchor::MiddleCenter;
    t->bestFit = true;
    t->raycastTarget = false;
    toast_ = root;
    // A notice shown at 10.0 seconds is removed by the first frame at 12.5 or later.
    until_ = Time::unscaledTime() + kSeconds;
}

std::function<void(const std::string&)> NoticeToast::Handler() {
    // The handler may be kept longer than this module, so it holds a weak pointer and does nothing
    // once the module is gone.
    std::weak_ptr<NoticeToast> self = weak_from_this();
    return [self](const std::string& text) {
        if (auto t = self.lock()) t->Show(text);
    };
}

}  // namespace hm
