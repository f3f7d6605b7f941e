#include "farming/TrolleyLoad.h"

#include "platform/scene/SceneManager.h"

namespace hm {

void TrolleyLoad::LateUpdate() {
    // Only the chosen level's environment is active, so its script is the one found.
    if (!looked_ || !script_) {
        script_ = FindObjectOfType<LevelGoals>();
        looked_ = true;
    }
    const Cargo c = script_ ? script_->cargo() : Cargo::None;
    for (auto [o, kind] : {std::pair{grain.get(), Cargo::Grain}, std::pair{crates.get(), Cargo::Crates},
                           std::pair{animals.get(), Cargo::Animals}})
        if (o && o->activeSelf() != (c == kind)) o->SetActive(c == kind);
}

}  // namespace hm
