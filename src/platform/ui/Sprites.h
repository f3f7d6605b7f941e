#pragma once
// The interface pictures the game draws in code: rounded panels and buttons (nine-sliced),
// circles, rings, soft shadows and glows, and icons (arrows, lock, coin, stars, check, cross,
// play, pause, home, restart, gear, sound, music, cart, info, joystick parts). Most are white
// so an Image's colour tints them; the coin and the filled star carry their own colours.
// Each is drawn once, on first use.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Sprite.h"

namespace hm::Sprites {

// Null (and a log line) for an unknown name.
SpritePtr Get(std::string_view name);
const std::vector<std::string>& Names();
// Drops the cache (tests; the textures are made again on next use).
void Clear();

}  // namespace hm::Sprites
