/*
 * Resolves a component's named operations through its class's message table, keeps OnEnable and
 * OnDisable in step with its real state, and guards the start of timed sequences. A name leads
 * either to a handler, run at once, or to a starter, whose Routine is handed to the scene. The
 * scene also holds the delayed calls, so those methods only forward to it and need a component
 * that is on an object.
 */
#include "platform/scene/Component.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace hm {

namespace {
// A readable name for the types messages carry; anything else by its compiler name.
std::string typeName(const std::type_info& t) {
    // An empty std::any reports void, so a message sent without an argument reads as "nothing".
    if (t == typeid(void)) return "nothing";
    if (t == typeid(int)) return "int";
    if (t == typeid(float)) return "float";
    if (t == typeid(double)) return "double";
    if (t == typeid(bool)) return "bool";
    if (t == typeid(std::string)) return "string";
    if (t == typeid(const char*)) return "text";
    return t.name();
}
}  // namespace

// Only logs. The handler wrapper returns right after it, and ReceiveMessage still answers true
// because the name was found.
void MessageTable::refuseArg(const std::string& name, const Component& c, const MessageArg& arg,
                             const std::type_info& takes) {
    spdlog::error("'{}' on '{}': the argument is {}, the receiver takes {}; not delivered", name,
                  c.name(), typeName(arg.type()), typeName(takes));
}

const MessageTable::Handler* MessageTable::handler(std::string_view name) const {
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
}

const MessageTable::Starter* MessageTable::starter(std::string_view name) const {
    auto it = starters_.find(name);
    return it == starters_.end() ? nullptr : &it->second;
}

// emplace keeps an entry that already exists. HM_COMPONENT merges the base into an empty table
// first, and a later add assigns over it, so a derived class's operation replaces the base's of
// the same name and kind.
void MessageTable::mergeFrom(const MessageTable& base) {
    for (auto& [k, v] : base.handlers_) handlers_.emplace(k, v);
    for (auto& [k, v] : base.starters_) starters_.emplace(k, v);
}

const MessageTable& Component::StaticMessageTable() {
    // The empty table ends the chain of merges up the base classes.
    static const MessageTable empty;
    return empty;
}

// A copy is a fresh, unattached component with the same settings.
Component::Component(const Component& other) : Object(other) {}

Component::~Component() = default;

// These accessors follow owner_ unchecked, so the component must be attached before they are
// called.
Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
const std::string& Component::name() const { return owner_->name; }
const std::string& Component::tag() const { return owner_->tag; }
bool Component::CompareTag(std::string_view t) const { return owner_->tag == t; }

bool Component::isActiveAndEnabled() const {
    return owner_ && !destroyed_ && owner_->activeInHierarchy() && isEnabledSelf();
}

void Component::DumpFields(nlohmann::json&) const {}

void Behaviour::DumpFields(nlohmann::json& out) const { out["enabled"] = enabled_; }

void Component::refreshEnabledState() {
    // Nothing is sent before the scene is activated.
    if (!owner_ || !owner_->scene().activated()) return;
    // Requiring awakeCalled_ keeps OnEnable from coming before Awake. A destroyed component counts
    // as disabled, so one that was enabled gets its OnDisable here.
    const bool want = !destroyed_ && awakeCalled_ && owner_->activeInHierarchy() && isEnabledSelf();
    if (want == enabledState_) return;
    // Stored before the hook runs, so a hook that switches the component again compares against
    // the new state: setEnabled(false) inside OnEnable sends OnDisable at once.
    enabledState_ = want;
    if (want) owner_->scene().startsDue_ = true;
    if (want)
        OnEnable();
    else
        OnDisable();
}

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    // Set first, because the refresh reads it through isEnabledSelf. On an inactive object only
    // the flag changes and no hook is sent.
    enabled_ = on;
    refreshEnabledState();
}

bool Component::ReceiveMessage(std::string_view method, const MessageArg& arg) {
    const MessageTable& t = messageTable();
    // Handlers are tried first, so a name registered as both runs the handler and starts no
    // sequence.
    if (auto* h = t.handler(method)) {
        (*h)(*this, arg);
        return true;
    }
    if (auto* s = t.starter(method)) {
        if (mayStartRoutine(fmt::format("'{}'", method)))
            scene().startRoutine(*this, (*s)(*this, arg), std::string(method));
        // True means the name is known, even when the start was refused and logged.
        return true;
    }
    return false;
}

void Component::Invoke(const std::string& method, float seconds) {
    // An unknown name is reported at the call, not when the delay has run out.
    if (!messageTable().has(method)) {
        spdlog::error("Invoke: {} on '{}' has no operation named '{}'", TypeName(), owner_ ? name() : "?", method);
        return;
    }
    scene().addInvoke(*this, method, seconds);
}

void Component::CancelInvoke() { scene().cancelInvokes(*this); }
void Component::CancelInvoke(const std::string& method) { scene().cancelInvokes(*this, method); }
bool Component::IsInvoking(const std::string& method) const { return scene().isInvoking(*this, method); }

bool Component::mayStartRoutine(std::string_view what) const {
    // The owner test comes first because the last one dereferences owner_; the first reason that
    // applies is the one logged.
    const char* why = !owner_                        ? "the component is on no object"
                      : destroyed_                   ? "the component is destroyed"
                      : !owner_->activeInHierarchy() ? "the object is inactive"
                                                     : nullptr;
    if (!why) return true;
    spdlog::error("{} on '{}': {}, the sequence does not run", what, owner_ ? name() : "?", why);
    return false;
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // A refused start gives back a default handle, and the routine is dropped unrun.
    if (!mayStartRoutine("StartCoroutine")) return {};
    return scene().startRoutine(*this, std::move(routine));
}

RoutineHandle Component::StartCoroutine(const std::string& method, const MessageArg& arg) {
    // Only starters count here: the name of a plain handler is logged as no sequence.
    auto* s = messageTable().starter(method);
    if (!s) {
        spdlog::error("StartCoroutine: {} on '{}' has no sequence named '{}'", TypeName(), owner_ ? name() : "?",
                      method);
        return {};
    }
    if (!mayStartRoutine(fmt::format("StartCoroutine '{}'", method))) return {};
    // The starter is called only after the check, so a refused start never calls the component's
    // method. The name goes along with the routine.
    return scene().startRoutine(*this, (*s)(*this, arg), method);
}

void Component::StopCoroutine(RoutineHandle h) { scene().stopRoutine(*this, h); }
void Component::StopCoroutine(const std::string& method) { scene().stopRoutines(*this, method); }
void Component::StopAllCoroutines() { scene().stopAllRoutines(*this); }
int Component::runningCoroutines() const { return scene().routineCount(*this); }

}  // namespace hm
