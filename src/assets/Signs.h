#pragma once
// A name board on two posts, as farms set at a field's edge: the name in dark letters on a
// light board, on both faces, so it reads from the road and from the field itself.
#include <string>

#include "platform/base/Texture.h"
#include "platform/scene/Scene.h"

namespace hm::content {

inline constexpr float kSignWidth = 7.0f;   // metres, the board
inline constexpr float kSignHeight = 1.75f;
inline constexpr float kSignTop = 3.2f;     // the board's top edge above the ground

// The board's face: `text` fitted on one line over the board's colour, drawn the first time
// its pixels are wanted (never in a headless run).
TexturePtr SignFace(const std::string& text);
// The board at `at` (on the ground), its faces along `yaw` degrees and its opposite. Seen only:
// nothing stops a vehicle at it.
SceneObject* NameBoard(Scene& s, Transform* parent, const std::string& name, const std::string& text, const Vec3& at,
                       float yaw);

}  // namespace hm::content
