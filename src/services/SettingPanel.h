#pragma once
// The settings dialog (and the pause panel's settings): a graphics quality slider, a sound
// switch that pauses all audio, a music switch, the text size and the on-screen steering (arrows
// or a stick), the 3D view's render scale and a frame cap. Quality, music, text size, steering,
// render scale and frame cap are kept in the preference store under keys of their own and
// applied at every start.
#include <string>

#include "platform/scene/Component.h"
#include "core/SavedKeys.h"

namespace hm {

class Image;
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
    Ref<Image> musicIcon;    // a note, struck through while the music is off
    Ref<Text> qualityText;   // "Graphics : Medium": the quality step by name
    Ref<Text> textSizeText;  // "Text : Normal" ...
    Ref<Text> steeringText;  // "Steering : Arrows" / "Steering : Stick"
    Ref<Text> renderScaleText;  // "Resolution : Auto" / "Resolution : 75 %"
    Ref<Text> frameCapText;     // "Frame rate : Unlimited" / "Frame rate : 30"
    Ref<Text> screenEdgeText;   // "Screen edge : None" / "Screen edge : Small" ...

    // Keys of their own; the game's older keys keep their meaning.
    static inline const std::string qualityKey = keys::quality;
    static inline const std::string textSizeKey = keys::textSize;
    enum TextSize { Small = 0, Normal = 1, Large = 2 };
    static float TextScaleFor(int size);
    static const char* TextSizeName(int size);
    static int textSize();
    static inline const std::string steeringKey = keys::steering;
    enum Steering { Arrows = 0, Stick = 1 };
    static int steeringMode();
    static const char* SteeringName(int mode);
    // Goes up by one at every change, so the on-screen controls can follow it.
    static inline int steeringVersion = 0;
    // The 3D view's resolution in percent of the window; 0 leaves it to the quality level.
    static inline const std::string renderScaleKey = keys::renderScale;
    static constexpr int kRenderScales[] = {0, 50, 75, 100};
    static int renderScale();
    static std::string RenderScaleName(int percent);
    static std::string RenderScaleLabel(int percent) { return "Resolution : " + RenderScaleName(percent); }
    // Frames a second at most in a window; 0: no cap.
    static inline const std::string frameCapKey = keys::frameCap;
    static constexpr int kFrameCaps[] = {0, 30, 60};
    static int frameCap();
    static std::string FrameCapName(int fps);
    static std::string FrameCapLabel(int fps) { return "Frame rate : " + FrameCapName(fps); }

    // A margin kept clear along every edge of the screen, for a phone whose cut-out or
    // rounded corners the system does not report (reference units; 0 none).
    static inline const std::string screenEdgeKey = "screenEdge";
    static constexpr int kScreenEdges[] = {0, 24, 48, 72};
    static int screenEdge();
    static std::string ScreenEdgeLabel(int units);

    // Quality and text size as saved (or the defaults), applied at start.
    static void ApplySaved();

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void OnEnable() override;
    void QualityFun();
    void ScreenEdgeFun();
    void Soundfun();
    void Musicfun();
    // Small, normal, large, then small again.
    void TextSizeFun();
    // Arrows, then the stick, then arrows again.
    void SteeringFun();
    // Auto, 50 %, 75 %, 100 %, then Auto again.
    void RenderScaleFun();
    // Off, 30, 60, then off again.
    void FrameCapFun();

private:
    void showLabels();
};

}  // namespace hm
