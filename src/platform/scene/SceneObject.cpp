/*
 * Ties components to their object and scene, and carries active state and named messages through
 * the hierarchy. A change of the active flag is combined with the parent's state and passed down
 * to the children, waking or quieting components in a running scene. Component callbacks can
 * change the object in the middle of a loop, which is why the loops use indices and read state
 * again.
 */
#include "platform/scene/SceneObject.h"

#include <spdlog/spdlog.h>

#include "platform/scene/Scene.h"

namespace hm {

// The transform just stores the address of this object, which is still under construction here.
SceneObject::SceneObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene), transform_(*this) {}

SceneObject::~SceneObject() = default;

// The owner is set and the list holds the component before the scene gets its raw pointer. Waking
// comes last, since it may run callbacks that expect a fully attached component.
void SceneObject::attach(std::shared_ptr<Component> c) {
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    scene_->registerComponent(raw);
    if (scene_->activated() && activeInHierarchy_) {
        scene_->wakeComponent(*raw);
    }
}

void SceneObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    Transform* p = transform_.parent();
    // A root counts as having an active parent. Under an inactive parent, switching on changes
    // just the own flag; the object wakes when the parent does.
    updateActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void SceneObject::updateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // Children depend on this object through this value alone, so if it is unchanged the whole
    // subtree can be skipped.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    ++scene_->hierarchyStamp_;
    if (scene_->activated()) {
        if (now) {
            // Index loops: a callback may add components.
            for (size_t i = 0; i < components_.size(); ++i) {
                // An earlier component's callback may have switched the object off again; the rest
                // must then stay asleep.
                if (!activeInHierarchy_) break;
                scene_->wakeComponent(*components_[i]);
            }
        } else {
            for (size_t i = 0; i < components_.size(); ++i) {
                Component& c = *components_[i];
                scene_->stopAllRoutines(c);
                c.refreshEnabledState();
            }
        }
    }
    // Passes the member rather than `now`, because a callback above may have changed it.
    for (int i = 0; i < transform_.childCount(); ++i)
        transform_.children_[static_cast<size_t>(i)]->updateActiveInHierarchy(activeInHierarchy_);
}

// Returns how many components handled the message, so the callers can report zero. Active state is
// not checked here.
int SceneObject::deliver(std::string_view method, const MessageArg& arg, bool descendants) {
    int received = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        // The extra reference keeps the component alive if its own handler removes it from the
        // list.
        auto keep = components_[i];
        if (keep->destroyed_) continue;
        if (keep->ReceiveMessage(method, arg)) ++received;
    }
    if (descendants) {
        for (size_t i = 0; i < transform_.children_.size(); ++i) {
            auto keep = transform_.children_[i];
            received += keep->deliver(method, arg, true);
        }
    }
    return received;
}

void SceneObject::SendMessage(std::string_view method, const MessageArg& arg) {
    if (deliver(method, arg, false) == 0)
        spdlog::error("SendMessage '{}' on '{}' has no receiver", method, path());
}

void SceneObject::BroadcastMessage(std::string_view method, const MessageArg& arg) {
    if (deliver(method, arg, true) == 0)
        spdlog::error("BroadcastMessage '{}' on '{}' has no receiver", method, path());
}

// Built from the leaf upward: "c", then "b/c", then "a/b/c".
std::string SceneObject::path() const {
    std::string p = name;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
}

}  // namespace hm
