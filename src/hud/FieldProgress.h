#pragma once
// The field's progress against the level's goal ("23% / 47%") on the HUD while a field level
// runs, with a short flash and a sound for every patch worked. Once the goal is met the pill
// says so for a moment and goes: the level has moved on to its next errand.
// Where more than one field is to be worked, a line over the figures names the field they are
// of ("Wheat"), and each field that meets the goal while another still waits is told at once:
// "Done" with a flash and the task chime, and the machines' note names the field to work next;
// the pill counts that one only after the moment.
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
    Ref<Text> label;        // the figures, or "Done"
    Ref<Text> fieldLabel;   // the field's name over them, shown where there is more than one field
    // Where the figures go (their box's middle, from the pill's middle, and its height) when the
    // name line stands over them.
    float namedFiguresY = -15.0f;
    float namedFiguresHeight = 42.0f;
    Ref<AudioManager> audio;
    std::string patchSound = "Patch";
    std::string doneSound = "TaskComplete";  // a field met while another still waits
    float flashSeconds = 0.35f;
    float flashScale = 1.3f;
    float doneSeconds = 2.5f;  // how long "done" stays before the pill goes (or counts the next field)
    Color normalColor = Color::white();
    Color flashColor = Color(1.0f, 0.8f, 0.25f, 1.0f);
    // A farm with no field goal of its own (the practice farm): the pill shows the field the
    // player is working (the guide's aim) against the share the goal asks, from the moment the
    // guide aims at it until it is done.
    bool followGoal = false;

    // "23% / 47%": the worked share rounded down (so the goal never shows met before it is),
    // the goal rounded up.
    static std::string Format(float progress, float goal);
    // A field as the pill's name line says it: the first word of the name the pointer gives
    // ("North" for "North wheat field"), which two fields side by side do not share.
    static std::string ShortName(const std::string& place);
    // The machines' note when field `done` meets the goal and `next` is still to work.
    static std::string HandOverNote(const std::string& done, const std::string& next);

    void Start() override;
    void Update() override;

    bool hasGoal() const { return goal_ >= 0.0f && !fields_.empty(); }
    float goal() const { return goal_; }
    // Whether the pill names its field (more than one field to work).
    bool named() const { return named_; }
    // The share of the field the goal works now (on a level with two fields, the one the player
    // works, which the guide leads to), else the least-worked field's.
    float progress() const;
    // The field the figures are of, or null before the goal names one of the level's fields.
    Field_Controller* shownField() const;

private:
    void follow();
    void nameFields();
    bool checkMet();  // true when a field was just met with another still to work
    float leastProgress() const;
    std::string nameOf(const Field_Controller* f) const;
    Ref<LevelGoals> script_;
    bool shown_ = false;  // once the field is asked for, the pill stays until the goal is met
    bool named_ = false;
    float doneLeft_ = -1.0f;  // counting down once the goal is met
    std::vector<Ref<Field_Controller>> fields_;
    std::vector<std::string> names_;  // the name line's word for each of `fields_`
    std::vector<bool> met_;           // each of `fields_` at the goal, as last seen
    float goal_ = -1.0f;
    float worked_ = -1.0f;
    float shownProgress_ = -1.0f, shownGoal_ = -1.0f;
    std::string text_;
    float flashLeft_ = 0.0f;
    Ref<Field_Controller> current_;  // the field the pill counts (or last counted)
    Ref<Field_Controller> done_;     // the field just met while another waits: "Done" for a moment
    float handOverLeft_ = 0.0f;
};

}  // namespace hm
