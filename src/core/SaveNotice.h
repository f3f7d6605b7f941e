#pragma once
// The player's notice that progress is not being saved, and why; shown in every scene while the
// preference store cannot write, and for a while after a damaged save was recovered.
#include <string>

#include "platform/scene/Component.h"

namespace hm {

class Text;

class SaveNotice : public Behaviour {
    HM_COMPONENT(SaveNotice, Behaviour)
public:
    static constexpr double kLoadNoticeSeconds = 12.0;  // real time after the start

    Ref<Text> label;
    Ref<SceneObject> panel;

    // The text the notice shows now; empty when there is nothing to tell.
    static std::string Current();
    void Update() override;
};

}  // namespace hm
