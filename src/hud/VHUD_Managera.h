#pragma once
// The in-game HUD: objective banners that hold the controls until acknowledged, counters,
// cinematic borders, the two machine indicators, the damage flash and HUD alpha.
#include <string>
#include <vector>

#include "platform/base/Color.h"
#include "farming/MachineLamps.h"

namespace hm {

class Animator;
class CanvasGroup;
class HudNote;
class Image;
class Text;

struct Message {
    Ref<SceneObject> mainObject;
    Ref<Image> img;
    Ref<Text> msg;
    Ref<Animator> anim;
    // For a banner, started and not yet cleared; for a counter, its entrance has played and it is
    // not yet closed.
    bool used = false;
};

class VHUD_Managera : public MachineLamps {
    HM_COMPONENT(VHUD_Managera, MachineLamps)
public:
    static VHUD_Managera* instance();

    bool checkMessage = false;
    int messageCount = 0;
    Ref<SceneObject> drivingControls;
    std::vector<Ref<SceneObject>> playerVehicles;
    Ref<Image> damageImage;
    float flashSpeed = 5.0f;
    Color flashColour{1.0f, 0.0f, 0.0f, 0.1f};
    bool damaged = false;
    std::vector<Message> banners;
    std::vector<Message> counter;
    Ref<Animator> cinematicsBorder;
    Ref<SceneObject> machineReady;
    Ref<SceneObject> machineMounted;
    Ref<CanvasGroup> hudCanvasGroup;
    Ref<HudNote> note;  // the machines' word to the player

    static void RegisterMessages(MessageTable& t);

    void SetMessage(const std::string& msg, int index);
    void StartFading(const std::string& msg, int index);
    void ClearMessage(int index);
    void controlMessage();
    // The banners' OK: while a shown banner still types, a press shows every shown banner's
    // whole text; once it is all on screen, a press acknowledges them (controlMessage).
    void OkBanner();
    void ShowCount(int id, int count, int totalCount, int index, bool show = true);
    void ClearCount(int index);
    void ClearAll_Count();
    void StartCinematics();
    void EndCinematics();
    void Disable_Hud();
    void Enable_Hud();
    void MachineReady(bool isReady) override;
    void MachineMounted(bool isMounted) override;
    void MachineNote(const std::string& prompt) override;
    void EnableDamageSprite();
    void ShowDamageSprite();
    void VehicleSelection_Pressed(int j) {}

private:
    static inline Ref<VHUD_Managera> _instance;
    Routine CountRoutine(int count, int totalCount, int index);
    void setDriving(bool on, const char* op);
    void holdClock(bool held);
};

}  // namespace hm
