#pragma once
// The garage: the three vehicles stand at their spots and the camera flies from one to the next.
// The vehicle in view shows its row of paint schemes; an owned scheme paints it and is
// selected, a locked one is shown on the preview material with its price and a buy control.
// Buying owns a scheme for good. Select goes on to the level selection behind a loading bar;
// back returns to the main menu. The selected schemes last for the run and paint the vehicles
// in the play scene (ColourManager). A locked scheme previewed never takes the place of the one in use.
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class AudioClip;
class Material;
class MeshRenderer;
class Renderer;
class SkinnedMeshRenderer;
class Slider;
class Text;
class Texture2D;

class VehicalSelection : public Behaviour {
    HM_COMPONENT(VehicalSelection, Behaviour)
public:
    using MaterialList = std::vector<std::shared_ptr<Material>>;
    using TextureList = std::vector<std::shared_ptr<Texture2D>>;

    // The ownership key of scheme `scheme` of garage vehicle `vehicle`: "Tractor3", ...
    static std::string OwnershipKey(int vehicle, int scheme);
    static bool Owned(int vehicle, int scheme);

    Ref<SceneObject> mCam;
    std::vector<Vec3> pos;
    std::vector<Vec4> rot;  // x, y, z: Euler angles in degrees; w unused
    std::shared_ptr<Material> TractorMaterials, WheatHarvesterMaterials, CornHarvesterMaterials;
    Ref<MeshRenderer> TractorMesh;
    Ref<SkinnedMeshRenderer> Wheat_MachineMesh;
    Ref<SkinnedMeshRenderer> Corn_MachineMesh;
    std::shared_ptr<Material> dummyTractorMaterials, dummyWheatHarvesterMaterials, dummyCornHarvesterMaterials;
    TextureList TractorTextures, WheatHarvesterTextures, CornHarvesterTextures;
    MaterialList TractorMaterial, WheatHarvesterMaterial, CornHarvesterMaterial;
    std::vector<int> tractorTexturesCost, wheatHarvesterTexturesCost, cornHarvesterTexturesCost;
    std::vector<Ref<SceneObject>> TexturesButton;
    std::vector<Ref<SceneObject>> vehiclesList;
    Ref<Text> showMesssage;
    static inline int checkTractorCost = 0;
    static inline int checkWheatHarvesterCost = 0;
    static inline int checkCornHarvesterCost = 0;
    Ref<Text> vehicleTexturesPrizeText;
    std::vector<Ref<Text>> moneyText;
    int index = 0;
    std::shared_ptr<AudioClip> buttonSound;
    std::shared_ptr<AudioClip> buttonSound1;
    Ref<SceneObject> buyPanel;
    Ref<SceneObject> selectBtn;
    Ref<SceneObject> loadingPanel;
    Ref<Slider> loadingSlider;
    Ref<Text> loadingText;

    static constexpr float kFillPerSecond = 0.1f;
    static constexpr float kCameraSeconds = 1.0f;

    static void RegisterMessages(MessageTable& t);
    void Start() override;

    void ClickLeft();
    void ClickRight();
    void changeTractorTexture(int value);
    void changeWheatHarvesterTexture(int value);
    void changeCornHarvesterTexture(int value);
    void buyButton();
    void closeBuyPanel();
    void selectButton();
    void selectionBack();
    void resetValues();
    void movingCam();
    void defaultTextures();

    // The selected scheme of garage vehicle `vehicle` (a locked one while it is previewed).
    static int& Selected(int vehicle);
    // The scheme garage vehicle `vehicle` wears: the last owned one picked or bought; the play
    // scene paints it, and the garage shows it whenever that vehicle is stepped to.
    static int& InUse(int vehicle);
    static inline int inUse[3] = {0, 0, 0};

private:
    // One vehicle's columns: its renderer, materials, preview material, preview textures, costs.
    struct Columns {
        Renderer* renderer;
        MaterialList* materials;
        std::shared_ptr<Material>* preview;
        TextureList* textures;
        std::vector<int>* costs;
    };
    Columns columns(int vehicle);
    void pick(int vehicle, int value);
    void step(int by);
    void play(const std::shared_ptr<AudioClip>& clip);
};

}  // namespace hm
