/*
 * Keeps a tree of scene objects alive and drives their components through waking, starting,
 * per-frame updates, timed sequences and deferred destruction. Objects are owned by roots_ or by
 * their parent's child list, while the type index and the frame lists hold bare pointers to
 * components. wakeComponent puts a component in pendingStart_, RunStarts moves it on to the frame
 * lists, and the update loops reach it from there. Destroy only queues a request: RunEndOfFrame
 * tears the target down, clears the bare pointers and then gives up ownership. Component hooks can
 * change these lists while they are walked, which is why the loops around them use indices.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <charconv>
#include <spdlog/spdlog.h>

#include "platform/time/Time.h"

namespace hm {

namespace {
// Slack for delays counted down by repeated subtraction: rounding can leave a tiny remainder, and
// anything up to 0.0001 s counts as elapsed.
constexpr float kTimeTolerance = 1e-4f;

// "Name#3" -> ("Name", 3); a plain name -> (name, 1).
std::pair<std::string_view, int> splitOrdinal(std::string_view seg) {
    // The last '#' is the one that counts, so "A#B#2" splits into "A#B" and 2.
    const auto hash = seg.rfind('#');
    if (hash == std::string_view::npos || hash + 1 >= seg.size()) return {seg, 1};
    int n = 0;
    auto digits = seg.substr(hash + 1);
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The whole tail must be a number of at least 1. "Door#3x", "Door#0" and a number too big for
    // int are all taken as plain names.
    if (ec != std::errc() || ptr != digits.data() + digits.size() || n < 1) return {seg, 1};
    return {seg.substr(0, hash), n};
}

// An exact name wins over the ordinal reading, so an object really called "Door#2" is found before
// the second "Door".
SceneObject* pickChild(const std::vector<std::shared_ptr<SceneObject>>& list, std::string_view seg) {
    for (auto& o : list)
        if (o->name == seg) return o.get();
    auto [base, n] = splitOrdinal(seg);
    // No ordinal was split off, and the exact search above has already failed. "Door#1" gets past
    // this because its base is "Door".
    if (n == 1 && base == seg) return nullptr;
    int seen = 0;
    // seen grows only on a name match: for "Door#2" among Door, Lamp, Door it reaches 2 at the
    // third entry.
    for (auto& o : list)
        if (o->name == base && ++seen == n) return o.get();
    return nullptr;
}
}  // namespace

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // From here unregisterComponent does nothing, since the whole index is about to go with the
    // scene.
    tearingDown_ = true;
    // Walks a copy, because OnDisable and OnDestroy hooks may change roots_; the copied pointers
    // also keep each object alive during its teardown.
    for (auto& r : std::vector<std::shared_ptr<SceneObject>>(roots_)) teardownObject(*r);
    fixedList_.clear();
    updateList_.clear();
    lateList_.clear();
    pendingStart_.clear();
    invokes_.clear();
    routines_.clear();
    destroys_.clear();
    roots_.clear();  // objects go before the systems they were registered with
    // systemOrder_ and slots_ only point at the systems; systems_ owns them and so is cleared
    // last.
    systemOrder_.clear();
    slots_.clear();
    systems_.clear();
}

SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_shared<SceneObject>(*this, std::move(name));
    SceneObject* raw = obj.get();
    if (parent) {
        raw->transform_.parent_ = parent;
        // A new child starts out active exactly when its parent is active in the hierarchy.
        raw->activeInHierarchy_ = parent->gameObject().activeInHierarchy();
        parent->children_.push_back(std::move(obj));
    } else {
        roots_.push_back(std::move(obj));
    }
    // The caller gets a bare pointer; the tree keeps ownership, so it is good only while the
    // object stays in the tree.
    return raw;
}

std::vector<SceneObject*> Scene::rootObjects() const {
    std::vector<SceneObject*> out;
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

void Scene::visit(const std::function<bool(SceneObject&)>& fn) const {
    std::function<void(const std::vector<std::shared_ptr<SceneObject>>&)> walk =
        [&](const std::vector<std::shared_ptr<SceneObject>>& list) {
            for (size_t i = 0; i < list.size(); ++i) {
                // Holds the object through the visitor call and the walk of its children, even if
                // the visitor takes it out of the list.
                auto keep = list[i];
                if (keep->destroyed()) continue;
                if (fn(*keep)) walk(keep->transform_.children_);
            }
        };
    walk(roots_);
}

SceneObject* Scene::Find(std::string_view nameOrPath, bool includeInactive) const {
    SceneObject* found = nullptr;
    if (nameOrPath.find('/') != std::string_view::npos) {
        const std::vector<std::shared_ptr<SceneObject>>* list = &roots_;
        std::string_view rest = nameOrPath;
        while (true) {
            const auto slash = rest.find('/');
            SceneObject* o = pickChild(*list, rest.substr(0, slash));
            if (!o) return nullptr;
            // For "A/B" the first pass picks A and leaves "B"; the second finds no slash, so its
            // pick is the result.
            if (slash == std::string_view::npos) {
                found = o;
                break;
            }
            list = &o->transform_.children_;
            rest = rest.substr(slash + 1);
        }
    } else {
        visit([&](SceneObject& o) {
            // Returning false only skips an object's children. The walk still goes on to siblings,
            // so this check keeps the first match from being replaced.
            if (found) return false;
            if (!includeInactive && !o.activeInHierarchy()) return false;
            if (o.name == nameOrPath) found = &o;
            return !found;
        });
    }
    // The path walk passes through inactive objects without checking them. This one test is
    // enough, since activeInHierarchy also covers the parents.
    if (found && !includeInactive && !found->activeInHierarchy()) return nullptr;
    return found;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    visit([&](SceneObject& o) {
        if (found || !o.activeInHierarchy()) return false;
        if (o.tag == tag) found = &o;
        return !found;
    });
    return found;
}

std::vector<SceneObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    visit([&](SceneObject& o) {
        // Nothing below an inactive object can be active, so its whole subtree is skipped.
        if (!o.activeInHierarchy()) return false;
        if (o.tag == tag) out.push_back(&o);
        return true;
    });
    return out;
}

bool Scene::indexed(const ComponentType* type) {
    return type != &Component::hmType && type != &Behaviour::hmType;
}

void Scene::registerComponent(Component* c) {
    // Files the component under its own type and its indexed base types, so a search for a base
    // class finds derived components too.
    for (const ComponentType* t = c->componentType(); t; t = t->base)
        if (indexed(t)) byType_[t].add(c);
    c->order_ = ++registered_;
}

void Scene::addToFrameLists(Component* c) {
    // Components mostly start in the order they were made: the place is nearly always the end.
    auto insertInOrder = [](std::vector<Component*>& list, Component* added) {
        // Steps back from the end past later components: adding order 5 to 1, 4, 7 passes 7 and
        // lands after 4.
        auto at = list.end();
        while (at != list.begin() && (*(at - 1))->order_ > added->order_) --at;
        list.insert(at, added);
    };
    const unsigned hooks = c->frameHooks();
    if (hooks & Component::kFixedUpdate) insertInOrder(fixedList_, c);
    if (hooks & Component::kUpdate) insertInOrder(updateList_, c);
    if (hooks & Component::kLateUpdate) insertInOrder(lateList_, c);
}

void Scene::unregisterComponent(Component* c) {
    if (tearingDown_) return;
    // Must mirror registerComponent by walking the same chain of types. The frame lists are not
    // touched here; RunEndOfFrame clears those.
    for (const ComponentType* t = c->componentType(); t; t = t->base) {
        auto it = byType_.find(t);
        if (it != byType_.end()) it->second.remove(c);
    }
}

// The result is in the index's order, not hierarchy order, so callers that care about order sort
// it afterwards.
std::vector<Component*> Scene::candidates(const ComponentType* type, bool includeInactive) const {
    std::vector<Component*> out;
    auto it = byType_.find(type);
    if (it == byType_.end()) return out;
    for (Component* c : it->second.items()) {
        if (c->destroyed_) continue;
        const SceneObject& o = c->gameObject();
        if (o.destroyed() || (!includeInactive && !o.activeInHierarchy())) continue;
        out.push_back(c);
    }
    return out;
}

namespace {
// Sibling indices from the root down (a parent's path is a prefix of its children's, so it
// sorts first), then the component's place on its object.
using HierarchyKey = std::pair<std::vector<std::size_t>, std::size_t>;

// The third component on the second child of the first root gets the key ({0, 1}, 2). Keys compare
// index by index, which gives the same order as a depth-first walk.
HierarchyKey hierarchyKey(const Component* c, const std::vector<std::shared_ptr<SceneObject>>& roots) {
    HierarchyKey key;
    const auto& comps = c->gameObject().components();
    for (std::size_t i = 0; i < comps.size(); ++i)
        if (comps[i].get() == c) key.second = i;
    for (const Transform* t = &c->gameObject().transform(); t; t = t->parent()) {
        if (const Transform* p = t->parent()) {
            for (int i = 0; i < p->childCount(); ++i)
                if (p->GetChild(i) == t) key.first.push_back(static_cast<std::size_t>(i));
        } else {
            for (std::size_t i = 0; i < roots.size(); ++i)
                if (&roots[i]->transform() == t) key.first.push_back(i);
        }
    }
    // Indices were gathered from the object up to the root, here {1, 0}, and must be turned round
    // to compare from the root down.
    std::reverse(key.first.begin(), key.first.end());
    return key;
}
}  // namespace

void Scene::sortByHierarchy(std::vector<Component*>& list) const {
    std::vector<std::pair<HierarchyKey, Component*>> keyed;
    // Keys are built once up front, because each one climbs to the root and scans the siblings at
    // every level.
    for (Component* c : list) keyed.emplace_back(hierarchyKey(c, roots_), c);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < list.size(); ++i) list[i] = keyed[i].second;
}

// The list must not be empty, as front() has no meaning then; FindObjectOfType checks this before
// calling.
Component* Scene::firstInHierarchy(const std::vector<Component*>& list) const {
    std::vector<Component*> sorted = list;
    sortByHierarchy(sorted);
    return sorted.front();
}

// Does nothing before the scene is activated. Awake runs once per component, while the enabled
// state is refreshed on every call.
void Scene::wakeComponent(Component& c) {
    if (c.destroyed_ || !activated_) return;
    if (!c.awakeCalled_) {
        // Set before Awake runs, so a hook that leads back here for the same component cannot run
        // Awake twice.
        c.awakeCalled_ = true;
        pendingStart_.emplace_back(&c);
        startsDue_ = true;
        c.Awake();
    }
    c.refreshEnabledState();
}

void Scene::Activate() {
    if (activated_) return;
    // Must be set before the walk, since wakeComponent returns at once while it is false.
    activated_ = true;
    visit([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return false;
        for (size_t i = 0; i < o.components_.size(); ++i) {
            // An Awake may switch its own object off; the components after it then stay asleep,
            // and the children are skipped below.
            if (!o.activeInHierarchy()) break;
            auto keep = o.components_[i];
            wakeComponent(*keep);
        }
        return o.activeInHierarchy();
    });
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->Activated();
}

void Scene::FixedUpdate(float dt) {
    // Components added during the pass wait for the next step; the second bound in the loop covers
    // a list that got shorter.
    const size_t n = fixedList_.size();
    for (size_t i = 0; i < n && i < fixedList_.size(); ++i) {
        Component* c = fixedList_[i];
        if (c->destroyed_ || !c->startCalled_ || !c->isActiveAndEnabled()) continue;
        c->FixedUpdate();
    }
    // Systems step after the components, so they work with what FixedUpdate has just set.
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->FixedStep(dt);
}

void Scene::RunStarts() {
    if (!startsDue_) return;
    // Cleared before the loop, so a component woken by a Start sets it again and the next call
    // looks at the queue.
    startsDue_ = false;
    // The size is read again each time: components woken by a Start join the end and can start in
    // this same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        if (!c || c->destroyed_ || c->startCalled_ || !c->isActiveAndEnabled()) continue;
        // startCalled_ lets each component through once, which also keeps it from entering the
        // frame lists twice.
        c->startCalled_ = true;
        addToFrameLists(c);
        c->Start();
    }
    // Components that are still disabled stay queued and can start in a later pass.
    std::erase_if(pendingStart_, [](const Ref<Component>& r) {
        Component* c = r.get();
        return !c || c->destroyed_ || c->startCalled_;
    });
}

void Scene::RunUpdate() {
    for (size_t i = 0; i < updateList_.size(); ++i) {
        Component* c = updateList_[i];
        if (c->destroyed_ || !c->startCalled_ || !c->isActiveAndEnabled()) continue;
        c->Update();
    }
}

void Scene::RunBeforeLateUpdate(float alpha) {
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->BeforeLateUpdate(alpha);
}

void Scene::RunAfterRender() {
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->AfterRender();
}

void Scene::RunLateUpdate() {
    for (size_t i = 0; i < lateList_.size(); ++i) {
        Component* c = lateList_[i];
        if (c->destroyed_ || !c->startCalled_ || !c->isActiveAndEnabled()) continue;
        c->LateUpdate();
    }
    // Systems run after the components, so they see the results of every LateUpdate of this frame.
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->LateUpdate();
}

void Scene::RunSequences(float gameDelta, float realDelta) {
    const std::uint64_t frame = Time::frameCount();

    // Delayed calls first, in the order they were made.
    const size_t ni = invokes_.size();
    for (size_t i = 0; i < ni; ++i) {
        // A call made this frame does not lose this frame's time: one added in frame 10 first
        // counts down in frame 11.
        if (invokes_[i].cancelled || invokes_[i].frameSet >= frame) continue;
        invokes_[i].remaining -= gameDelta;
        // With 0.05 s and steps of 0.02 the remainder goes 0.03, 0.01, -0.01, so the call fires on
        // the third visit.
        if (invokes_[i].remaining > kTimeTolerance) continue;
        // Marked before the method runs, so isInvoking no longer counts it and the method may
        // queue itself again.
        invokes_[i].cancelled = true;
        Component* owner = invokes_[i].owner;
        // Copied, because the method may add calls; that can move the entries of invokes_ and
        // leave a reference dangling.
        const std::string method = invokes_[i].method;
        if (!owner->destroyed_) owner->ReceiveMessage(method, {});
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });

    const size_t nr = routines_.size();
    for (size_t i = 0; i < nr; ++i) {
        RoutineEntry* e = routines_[i].get();
        if (e->stopped) continue;
        // While this is above zero sweepRoutines frees nothing, so a routine that stops itself or
        // others only marks the entries and e stays valid.
        ++runningRoutines_;
        const bool done = StepRoutine(e->routine.handle(), false, gameDelta, realDelta, frame);
        --runningRoutines_;
        if (done) e->stopped = true;
    }
    sweepRoutines();

    // Only counts down; RunEndOfFrame acts on the entries that have run out.
    for (auto& d : destroys_)
        if (d.remaining > 0.0f) d.remaining -= gameDelta;
}

void Scene::RunEndOfFrame() {
    const std::uint64_t frame = Time::frameCount();
    const size_t nr = routines_.size();
    for (size_t i = 0; i < nr; ++i) {
        RoutineEntry* e = routines_[i].get();
        if (e->stopped) continue;
        ++runningRoutines_;
        // Both deltas are zero because RunSequences has already passed this frame's time to the
        // routines.
        const bool done = StepRoutine(e->routine.handle(), true, 0.0f, 0.0f, frame);
        --runningRoutines_;
        if (done) e->stopped = true;
    }
    sweepRoutines();
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->EndOfFrame();

    // Deferred destroys.
    std::vector<DestroyEntry> due;
    std::vector<DestroyEntry> later;
    for (auto& d : destroys_) (d.remaining <= kTimeTolerance ? due : later).push_back(d);
    // Put back before any teardown, so a Destroy called from OnDisable or OnDestroy is queued for
    // a later frame instead of being lost.
    destroys_ = std::move(later);
    if (due.empty()) return;
    std::vector<std::shared_ptr<SceneObject>> objects;
    std::vector<std::pair<SceneObject*, Component*>> comps;
    for (auto& d : due) {
        if (auto* o = d.object.get()) {
            teardownObject(*o);
            // Keeps the object's memory until the end of this function, past the clean-up of the
            // frame lists below.
            objects.push_back(std::static_pointer_cast<SceneObject>(o->shared_from_this()));
        } else if (auto* c = d.component.get()) {
            teardownComponent(*c);
            comps.emplace_back(&c->gameObject(), c);
        }
    }
    auto gone = [](Component* c) { return c->destroyed_; };
    // The frame lists hold bare pointers, so destroyed components must leave them before their
    // owners let them go.
    std::erase_if(fixedList_, gone);
    std::erase_if(updateList_, gone);
    std::erase_if(lateList_, gone);
    for (auto [owner, c] : comps)
        std::erase_if(owner->components_, [c](const std::shared_ptr<Component>& p) { return p.get() == c; });
    for (auto& o : objects) removeObject(*o);
    sweepRoutines();
}

void Scene::teardownComponent(Component& c) {
    // Makes teardown happen once, even when a component and its object are both due in the same
    // frame.
    if (c.destroyed_) return;
    stopAllRoutines(c);
    cancelInvokes(c);
    if (c.enabledState_) {
        // Cleared before the hook, so OnDisable already sees the component as disabled.
        c.enabledState_ = false;
        c.OnDisable();
    }
    c.destroyed_ = true;
    unregisterComponent(&c);
    // OnDestroy pairs with Awake: a component that never woke does not get it.
    if (c.awakeCalled_) c.OnDestroy();
}

// Ends the object's own components first, then its children. It leaves the tree as it is;
// removeObject takes the object out afterwards.
void Scene::teardownObject(SceneObject& o) {
    o.destroyRequested_ = true;
    o.markedDestroyed_ = true;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        auto keep = o.components_[i];
        teardownComponent(*keep);
    }
    for (size_t i = 0; i < o.transform_.children_.size(); ++i) {
        auto keep = o.transform_.children_[i];
        teardownObject(*keep);
    }
}

void Scene::removeObject(SceneObject& o) {
    auto& list = o.transform_.parent_ ? o.transform_.parent_->children_ : roots_;
    // This may drop the last owner, so a caller that still needs the object must hold its own
    // pointer, as RunEndOfFrame does.
    std::erase_if(list, [&](const std::shared_ptr<SceneObject>& p) { return p.get() == &o; });
}

void Scene::Destroy(SceneObject* o, float delay) {
    // Null is ignored, and the first request stands: a second call neither queues the object again
    // nor changes its delay.
    if (!o || o->destroyRequested_) return;
    o->destroyRequested_ = true;
    destroys_.push_back({Ref<SceneObject>(o), {}, delay});
}

void Scene::Destroy(Component* c, float delay) {
    if (!c || c->destroyRequested_) return;
    c->destroyRequested_ = true;
    destroys_.push_back({{}, Ref<Component>(c), delay});
}

// Instantiate must have set the active remap first, as it is used here without a null check. The
// copies are registered but not woken.
SceneObject* Scene::cloneTree(const SceneObject& src, Transform* parent, bool isRoot) {
    SceneObject* o = CreateObject(isRoot ? src.name + "(Clone)" : src.name, parent);
    o->tag = src.tag;
    o->activeSelf_ = src.activeSelf_;
    o->activeInHierarchy_ = false;  // woken once the whole copy exists
    o->transform_.localPosition_ = src.transform_.localPosition_;
    o->transform_.localRotation_ = src.transform_.localRotation_;
    o->transform_.localScale_ = src.transform_.localScale_;
    o->transform_.markDirty();
    auto* remap = detail::activeCloneRemap();
    remap->map[&src] = o;
    for (auto& c : src.components_) {
        if (c->destroyed_) continue;
        auto copy = c->CloneComponent();
        // Records which copy stands for which original, so the fixups can point references inside
        // the copy at the copy.
        remap->map[c.get()] = copy.get();
        copy->owner_ = o;
        Component* raw = copy.get();
        o->components_.push_back(std::move(copy));
        registerComponent(raw);
    }
    for (auto& child : src.transform_.children_) cloneTree(*child, &o->transform_, false);
    return o;
}

SceneObject* Scene::Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
    detail::CloneRemap remap;
    detail::activeCloneRemap() = &remap;
    SceneObject* root = cloneTree(original, parent, true);
    // Cleared before anything wakes, so an Awake that instantiates something else sets up its own
    // map.
    detail::activeCloneRemap() = nullptr;
    // Runs only once the whole tree is copied, since a reference may point at an object that was
    // cloned later than its holder.
    for (auto& fix : remap.fixups) fix(remap);
    // The pose is set before the wake below, so each Awake already sees it.
    root->transform_.SetPositionAndRotation(position, rotation);
    // Wake the copy now, parents before children.
    std::function<void(SceneObject&, bool)> activate = [&](SceneObject& o, bool parentActive) {
        const bool now = parentActive && o.activeSelf_;
        o.activeInHierarchy_ = now;
        // In a scene not yet activated only the flags are set here, and Activate wakes the
        // components later.
        if (now && activated_)
            for (size_t i = 0; i < o.components_.size(); ++i) {
                auto keep = o.components_[i];
                wakeComponent(*keep);
            }
        for (size_t i = 0; i < o.transform_.children_.size(); ++i) {
            auto keep = o.transform_.children_[i];
            // Reads the flag again instead of using now, because an Awake above may have switched
            // this object off.
            activate(*keep, o.activeInHierarchy_);
        }
    };
    activate(*root, parent ? parent->gameObject().activeInHierarchy() : true);
    return root;
}

SceneObject* Scene::Instantiate(const SceneObject& original, Transform* parent) {
    if (parent) {
        // Keeps the template's local pose under the new parent.
        SceneObject* o = Instantiate(original, Vec3(0), Quat(1, 0, 0, 0), parent);
        // Replaces the placeholder pose passed above; cloneTree has already copied the scale.
        o->transform_.localPosition_ = original.transform_.localPosition_;
        o->transform_.localRotation_ = original.transform_.localRotation_;
        o->transform_.markDirty();
        return o;
    }
    // With no parent the copy takes the template's world pose, so a template that sits under
    // another object is copied where it stands.
    return Instantiate(original, original.transform().position(), original.transform().rotation(), nullptr);
}

// ---- timed sequences and delayed calls ----------------------------------------------------

RoutineHandle Scene::startRoutine(Component& owner, Routine routine, std::string method) {
    // An empty routine gives a handle with id 0, which tests false; real ids start at 1.
    if (!routine.valid()) return {};
    auto e = std::make_unique<RoutineEntry>();
    e->id = nextRoutineId_++;
    e->owner = &owner;
    e->method = std::move(method);
    e->routine = std::move(routine);
    // Entries are held by pointer, so raw stays good even if the routine starts others and
    // routines_ grows.
    RoutineEntry* raw = e.get();
    routines_.push_back(std::move(e));
    ++runningRoutines_;
    StartRoutine(raw->routine.handle(), Time::frameCount());
    --runningRoutines_;
    // A routine that never waits is already finished here. It is only marked, and a later sweep
    // frees it.
    if (raw->routine.done()) raw->stopped = true;
    return RoutineHandle{raw->id};
}

void Scene::stopRoutine(Component& owner, RoutineHandle h) {
    for (auto& e : routines_)
        if (e->id == h.id && e->owner == &owner) e->stopped = true;
    sweepRoutines();
}

void Scene::stopRoutines(Component& owner, std::string_view method) {
    for (auto& e : routines_)
        if (e->owner == &owner && e->method == method) e->stopped = true;
    sweepRoutines();
}

void Scene::stopAllRoutines(Component& owner) {
    for (auto& e : routines_)
        if (e->owner == &owner) e->stopped = true;
    sweepRoutines();
}

int Scene::routineCount(const Component& owner) const {
    int n = 0;
    for (auto& e : routines_)
        if (e->owner == &owner && !e->stopped) ++n;
    return n;
}

void Scene::sweepRoutines() {
    // A routine's frame may be running right now (it stopped itself): free frames only when
    // no routine is on the stack.
    if (runningRoutines_ > 0) return;
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return e->stopped; });
}

void Scene::addInvoke(Component& owner, const std::string& method, float seconds) {
    // Stamping the current frame is what makes RunSequences leave the call alone until the next
    // one.
    invokes_.push_back({&owner, method, seconds, Time::frameCount(), false});
}

// An empty method name cancels every call of the owner. Entries are only marked, as RunSequences
// may be walking the list; it erases them after its loop.
void Scene::cancelInvokes(Component& owner, std::string_view method) {
    for (auto& e : invokes_)
        if (e.owner == &owner && (method.empty() || e.method == method)) e.cancelled = true;
}

bool Scene::isInvoking(const Component& owner, std::string_view method) const {
    for (auto& e : invokes_)
        if (e.owner == &owner && !e.cancelled && (method.empty() || e.method == method)) return true;
    return false;
}

}  // namespace hm
