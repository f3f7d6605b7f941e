#pragma once
// Pieces the front-end scenes share: a menu canvas that fits any screen, the menu's sound bank
// and music, the coin counter, dialogs, sliders, the loading overlay and the farm diorama
// behind the menus.
#include <string>

#include "uikit/UiKit.h"
#include "platform/scene/Scene.h"

namespace hm {
class AudioClip;
class AudioManager;
class Slider;
}  // namespace hm

namespace hm::content::menu {

// A canvas of the 1280x720 reference layout that keeps it whole on any screen.
SceneObject* Canvas(Scene& s, const std::string& name, int sortingOrder);

// The scene's sound bank with the game's clips and the menu music, on `holder`, which also gets
// the audio source its components play their button sounds on.
AudioManager* AddAudio(Scene& s, SceneObject* holder);

// Adds the click sound to a button bound to an operation that plays none itself.
void Clicks(Button* b, AudioManager* audio);

// A coin pill: the coin and the amount; returns the amount's label.
Text* CoinCounter(Scene& s, Transform* parent, const std::string& name, Vec2 anchor, Vec2 offset);

// Slides `group` in from the left each time it is shown; its place is local x 0. The first
// showing comes from beside its place, later ones from where hiding parked it.
void SlideIn(SceneObject* group);
// A band across the parent's whole width, `height` high, its pivot `pivotY` up its height at
// `y` from the parent's point `anchorY` up: a group built in it sits at local x 0, so it slides.
SceneObject* Band(Scene& s, Transform* parent, const std::string& name, float anchorY, float pivotY, float y,
                  float height);

// A modal dialog, the one look of every dialog in the menus and over a level: a shade over the
// screen, a card with a title ribbon that slides in (unless `slides` is false). Hidden.
SceneObject* Dialog(Scene& s, Transform* parent, const std::string& name, Vec2 size, const std::string& title,
                    const Color& titleColor, bool slides = true);
Transform* CardOf(SceneObject* dialog);
// A round close ("X") button at the card's top-right corner.
Button* CloseButton(Scene& s, Transform* card, const std::string& name);

// A horizontal slider with a track, a fill and a round handle.
Slider* MakeSlider(Scene& s, Transform* parent, const std::string& name, Vec2 anchor, Vec2 offset, float width);
// The same slider on a rect already placed (30 high): its track of `trackColor`, a knob of
// `knob` across.
Slider* DressSlider(Scene& s, SceneObject* rect, const Color& trackColor, float knob);
// A pill track of `trackColor` on `rect` with the green fill stretched over it: the look of every
// bar and slider. Returns the fill.
SceneObject* PillTrack(Scene& s, SceneObject* rect, const Color& trackColor);

// The loading overlay: a full-screen card with the title, a place for an animation ("Runner"),
// the progress bar and its percent label. Hidden.
struct Loading {
    SceneObject* root = nullptr;
    Slider* bar = nullptr;
    Text* label = nullptr;
};
Loading LoadingOverlay(Scene& s, Transform* canvas, const std::string& caption);

// The farm behind the menus: a yard with a barn, a silo, trees and fields under a summer sky,
// seen by a camera at `cameraPos` looking at `lookAt`.
void Diorama(Scene& s, const Vec3& cameraPos, const Vec3& lookAt);

}  // namespace hm::content::menu
