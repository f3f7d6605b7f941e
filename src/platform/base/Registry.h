#pragma once
// A set of pointers with O(1) add and remove (order is not kept), for components that
// register with a per-scene system while they are enabled.
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace hm {

template <class T>
class Registry {
public:
    void add(T* p) {
        if (slot_.count(p)) return;
        slot_[p] = items_.size();
        items_.push_back(p);
    }
    void remove(T* p) {
        auto it = slot_.find(p);
        if (it == slot_.end()) return;
        const std::size_t i = it->second;
        slot_.erase(it);
        if (i + 1 != items_.size()) {
            items_[i] = items_.back();
            slot_[items_[i]] = i;
        }
        items_.pop_back();
    }
    const std::vector<T*>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }
    bool contains(T* p) const { return slot_.count(p) > 0; }

private:
    std::vector<T*> items_;
    std::unordered_map<T*, std::size_t> slot_;
};

}  // namespace hm
