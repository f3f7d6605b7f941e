#pragma once
// Per-scene audio bookkeeping: after the components' LateUpdate (cameras have moved) it moves
// the listener to the active AudioListener and pushes every source's fields to its voices.
#include <vector>

#include "platform/scene/Scene.h"

namespace hm {

class AudioSource;
class AudioListener;

class AudioSync : public SceneSystem {
public:
    explicit AudioSync(Scene&) {}
    void Add(AudioSource* s);
    void Remove(AudioSource* s);
    void Add(AudioListener* l);
    void Remove(AudioListener* l);
    void LateUpdate() override;
    // The listener in force, or nullptr.
    AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

private:
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
};

}  // namespace hm
