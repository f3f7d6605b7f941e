#pragma once
// Components: the game's behaviour attached to scene objects, with the lifecycle the platform
// drives, named messages, delayed calls and timed sequences.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Transform.h"

#include <nlohmann/json_fwd.hpp>

namespace hm {

class SceneObject;
class Scene;
class Component;
class Collider;

using MessageArg = std::any;

// A component class's identity for lookups by type: one per class, linked to its base, so
// "is this a T" is a short walk of pointer compares instead of a dynamic_cast.
struct ComponentType {
    const ComponentType* base;
    const char* name;
    bool IsA(const ComponentType* t) const {
        for (const ComponentType* p = this; p; p = p->base)
            if (p == t) return true;
        return false;
    }
};

// Operations reachable by name (messages, Invoke, StartCoroutine by name), one table per class.
class MessageTable {
public:
    using Handler = std::function<void(Component&, const MessageArg&)>;
    using Starter = std::function<Routine(Component&, const MessageArg&)>;

    template <class C>
    void add(std::string name, void (C::*fn)()) {
        handlers_[std::move(name)] = [fn](Component& c, const MessageArg&) { (static_cast<C&>(c).*fn)(); };
    }
    // A handler with an argument gets it converted (ints and floats convert); an argument of
    // another type, or none, is logged and the handler is not called.
    template <class C, class A>
    void add(std::string name, void (C::*fn)(A)) {
        using Plain = std::remove_cvref_t<A>;
        handlers_[name] = [fn, name](Component& c, const MessageArg& arg) {
            Plain value{};
            if (!argTo(arg, value)) return refuseArg(name, c, arg, typeid(Plain));
            (static_cast<C&>(c).*fn)(std::move(value));
        };
    }
    template <class C>
    void add(std::string name, Routine (C::*fn)()) {
        starters_[std::move(name)] = [fn](Component& c, const MessageArg&) { return (static_cast<C&>(c).*fn)(); };
    }

    const Handler* handler(std::string_view name) const;
    const Starter* starter(std::string_view name) const;
    bool has(std::string_view name) const { return handler(name) || starter(name); }
    void mergeFrom(const MessageTable& base);

    // A message's argument converted to what the receiver takes (ints and floats convert);
    // false when it is of another type or missing.
    template <class T>
    static bool argTo(const MessageArg& a, T& out) {
        if (auto p = std::any_cast<T>(&a)) {
            out = *p;
            return true;
        }
        if constexpr (std::is_arithmetic_v<T>) {
            if (auto p = std::any_cast<int>(&a)) return out = static_cast<T>(*p), true;
            if (auto p = std::any_cast<float>(&a)) return out = static_cast<T>(*p), true;
            if (auto p = std::any_cast<double>(&a)) return out = static_cast<T>(*p), true;
            if (auto p = std::any_cast<bool>(&a)) return out = static_cast<T>(*p), true;
        }
        if constexpr (std::is_same_v<T, std::string>) {
            if (auto p = std::any_cast<const char*>(&a)) return out = *p, true;
        }
        return false;
    }
    static void refuseArg(const std::string& name, const Component& c, const MessageArg& arg, const std::type_info& takes);

private:
    std::map<std::string, Handler, std::less<>> handlers_;
    std::map<std::string, Starter, std::less<>> starters_;
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    SceneObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    virtual const char* TypeName() const { return "Component"; }
    using HmSelf = Component;
    static constexpr ComponentType hmType{nullptr, "Component"};
    virtual const ComponentType* componentType() const { return &hmType; }
    virtual std::shared_ptr<Component> CloneComponent() const = 0;
    virtual const MessageTable& messageTable() const { return StaticMessageTable(); }
    static const MessageTable& StaticMessageTable();
    static void RegisterMessages(MessageTable&) {}

    // Which per-frame hooks the class overrides; the scene visits a component only in those.
    enum Hook : unsigned { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
    virtual unsigned frameHooks() const { return kFixedUpdate | kUpdate | kLateUpdate; }

    // Plain components count as always enabled.
    virtual bool isEnabledSelf() const { return true; }
    bool isActiveAndEnabled() const;

    // Lifecycle, called by the platform.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}

    // Extra fields for the scene dump (widgets fill in their text, value, ...).
    virtual void DumpFields(nlohmann::json& out) const;

    // Delayed calls by name, in game time.
    void Invoke(const std::string& method, float seconds);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking(const std::string& method) const;

    // Timed sequences. Every way of starting one (a Routine, a name, a message) refuses, with a
    // log line, on a component that is on no object, destroyed, or on an inactive object.
    RoutineHandle StartCoroutine(Routine routine);
    RoutineHandle StartCoroutine(const std::string& method, const MessageArg& arg = {});
    void StopCoroutine(RoutineHandle handle);
    void StopCoroutine(const std::string& method);
    void StopAllCoroutines();
    int runningCoroutines() const;

    // Runs a registered operation of this component by name; false when it has none.
    bool ReceiveMessage(std::string_view method, const MessageArg& arg);

    bool awakeCalled() const { return awakeCalled_; }
    bool startCalled() const { return startCalled_; }

protected:
    // For Behaviour::setEnabled.
    void refreshEnabledState();

private:
    // The one check every start of a sequence goes through; `what` names the start in the log.
    bool mayStartRoutine(std::string_view what) const;

    friend class SceneObject;
    friend class Scene;  // drives the lifecycle and runs the timed sequences

    SceneObject* owner_ = nullptr;
    std::uint64_t order_ = 0;  // creation order in its scene
    bool awakeCalled_ = false;
    bool startCalled_ = false;
    bool enabledState_ = false;  // whether OnEnable was the last of OnEnable/OnDisable sent
    bool destroyed_ = false;
};

// A component with an enabled switch.
class Behaviour : public Component {
public:
    using HmSelf = Behaviour;
    static constexpr ComponentType hmType{&Component::hmType, "Behaviour"};
    const ComponentType* componentType() const override { return &hmType; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isEnabledSelf() const override { return enabled_; }
    void DumpFields(nlohmann::json& out) const override;

private:
    bool enabled_ = true;
};

// Declares what every concrete component needs: its type name, deep copy and message table.
// A class may define `static void RegisterMessages(MessageTable& t)` to register its operations; the
// tables of its bases are merged in. Both macros leave the access public, as a struct's members
// are: a class wanting private members after them says so.
#define HM_COMPONENT(Class, Base)                                                              \
    HM_COMPONENT_TYPE(Class, Base)                                                             \
public:                                                                                        \
    using Super = Base;                                                                        \
    const char* TypeName() const override { return #Class; }                                   \
    std::shared_ptr<::hm::Component> CloneComponent() const override {                         \
        return std::make_shared<Class>(*this);                                                 \
    }                                                                                          \
    static const ::hm::MessageTable& StaticMessageTable() {                                    \
        static const ::hm::MessageTable table = [] {                                           \
            ::hm::MessageTable t;                                                              \
            t.mergeFrom(Base::StaticMessageTable());                                           \
            if (&Class::RegisterMessages != &Base::RegisterMessages) Class::RegisterMessages(t);                       \
            return t;                                                                          \
        }();                                                                                   \
        return table;                                                                          \
    }                                                                                          \
    const ::hm::MessageTable& messageTable() const override { return StaticMessageTable(); }   \
    unsigned frameHooks() const override {                                                     \
        using Base_ = void (::hm::Component::*)();                                             \
        return (std::is_same_v<decltype(&Class::FixedUpdate), Base_> ? 0u : kFixedUpdate) |    \
               (std::is_same_v<decltype(&Class::Update), Base_> ? 0u : kUpdate) |              \
               (std::is_same_v<decltype(&Class::LateUpdate), Base_> ? 0u : kLateUpdate);       \
    }                                                                                          \
                                                                                               \
public:

// The type identity alone, for abstract bases that others look components up by (Collider,
// Renderer, ...). A class without it is still found, through a dynamic_cast.
#define HM_COMPONENT_TYPE(Class, Base)                                                         \
public:                                                                                        \
    using HmSelf = Class;                                                                      \
    static constexpr ::hm::ComponentType hmType{&Base::hmType, #Class};                        \
    const ::hm::ComponentType* componentType() const override { return &hmType; }             \
                                                                                               \
public:

namespace detail {
// True when T declares its own type identity (not only inherits one).
template <class T>
concept OwnComponentType = requires { typename T::HmSelf; } && std::is_same_v<typename T::HmSelf, T>;
}  // namespace detail

// `c` as a T, or null.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (detail::OwnComponentType<T>)
        return c->componentType()->IsA(&T::hmType) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}

}  // namespace hm
