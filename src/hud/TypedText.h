#pragma once
// Types a banner's text out letter by letter, with the typing tick for each, whenever the text
// is shown or changes. Runs on real time: the mission card types while the game stands still.
#include <string>

#include "platform/scene/Component.h"

namespace hm {

class AudioManager;
class Text;

class TypedText : public Behaviour {
    HM_COMPONENT(TypedText, Behaviour)
public:
    Ref<Text> label;            // the Text on the same object when unset
    Ref<AudioManager> audio;    // the tick's source; silent when missing
    float secondsPerLetter = 0.035f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool typing() const;

private:
    std::string typed_;
    float reveal_ = 0.0f;
    int shown_ = 0;
};

}  // namespace hm
