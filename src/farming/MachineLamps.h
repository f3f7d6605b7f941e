#pragma once
// The HUD's machine lamps as the implements see them (ready to work, mounted) and its short note
// to the player: the HUD above fills this, so the implements need not know it.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/SceneManager.h"

namespace hm {

class MachineLamps : public Behaviour {
    HM_COMPONENT_TYPE(MachineLamps, Behaviour)
public:
    virtual void MachineReady(bool isReady) = 0;
    virtual void MachineMounted(bool isMounted) = 0;
    // Tells the player something about the machines for a few seconds; {Action} places name
    // the controls (core/Prompts).
    virtual void MachineNote(const std::string& prompt) = 0;

    // The running scene's lamps, found once and kept while they live.
    static MachineLamps* instance() {
        if (!current_) current_ = FindObjectOfType<MachineLamps>();
        return current_.get();
    }

private:
    static inline Ref<MachineLamps> current_;
};

}  // namespace hm
