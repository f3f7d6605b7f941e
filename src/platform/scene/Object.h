#pragma once
// Base of everything that lives in a scene, and the weak handle the game keeps across frames.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace hm {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object();
    virtual ~Object() = default;
    Object(const Object& other);
    Object& operator=(const Object&) = delete;

    std::uint64_t instanceId() const { return id_; }
    // Marked at the Destroy call; the object stays usable until the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }

protected:
    friend class Scene;
    friend class SceneObject;
    bool destroyRequested_ = false;

private:
    std::uint64_t id_;
};

class Transform;
class SceneObject;

namespace detail {
// While a template is cloned, every Ref copied into the clone is recorded here so that
// references into the cloned tree can be pointed at the copies afterwards.
struct CloneRemap {
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::function<void(const CloneRemap&)>> fixups;
};
CloneRemap*& activeCloneRemap();

std::weak_ptr<Object> weakOf(const Object* o);
Object* ownerOf(const Transform* t);
Transform* transformOf(Object* sceneObject);
}  // namespace detail

// A weak reference to a scene object, a component or a transform: tests false once the target
// has been destroyed (after the end of the frame of the Destroy call, or by a scene change).
// Copying needs no complete type, so headers can hold Refs to classes they only declare.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        reset(o.get());
    }

    Ref(const Ref& o) : weak_(o.weak_), ptr_(o.ptr_), obj_(o.obj_), cast_(o.cast_) { recordForClone(); }
    Ref& operator=(const Ref& o) {
        weak_ = o.weak_;
        ptr_ = o.ptr_;
        obj_ = o.obj_;
        cast_ = o.cast_;
        return *this;
    }
    Ref& operator=(T* p) {
        reset(p);
        return *this;
    }

    T* get() const { return (ptr_ && !weak_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    void reset(T* p = nullptr) {
        if (!p) {
            assign(nullptr, nullptr);
            return;
        }
        if constexpr (std::is_same_v<T, Transform>) {
            cast_ = +[](Object* o) -> T* { return detail::transformOf(o); };
            assign(detail::ownerOf(p), p);
        } else {
            cast_ = +[](Object* o) -> T* { return dynamic_cast<T*>(o); };
            assign(static_cast<Object*>(p), p);
        }
    }

private:
    template <class U>
    friend class Ref;

    void assign(Object* o, T* p) {
        obj_ = o;
        ptr_ = p;
        weak_ = o ? detail::weakOf(o) : std::weak_ptr<Object>();
    }
    void recordForClone() {
        auto* remap = detail::activeCloneRemap();
        if (!remap || !ptr_) return;
        remap->fixups.push_back([this](const detail::CloneRemap& m) { this->remapInto(m); });
    }
    void remapInto(const detail::CloneRemap& m) {
        if (!obj_ || !cast_) return;
        auto it = m.map.find(obj_);
        if (it != m.map.end()) assign(it->second, cast_(it->second));
    }

    std::weak_ptr<Object> weak_;
    T* ptr_ = nullptr;
    Object* obj_ = nullptr;  // what the weak handle watches (a transform's object)
    T* (*cast_)(Object*) = nullptr;
};

}  // namespace hm
