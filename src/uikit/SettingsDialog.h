#pragma once
// The settings dialog of the menus: graphics quality, the sound switch that pauses all audio
// and the music switch, with a close button. Hidden; its PanelToggle opens it.
#include "platform/scene/Scene.h"

namespace hm {
class Button;
class AudioManager;
}

namespace hm::content {

SceneObject* BuildSettingsDialog(Scene& s, Transform* canvas, AudioManager* audio, Button** close = nullptr);

}  // namespace hm::content
