#pragma once
// A widget event (a button's onClick, a slider's onValueChanged). Two kinds of listener:
// functions added at run time, and persistent calls of a component's named operation, which
// the scene sets up. A cloned widget keeps only the persistent calls, re-pointed at the clone's
// components when they lie inside the cloned tree.
#include <functional>
#include <stdexcept>
#include <spdlog/spdlog.h>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

template <class... Args>
class UiEvent {
public:
    using Fn = std::function<void(Args...)>;

    UiEvent() = default;
    UiEvent(const UiEvent& o) : persistent_(o.persistent_) {}
    UiEvent& operator=(const UiEvent& o) {
        persistent_ = o.persistent_;
        listeners_.clear();
        return *this;
    }

    int AddListener(Fn fn) {
        listeners_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    // Calls `method` on `target` through its message table. With no fixed argument, an event
    // that carries a value passes it on. A name the target does not have is a builder's mistake:
    // it throws here, while the scene is built, instead of doing nothing when clicked.
    void AddPersistentListener(Component* target, std::string method, MessageArg arg = {}) {
        if (target && !target->messageTable().has(method))
            throw std::invalid_argument("ui event: '" + std::string(target->TypeName()) + "' on '" + target->name() +
                                        "' has no operation '" + method + "'");
        persistent_.push_back({Ref<Component>(target), std::move(method), std::move(arg)});
    }
    void RemoveAllPersistentListeners() { persistent_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size() + persistent_.size()); }

    void Invoke(Args... args) {
        // Persistent calls first, as the scene set them up.
        auto calls = persistent_;
        for (auto& p : calls) {
            Component* c = p.target.get();
            if (!c) continue;
            MessageArg a = p.arg;
            if constexpr (sizeof...(Args) == 1) {
                if (!a.has_value()) a = MessageArg(std::decay_t<Args>(args)...);
            }
            if (!c->ReceiveMessage(p.method, a))
                spdlog::error("ui event: '{}' on '{}' has no operation '{}'", c->TypeName(), c->name(), p.method);
        }
        auto list = listeners_;
        for (auto& l : list) l.fn(args...);
    }

private:
    struct Listener {
        int id;
        Fn fn;
    };
    struct Persistent {
        Ref<Component> target;
        std::string method;
        MessageArg arg;
    };
    std::vector<Listener> listeners_;
    std::vector<Persistent> persistent_;
    int nextId_ = 1;
};

}  // namespace hm
