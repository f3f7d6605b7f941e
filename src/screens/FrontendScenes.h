#pragma once
// The builders of the scenes in front of the game, one file each.
#include "platform/scene/Scene.h"

namespace hm::content {

void BuildSplashScene(Scene& s);
void BuildMainMenuScene(Scene& s);
void BuildGarageScene(Scene& s);
void BuildLevelSelectionScene(Scene& s);

}  // namespace hm::content
