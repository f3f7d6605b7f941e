#pragma once
// Back in the play scene, beside the menus' own rules in their builders.
namespace hm {
class AudioManager;
class Button;
class LeveLManager;
class SceneObject;
}  // namespace hm

namespace hm::content {

// What Back closes over a level, as the builder made it.
struct PlayBackParts {
    SceneObject* rate = nullptr;  // the rating dialog ...
    Button* rateClose = nullptr;  // ... and its close
    Button* helpClose = nullptr;  // the help panel's close
    SceneObject* loading = nullptr;
};

// The rating dialog and the help close; the loading screen, the mission and the level-end
// panels keep Back to themselves; otherwise Back pauses or resumes as the pause button does.
// Call on the panels' canvas once the panels are built.
void AddPlayBack(SceneObject& canvas, LeveLManager* lm, AudioManager* audio, const PlayBackParts& parts);

}  // namespace hm::content
