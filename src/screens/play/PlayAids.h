#pragma once
// The play scene's aids for a new player, added on top of the HUD and the panels once they are
// built: the field progress pill (and its figure on the failure panel), the reward line of the
// completion panel, "Press OK to drive" on the banners, the WORK button's on/off look and its
// hint, the machines' note, the camera-mode label, the guide and the pointer toward its aim.
#include "platform/scene/Scene.h"

namespace hm {
class AudioManager;
class CameraController;
class GameManager;
class LeveLManager;
class VHUD_Managera;
}  // namespace hm

namespace hm::content {

struct PlayAidRefs {
    LeveLManager* lm = nullptr;
    VHUD_Managera* hud = nullptr;
    AudioManager* audio = nullptr;
    SceneObject* hudCanvas = nullptr;
    SceneObject* panelsCanvas = nullptr;
    CameraController* camera = nullptr;
    GameManager* gm = nullptr;
    SceneObject* beam = nullptr;  // the world marker over a spot or zone
    bool practice = false;        // the practice farm: the pill follows the field being worked
};

void BuildPlayAids(Scene& s, const PlayAidRefs& r);
// The marker the guide stands over its aim (hidden until it does).
SceneObject* BuildTargetMarker(Scene& s);

}  // namespace hm::content
