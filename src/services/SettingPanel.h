#pragma once
// The settings dialog (and the pause panel's settings): a graphics quality slider, a sound
// switch that pauses all audio, a music switch, the text size and the on-screen steering (arrows
// or a stick). Quality, music, text size and steering are kept in the preference store under
// keys of their own and applied at every start.
#include <string>

#include "platform/scene/Component.h"

namespace hm {

class Slider;
class Text;

class SettingPanel : public Behaviour {
    HM_COMPONENT(SettingPanel, Behaviour)
public:
    Ref<Slider> MySLider;
    static inline bool issound = false;  // this run's dialog has paused all audio
    static inline bool ismusic = false;  // the music is switched off
    Ref<SceneObject> soundON, soundOFF;
    Ref<Text> musicText;     // "Music : On" / "Music : Off"
    Ref<Text> textSizeText;  // "Text : Normal" ...
    Ref<Text> steeringText;  // "Steering : Arrows" / "Steering : Stick"

    // Keys of their own; the game's older keys keep their meaning.
    static inline const std::string qualityKey = "qualityLevel";
    static inline const std::string textSizeKey = "textSize";
    enum TextSize { Small = 0, Normal = 1, Large = 2 };
    static float TextScaleFor(int size);
    static const char* TextSizeName(int size);
    static int textSize();
    static inline const std::string steeringKey = "SteeringMode";
    enum Steering { Arrows = 0, Stick = 1 };
    static int steeringMode();
    static const char* SteeringName(int mode);
    // Goes up by one at every change, so the on-screen controls can follow it.
    static inline int steeringVersion = 0;

    // Quality and text size as saved (or the defaults), applied at start.
    static void ApplySaved();

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void OnEnable() override;
    void QualityFun();
    void Soundfun();
    void Musicfun();
    // Small, normal, large, then small again.
    void TextSizeFun();
    // Arrows, then the stick, then arrows again.
    void SteeringFun();

private:
    void showLabels();
};

}  // namespace hm
