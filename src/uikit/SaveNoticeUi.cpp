#include "uikit/SaveNoticeUi.h"

#include "uikit/GrowToText.h"
#include "uikit/UiKit.h"
#include "core/SaveNotice.h"

namespace hm::content {

void AddSaveNotice(Scene& scene) {
    SceneObject* canvas = ui::MakeCanvas(scene, "SaveNoticeCanvas", 1000);
    Image* strip = ui::MakePanel(scene, &canvas->transform(), "SaveNotice", ui::Bottom, {0, 14}, {1100, 70},
                                 Color::Hex(0x8a1c1c, 0.92f));
    Text* label = ui::MakeLabel(scene, &strip->gameObject().transform(), "SaveNoticeText", "", ui::kReadSize,
                                ui::palette::paper, ui::Top, {0, -10}, {1060, 50}, TextAnchor::MiddleCenter, true);
    // A long reason takes more lines, and the strip grows up to hold them.
    auto* grow = strip->gameObject().AddComponent<GrowToText>();
    grow->label = label;
    grow->extra = 20.0f;
    auto* notice = canvas->AddComponent<SaveNotice>();
    notice->label = label;
    notice->panel = &strip->gameObject();
    // It only tells; clicks go through to whatever lies under it.
    strip->raycastTarget = false;
    label->raycastTarget = false;
    notice->Update();  // the first frame already shows it
}

}  // namespace hm::content
