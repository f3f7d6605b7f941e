#pragma once
// Back in the play scene, beside the menus' own rules in their builders.
#include "platform/scene/Scene.h"

namespace hm {
class AudioManager;
class LeveLManager;
}  // namespace hm

namespace hm::content {

// The rating dialog and the help close; the loading screen, the mission and the level-end
// panels keep Back to themselves; otherwise Back pauses or resumes as the pause button does.
// Call once the panels are built.
void AddPlayBack(Scene& s, LeveLManager* lm, AudioManager* audio);

}  // namespace hm::content
