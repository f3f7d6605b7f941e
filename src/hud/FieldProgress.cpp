#include "hud/FieldProgress.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "farming/Field_Controller.h"
#include "farming/LevelGoals.h"
#include "guidance/Guide.h"
#include "hud/HudNote.h"
#include "hud/VHUD_Managera.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"

namespace hm {

namespace {
std::string placeOf(const Field_Controller* f) { return f ? Guide::PlaceName(f->gameObject().name) : std::string(); }
}  // namespace

std::string FieldProgress::Format(float progress, float goal) {
    // The small margin absorbs float error: 46.99995 shows as 47, and a goal of 47.00005 doesn't
    // become 48. Plain values such as 46.6 and 46.2 give "46% / 47%".
    const int p = static_cast<int>(std::floor(std::max(progress, 0.0f) + 1e-4f));
    const int g = static_cast<int>(std::ceil(std::max(goal, 0.0f) - 1e-4f));
    return std::to_string(p) + "% / " + std::to_string(g) + "%";
}

std::string FieldProgress::ShortName(const std::string& place) { return place.substr(0, place.find(' ')); }

std::string FieldProgress::HandOverNote(const std::string& done, const std::string& next) {
    std::string then = next;
    if (!then.empty()) then[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(then[0])));
    return done + " done: now the " + then;
}

void FieldProgress::Start() {
    // Only the chosen level's environment is active, so its script is the one found.
    if (LevelGoals* script = FindObjectOfType<LevelGoals>()) {
        script_ = script;
        goal_ = followGoal ? -1.0f : script->fieldGoal();
        if (!followGoal && script->checkWheat && script->_wheatField) fields_.push_back(script->_wheatField);
        if (!followGoal && script->checkCorn && script->_cornField) fields_.push_back(script->_cornField);
    }
    // The practice farm's pill goes from field to field as the player does.
    named_ = followGoal || fields_.size() > 1;
    nameFields();
    if (Text* n = fieldLabel.get()) n->gameObject().SetActive(named_);
    if (named_ && label)
        if (RectTransform* rt = RectTransform::Of(label->gameObject())) {
            rt->setAnchoredPosition({rt->anchoredPosition().x, namedFiguresY});
            rt->setSizeDelta({rt->sizeDelta().x, namedFiguresHeight});
        }
    // Hidden until the level is running and asks for its field: before that "0% / 47%" says
    // nothing the player can place.
    if (SceneObject* r = root.get()) r->SetActive(false);
}

void FieldProgress::nameFields() {
    names_.clear();
    for (auto& f : fields_) names_.push_back(ShortName(placeOf(f.get())));
    // Two fields whose names start alike are named in full.
    for (size_t i = 0; i < names_.size(); ++i)
        for (size_t j = i + 1; j < names_.size(); ++j)
            if (names_[i] == names_[j]) {
                for (size_t k = 0; k < names_.size(); ++k) names_[k] = placeOf(fields_[k].get());
                return;
            }
}

std::string FieldProgress::nameOf(const Field_Controller* f) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].get() == f) return names_[i];
    return ShortName(placeOf(f));
}

Field_Controller* FieldProgress::shownField() const {
    if (handOverLeft_ > 0.0f)
        if (Field_Controller* d = done_.get()) return d;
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
    nameFields();
    met_.clear();
    goal_ = g.share;
    shown_ = true;
    doneLeft_ = -1.0f;
    worked_ = -1.0f;
    text_.clear();
    if (SceneObject* r = root.get()) r->SetActive(true);
}

// A field that meets the goal while another still waits: said at once, and the pill keeps
// that field's "Done" for a moment before it counts the next. The last one met is the level's
// own step (it pays and chimes), and the pill's "Done" then stays until it goes.
bool FieldProgress::checkMet() {
    if (fields_.size() < 2) return false;
    if (met_.size() != fields_.size()) {
        // What is met when first seen is no news.
        met_.clear();
        for (auto& f : fields_) met_.push_back(f && f->CurrentProgress >= goal_);
        return false;
    }
    bool said = false;
    for (size_t i = 0; i < fields_.size(); ++i) {
        Field_Controller* f = fields_[i].get();
        if (!f || met_[i] || f->CurrentProgress < goal_) continue;
        met_[i] = true;
        // Next: the field the goal moves on to, else any other still short of it.
        Field_Controller* next = nullptr;
        if (LevelGoals* s = script_.get())
            if (Field_Controller* g = s->currentGoal().field.get(); g && g != f && g->CurrentProgress < goal_)
                for (auto& own : fields_) next = own.get() == g ? g : next;
        for (auto& other : fields_)
            if (!next && other && other.get() != f && other->CurrentProgress < goal_) next = other.get();
        if (!next) continue;
        done_ = Ref<Field_Controller>(f);
        handOverLeft_ = doneSeconds;
        flashLeft_ = flashSeconds;
        if (AudioManager* a = audio.get()) a->PlayButtonSound(doneSound);
        if (VHUD_Managera* hud = VHUD_Managera::instance())
            if (HudNote* note = hud->note.get()) note->Show(HandOverNote(placeOf(f), placeOf(next)));
        said = true;
    }
    return said;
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
    const bool patch = worked_ >= 0.0f && worked > worked_;
    worked_ = worked;
    const bool met = checkMet();
    if (patch) {
        flashLeft_ = flashSeconds;
        // The chime of a field met says more than the patch's tick.
        if (AudioManager* a = audio.get(); a && !met) a->PlayButtonSound(patchSound);
    }
    // The field counted: the one just met while its moment lasts, then the goal's. Another
    // field taken up flashes the pill, so its new name is seen.
    if (Field_Controller* now = shownField(); now && now != current_.get()) {
        if (current_ && named_) flashLeft_ = flashSeconds;
        current_ = Ref<Field_Controller>(now);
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
    if (Text* n = fieldLabel.get(); n && named_) {
        const std::string name = nameOf(current_.get());
        if (n->text != name) n->text = name;
    }
    if (label) {
        label->text = doneLeft_ >= 0.0f || handOverLeft_ > 0.0f ? std::string("Done") : text_;
        const float t = flashSeconds > 0.0f ? std::clamp(flashLeft_ / flashSeconds, 0.0f, 1.0f) : 0.0f;
        label->color = Color::Lerp(normalColor, flashColor, t);
        const Vec3 scale(1.0f + (flashScale - 1.0f) * t);
        if (SceneObject* r = root.get(); r && r->transform().localScale() != scale) r->transform().setLocalScale(scale);
    }
    flashLeft_ = std::max(0.0f, flashLeft_ - Time::deltaTime());
    handOverLeft_ = std::max(0.0f, handOverLeft_ - Time::deltaTime());
}

}  // namespace hm
