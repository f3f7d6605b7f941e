/*
 * Load calls check the name or index and write one pending slot; no scene is built or swapped
 * there. ProcessPending empties that slot: it builds the scene through its registered builder,
 * then activates it at once or, if the request has an operation, stages it until a later call
 * finds activation allowed. Registry, slot, staged scene and active scene share one static state,
 * and a scene's place in the registry is its build index, so registration has to come before
 * loading. LoadImmediately skips the slot.
 */
#include "platform/scene/SceneManager.h"

#include <spdlog/spdlog.h>

#include "platform/time/Time.h"

namespace hm {

namespace {
struct Registered {
    std::string name;
    SceneManager::Builder builder;
};
// pendingIndex and pendingOp count only while hasPending is true. staged and stagedOp are filled
// together and describe a scene that exists but is not active yet.
struct State {
    std::vector<Registered> registry;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> staged;  // built in the background, waiting for activation
    std::shared_ptr<AsyncOperation> stagedOp;
    int pendingIndex = -1;
    std::shared_ptr<AsyncOperation> pendingOp;
    bool hasPending = false;
    std::function<void(Scene&)> onActivated;
};
// The static is constructed on the first call, so code that registers scenes during static
// initialisation already finds it ready.
State& state() {
    static State s;
    return s;
}
}  // namespace

// A known name gets its builder replaced in place, so its build index stays the same: registering
// "a", "b", then "a" again leaves "a" at 0 and "b" at 1.
void SceneManager::Register(std::string name, Builder builder) {
    auto& s = state();
    for (auto& r : s.registry)
        if (r.name == name) {
            r.builder = std::move(builder);
            return;
        }
    s.registry.push_back({std::move(name), std::move(builder)});
}

void SceneManager::ClearRegistry() { state().registry.clear(); }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(state().registry.size()); }

int SceneManager::buildIndexOf(std::string_view name) {
    auto& reg = state().registry;
    for (size_t i = 0; i < reg.size(); ++i)
        if (reg[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::nameOfBuildIndex(int index) {
    auto& reg = state().registry;
    // A bad index gives an empty name.
    if (index < 0 || index >= static_cast<int>(reg.size())) return {};
    return reg[static_cast<size_t>(index)].name;
}

// Expects an index the caller has checked. The newest request overwrites the slot; a replaced
// operation is never marked done for whoever still holds it. Asking for the same index again swaps
// the operation without a log line.
static void request(int index, std::shared_ptr<AsyncOperation> op) {
    auto& s = state();
    if (s.hasPending && s.pendingIndex != index)
        spdlog::info("scene load of '{}' replaced by '{}'", SceneManager::nameOfBuildIndex(s.pendingIndex),
                     SceneManager::nameOfBuildIndex(index));
    s.hasPending = true;
    s.pendingIndex = index;
    s.pendingOp = std::move(op);
}

void SceneManager::LoadScene(std::string_view name) {
    const int i = buildIndexOf(name);
    if (i < 0) {
        spdlog::error("LoadScene: no scene named '{}' in the build", name);
        return;
    }
    request(i, nullptr);
}

void SceneManager::LoadScene(int index) {
    if (index < 0 || index >= sceneCountInBuildSettings()) {
        spdlog::error("LoadScene: build index {} out of range (0 to {})", index, sceneCountInBuildSettings() - 1);
        return;
    }
    request(index, nullptr);
}

void SceneManager::ReloadCurrent() {
    auto& s = state();
    if (!s.active) {
        spdlog::error("ReloadCurrent: no scene is loaded");
        return;
    }
    // Reloading takes the same slot as any load, so the current scene keeps running until
    // ProcessPending builds a fresh copy.
    request(s.active->buildIndex(), nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    if (index < 0 || index >= sceneCountInBuildSettings()) {
        spdlog::error("LoadSceneAsync: build index {} out of range", index);
        return op;  // never completes, like a load that cannot start
    }
    op->scene_ = nameOfBuildIndex(index);
    request(index, op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    const int i = buildIndexOf(name);
    if (i < 0) {
        spdlog::error("LoadSceneAsync: no scene named '{}' in the build", name);
        // The caller gets an operation even for an unknown name, never null; it carries the
        // requested name and stays at progress 0.
        auto op = std::make_shared<AsyncOperation>();
        op->scene_ = std::string(name);
        return op;
    }
    return LoadSceneAsync(i);
}

Scene* SceneManager::GetActiveScene() { return state().active.get(); }

// The index must be in range, as there is no check here. An empty builder gives a scene with
// nothing added. Callers build before they activate, so the old scene is still alive while the
// builder runs.
std::unique_ptr<Scene> SceneManager::build(int index) {
    auto& reg = state().registry;
    auto scene = std::make_unique<Scene>(reg[static_cast<size_t>(index)].name, index);
    if (reg[static_cast<size_t>(index)].builder) reg[static_cast<size_t>(index)].builder(*scene);
    return scene;
}

void SceneManager::activate(std::unique_ptr<Scene> next) {
    auto& s = state();
    s.active.reset();  // the old scene's components see OnDisable/OnDestroy first
    // While the old scene was being torn down GetActiveScene returned null; from here on it
    // returns the new one, which the hook and waking components rely on.
    s.active = std::move(next);
    Time::OnLevelLoaded();
    spdlog::debug("scene '{}' active", s.active->name());
    // The hook runs before Activate, so per-scene state is reset before the new scene starts.
    if (s.onActivated) s.onActivated(*s.active);
    s.active->Activate();
}

void SceneManager::ProcessPending() {
    auto& s = state();
    if (s.hasPending) {
        // Cleared before any builder or callback runs, so a load requested from inside one
        // survives as the request for the next call.
        s.hasPending = false;
        // A newer request drops a scene that was waiting for activation.
        if (s.staged) {
            s.staged.reset();
            s.stagedOp.reset();
        }
        // Moved out of the slot first, because code run by the build or activation may store a new
        // request there.
        auto op = std::move(s.pendingOp);
        auto scene = build(s.pendingIndex);
        if (!op) {
            activate(std::move(scene));
            return;
        }
        op->progress_ = 0.9f;
        s.staged = std::move(scene);
        s.stagedOp = std::move(op);
        // Activation waits at least until the next frame, so the 0.9 step is seen.
        return;
    }
    if (s.staged && s.stagedOp && s.stagedOp->allowSceneActivation) {
        // Taken out of the state before activation, so the staged slot is empty while scene
        // callbacks run.
        auto op = std::move(s.stagedOp);
        activate(std::move(s.staged));
        // Set after activation has finished, so a waiter that sees isDone finds the new scene in
        // place. Progress has gone 0, 0.9, 1.
        op->progress_ = 1.0f;
        op->done_ = true;
    }
}

bool SceneManager::LoadImmediately(std::string_view name) {
    const int i = buildIndexOf(name);
    if (i < 0) {
        spdlog::error("no scene named '{}' in the build", name);
        return false;
    }
    // Drops a waiting request, which would otherwise replace this scene at the next
    // ProcessPending.
    state().hasPending = false;
    activate(build(i));
    return true;
}

// The registry and the activation hook are kept, so scenes can be loaded again afterwards without
// registering them anew.
void SceneManager::Shutdown() {
    auto& s = state();
    s.staged.reset();
    s.stagedOp.reset();
    s.pendingOp.reset();
    s.hasPending = false;
    s.active.reset();
}

void SceneManager::SetOnSceneActivated(std::function<void(Scene&)> fn) { state().onActivated = std::move(fn); }

// Never returns null. Calls made without a scene share one static empty scene, so what one of them
// adds is still there for the next.
Scene& ActiveScene() {
    Scene* s = SceneManager::GetActiveScene();
    if (!s) {
        // The game only runs inside a loaded scene; an empty one keeps a stray call harmless.
        static Scene empty("(none)", -1);
        spdlog::error("no scene is loaded");
        return empty;
    }
    return *s;
}

// Asks the scene that owns the original, not the active one, so a builder can clone objects inside
// a scene that is still being built.
SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                         Transform* parent) {
    return original.scene().Instantiate(original, position, rotation, parent);
}
SceneObject* Instantiate(const SceneObject& original, Transform* parent) {
    return original.scene().Instantiate(original, parent);
}
// A null object is ignored.
void Destroy(SceneObject* object, float delay) {
    if (object) object->scene().Destroy(object, delay);
}
void Destroy(Component* component, float delay) {
    if (component) component->scene().Destroy(component, delay);
}

}  // namespace hm
