#pragma once
// Hides a set of scene objects while its own panel is shown and brings them back when the panel
// goes away (on destroy they stay hidden).
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class Banner_Check : public Behaviour {
    HM_COMPONENT(Banner_Check, Behaviour)
public:
    std::vector<Ref<SceneObject>> banners;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void setAll(bool on);
    bool hidden_ = false;
};

}  // namespace hm
