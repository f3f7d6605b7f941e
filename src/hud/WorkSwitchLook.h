#pragma once
// Makes the WORK button say plainly whether the working part is on: its colour and its label
// follow the HUD's "working" indicator, which the machinery sets every tick.
#include <string>

#include "platform/base/Color.h"
#include "platform/scene/Component.h"

namespace hm {

class Image;
class Text;

class WorkSwitchLook : public Behaviour {
    HM_COMPONENT(WorkSwitchLook, Behaviour)
public:
    Ref<SceneObject> indicator;  // VHUD_Managera.machineReady
    Ref<Image> face;
    Ref<Text> label;
    Color onColor = Color(0.3f, 0.69f, 0.31f, 1.0f);
    Color offColor = Color(0.45f, 0.47f, 0.5f, 0.7f);
    std::string onText = "WORK: ON";
    std::string offText = "WORK: OFF";

    // After the frame ticks, where the machinery has reported its status.
    void LateUpdate() override;
    bool shownOn() const { return on_; }

private:
    bool on_ = false;
};

}  // namespace hm
