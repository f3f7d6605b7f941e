#pragma once
// The field's progress against the level's goal ("23% / 47%") on the HUD while a field level
// runs, with a short flash and a sound for every patch worked. Once the goal is met the pill
// says so for a moment and goes: the level has moved on to its next errand.
#include <string>
#include <vector>

#include "platform/base/Color.h"
#include "platform/scene/Component.h"

namespace hm {

class AudioManager;
class Field_Controller;
class LevelGoals;
class Text;

class FieldProgress : public Behaviour {
    HM_COMPONENT(FieldProgress, Behaviour)
public:
    Ref<SceneObject> root;  // the HUD pill, shown only on levels with a field goal
    Ref<Text> label;
    Ref<AudioManager> audio;
    std::string patchSound = "Patch";
    float flashSeconds = 0.35f;
    float flashScale = 1.3f;
    float doneSeconds = 2.5f;  // how long "done" stays before the pill goes
    Color normalColor = Color::white();
    Color flashColor = Color(1.0f, 0.8f, 0.25f, 1.0f);
    // A farm with no field goal of its own (the practice farm): the pill shows the field the
    // player is working (the guide's aim) against the share the goal asks, from the moment the
    // guide aims at it until it is done.
    bool followGoal = false;

    // "23% / 47%": the worked share rounded down (so the goal never shows met before it is),
    // the goal rounded up.
    static std::string Format(float progress, float goal);

    void Start() override;
    void Update() override;

    bool hasGoal() const { return goal_ >= 0.0f && !fields_.empty(); }
    float goal() const { return goal_; }
    // The share of the field the goal works now (a level with two fields has them worked one
    // after the other, and the guide leads to that one), else the least-worked field's.
    float progress() const;
    // The field the figures are of, or null before the goal names one of the level's fields.
    Field_Controller* shownField() const;

private:
    void follow();
    float leastProgress() const;
    Ref<LevelGoals> script_;
    bool shown_ = false;  // once the field is asked for, the pill stays until the goal is met
    float doneLeft_ = -1.0f;  // counting down once the goal is met
    std::vector<Ref<Field_Controller>> fields_;
    float goal_ = -1.0f;
    float worked_ = -1.0f;
    float shownProgress_ = -1.0f, shownGoal_ = -1.0f;
    std::string text_;
    float flashLeft_ = 0.0f;
    Ref<Field_Controller> current_;
    float handOverLeft_ = 0.0f;  // "Done" for one field while the next is still to work
};

}  // namespace hm
