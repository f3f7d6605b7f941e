#pragma once
// A scene object: name, tag, active flag, transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace hm {

class Scene;

class SceneObject : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    bool CompareTag(std::string_view t) const { return tag == t; }
    // True once the object has been torn down at the end of its Destroy frame.
    bool destroyed() const { return markedDestroyed_; }

    // Components. A component added to an active object in a running scene wakes at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    // Calls `fn` on each live component of class T, in order, without gathering them.
    template <class T, class Fn>
    void ForEachComponent(Fn&& fn) const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = ComponentCast<T>(c.get())) fn(t);
    }
    // Depth first from this object; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false);
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false);
    // This object, then its parents.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false);

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Named messages: every component of this object (and, for Broadcast, of every descendant)
    // that registered `method` runs it. No receiver at all is logged as an error.
    void SendMessage(std::string_view method, const MessageArg& arg = {});
    void BroadcastMessage(std::string_view method, const MessageArg& arg = {});

    // Path from the scene root, names joined with "/".
    std::string path() const;

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend class Behaviour;

    void attach(std::shared_ptr<Component> c);
    void updateActiveInHierarchy(bool parentActive);
    int deliver(std::string_view method, const MessageArg& arg, bool descendants);

    Scene* scene_;
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool markedDestroyed_ = false;
};

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (int i = 0; i < transform_.childCount(); ++i)
        if (auto* t = transform_.GetChild(i)->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (int i = 0; i < transform_.childCount(); ++i) {
        auto sub = transform_.GetChild(i)->gameObject().GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) {
    for (Transform* t = &transform_; t; t = t->parent()) {
        SceneObject& o = t->gameObject();
        if (!includeInactive && !o.activeInHierarchy()) continue;
        if (auto* c = o.GetComponent<T>()) return c;
    }
    return nullptr;
}

}  // namespace hm
