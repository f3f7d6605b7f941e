/*
 * Turns tween requests into TweenState records and advances them frame by frame. A starting call
 * captures the object's present value as the start, then hands the record to the AnimationSystem
 * of the object's own scene, which steps it in LateUpdate. Handles carry just an id and look the
 * record up in the active scene's system on each call, so they tolerate tweens that are already
 * gone. Ending a tween only sets its done flag; LateUpdate erases flagged records after its loop,
 * which lets callbacks start and cancel tweens while the list is being walked.
 */
#include "platform/anim/Tween.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <tweeny/tweeny.h>

#include "platform/anim/AnimationSystem.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"

namespace hm {

namespace {

// Relies on InOutBounce staying the last enumerator: its value 21 gives 22 curves. An ease added
// after it would fall outside the array.
constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// One unit tween per curve; seeking it gives the eased fraction. tweeny resolves progress to
// whole steps of its (16-bit) duration, so the duration is as long as it can be.
tweeny::tween<float> makeUnit(Ease e) {
    auto t = tweeny::from(0.0f).to(1.0f).during(60000);
    using namespace tweeny;
    // There is no default case, so a new Ease needs its own line here as well as an entry in
    // EaseFromName's table.
    switch (e) {
        case Ease::Linear: t.via(easing::linear); break;
        case Ease::InQuad: t.via(easing::quadraticIn); break;
        case Ease::OutQuad: t.via(easing::quadraticOut); break;
        case Ease::InOutQuad: t.via(easing::quadraticInOut); break;
        case Ease::InCubic: t.via(easing::cubicIn); break;
        case Ease::OutCubic: t.via(easing::cubicOut); break;
        case Ease::InOutCubic: t.via(easing::cubicInOut); break;
        case Ease::InSine: t.via(easing::sinusoidalIn); break;
        case Ease::OutSine: t.via(easing::sinusoidalOut); break;
        case Ease::InOutSine: t.via(easing::sinusoidalInOut); break;
        case Ease::InExpo: t.via(easing::exponentialIn); break;
        case Ease::OutExpo: t.via(easing::exponentialOut); break;
        case Ease::InOutExpo: t.via(easing::exponentialInOut); break;
        case Ease::InBack: t.via(easing::backIn); break;
        case Ease::OutBack: t.via(easing::backOut); break;
        case Ease::InOutBack: t.via(easing::backInOut); break;
        case Ease::InElastic: t.via(easing::elasticIn); break;
        case Ease::OutElastic: t.via(easing::elasticOut); break;
        case Ease::InOutElastic: t.via(easing::elasticInOut); break;
        case Ease::InBounce: t.via(easing::bounceIn); break;
        case Ease::OutBounce: t.via(easing::bounceOut); break;
        case Ease::InOutBounce: t.via(easing::bounceInOut); break;
    }
    return t;
}

// Built once on first use and indexed by the enum's value. Seeking moves the stored tween, hence
// the non-const reference; each seek goes to an absolute fraction, so nothing carries over between
// tweens sharing a curve.
std::array<tweeny::tween<float>, kEaseCount>& units() {
    static std::array<tweeny::tween<float>, kEaseCount> u = [] {
        std::array<tweeny::tween<float>, kEaseCount> a;
        for (int i = 0; i < kEaseCount; ++i) a[static_cast<size_t>(i)] = makeUnit(static_cast<Ease>(i));
        return a;
    }();
    return u;
}

// Starts at 1 so that the id 0 of a default TweenHandle matches no tween started here.
std::uint64_t nextTweenId = 1;

AnimationSystem* activeSystem() {
    Scene* s = SceneManager::GetActiveScene();
    return s ? s->findSystem<AnimationSystem>() : nullptr;
}

}  // namespace

float EvaluateEase(Ease e, float t) {
    const int i = static_cast<int>(e);
    // A value outside the enum acts as linear and returns t without clamping it.
    if (i < 0 || i >= kEaseCount) return t;
    t = std::clamp(t, 0.0f, 1.0f);
    // The ends are answered exactly, without relying on how a curve rounds at 0 and 1.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return units()[static_cast<size_t>(i)].seek(t, true);
}

// Compares only lower-case letters and digits, without a leading "ease": "easeOutElastic" becomes
// "outelastic" and matches in the first pass. An unknown or empty name gives nullopt.
std::optional<Ease> EaseFromName(std::string_view name) {
    std::string n;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c))) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n.starts_with("ease")) n = n.substr(4);
    static const std::pair<const char*, Ease> table[] = {
        {"linear", Ease::Linear},       {"inquad", Ease::InQuad},         {"outquad", Ease::OutQuad},
        {"inoutquad", Ease::InOutQuad}, {"incubic", Ease::InCubic},       {"outcubic", Ease::OutCubic},
        {"inoutcubic", Ease::InOutCubic}, {"insine", Ease::InSine},       {"outsine", Ease::OutSine},
        {"inoutsine", Ease::InOutSine}, {"inexpo", Ease::InExpo},         {"outexpo", Ease::OutExpo},
        {"inoutexpo", Ease::InOutExpo}, {"inback", Ease::InBack},         {"outback", Ease::OutBack},
        {"inoutback", Ease::InOutBack}, {"inelastic", Ease::InElastic},   {"outelastic", Ease::OutElastic},
        {"inoutelastic", Ease::InOutElastic}, {"inbounce", Ease::InBounce}, {"outbounce", Ease::OutBounce},
        {"inoutbounce", Ease::InOutBounce},
    };
    for (auto& [k, e] : table)
        if (n == k) return e;
    // "elastic out" style: the curve's name first, then in/out.
    for (auto& [k, e] : table) {
        // Moves the direction to the back, so "outelastic" is also tried as "elasticout". "inout"
        // must be tested before "in", or "inoutquad" would be split into "in" and "outquad".
        std::string key = k;
        for (const char* dir : {"inout", "out", "in"})
            if (key.starts_with(dir)) {
                if (n == key.substr(std::string(dir).size()) + dir) return e;
                break;
            }
    }
    return std::nullopt;
}

// ---- handles --------------------------------------------------------------------------------

bool TweenHandle::isActive() const {
    // A finished or cancelled tween can still be found until LateUpdate erases it, so done has to
    // be checked too.
    AnimationSystem* s = activeSystem();
    auto* t = s ? s->FindTween(id_) : nullptr;
    return t && !t->done;
}

// The object stays where the tween left it, and a tween cancelled before its last step never runs
// its completion callback.
void TweenHandle::Cancel() const {
    if (AnimationSystem* s = activeSystem())
        if (auto* t = s->FindTween(id_)) t->done = true;
}

// Replaces the remaining delay rather than adding to it; on a running tween it acts as a pause.
// The start value was captured at creation, so movement during the delay does not change it.
const TweenHandle& TweenHandle::SetDelay(float seconds) const {
    if (AnimationSystem* s = activeSystem())
        if (auto* t = s->FindTween(id_)) t->delay = std::max(seconds, 0.0f);
    return *this;
}

const TweenHandle& TweenHandle::SetClock(TweenClock clock) const {
    if (AnimationSystem* s = activeSystem())
        if (auto* t = s->FindTween(id_)) t->clock = clock;
    return *this;
}

// Holds one callback: a second call replaces the first. If the tween is already gone, fn is
// dropped without being called.
const TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) const {
    if (AnimationSystem* s = activeSystem())
        if (auto* t = s->FindTween(id_)) t->complete = std::move(fn);
    return *this;
}

// ---- starting tweens --------------------------------------------------------------------------

namespace {

TweenHandle start(SceneObject& o, AnimationSystem::TweenState t) {
    t.target = &o;
    t.id = nextTweenId++;
    AnimationSystem& sys = o.scene().system<AnimationSystem>();
    // Must come before AddTween, or the new tween would cancel itself. Move and MoveAxis share the
    // Position channel, so a tween on y replaces one on x. Value tweens are exempt and can run
    // side by side on one object.
    if (t.channel != TweenChannel::Value) sys.CancelTweens(&o, t.channel);
    const std::uint64_t id = t.id;
    sys.AddTween(std::move(t));
    return TweenHandle(id);
}

}  // namespace

TweenHandle Tween::Move(SceneObject& o, const Vec3& target, float seconds, Ease ease, TweenSpace space) {
    AnimationSystem::TweenState t;
    t.channel = TweenChannel::Position;
    t.space = space;
    t.ease = ease;
    t.from = space == TweenSpace::World ? o.transform().position() : o.transform().localPosition();
    t.to = target;
    t.duration = seconds;
    return start(o, std::move(t));
}

TweenHandle Tween::MoveAxis(SceneObject& o, int axis, float target, float seconds, Ease ease, TweenSpace space) {
    AnimationSystem::TweenState t;
    t.channel = TweenChannel::Position;
    t.space = space;
    t.ease = ease;
    // Keeps the index valid (5 becomes 2, -1 becomes 0) and non-negative, which stepTween takes as
    // the sign of a one-axis move.
    t.axis = std::clamp(axis, 0, 2);
    t.from = space == TweenSpace::World ? o.transform().position() : o.transform().localPosition();
    t.to = t.from;
    t.to[t.axis] = target;
    t.duration = seconds;
    return start(o, std::move(t));
}

// A quaternion and its negative are the same orientation, so flipping the target when the dot
// product is negative changes the path but not the final pose.
TweenHandle Tween::RotateTo(SceneObject& o, const Quat& target, float seconds, Ease ease, TweenSpace space) {
    AnimationSystem::TweenState t;
    t.channel = TweenChannel::Rotation;
    t.space = space;
    t.ease = ease;
    t.fromQ = space == TweenSpace::World ? o.transform().rotation() : o.transform().localRotation();
    t.toQ = glm::normalize(target);
    // The shorter way round.
    if (glm::dot(t.fromQ, t.toQ) < 0.0f) t.toQ = -t.toQ;
    t.duration = seconds;
    return start(o, std::move(t));
}

// Whole turns are lost in the quaternion: from no rotation, 270 degrees about one axis turns 90
// the other way, and 360 does not move at all.
TweenHandle Tween::Rotate(SceneObject& o, const Vec3& euler, float seconds, Ease ease, TweenSpace space) {
    return RotateTo(o, QuatFromEuler(euler), seconds, ease, space);
}

TweenHandle Tween::Scale(SceneObject& o, const Vec3& target, float seconds, Ease ease) {
    AnimationSystem::TweenState t;
    t.channel = TweenChannel::Scale;
    t.ease = ease;
    t.from = o.transform().localScale();
    t.to = target;
    t.duration = seconds;
    return start(o, std::move(t));
}

TweenHandle Tween::Value(SceneObject& owner, float from, float to, float seconds, Ease ease, std::function<void(float)> update) {
    AnimationSystem::TweenState t;
    t.channel = TweenChannel::Value;
    t.ease = ease;
    // The number travels in the vector fields shared with the other channels; stepTween reads back
    // only x.
    t.from = Vec3(from);
    t.to = Vec3(to);
    t.duration = seconds;
    t.update = std::move(update);
    return start(owner, std::move(t));
}

// nullopt matches all channels, Value tweens owned by the object included.
void Tween::Cancel(SceneObject& o) { o.scene().system<AnimationSystem>().CancelTweens(&o, std::nullopt); }
void Tween::Cancel(SceneObject& o, TweenChannel c) { o.scene().system<AnimationSystem>().CancelTweens(&o, c); }

bool Tween::IsTweening(const SceneObject& o) {
    AnimationSystem* s = o.scene().findSystem<AnimationSystem>();
    return s && s->HasTweens(&o);
}

int Tween::activeCount() {
    AnimationSystem* s = activeSystem();
    return s ? s->tweenCount() : 0;
}

// ---- the system -------------------------------------------------------------------------------

AnimationSystem::TweenState& AnimationSystem::AddTween(TweenState t) {
    // Each state has its own allocation, so the reference stepTween holds stays valid when a
    // callback adds a tween and the vector grows.
    tweens_.push_back(std::make_unique<TweenState>(std::move(t)));
    return *tweens_.back();
}

AnimationSystem::TweenState* AnimationSystem::FindTween(std::uint64_t id) {
    for (auto& t : tweens_)
        if (t->id == id) return t.get();
    return nullptr;
}

// Only marks the tweens: erasing here would shift the list under LateUpdate's index loop when
// called from a callback.
void AnimationSystem::CancelTweens(const SceneObject* o, std::optional<TweenChannel> channel) {
    for (auto& t : tweens_)
        if (t->target.get() == o && (!channel || t->channel == *channel)) t->done = true;
}

bool AnimationSystem::HasTweens(const SceneObject* o) const {
    for (auto& t : tweens_)
        if (!t->done && t->target.get() == o) return true;
    return false;
}

int AnimationSystem::tweenCount() const {
    int n = 0;
    for (auto& t : tweens_) n += t->done ? 0 : 1;
    return n;
}

void AnimationSystem::stepTween(TweenState& t) {
    SceneObject* o = t.target.get();
    // The target no longer exists: the tween ends without calling update or complete.
    if (!o) {
        t.done = true;
        return;
    }
    TweenClock clock = t.clock;
    // Auto is resolved on each step and not stored, so gaining or losing a RectTransform midway
    // switches the clock.
    if (clock == TweenClock::Auto) clock = RectTransform::Of(*o) ? TweenClock::RealTime : TweenClock::GameTime;
    float dt = clock == TweenClock::RealTime ? std::min(Time::unscaledDeltaTime(), Time::maximumDeltaTime()) : Time::deltaTime();
    // Time left over after the delay goes to the tween: with 0.010 s of delay and a 0.016 s frame,
    // it advances 0.006 s at once.
    if (t.delay > 0.0f) {
        const float used = std::min(t.delay, dt);
        t.delay -= used;
        dt -= used;
        if (t.delay > 0.0f) return;
    }
    t.elapsed += dt;
    // A zero or negative duration finishes on the first step after the delay, which also keeps the
    // division below from seeing zero. The small slack stops rounding in the summed time from
    // costing an extra frame.
    const bool finished = t.duration <= 0.0f || t.elapsed >= t.duration - 1e-4f;
    const float e = finished ? 1.0f : EvaluateEase(t.ease, t.elapsed / t.duration);
    Transform& tr = o->transform();
    switch (t.channel) {
        case TweenChannel::Position: {
            // e can pass 1 on back and elastic curves: from 0 to 10, an e of 1.1 gives 11. The
            // last step therefore writes the target itself.
            Vec3 p = t.from + (t.to - t.from) * e;
            if (finished) p = t.to;
            if (t.axis >= 0) {
                // Reads the other two axes afresh each step, so changes other code made to them
                // survive the write of the whole vector.
                Vec3 cur = t.space == TweenSpace::World ? tr.position() : tr.localPosition();
                cur[t.axis] = p[t.axis];
                p = cur;
            }
            if (t.space == TweenSpace::World) tr.setPosition(p);
            else tr.setLocalPosition(p);
            break;
        }
        case TweenChannel::Rotation: {
            const Quat q = finished ? t.toQ : glm::normalize(Slerp(t.fromQ, t.toQ, e));
            if (t.space == TweenSpace::World) tr.setRotation(q);
            else tr.setLocalRotation(q);
            break;
        }
        case TweenChannel::Scale:
            tr.setLocalScale(finished ? t.to : t.from + (t.to - t.from) * e);
            break;
        case TweenChannel::Value:
            if (t.update) t.update(finished ? t.to.x : t.from.x + (t.to.x - t.from.x) * e);
            break;
    }
    if (finished) {
        // Set before the callback, so code inside it already sees this tween as over.
        t.done = true;
        if (t.complete) {
            // Moved out first, so the running function is not destroyed if the callback sets a new
            // OnComplete on this tween. A tween started in it joins the end of the list and takes
            // its first step in the same LateUpdate.
            auto fn = std::move(t.complete);
            fn();
        }
    }
}

}  // namespace hm
