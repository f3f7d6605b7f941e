#pragma once
// Scenes registered by name in build order; loading by name or index, reloading, and
// background loads with progress and held-back activation. Switches happen at the end of a
// frame, at most one per frame; when several are asked for, the last one wins.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"

namespace hm {

class AsyncOperation : public AsyncWaitable {
public:
    // 0 until the scene is built, 0.9 while it waits for activation, 1 once active.
    float progress() const { return progress_; }
    bool isDone() const override { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return scene_; }

private:
    friend class SceneManager;
    std::string scene_;
    float progress_ = 0.0f;
    bool done_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    // Build order is registration order.
    static void Register(std::string name, Builder builder);
    static void ClearRegistry();
    static int sceneCountInBuildSettings();
    static int buildIndexOf(std::string_view name);  // -1 when unknown
    static std::string nameOfBuildIndex(int index);

    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    static void ReloadCurrent();
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    static Scene* GetActiveScene();
    static bool hasActiveScene() { return GetActiveScene() != nullptr; }

    // Engine side: builds or activates what was asked for; called at the end of each frame.
    static void ProcessPending();
    // Loads a scene right away (start-up and tests).
    static bool LoadImmediately(std::string_view name);
    // Unloads everything (end of the program, test teardown).
    static void Shutdown();
    // Called after every scene activation (the engine resets per-scene state there).
    static void SetOnSceneActivated(std::function<void(Scene&)> fn);

private:
    struct Request {
        int index = -1;
        std::shared_ptr<AsyncOperation> op;  // null for a plain load
    };
    static void activate(std::unique_ptr<Scene> scene);
    static std::unique_ptr<Scene> build(int index);
};

// Short forms the game uses.
Scene& ActiveScene();
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    Scene* s = SceneManager::GetActiveScene();
    return s ? s->FindObjectOfType<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    Scene* s = SceneManager::GetActiveScene();
    return s ? s->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}
SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                         Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
void Destroy(SceneObject* object, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);

}  // namespace hm
