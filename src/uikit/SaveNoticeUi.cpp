#include "uikit/SaveNoticeUi.h"

#include "uikit/UiKit.h"
#include "core/SaveNotice.h"

namespace hm::content {

void AddSaveNotice(Scene& scene) {
    SceneObject* canvas = ui::MakeCanvas(scene, "SaveNoticeCanvas", 1000);
    Image* strip = ui::MakePanel(scene, &canvas->transform(), "SaveNotice", ui::Bottom, {0, 14}, {960, 50},
                                 Color::Hex(0x8a1c1c, 0.92f));
    Text* label = ui::MakeLabel(scene, &strip->gameObject().transform(), "SaveNoticeText", "", 26,
                                ui::palette::paper, ui::Center, {0, 0}, {940, 44}, TextAnchor::MiddleCenter, true);
    auto* notice = canvas->AddComponent<SaveNotice>();
    notice->label = label;
    notice->panel = &strip->gameObject();
    // It only tells; clicks go through to whatever lies under it.
    strip->raycastTarget = false;
    label->raycastTarget = false;
    notice->Update();  // the first frame already shows it
}

}  // namespace hm::content
