/*
 * Plays controller states and writes the properties their clips animate. Each command and each
 * Step first goes through ensureStarted, which binds the clips' curves to scene objects and sets
 * up one LayerState per controller layer. Step then works in two passes: it moves every layer's
 * clocks, fires events and starts transitions, and after that it blends one value per binding
 * across the layers and writes it. The indices in layers_ and in each binding's curve table refer
 * to the controller's layers and states, so they must be rebuilt when its shape changes.
 */
#include "platform/anim/Animator.h"

#include <cmath>
#include <map>
#include <spdlog/spdlog.h>

#include "platform/anim/AnimationSystem.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace hm {

bool AnimatorStateInfo::IsName(std::string_view n) const {
    // A default-constructed info has empty names, so without this test an empty query would match
    // it.
    if (!valid) return false;
    // The dot test below keeps a longer name that merely ends the same from matching: for the full
    // name "Walk", "Upper.Walk" has a dot at index 10 - 4 - 1 = 5 and matches, while "SideWalk"
    // has an 'e' at index 3 and does not.
    if (n == fullName || n == shortName) return true;
    // "Layer.Full"
    return n.size() > fullName.size() && n.substr(n.size() - fullName.size()) == fullName &&
           n[n.size() - fullName.size() - 1] == '.';
}

// Bindings, layers and parameters are left out because the bindings point at the source's own
// objects. The copy has bound_ and started_ false, so its first ensureStarted binds against its
// own object and children.
Animator::Animator(const Animator& o)
    : Behaviour(o),
      runtimeAnimatorController(o.runtimeAnimatorController),
      updateMode(o.updateMode),
      keepStateOnDisable(o.keepStateOnDisable),
      speed_(o.speed_) {}

// ---- properties -----------------------------------------------------------------------------

float Animator::readProperty(const Binding& b) const {
    SceneObject* o = b.object.get();
    // The object is null when the path found no child. bind still keeps such a binding, with this
    // 0 as its default.
    if (!o) return 0.0f;
    Transform& t = o->transform();
    switch (b.property) {
        case AnimProperty::PositionX: return t.localPosition().x;
        case AnimProperty::PositionY: return t.localPosition().y;
        case AnimProperty::PositionZ: return t.localPosition().z;
        case AnimProperty::RotationX: return t.localEulerAngles().x;
        case AnimProperty::RotationY: return t.localEulerAngles().y;
        case AnimProperty::RotationZ: return t.localEulerAngles().z;
        case AnimProperty::ScaleX: return t.localScale().x;
        case AnimProperty::ScaleY: return t.localScale().y;
        case AnimProperty::ScaleZ: return t.localScale().z;
        case AnimProperty::AnchoredX:
        case AnimProperty::AnchoredY:
        case AnimProperty::SizeX:
        case AnimProperty::SizeY: {
            RectTransform* rt = RectTransform::Of(*o);
            if (!rt) return 0.0f;
            if (b.property == AnimProperty::AnchoredX) return rt->anchoredPosition().x;
            if (b.property == AnimProperty::AnchoredY) return rt->anchoredPosition().y;
            return b.property == AnimProperty::SizeX ? rt->sizeDelta().x : rt->sizeDelta().y;
        }
        case AnimProperty::Alpha:
            // A CanvasGroup is preferred over a Graphic, in the same order as in writeProperty.
            // The two must agree, or a default captured from one component would be restored to
            // the other.
            if (auto* g = o->GetComponent<CanvasGroup>()) return g->alpha;
            if (auto* g = o->GetComponent<Graphic>()) return g->color.a;
            return 1.0f;
        case AnimProperty::ColorR:
        case AnimProperty::ColorG:
        case AnimProperty::ColorB:
        case AnimProperty::ColorA: {
            auto* g = o->GetComponent<Graphic>();
            if (!g) return 1.0f;
            const Color c = g->color;
            return b.property == AnimProperty::ColorR ? c.r : b.property == AnimProperty::ColorG ? c.g
                   : b.property == AnimProperty::ColorB ? c.b : c.a;
        }
        case AnimProperty::FillAmount:
            if (auto* img = o->GetComponent<Image>()) return img->fillAmount;
            return 1.0f;
        case AnimProperty::Active: return o->activeSelf() ? 1.0f : 0.0f;
    }
    return 0.0f;
}

// Mirrors readProperty: same component lookups, and a missing object or component makes the write
// do nothing. It is const because it changes the target object and not the animator.
void Animator::writeProperty(const Binding& b, float v) const {
    SceneObject* o = b.object.get();
    if (!o) return;
    Transform& t = o->transform();
    // Takes the vector by value and returns the changed copy, so the other two axes are written
    // back as they were read.
    auto setAxis = [](Vec3 x, int axis, float value) {
        x[axis] = value;
        return x;
    };
    switch (b.property) {
        case AnimProperty::PositionX: t.setLocalPosition(setAxis(t.localPosition(), 0, v)); break;
        case AnimProperty::PositionY: t.setLocalPosition(setAxis(t.localPosition(), 1, v)); break;
        case AnimProperty::PositionZ: t.setLocalPosition(setAxis(t.localPosition(), 2, v)); break;
        case AnimProperty::ScaleX: t.setLocalScale(setAxis(t.localScale(), 0, v)); break;
        case AnimProperty::ScaleY: t.setLocalScale(setAxis(t.localScale(), 1, v)); break;
        case AnimProperty::ScaleZ: t.setLocalScale(setAxis(t.localScale(), 2, v)); break;
        case AnimProperty::RotationX:
        case AnimProperty::RotationY:
        case AnimProperty::RotationZ: break;  // written together, see Step
        case AnimProperty::AnchoredX:
        case AnimProperty::AnchoredY:
        case AnimProperty::SizeX:
        case AnimProperty::SizeY: {
            RectTransform* rt = RectTransform::Of(*o);
            if (!rt) break;
            if (b.property == AnimProperty::SizeX || b.property == AnimProperty::SizeY) {
                Vec2 size = rt->sizeDelta();
                (b.property == AnimProperty::SizeX ? size.x : size.y) = v;
                rt->setSizeDelta(size);
            } else {
                Vec2 p = rt->anchoredPosition();
                (b.property == AnimProperty::AnchoredX ? p.x : p.y) = v;
                rt->setAnchoredPosition(p);
            }
            break;
        }
        case AnimProperty::Alpha:
            if (auto* g = o->GetComponent<CanvasGroup>()) g->alpha = v;
            else if (auto* gr = o->GetComponent<Graphic>()) gr->color.a = v;
            break;
        case AnimProperty::ColorR:
        case AnimProperty::ColorG:
        case AnimProperty::ColorB:
        case AnimProperty::ColorA:
            if (auto* g = o->GetComponent<Graphic>()) {
                float* ch = b.property == AnimProperty::ColorR ? &g->color.r : b.property == AnimProperty::ColorG ? &g->color.g
                            : b.property == AnimProperty::ColorB ? &g->color.b : &g->color.a;
                *ch = v;
            }
            break;
        case AnimProperty::FillAmount:
            if (auto* img = o->GetComponent<Image>()) img->fillAmount = v;
            break;
        case AnimProperty::Active: {
            // A blended value can lie between 0 and 1, so it needs a threshold: at exactly 0.5 the
            // object is off, at 0.51 it is on.
            const bool on = v > 0.5f;
            // Step writes this property every frame it is animated, so SetActive is called only
            // when the state really changes.
            if (o->activeSelf() != on) o->SetActive(on);
            break;
        }
    }
}

// ---- binding --------------------------------------------------------------------------------

void Animator::bind() {
    const AnimatorController* c = runtimeAnimatorController.get();
    // ensureStarted compares this pointer with the current controller to notice that another one
    // was assigned.
    boundTo_ = c;
    // Properties already bound keep their defaults (a rebind must not capture an animated pose).
    std::vector<Binding> old = std::move(bindings_);
    // A moved-from vector has no guaranteed contents, and indexOf below searches this list and
    // appends to it.
    bindings_.clear();
    if (!c) return;
    // Finds or creates the binding for a path and property, so clips in different states and
    // layers that animate the same property share one entry. It returns an index because push_back
    // may move the entries.
    auto indexOf = [&](const std::string& path, AnimProperty p) -> size_t {
        for (size_t i = 0; i < bindings_.size(); ++i)
            if (bindings_[i].path == path && bindings_[i].property == p) return i;
        Binding b;
        b.path = path;
        b.property = p;
        SceneObject* target = &gameObject();
        // An empty path means the animator's own object.
        if (!path.empty()) {
            Transform* t = transform().Find(path);
            target = t ? &t->gameObject() : nullptr;
            if (!target) spdlog::warn("Animator on '{}': no child at '{}'", gameObject().path(), path);
        }
        // A binding without an object is kept as well: later clips with the same path and property
        // find it, so the warning appears once per binding and not once per clip.
        b.object = target;
        bool known = false;
        // The object must match too. If the path now leads to another child, the old default
        // belongs to something else and a new one is read.
        for (auto& ob : old)
            if (ob.path == path && ob.property == p && ob.object.get() == target) {
                b.defaultValue = ob.defaultValue;
                known = true;
            }
        if (!known) b.defaultValue = readProperty(b);
        // One slot per layer and state, with -1 for no curve. curveFor indexes this table without
        // a range check, so it has to cover every state of the controller.
        b.curves.resize(c->layers.size());
        for (size_t l = 0; l < c->layers.size(); ++l) b.curves[l].assign(c->layers[l].states.size(), -1);
        bindings_.push_back(std::move(b));
        return bindings_.size() - 1;
    };
    for (size_t l = 0; l < c->layers.size(); ++l)
        for (size_t s = 0; s < c->layers[l].states.size(); ++s) {
            const ClipPtr& clip = c->layers[l].states[s].motion;
            if (!clip) continue;
            for (size_t k = 0; k < clip->curves.size(); ++k) {
                const CurveBinding& cb = clip->curves[k];
                const size_t i = indexOf(cb.path, cb.property);
                bindings_[i].curves[l][s] = static_cast<int>(k);
            }
        }
}

void Animator::resetStates() {
    const AnimatorController* c = runtimeAnimatorController.get();
    // The parameters are copied, so SetBool changes this animator alone and the controller keeps
    // the starting values for the next reset.
    params_ = c ? c->boolParameters : decltype(params_){};
    // Replacing every LayerState also drops running transitions and weights set through
    // SetLayerWeight.
    layers_.assign(c ? c->layers.size() : 0, LayerState{});
    for (size_t l = 0; l < layers_.size(); ++l) {
        const AnimatorLayer& L = c->layers[l];
        // When the default state is not found the index is negative, and Step skips the layer
        // until a command gives it a state.
        layers_[l].current = L.FindState(L.defaultState);
        layers_[l].weight = l == 0 ? 1.0f : L.weight;
    }
}

namespace {
// Changes when layers or states are added to a controller already bound.
size_t shapeOf(const AnimatorController& c) {
    // Two layers with 3 and 4 states give 2000006 + 7 = 2000013. One more state makes it 2000014,
    // and one more layer moves it by about a million.
    size_t n = c.layers.size() * 1000003u;
    for (auto& l : c.layers) n += l.states.size();
    return n;
}
}  // namespace

// Returns the curve that drives this binding in the given state, or null if the state has no clip
// or the clip has no such curve. The pointer leads into the clip's own list, so use it at once and
// do not store it.
const AnimationCurve* Animator::curveFor(Binding& b, size_t layer, size_t state) const {
    const AnimatorState& s = runtimeAnimatorController->layers[layer].states[state];
    if (!s.motion) return nullptr;
    int& idx = b.curves[layer][state];
    const auto& list = s.motion->curves;
    // The stored index is trusted only if the curve there still has the same path and property. An
    // index of -1 goes on to the search as well, so a curve added later is found, provided a
    // binding for its property already exists.
    if (idx >= 0 && static_cast<size_t>(idx) < list.size() && list[static_cast<size_t>(idx)].path == b.path &&
        list[static_cast<size_t>(idx)].property == b.property)
        return &list[static_cast<size_t>(idx)].curve;
    // The clip was edited after binding: find the curve again (or learn it has none).
    idx = -1;
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k].path == b.path && list[k].property == b.property) {
            idx = static_cast<int>(k);
            return &list[k].curve;
        }
    return nullptr;
}

// Makes bindings and layer states usable and returns false only when there is no controller.
// Binding comes first, then the reset if started_ is false. When nothing changed it costs a shape
// count and a few comparisons, so callers can use it freely.
bool Animator::ensureStarted() {
    if (!runtimeAnimatorController) return false;
    const size_t shape = shapeOf(*runtimeAnimatorController);
    if (!bound_ || boundTo_ != runtimeAnimatorController.get()) {
        bind();
        bound_ = true;
        boundShape_ = shape;
        // State indices and parameters belong to the old controller, so playback has to begin
        // again with the new one.
        started_ = false;
    } else if (shape != boundShape_) {
        // States or layers were added: bind again, keep playing unless the layers changed.
        bind();
        boundShape_ = shape;
        // layers_ must have one entry per controller layer because Step uses the same index for
        // both.
        if (layers_.size() != runtimeAnimatorController->layers.size()) started_ = false;
    }
    if (!started_) {
        resetStates();
        started_ = true;
    }
    return true;
}

// Writes the stored defaults back first, while the old bindings still exist, and only then binds
// again. bindings_ is not cleared here, so bind can carry the same defaults over.
void Animator::Rebind() {
    for (const Binding& b : bindings_) {
        // writeProperty ignores rotation axes, so they are restored here, one axis at a time.
        if (b.property == AnimProperty::RotationX || b.property == AnimProperty::RotationY ||
            b.property == AnimProperty::RotationZ) {
            if (SceneObject* o = b.object.get()) {
                Vec3 e = o->transform().localEulerAngles();
                // The subtraction gives 0, 1 or 2 for X, Y or Z. It relies on the three rotation
                // values being consecutive and in that order in AnimProperty.
                e[static_cast<int>(b.property) - static_cast<int>(AnimProperty::RotationX)] = b.defaultValue;
                o->transform().setLocalEulerAngles(e);
            }
            continue;
        }
        writeProperty(b, b.defaultValue);
    }
    // The controller has not changed, so without clearing this flag ensureStarted would see no
    // reason to bind again.
    bound_ = false;
    started_ = false;
    ensureStarted();
}

// ---- parameters and commands -----------------------------------------------------------------

void Animator::SetBool(std::string_view n, bool v) {
    // Must come before the search: it fills params_, and a value set before the first Step would
    // otherwise be lost to the reset that Step triggers.
    ensureStarted();
    for (auto& [k, val] : params_)
        if (k == n) {
            val = v;
            return;
        }
    spdlog::warn("Animator on '{}': no parameter '{}'", gameObject().path(), n);
}

bool Animator::GetBool(std::string_view n) const {
    for (auto& [k, val] : params_)
        if (k == n) return val;
    // A const query cannot start the animator, so before the first start the answer comes from the
    // controller's initial values.
    if (runtimeAnimatorController)
        for (auto& [k, val] : runtimeAnimatorController->boolParameters)
            if (k == n) return val;
    spdlog::warn("Animator on '{}': no parameter '{}'", gameObject().path(), n);
    return false;
}

// Returns the layer and puts the state's index in *stateIndex, or returns -1 if the controller,
// layer or state is not found. Callers must check the returned layer before they use the index.
int Animator::resolveLayer(std::string_view state, int layer, int* stateIndex) const {
    const AnimatorController* c = runtimeAnimatorController.get();
    if (!c) return -1;
    if (layer >= 0) {
        if (layer >= static_cast<int>(c->layers.size())) return -1;
        *stateIndex = c->layers[static_cast<size_t>(layer)].FindState(state);
        return *stateIndex >= 0 ? layer : -1;
    }
    // With a negative layer the lowest layer that has the state wins, even if a higher one has a
    // state of the same name.
    for (size_t l = 0; l < c->layers.size(); ++l)
        if ((*stateIndex = c->layers[l].FindState(state)) >= 0) return static_cast<int>(l);
    return -1;
}

// Expects indices already checked by resolveLayer or Step, and an animator that has started.
void Animator::startTransition(int li, int target, float seconds, float offsetNormalized) {
    LayerState& L = layers_[static_cast<size_t>(li)];
    const AnimatorLayer& CL = runtimeAnimatorController->layers[static_cast<size_t>(li)];
    // Without a current state there is nothing to blend from, and with no duration there is
    // nothing to spread out, so the layer switches at once and any running transition is dropped.
    if (L.current < 0 || seconds <= 0.0f) {
        L.current = target;
        // NaN stands for "no offset given" and starts the state at 0. Otherwise the offset is a
        // share of the target's length: 0.5 of a 2 second state starts it at 1 second.
        L.time = (std::isnan(offsetNormalized) ? 0.0f : offsetNormalized) * CL.states[static_cast<size_t>(target)].length();
        L.next = -1;
        return;
    }
    // A transition already running becomes the starting pose of the new one.
    L.from.resize(bindings_.size());
    // Reads what the objects show now instead of evaluating curves, so a fade interrupted halfway
    // continues from the visible pose without a jump. Entries line up with bindings_ by index.
    for (size_t i = 0; i < bindings_.size(); ++i) L.from[i] = readProperty(bindings_[i]);
    // The old state stays in current until the blend is over. A next that is not negative is what
    // marks a layer as being in transition.
    L.next = target;
    L.nextTime = (std::isnan(offsetNormalized) ? 0.0f : offsetNormalized) * CL.states[static_cast<size_t>(target)].length();
    L.elapsed = 0.0f;
    L.duration = seconds;
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float offset) {
    if (!ensureStarted()) {
        spdlog::warn("Animator on '{}': CrossFade(\"{}\") without a controller", gameObject().path(), state);
        return;
    }
    int s = -1;
    const int li = resolveLayer(state, layer, &s);
    if (li < 0) {
        spdlog::warn("Animator on '{}': no state '{}'{}", gameObject().path(), state,
                     layer >= 0 ? fmt::format(" on layer {}", layer) : "");
        return;
    }
    const LayerState& L = layers_[static_cast<size_t>(li)];
    const auto& states = runtimeAnimatorController->layers[static_cast<size_t>(li)].states;
    // During a transition the state being faded to counts as the source, so its length scales the
    // new fade. With a source of 2 seconds, a normalizedDuration of 0.25 gives 0.5 seconds.
    const int source = L.next >= 0 ? L.next : L.current;
    const float len = source >= 0 ? states[static_cast<size_t>(source)].length() : states[static_cast<size_t>(s)].length();
    // A negative duration becomes 0, which startTransition treats as an immediate switch.
    startTransition(li, s, std::max(normalizedDuration, 0.0f) * len, offset);
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float offset) {
    if (!ensureStarted()) return;
    int s = -1;
    const int li = resolveLayer(state, layer, &s);
    if (li < 0) {
        spdlog::warn("Animator on '{}': no state '{}'", gameObject().path(), state);
        return;
    }
    // The duration is already in seconds, so the source state's length plays no part. Only the
    // offset is still a share of the target's length.
    startTransition(li, s, std::max(seconds, 0.0f), offset);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!ensureStarted()) return;
    int s = -1;
    const int li = resolveLayer(state, layer, &s);
    if (li < 0) {
        spdlog::warn("Animator on '{}': no state '{}'", gameObject().path(), state);
        return;
    }
    // Zero seconds selects the immediate branch of startTransition. Playing the state that is
    // already current therefore restarts it, from 0 if no time is given.
    startTransition(li, s, 0.0f, normalizedTime);
}

// ---- queries --------------------------------------------------------------------------------

AnimatorStateInfo Animator::infoFor(int layer, int state, float time) const {
    AnimatorStateInfo info;
    // The returned info has valid false, which is how callers learn that there is no such state.
    if (state < 0 || !runtimeAnimatorController) return info;
    const AnimatorState& s = runtimeAnimatorController->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    info.fullName = s.name;
    info.shortName = s.shortName();
    info.length = s.length();
    // The time is not wrapped: a looping state of 1 second that has run for 2.5 seconds reports
    // 2.5.
    info.normalizedTime = time / info.length;
    info.speed = s.speed;
    info.loop = s.motion && s.motion->loop;
    info.valid = true;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        // Before the first frame the default state is the current one.
        if (runtimeAnimatorController && layer >= 0 && layer < static_cast<int>(runtimeAnimatorController->layers.size())) {
            // This keeps the query const: it looks the default state up in the controller and does
            // not start the animator.
            const AnimatorLayer& L = runtimeAnimatorController->layers[static_cast<size_t>(layer)];
            return infoFor(layer, L.FindState(L.defaultState), 0.0f);
        }
        return {};
    }
    const LayerState& L = layers_[static_cast<size_t>(layer)];
    return infoFor(layer, L.current, L.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    const LayerState& L = layers_[static_cast<size_t>(layer)];
    return L.next >= 0 ? infoFor(layer, L.next, L.nextTime) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[static_cast<size_t>(layer)].next >= 0;
}

int Animator::layerCount() const {
    // Asks the controller and not layers_, so the count is right before the animator has started.
    return runtimeAnimatorController ? static_cast<int>(runtimeAnimatorController->layers.size()) : 0;
}

std::string Animator::GetLayerName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return runtimeAnimatorController->layers[static_cast<size_t>(layer)].name;
}

float Animator::GetLayerWeight(int layer) const {
    // Weights live in layers_, so this gives 0 for every layer until the animator has started.
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0.0f;
    return layers_[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float w) {
    // Starting first keeps a later reset from overwriting the weight. Layer 0 is left out below
    // because it is the base and Step gives it full weight in any case.
    ensureStarted();
    if (layer > 0 && layer < static_cast<int>(layers_.size())) layers_[static_cast<size_t>(layer)].weight = std::clamp(w, 0.0f, 1.0f);
}

// ---- the frame ------------------------------------------------------------------------------

void Animator::fireEvents(const AnimatorState& s, float before, float after) {
    // Equal times mean the clock stood still, at speed 0 or held at an end, so an event there does
    // not fire again each frame.
    if (!s.motion || s.motion->events.empty() || before == after) return;
    const float lo = std::min(before, after), hi = std::max(before, after);
    for (const AnimationEvent& e : s.motion->events) {
        // The start of the span is excluded and its end included, so an event on a frame boundary
        // fires once: with steps 0 to 0.1 and 0.1 to 0.2, an event at 0.1 fires only in the first.
        // An event at time 0 has no span that ends on it when playing forwards, hence the extra
        // case.
        const bool crossed = after > before ? (e.time > lo && e.time <= hi) || (before == 0.0f && e.time == 0.0f)
                                            : (e.time >= lo && e.time < hi);
        if (crossed) gameObject().SendMessage(e.function, e.arg);
    }
}

// All layers advance before any property is written, because the blend below needs the final
// clocks and states of every layer for this frame.
void Animator::Step(float seconds) {
    if (!ensureStarted()) return;
    const AnimatorController& C = *runtimeAnimatorController;
    // A negative speed makes dt negative and runs the clocks backwards.
    const float dt = seconds * speed_;

    for (size_t li = 0; li < layers_.size(); ++li) {
        LayerState& L = layers_[li];
        const AnimatorLayer& CL = C.layers[li];
        if (L.current < 0) continue;
        // Advance the clocks; a clip that does not loop holds at its ends.
        auto advance = [&](int state, float& t) {
            const AnimatorState& s = CL.states[static_cast<size_t>(state)];
            const float before = t;
            t += dt * s.speed;
            const bool loops = s.motion && s.motion->loop;
            if (!loops) {
                // Frame steps that add up to the length (60 of 1/60) reach the end exactly.
                t = std::clamp(t, 0.0f, s.length());
                if (dt > 0.0f && t > s.length() - 1e-4f) t = s.length();
                if (dt < 0.0f && t < 1e-4f) t = 0.0f;
            }
            // The clock of a looping state keeps growing, and only the event times and the curve
            // time are folded into one pass of the clip.
            if (loops) {
                const float len = s.length();
                const float wb = std::fmod(before, len), wa = std::fmod(t, len);
                // A change in the whole number of passes means the loop point was crossed. With a
                // length of 1, going from 0.9 to 1.1 fires events after 0.9 up to 1.0, then from 0
                // up to 0.1.
                if (std::floor(t / len) != std::floor(before / len)) {
                    // Wrapped: events to the end, then from the start.
                    fireEvents(s, dt > 0 ? wb : (wb < 0 ? wb + len : wb), dt > 0 ? len : 0.0f);
                    fireEvents(s, dt > 0 ? 0.0f : len, dt > 0 ? wa : (wa < 0 ? wa + len : wa));
                } else {
                    fireEvents(s, wb < 0 ? wb + len : wb, wa < 0 ? wa + len : wa);
                }
            } else {
                fireEvents(s, before, t);
            }
        };
        advance(L.current, L.time);
        // Both states keep playing during a blend, so the target is already under way when it
        // takes over.
        if (L.next >= 0) {
            advance(L.next, L.nextTime);
            // The blend runs on the seconds passed to Step, whatever the size or sign of the
            // speed: a 0.25 second fade takes 0.25 seconds at speed 2 and at speed -1. At speed 0
            // it stands still.
            L.elapsed += std::fabs(seconds * (speed_ == 0.0f ? 0.0f : 1.0f));
            // The small tolerance lets frame steps that add up to just under the duration finish
            // the blend in this frame and not the next.
            if (L.elapsed >= L.duration - 1e-5f) {
                L.current = L.next;
                // The target keeps the time it reached during the blend, so its motion goes on
                // without a jump.
                L.time = L.nextTime;
                L.next = -1;
            }
        }
        // Transitions whose conditions hold (only when not already blending).
        if (L.next < 0) {
            const AnimatorState& cur = CL.states[static_cast<size_t>(L.current)];
            const float norm = L.time / cur.length();
            // The first transition that qualifies wins, so their order in the controller is their
            // priority.
            for (const AnimatorTransition& t : CL.transitions) {
                const bool any = t.from.empty();
                if (!any && t.from != cur.name) continue;
                const int target = CL.FindState(t.to);
                if (target < 0) continue;
                // Without this check a transition from any state would start its own target over
                // after each blend, for as long as its conditions hold.
                if (any && target == L.current && !t.canTransitionToSelf) continue;
                bool ok = true;
                for (const AnimatorCondition& cond : t.conditions) {
                    bool v = false;
                    // A condition on a parameter that does not exist sees false.
                    for (auto& [k, val] : params_)
                        if (k == cond.parameter) v = val;
                    if (v != cond.value) ok = false;
                }
                // For a looping state the normalized time keeps counting, so an exit time of 0.9
                // also holds at 1.2 and in every later pass.
                if (t.hasExitTime && norm < t.exitTime - 1e-5f) ok = false;
                // A transition with neither conditions nor an exit time would qualify every frame,
                // so it is never taken.
                if (!ok || (t.conditions.empty() && !t.hasExitTime)) continue;
                // Without fixedDuration the duration is a share of the current state's length:
                // 0.25 of a 2 second state is 0.5 seconds.
                const float secs = t.fixedDuration ? t.duration : t.duration * cur.length();
                startTransition(static_cast<int>(li), target, secs, t.offset);
                break;
            }
        }
    }

    // The pose: layers in order, each blending over what the ones below wrote.
    std::map<SceneObject*, std::pair<Vec3, glm::bvec3>> rotations;
    for (size_t bi = 0; bi < bindings_.size(); ++bi) {
        Binding& b = bindings_[bi];
        // Set to null by bind when the path found no child.
        if (!b.object) continue;
        bool any = false;
        // Starts from what the object shows now. It remains the base for the layers above if the
        // lower ones have nothing to say about this property.
        float value = readProperty(b);
        for (size_t li = 0; li < layers_.size(); ++li) {
            const LayerState& L = layers_[li];
            const AnimatorLayer& CL = C.layers[li];
            if (L.current < 0) continue;
            auto eval = [&](int state, float t, bool& animated) {
                const AnimatorState& s = CL.states[static_cast<size_t>(state)];
                const AnimationCurve* curve = curveFor(b, li, static_cast<size_t>(state));
                animated = curve != nullptr;
                // A state without a curve for this property pulls it back to its default if it
                // writes defaults. Otherwise it yields the result of the layers below.
                if (!curve) return s.writeDefaults ? b.defaultValue : value;
                float ct = t;
                if (s.motion && s.motion->loop) {
                    const float len = s.length();
                    ct = std::fmod(t, len);
                    // fmod keeps the sign of its first argument: playing backwards, -0.25 in a
                    // clip of length 1 becomes 0.75.
                    if (ct < 0) ct += len;
                }
                return curve->Evaluate(ct);
            };
            bool aCur = false, aNext = false;
            float v = eval(L.current, L.time, aCur);
            const bool writesDefault = CL.states[static_cast<size_t>(L.current)].writeDefaults;
            if (L.next >= 0) {
                // The saved pose may be shorter than bindings_ if states were added during the
                // transition. A new binding then starts from the current state's value.
                const float from = bi < L.from.size() ? L.from[bi] : v;
                const float to = eval(L.next, L.nextTime, aNext);
                const bool nextDefaults = CL.states[static_cast<size_t>(L.next)].writeDefaults;
                if (!aNext && !aCur && !nextDefaults) continue;
                const float w = L.duration > 0 ? std::clamp(L.elapsed / L.duration, 0.0f, 1.0f) : 1.0f;
                // With from 0, to 10 and 0.1 of 0.4 seconds elapsed, w is 0.25 and the result 2.5.
                v = from + (to - from) * w;
            } else if (!aCur && !writesDefault) {
                continue;
            }
            const float weight = li == 0 ? 1.0f : L.weight;
            // If the layers below gave 10 and this one gives 20 at weight 0.25, the result is
            // 12.5.
            value = value + (v - value) * weight;
            any = true;
        }
        // No layer drives the property this frame, so it is not written and keeps whatever other
        // code gave it.
        if (!any) continue;
        if (b.property == AnimProperty::RotationX || b.property == AnimProperty::RotationY ||
            b.property == AnimProperty::RotationZ) {
            // The first rotation axis of an object stores its current angles, and later axes of
            // the same object reuse that entry. An axis without a binding thus keeps its present
            // angle.
            auto [it, fresh] = rotations.try_emplace(b.object.get(), b.object->transform().localEulerAngles(), glm::bvec3(false));
            const int axis = static_cast<int>(b.property) - static_cast<int>(AnimProperty::RotationX);
            it->second.first[axis] = value;
            continue;
        }
        writeProperty(b, value);
    }
    // Each object gets all its angles in one call, after the loop, so no axis is read back between
    // two partial writes.
    for (auto& [o, r] : rotations) o->transform().setLocalEulerAngles(r.first);
}

void Animator::OnEnable() {
    scene().system<AnimationSystem>().Add(this);
    // The first enable does not reset, so parameters set and states chosen before it are kept.
    if (wasDisabled_ && !keepStateOnDisable) {
        started_ = false;
        // Resets at once rather than in the next Step, so queries made right after enabling
        // already see the default states. The bindings and their stored defaults stay.
        ensureStarted();
    }
    wasDisabled_ = false;
}

void Animator::OnDisable() {
    // findSystem can return null, in which case there is no list to leave.
    if (auto* s = scene().findSystem<AnimationSystem>()) s->Remove(this);
    wasDisabled_ = true;
}

}  // namespace hm
