#include "hud/FieldProgress.h"

#include <algorithm>
#include <cmath>

#include "farming/Field_Controller.h"
#include "farming/LevelGoals.h"
#include "guidance/Guide.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"

namespace hm {

std::string FieldProgress::Format(float progress, float goal) {
    const int p = static_cast<int>(std::floor(std::max(progress, 0.0f) + 1e-4f));
    const int g = static_cast<int>(std::ceil(std::max(goal, 0.0f) - 1e-4f));
    return std::to_string(p) + "% / " + std::to_string(g) + "%";
}

void FieldProgress::Start() {
    // Only the chosen level's environment is active, so its script is the one found.
    if (LevelGoals* script = FindObjectOfType<LevelGoals>()) {
        script_ = script;
        goal_ = followGoal ? -1.0f : script->fieldGoal();
        if (!followGoal && script->checkCorn && script->_cornField) fields_.push_back(script->_cornField);
        if (!followGoal && script->checkWheat && script->_wheatField) fields_.push_back(script->_wheatField);
    }
    // Hidden until the level is running and asks for its field: before that "0% / 47%" says
    // nothing the player can place.
    if (SceneObject* r = root.get()) r->SetActive(false);
}

Field_Controller* FieldProgress::shownField() const {
    LevelGoals* s = script_.get();
    if (!s || fields_.size() < 2) return fields_.empty() ? nullptr : fields_[0].get();
    Field_Controller* f = s->currentGoal().field.get();
    for (auto& own : fields_)
        if (own.get() == f) return f;
    return nullptr;
}

float FieldProgress::progress() const {
    if (Field_Controller* f = shownField()) return f->CurrentProgress;
    return leastProgress();
}

float FieldProgress::leastProgress() const {
    float p = 100.0f;
    bool any = false;
    for (auto& f : fields_)
        if (Field_Controller* fc = f.get()) {
            p = std::min(p, fc->CurrentProgress);
            any = true;
        }
    return any ? p : 0.0f;
}

void FieldProgress::follow() {
    LevelGoals* s = script_.get();
    const Guide* guide = Guide::instance();
    if (!s || !guide || Time::timeScale() <= 0.0f || guide->kind() != Guide::Kind::Field) return;
    const ScriptGoal g = s->currentGoal();
    Field_Controller* f = g.field.get();
    if (!f || (fields_.size() == 1 && fields_[0].get() == f)) return;
    // The guide aims at one of its patches (it decides after this, so a goal that moved on this
    // frame is taken up the next).
    const Transform* aim = guide->aim();
    if (!aim || aim->parent() != &f->transform()) return;
    // A new field to work: its own figures, from its first patch on.
    fields_ = {Ref<Field_Controller>(f)};
    goal_ = g.share;
    shown_ = true;
    doneLeft_ = -1.0f;
    worked_ = -1.0f;
    text_.clear();
    if (SceneObject* r = root.get()) r->SetActive(true);
}

void FieldProgress::Update() {
    if (followGoal) follow();
    if (!hasGoal()) return;
    if (!shown_ && Time::timeScale() > 0.0f)
        if (LevelGoals* s = script_.get(); s && s->currentGoal().field) {
            shown_ = true;
            if (SceneObject* r = root.get()) r->SetActive(true);
        }
    float worked = 0.0f;
    for (auto& f : fields_)
        if (Field_Controller* fc = f.get()) worked += fc->triggerCounter;
    if (worked_ >= 0.0f && worked > worked_) {
        flashLeft_ = flashSeconds;
        if (AudioManager* a = audio.get()) a->PlayButtonSound(patchSound);
    }
    worked_ = worked;
    // The goal moved on from a field it had done to the next: that one is "Done" for a moment
    // (so the player sees the first counted), then its successor's own figures show.
    if (Field_Controller* now = shownField(); now != current_.get()) {
        Field_Controller* was = current_.get();
        if (was && now && was->CurrentProgress >= goal_) {
            handOverLeft_ = doneSeconds;
            flashLeft_ = flashSeconds;
            if (AudioManager* a = audio.get()) a->PlayButtonSound(patchSound);
        }
        if (now) current_ = Ref<Field_Controller>(now);
    }
    // The figures move a few times a level: the text is made again only then.
    const float shown = progress();
    if (shown != shownProgress_ || goal_ != shownGoal_ || text_.empty()) {
        text_ = Format(shown, goal_);
        shownProgress_ = shown;
        shownGoal_ = goal_;
    }
    // The goal met: "done" for a moment, then the pill goes for the rest of the level.
    if (shown_ && doneLeft_ < 0.0f && leastProgress() >= goal_) doneLeft_ = doneSeconds;
    if (doneLeft_ >= 0.0f) {
        doneLeft_ -= Time::deltaTime();
        if (SceneObject* r = root.get(); r && doneLeft_ < 0.0f && r->activeSelf()) r->SetActive(false);
        doneLeft_ = std::max(doneLeft_, 0.0f);
    }
    const std::string& text = text_;
    if (label) {
        label->text = doneLeft_ >= 0.0f || handOverLeft_ > 0.0f ? std::string("Done") : text;
        const float t = flashSeconds > 0.0f ? std::clamp(flashLeft_ / flashSeconds, 0.0f, 1.0f) : 0.0f;
        label->color = Color::Lerp(normalColor, flashColor, t);
        const Vec3 scale(1.0f + (flashScale - 1.0f) * t);
        if (SceneObject* r = root.get(); r && r->transform().localScale() != scale) r->transform().setLocalScale(scale);
    }
    flashLeft_ = std::max(0.0f, flashLeft_ - Time::deltaTime());
    handOverLeft_ = std::max(0.0f, handOverLeft_ - Time::deltaTime());
}

}  // namespace hm
