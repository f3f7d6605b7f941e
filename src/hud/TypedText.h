#pragma once
// Types a banner's text out letter by letter, with the typing tick for each, whenever the text
// is shown or changes (not when a change of device only words its prompts anew). Runs on real
// time: the mission card types while the game stands still. Finish shows the rest at once (the
// banner's first OK does that).
#include <cstdint>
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

    // Still typing, or the whole text not yet drawn: it came whole only this frame, so a press
    // now would close it unread.
    bool typing() const;
    // Shows the whole text now; false when it had already been drawn whole.
    bool Finish();

private:
    std::string said() const;
    std::string typed_;  // what was said when it typed last
    float reveal_ = 0.0f;
    int shown_ = 0;
    std::int64_t wholeAt_ = -1;  // the frame the whole text came up in
};

}  // namespace hm
