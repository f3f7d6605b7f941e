/*
 * Numbers the objects and holds the parts of Ref that need complete types, which its header only
 * declares.
 */
#include "platform/scene/Object.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace hm {

namespace {
std::uint64_t nextId = 1;
}

Object::Object() : id_(nextId++) {}
// A copy gets its own id and none of the original's shared ownership.
Object::Object(const Object&) : std::enable_shared_from_this<Object>(), id_(nextId++) {}

namespace detail {

CloneRemap*& activeCloneRemap() {
    static CloneRemap* current = nullptr;
    return current;
}

// Empty when no shared_ptr owns the object.
std::weak_ptr<Object> weakOf(const Object* o) {
    if (!o) return {};
    return std::const_pointer_cast<Object>(o->weak_from_this().lock());
}

Object* ownerOf(const Transform* t) { return t ? &t->gameObject() : nullptr; }

Transform* transformOf(Object* sceneObject) {
    auto* o = dynamic_cast<SceneObject*>(sceneObject);
    return o ? &o->transform() : nullptr;
}

}  // namespace detail
}  // namespace hm
