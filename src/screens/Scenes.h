#pragma once
// The one table of the game's scenes, in build order: each name (core/SceneNames.h) with its
// builder. The scene manager registers them from it and the command line checks --scene by it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Scene.h"

namespace hm::content {

struct SceneEntry {
    const char* name;
    void (*build)(Scene&);
    bool plays;  // a level or the practice farm runs in it: it has a clock and an outcome
};

std::span<const SceneEntry> SceneTable();
// The names of the table, in its order.
std::vector<std::string> SceneNames();
const SceneEntry* FindScene(std::string_view name);
void RegisterScenes();

// The level index the command line asked for (--level), or -1.
inline int launchLevel = -1;

}  // namespace hm::content
