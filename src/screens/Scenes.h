#pragma once
// The scenes of the build, in build order.
#include <string>
#include <vector>

namespace hm::content {

// "Splash", "MainMenu", "VehicalSelection", "Level Selection", "Game", "Gameplay_city".
const std::vector<std::string>& SceneNames();
void RegisterScenes();

// The level index the command line asked for (--level), or -1.
inline int launchLevel = -1;

}  // namespace hm::content
