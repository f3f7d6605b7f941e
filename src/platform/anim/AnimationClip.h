#pragma once
// Property animation: curves of keyframes that drive a property of an object under the
// animator (its own object for path "", else a child path like "Panel/Title"), and events that
// call a named operation at a point of the clip.
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

enum class AnimProperty {
    PositionX, PositionY, PositionZ,     // local position
    RotationX, RotationY, RotationZ,     // local Euler angles, degrees
    ScaleX, ScaleY, ScaleZ,              // local scale
    AnchoredX, AnchoredY,                // RectTransform anchoredPosition
    SizeX, SizeY,                        // RectTransform sizeDelta
    Alpha,                               // CanvasGroup alpha, else the Graphic's colour alpha
    ColorR, ColorG, ColorB, ColorA,      // the Graphic's colour
    FillAmount,                          // Image fill
    Active,                              // the object's active flag (> 0.5 active)
};

enum class KeyInterpolation { Linear, Smooth, Constant };

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    // How the curve runs from this key to the next.
    KeyInterpolation interpolation = KeyInterpolation::Smooth;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::vector<Keyframe> keys);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);

    void AddKey(float time, float value, KeyInterpolation interp = KeyInterpolation::Smooth);
    float Evaluate(float time) const;  // held flat before the first and after the last key
    const std::vector<Keyframe>& keys() const { return keys_; }
    float duration() const { return keys_.empty() ? 0.0f : keys_.back().time; }

private:
    std::vector<Keyframe> keys_;  // sorted by time
};

struct CurveBinding {
    std::string path;
    AnimProperty property;
    AnimationCurve curve;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string function;  // sent to the animator's object (SendMessage)
    MessageArg arg;
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name = "Clip", bool loop = false);
    static std::shared_ptr<AnimationClip> Create(std::string name, bool loop = false);

    std::string name;
    bool loop;
    std::vector<CurveBinding> curves;
    std::vector<AnimationEvent> events;

    AnimationClip& SetCurve(std::string path, AnimProperty property, AnimationCurve curve);
    AnimationClip& AddEvent(float time, std::string function, MessageArg arg = {});
    // The last key's time, or the length set explicitly.
    float length() const;
    void setLength(float seconds) { length_ = seconds; }
    const CurveBinding* find(const std::string& path, AnimProperty p) const;

private:
    float length_ = -1.0f;
};

using ClipPtr = std::shared_ptr<AnimationClip>;

}  // namespace hm
