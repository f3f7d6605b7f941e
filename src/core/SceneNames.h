#pragma once
// The names of the game's scenes, as the scene table registers them and every load asks for
// them: a scene's name is written once, here.
namespace hm::scenes {

inline constexpr const char* Splash = "Splash";
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* Garage = "VehicalSelection";
inline constexpr const char* LevelSelection = "Level Selection";
inline constexpr const char* Game = "Game";               // a campaign level
inline constexpr const char* Practice = "Gameplay_city";  // the practice farm

}  // namespace hm::scenes
