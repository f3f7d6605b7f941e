#pragma once
// The paint schemes of the three vehicles, the same five for each: 0 the factory colour, 1 blue,
// 2 black, 3 orange, 4 camouflage. Each scheme is a real material (its albedo texture on the
// painted panels) with a price in coins; the garage previews a locked scheme with its albedo.
#include <array>
#include <string>
#include <vector>

#include "assets/Models.h"
#include "platform/render/Material.h"
#include "platform/base/Texture.h"

namespace hm::content::paint {

inline constexpr int kSchemes = 5;
// Coins per scheme, the same for every vehicle. Scheme 0 costs 0, so it is owned from the start.
inline constexpr std::array<int, kSchemes> kPrices = {0, 500, 1000, 1500, 2500};

const char* SchemeName(int scheme);  // "Factory", "Blue", "Black", "Orange", "Camouflage"
// Shared for the whole run: every renderer that shows scheme j of a vehicle uses the same one.
TexturePtr Albedo(VehicleKind kind, int scheme);
MaterialPtr Scheme(VehicleKind kind, int scheme);
std::vector<MaterialPtr> Schemes(VehicleKind kind);
std::vector<TexturePtr> Albedos(VehicleKind kind);
std::vector<int> Prices();
// A new preview material for a locked scheme: the garage swaps its textures.
MaterialPtr Preview(VehicleKind kind);

}  // namespace hm::content::paint
