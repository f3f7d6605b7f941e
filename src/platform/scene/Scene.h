#pragma once
// A loaded scene: its objects, its per-scene systems (physics, ...) and the frame phases the
// engine runs on it.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/base/Registry.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneObject.h"

namespace hm {

// A per-scene service created on first use (the physics world is one).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void FixedStep(float dt) {}
    // Around LateUpdate and rendering: `alpha` is how far game time has gone into the next
    // fixed step (0..1), for showing moving things between two steps.
    virtual void BeforeLateUpdate(float alpha) {}
    virtual void AfterRender() {}
    virtual void LateUpdate() {}
    virtual void EndOfFrame() {}
    // Every object of the scene has woken: what they registered can be built now, as part of
    // loading, rather than in the first frame.
    virtual void Activated() {}
};

namespace detail {
inline std::size_t NextSystemSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}
template <class S>
std::size_t SystemSlot() {
    static const std::size_t slot = NextSystemSlot();
    return slot;
}
}  // namespace detail

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    // False while a builder fills it: components wake only once the scene is activated.
    bool activated() const { return activated_; }
    // Bumped whenever an object turns active or inactive in the hierarchy or changes parent:
    // work that depends only on the tree's shape (the interface layout) redoes itself then.
    std::uint64_t hierarchyStamp() const { return hierarchyStamp_; }

    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    std::vector<SceneObject*> rootObjects() const;

    // An active object by name, or by a path from the root ("Canvas/MissionPanel/Ok"). Paths
    // may use "#2" for the second sibling of the same name, as the scene dump writes them.
    SceneObject* Find(std::string_view nameOrPath, bool includeInactive = false) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag) const;

    // The first (in hierarchy order) component of class T on an active object, or every one.
    // Classes with their own type identity are found through the scene's index by type, so
    // the cost follows the number of such components, not of objects.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        if constexpr (detail::OwnComponentType<T>) {
            if (indexed(&T::hmType)) {
                std::vector<Component*> found = candidates(&T::hmType, includeInactive);
                if (found.empty()) return nullptr;
                return static_cast<T*>(found.size() == 1 ? found[0] : firstInHierarchy(found));
            }
        }
        T* found = nullptr;
        visit([&](SceneObject& o) {
            if (found) return false;
            if (!includeInactive && !o.activeInHierarchy()) return false;
            found = o.GetComponent<T>();
            return !found;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        if constexpr (detail::OwnComponentType<T>) {
            if (indexed(&T::hmType)) {
                std::vector<Component*> found = candidates(&T::hmType, includeInactive);
                if (found.size() > 1) sortByHierarchy(found);
                for (Component* c : found) out.push_back(static_cast<T*>(c));
                return out;
            }
        }
        visit([&](SceneObject& o) {
            if (!includeInactive && !o.activeInHierarchy()) return false;
            for (auto* c : o.GetComponents<T>()) out.push_back(c);
            return true;
        });
        return out;
    }

    // Deep copy of a template (objects, components, and references inside the copy pointing
    // at the copy), placed at a world position and rotation under a parent.
    SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                             Transform* parent = nullptr);
    SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);

    // Deferred to the end of the frame (or `delay` game seconds later).
    void Destroy(SceneObject* object, float delay = 0.0f);
    void Destroy(Component* component, float delay = 0.0f);

    // Found through a small number given to each system class, not a hash of its type name:
    // components and renderers look their systems up many times a frame.
    template <class S>
    S& system() {
        if (S* found = findSystem<S>()) return *found;
        auto s = std::make_unique<S>(*this);
        S& ref = *s;
        systemOrder_.push_back(s.get());
        const std::size_t slot = detail::SystemSlot<S>();
        if (slots_.size() <= slot) slots_.resize(slot + 1, nullptr);
        slots_[slot] = s.get();
        systems_.emplace(typeid(S), std::move(s));
        return ref;
    }
    template <class S>
    S* findSystem() const {
        const std::size_t slot = detail::SystemSlot<S>();
        return slot < slots_.size() ? static_cast<S*>(slots_[slot]) : nullptr;
    }

    // Depth-first in hierarchy order; the visitor returns false to skip an object's children.
    void visit(const std::function<bool(SceneObject&)>& fn) const;

    // Frame phases, in the engine's order.
    void Activate();
    void FixedUpdate(float dt);
    void RunStarts();
    void RunUpdate();
    void RunSequences(float gameDelta, float realDelta);
    void RunBeforeLateUpdate(float alpha);
    void RunLateUpdate();
    void RunAfterRender();
    void RunEndOfFrame();

    // Timed sequences and delayed calls of this scene's components.
    RoutineHandle startRoutine(Component& owner, Routine routine, std::string method = {});
    void stopRoutine(Component& owner, RoutineHandle h);
    void stopRoutines(Component& owner, std::string_view method);
    void stopAllRoutines(Component& owner);
    int routineCount(const Component& owner) const;
    void addInvoke(Component& owner, const std::string& method, float seconds);
    void cancelInvokes(Component& owner, std::string_view method = {});
    bool isInvoking(const Component& owner, std::string_view method) const;

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    struct RoutineEntry {
        std::uint64_t id;
        Component* owner;
        std::string method;
        Routine routine;
        bool stopped = false;
    };
    struct InvokeEntry {
        Component* owner;
        std::string method;
        float remaining;
        std::uint64_t frameSet;
        bool cancelled = false;
    };
    struct DestroyEntry {
        Ref<SceneObject> object;
        Ref<Component> component;
        float remaining;
    };

    void registerComponent(Component* c);
    void addToFrameLists(Component* c);
    void unregisterComponent(Component* c);
    // Whether components of `type` are kept in the index (all but Component and Behaviour).
    static bool indexed(const ComponentType* type);
    // The live components of `type` on objects in the hierarchy (active ones unless asked).
    std::vector<Component*> candidates(const ComponentType* type, bool includeInactive) const;
    void sortByHierarchy(std::vector<Component*>& list) const;
    Component* firstInHierarchy(const std::vector<Component*>& list) const;
    void wakeComponent(Component& c);
    void teardownObject(SceneObject& o);
    void teardownComponent(Component& c);
    void removeObject(SceneObject& o);
    void sweepRoutines();
    SceneObject* cloneTree(const SceneObject& src, Transform* parent, bool isRoot);

    std::string name_;
    int buildIndex_;
    bool activated_ = false;
    bool tearingDown_ = false;
    std::uint64_t hierarchyStamp_ = 0;
    std::vector<std::shared_ptr<SceneObject>> roots_;

    std::unordered_map<const ComponentType*, Registry<Component>> byType_;
    // The started components that override each per-frame hook, in creation order: the many
    // that never start (the levels not being played) cost a frame nothing.
    std::vector<Component*> fixedList_, updateList_, lateList_;
    std::uint64_t registered_ = 0;  // gives each component its place in creation order
    // Set when a component woke or was enabled: only then can a waiting one start, so the
    // components that wait (disabled, or put away after waking) are not looked at every frame.
    bool startsDue_ = false;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<InvokeEntry> invokes_;
    std::vector<DestroyEntry> destroys_;
    int runningRoutines_ = 0;
    std::uint64_t nextRoutineId_ = 1;

    std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> systemOrder_;
    std::vector<SceneSystem*> slots_;  // by SystemSlot
};

}  // namespace hm
