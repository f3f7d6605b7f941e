/*
 * Runs the garage: stepping between vehicles, trying on paint schemes, buying them and leaving for
 * another scene. Per-vehicle data comes through columns(), so one code path serves all three
 * vehicles. A scheme button ends in pick(), which wears an owned scheme or previews a locked one
 * and opens the buy panel; buyButton() then charges for the scheme pick() last stored. Ownership
 * lives in PlayerPrefs, and Start() must seed it before resetValues() reads it. The scheme in use
 * is static state that OwnedBadge reads too.
 */
#include "screens/garage/VehicalSelection.h"

#include "core/GameManager.h"
#include "core/MissionDescription.h"
#include "uikit/MenuLoading.h"
#include "platform/anim/Tween.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "core/SavedKeys.h"
#include "core/SceneNames.h"

namespace hm {

namespace {
const auto& kPrefixes = keys::ownershipPrefixes;
const Color kRed(1.0f, 0.25f, 0.2f, 1.0f);
const Color kGreen(0.3f, 0.85f, 0.35f, 1.0f);
}  // namespace

// The garage builder wires its buttons to these names as strings, and AddPersistentListener throws
// for a name missing here, so a rename must be made on both sides. The change...Texture operations
// receive the scheme number as the listener's fixed argument.
void VehicalSelection::RegisterMessages(MessageTable& t) {
    t.add("ClickLeft", &VehicalSelection::ClickLeft);
    t.add("ClickRight", &VehicalSelection::ClickRight);
    t.add("changeTractorTexture", &VehicalSelection::changeTractorTexture);
    t.add("changeWheatHarvesterTexture", &VehicalSelection::changeWheatHarvesterTexture);
    t.add("changeCornHarvesterTexture", &VehicalSelection::changeCornHarvesterTexture);
    t.add("buyButton", &VehicalSelection::buyButton);
    t.add("closeBuyPanel", &VehicalSelection::closeBuyPanel);
    t.add("selectButton", &VehicalSelection::selectButton);
    t.add("selectionBack", &VehicalSelection::selectionBack);
    t.add("resetValues", &VehicalSelection::resetValues);
    t.add("movingCam", &VehicalSelection::movingCam);
    t.add("defaultTextures", &VehicalSelection::defaultTextures);
}

// Scheme 3 of vehicle 1 gives kPrefixes[1] followed by "3". The check keeps the prefix index
// within 0 to 2; the scheme number is not checked.
std::string VehicalSelection::OwnershipKey(int vehicle, int scheme) {
    if (vehicle < 0 || vehicle > 2) return {};
    return kPrefixes[vehicle] + std::to_string(scheme);
}

// A scheme is owned when its key holds the scheme's own number: under scheme 3, a stored 3 means
// owned and a stored price of 500 means locked. A missing key reads as 0, so scheme 0 is owned by
// default and the others are not. A price equal to its scheme's number would therefore read as
// owned.
bool VehicalSelection::Owned(int vehicle, int scheme) {
    return PlayerPrefs::GetInt(OwnershipKey(vehicle, scheme), 0) == scheme;
}

// The scheme last clicked, returned by reference so pick() can store it and buyButton() can read
// it back. It may be a locked one, whereas pick() sets InUse() only for an owned scheme.
int& VehicalSelection::Selected(int vehicle) {
    switch (vehicle) {
        case 1: return checkWheatHarvesterCost;
        case 2: return checkCornHarvesterCost;
        default: return checkTractorCost;
    }
}

// An index other than 1 or 2 falls back to slot 0, the same rule as in Selected() and columns().
int& VehicalSelection::InUse(int vehicle) { return inUse[vehicle == 1 || vehicle == 2 ? vehicle : 0]; }

// Bundles pointers to this component's own fields, so no list is copied and the result must not
// outlive the component. The renderer may be null, which callers check before painting.
VehicalSelection::Columns VehicalSelection::columns(int vehicle) {
    switch (vehicle) {
        case 1:
            return {Wheat_MachineMesh.get(), &WheatHarvesterMaterial, &dummyWheatHarvesterMaterials,
                    &WheatHarvesterTextures, &wheatHarvesterTexturesCost};
        case 2:
            return {Corn_MachineMesh.get(), &CornHarvesterMaterial, &dummyCornHarvesterMaterials, &CornHarvesterTextures,
                    &cornHarvesterTexturesCost};
        default:
            return {TractorMesh.get(), &TractorMaterial, &dummyTractorMaterials, &TractorTextures, &tractorTexturesCost};
    }
}

void VehicalSelection::play(const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return;
    if (AudioSource* src = gameObject().GetComponent<AudioSource>()) src->PlayOneShot(clip);
}

void VehicalSelection::Start() {
    Time::setTimeScale(1.0f);
    index = 0;
    if (!vehiclesList.empty() && vehiclesList[0]) vehiclesList[0]->SetActive(true);
    if (!TexturesButton.empty() && TexturesButton[0]) TexturesButton[0]->SetActive(true);
    // Seeds the ownership keys with the prices once, then sets the flag. Seeding again on a later
    // visit would overwrite the scheme numbers that mark purchases, and bought schemes would lock
    // again.
    if (PlayerPrefs::GetInt(keys::checkLocking, 0) == 0) {
        for (int v = 0; v < 3; ++v) {
            const std::vector<int>& costs = *columns(v).costs;
            for (size_t i = 0; i < costs.size(); ++i)
                PlayerPrefs::SetInt(OwnershipKey(v, static_cast<int>(i)), costs[i]);
        }
    }
    PlayerPrefs::SetInt(keys::checkLocking, 1);
    // Has to follow the seeding, because it checks ownership to decide which paint the vehicle
    // wears.
    resetValues();
    movingCam();
    const std::string coins = FormatCoins(PlayerPrefs::GetInt(GameManager::money, 0));
    for (auto& t : moneyText)
        if (t) t->text = coins;
}

// Hides the old scheme row, moves the index with wrap-around and shows the new vehicle and its
// row. With three vehicles, stepping right from 2 gives 3, which becomes 0; stepping left from 0
// gives -1, which becomes 2. The vehicle left behind stays active, so it remains in view while the
// camera flies off.
void VehicalSelection::step(int by) {
    play(buttonSound);
    if (showMesssage) showMesssage->gameObject().SetActive(false);
    const int n = static_cast<int>(vehiclesList.size());
    if (n == 0) return;
    if (index >= 0 && index < static_cast<int>(TexturesButton.size()) && TexturesButton[static_cast<size_t>(index)])
        TexturesButton[static_cast<size_t>(index)]->SetActive(false);
    index += by;
    if (index >= n) index = 0;
    if (index < 0) index = n - 1;
    if (SceneObject* v = vehiclesList[static_cast<size_t>(index)].get()) v->SetActive(true);
    if (index < static_cast<int>(TexturesButton.size()) && TexturesButton[static_cast<size_t>(index)])
        TexturesButton[static_cast<size_t>(index)]->SetActive(true);
    movingCam();
    resetValues();
}

void VehicalSelection::ClickRight() { step(+1); }
void VehicalSelection::ClickLeft() { step(-1); }

// Records the click first, since buyButton() charges for the recorded scheme. An owned scheme
// becomes the one in use and is worn at once; a locked one is only previewed, and InUse() keeps
// its value so that resetValues() can bring the worn paint back.
void VehicalSelection::pick(int vehicle, int value) {
    if (showMesssage) showMesssage->gameObject().SetActive(false);
    Selected(vehicle) = value;
    Columns c = columns(vehicle);
    if (Owned(vehicle, value)) {
        InUse(vehicle) = value;
        if (selectBtn) selectBtn->SetActive(true);
        if (buyPanel) buyPanel->SetActive(false);
        if (c.renderer && value >= 0 && value < static_cast<int>(c.materials->size()))
            c.renderer->setMaterial((*c.materials)[static_cast<size_t>(value)]);
        return;
    }
    // The preview is one material per vehicle whose textures are swapped to the clicked scheme, so
    // the materials of the schemes themselves stay unchanged.
    if (Material* preview = c.preview->get()) {
        if (value >= 0 && value < static_cast<int>(c.textures->size())) {
            preview->setMainTexture((*c.textures)[static_cast<size_t>(value)]);
            preview->SetTexture("_EmissionMap", (*c.textures)[static_cast<size_t>(value)]);
        }
        if (c.renderer) c.renderer->setMaterial(*c.preview);
    }
    if (buyPanel) buyPanel->SetActive(true);
    if (selectBtn) selectBtn->SetActive(false);
    if (vehicleTexturesPrizeText && value >= 0 && value < static_cast<int>(c.costs->size()))
        vehicleTexturesPrizeText->text = std::to_string((*c.costs)[static_cast<size_t>(value)]);
}

void VehicalSelection::changeTractorTexture(int value) { pick(0, value); }
void VehicalSelection::changeWheatHarvesterTexture(int value) { pick(1, value); }
void VehicalSelection::changeCornHarvesterTexture(int value) { pick(2, value); }

void VehicalSelection::buyButton() {
    play(buttonSound);
    int coins = PlayerPrefs::GetInt(GameManager::money, 0);
    const int v = index;
    const int s = Selected(v);
    Columns c = columns(v);
    if (s < 0 || s >= static_cast<int>(c.costs->size())) return;
    const std::string key = OwnershipKey(v, s);
    // An owned scheme is never paid for twice. Anything else stored (a row a salvaged save
    // lost, a value out of range) is not owned: it is bought at its price like any locked one.
    if (Owned(v, s)) return;
    const int cost = (*c.costs)[static_cast<size_t>(s)];
    // Having exactly the price is enough: 500 coins against a cost of 500 passes and leaves 0.
    if (coins < cost) {
        if (Text* m = showMesssage.get()) {
            m->gameObject().SetActive(true);
            m->color = kRed;
            m->text = "NOT ENOUGH COINS!!!";
        }
        return;
    }
    coins -= cost;
    {
        // The coins and the scheme they bought reach the file together or not at all.
        PlayerPrefs::Transaction purchase;
        PlayerPrefs::SetInt(GameManager::money, coins);
        // Storing the scheme's own number over the seeded price is what makes Owned() true from
        // here on.
        PlayerPrefs::SetInt(key, s);
    }
    if (Text* m = showMesssage.get()) {
        m->gameObject().SetActive(true);
        m->text = "Congratulations..!!!";
    }
    if (!moneyText.empty() && moneyText[0]) moneyText[0]->text = std::to_string(coins);
    if (vehicleTexturesPrizeText && !c.costs->empty()) vehicleTexturesPrizeText->text = std::to_string((*c.costs)[0]);
    if (c.renderer && s < static_cast<int>(c.materials->size())) c.renderer->setMaterial((*c.materials)[static_cast<size_t>(s)]);
    InUse(v) = s;
    // Besides swapping the panel for Select, this turns the message green, replacing the red left
    // by an earlier failed purchase.
    closeBuyPanel();
}

void VehicalSelection::closeBuyPanel() {
    if (buyPanel) buyPanel->SetActive(false);
    if (selectBtn) selectBtn->SetActive(true);
    if (Text* m = showMesssage.get()) {
        m->color = kGreen;
        m->gameObject().SetActive(true);
    }
}

// Stores no choice: pick() or buyButton() has already set the scheme in use. The overlay is shown
// before the coroutine that is given its slider and text starts.
void VehicalSelection::selectButton() {
    play(buttonSound1);
    if (index >= 0 && index < static_cast<int>(vehiclesList.size()) && vehiclesList[static_cast<size_t>(index)])
        vehiclesList[static_cast<size_t>(index)]->SetActive(false);
    if (loadingPanel) loadingPanel->SetActive(true);
    StartCoroutine(MenuLoading(scenes::LevelSelection, loadingSlider, loadingText, kFillPerSecond));
}

void VehicalSelection::selectionBack() {
    play(buttonSound);
    SceneManager::LoadScene(scenes::MainMenu);
}

void VehicalSelection::resetValues() {
    if (selectBtn) selectBtn->SetActive(true);
    if (buyPanel) buyPanel->SetActive(false);
    // The vehicle stepped to wears its scheme in use (the factory paint unless one was chosen).
    Columns c = columns(index);
    // Held by reference, so the fallback to scheme 0 is written back and the badges see it as
    // well.
    int& wears = InUse(index);
    if (!Owned(index, wears)) wears = 0;
    if (c.renderer && wears >= 0 && wears < static_cast<int>(c.materials->size()))
        c.renderer->setMaterial((*c.materials)[static_cast<size_t>(wears)]);
}

void VehicalSelection::movingCam() {
    SceneObject* cam = mCam.get();
    // pos and rot run parallel to vehiclesList; without an entry for this index the camera stays
    // where it is.
    if (!cam || index < 0 || index >= static_cast<int>(pos.size()) || index >= static_cast<int>(rot.size())) return;
    const Vec4& r = rot[static_cast<size_t>(index)];
    // Both tweens share one duration, so the move and the turn finish together. They work in local
    // space, as the camera hangs under a rig object.
    Tween::Move(*cam, pos[static_cast<size_t>(index)], kCameraSeconds, Ease::Linear, TweenSpace::Local);
    Tween::Rotate(*cam, Vec3(r.x, r.y, r.z), kCameraSeconds, Ease::Linear, TweenSpace::Local);
}

void VehicalSelection::defaultTextures() {
    for (int v = 0; v < 3; ++v) {
        Columns c = columns(v);
        if (c.renderer && index >= 0 && index < static_cast<int>(c.materials->size()))
            c.renderer->setMaterial((*c.materials)[static_cast<size_t>(index)]);
    }
}

}  // namespace hm
