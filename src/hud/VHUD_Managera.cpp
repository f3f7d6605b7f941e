/*
 * Puts up and takes down the HUD's banners and counters, and passes simple show, hide and fade
 * requests to scene objects. SetMessage leads to StartFading, which shows a banner, takes the
 * driving controls, stops the driven vehicle's input and holds the level clock. OkBanner first
 * completes text that is still typing; a later press reaches controlMessage, which gives all of
 * that back. checkMessage joins the two halves: StartFading clears it and controlMessage sets it.
 * A slot's used flag tells SetMessage and CountRoutine whether it has been shown before.
 */
#include "hud/VHUD_Managera.h"

#include <algorithm>
#include <cstdio>

#include <spdlog/spdlog.h>

#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "core/Prompts.h"
#include "hud/HudNote.h"
#include "hud/TypedText.h"
#include "platform/anim/Animator.h"
#include "platform/physics/VehicleController.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hm {

namespace {
// Silent range check. CountRoutine uses it because ShowCount has already reported a bad index
// through slot.
bool valid(const std::vector<Message>& list, int i) { return i >= 0 && i < static_cast<int>(list.size()); }
// A slot the scene does not have is the caller's mistake: said once, and nothing changes.
bool slot(const std::vector<Message>& list, int i, const char* op, const char* what) {
    if (valid(list, i)) return true;
    spdlog::error("VHUD_Managera.{}: no {} slot {} (the HUD has {})", op, what, i, list.size());
    return false;
}
// Hands ok back unchanged, so a caller can log a missing reference and return within one
// condition.
bool present(bool ok, const char* op, const char* what) {
    if (!ok) spdlog::error("VHUD_Managera.{}: {} is missing", op, what);
    return ok;
}
// Pads to at least two digits: 3 gives "03", while 120 stays "120".
std::string twoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}
}  // namespace

// The scene is searched only while the cached reference is empty, so repeated calls are cheap.
VHUD_Managera* VHUD_Managera::instance() {
    if (!_instance) _instance = FindObjectOfType<VHUD_Managera>();
    return _instance.get();
}

// The strings are the message names and are separate from the C++ names: renaming a method here
// does not rename its message.
void VHUD_Managera::RegisterMessages(MessageTable& t) {
    t.add("controlMessage", &VHUD_Managera::controlMessage);
    t.add("OkBanner", &VHUD_Managera::OkBanner);
    t.add("StartCinematics", &VHUD_Managera::StartCinematics);
    t.add("EndCinematics", &VHUD_Managera::EndCinematics);
    t.add("Disable_Hud", &VHUD_Managera::Disable_Hud);
    t.add("Enable_Hud", &VHUD_Managera::Enable_Hud);
    t.add("EnableDamageSprite", &VHUD_Managera::EnableDamageSprite);
    t.add("ShowDamageSprite", &VHUD_Managera::ShowDamageSprite);
    t.add("ClearMessage", &VHUD_Managera::ClearMessage);
}

void VHUD_Managera::SetMessage(const std::string& msg, int index) {
    if (!slot(banners, index, "SetMessage", "banner")) return;
    // controlMessage leaves used set, so a second text in the same slot comes through here.
    // Resetting the counters makes the next count play its entrance again.
    if (banners[static_cast<size_t>(index)].used) {
        ClearAll_Count();
        ClearMessage(index);
    }
    StartFading(msg, index);
}

void VHUD_Managera::setDriving(bool on, const char* op) {
    const int v = GameManager::vehicle;
    // A vehicle index outside the list becomes a null object, so it ends in the same logged return
    // as a vehicle without a controller.
    SceneObject* o = v >= 0 && v < static_cast<int>(playerVehicles.size()) ? playerVehicles[static_cast<size_t>(v)].get()
                                                                            : nullptr;
    auto* car = o ? o->GetComponent<VehicleController>() : nullptr;
    if (!present(car != nullptr, op, "the driven vehicle's controller")) return;
    car->canControl = on;
}

// A banner that holds the controls holds the level clock with them.
void VHUD_Managera::holdClock(bool held) {
    if (LeveLManager* lm = LeveLManager::instance()) lm->HoldClock(held);
}

// The banner's object, text and animator are looked up before the controls are touched, so a
// banner lacking one of them does not take driving away from the player.
void VHUD_Managera::StartFading(const std::string& msg, int index) {
    const char* op = "StartFading";
    if (!slot(banners, index, op, "banner")) return;
    Message& m = banners[static_cast<size_t>(index)];
    if (!present(bool(m.mainObject), op, "the banner's object")) return;
    m.mainObject->SetActive(true);
    messageCount = index;
    if (!present(bool(m.msg), op, "the banner's text")) return;
    // Its prompts in the words of the device in use, and kept so when the player changes device.
    if (auto* p = m.msg->gameObject().GetComponent<PromptText>())
        p->Show(msg);
    else
        m.msg->text = prompts::Expand(msg);
    if (!present(bool(m.anim), op, "the banner's animator")) return;
    m.anim->SetBool("Animate", true);
    m.used = true;
    // Rearms controlMessage; without this the OK for this banner would return at once.
    checkMessage = false;
    if (!present(bool(drivingControls), op, "drivingControls")) return;
    drivingControls->SetActive(false);
    setDriving(false, op);
    holdClock(true);
}

// Frees the slot for reuse without hiding the banner. A negative index counts as 0, so -1 clears
// the first banner, where SetMessage would refuse it.
void VHUD_Managera::ClearMessage(int index) {
    index = std::max(index, 0);
    if (slot(banners, index, "ClearMessage", "banner")) banners[static_cast<size_t>(index)].used = false;
}

void VHUD_Managera::controlMessage() {
    const char* op = "controlMessage";
    // Lets one acknowledgement through per raised banner: a repeated OK does nothing until
    // StartFading clears the flag.
    if (checkMessage) return;
    checkMessage = true;
    if (!present(bool(drivingControls), op, "drivingControls")) return;
    drivingControls->SetActive(true);
    setDriving(true, op);
    holdClock(false);
    (void)slot(banners, messageCount, op, "banner");
    // One OK takes every banner up away: those posted together (a text for each of a level's two
    // fields) are read together, and none is left behind with an OK that does nothing.
    for (Message& m : banners)
        if (SceneObject* o = m.mainObject.get()) o->SetActive(false);
}

void VHUD_Managera::OkBanner() {
    // Every shown banner is finished, not only the one pressed: one OK takes them all away after.
    bool finished = false;
    for (Message& m : banners) {
        SceneObject* o = m.mainObject.get();
        Text* t = m.msg.get();
        // Hidden banners are passed over, so only text the player can see may use up the press.
        if (!o || !o->activeInHierarchy() || !t) continue;
        // Finish stands on the right of |=, which does not short-circuit, so it still runs for
        // later banners after one has returned true. A banner without TypedText counts as already
        // read.
        if (auto* typed = t->gameObject().GetComponent<TypedText>()) finished |= typed->Finish();
    }
    if (!finished) controlMessage();
}

void VHUD_Managera::ShowCount(int id, int count, int totalCount, int index, bool show) {
    if (!slot(counter, index, "ShowCount", "counter")) return;
    if (show) {
        // The routine runs on after this call returns, so two quick updates can have routines
        // waiting on the same counter.
        StartCoroutine(CountRoutine(count, totalCount, index));
        return;
    }
    if (counter[static_cast<size_t>(index)].used) {
        counter[static_cast<size_t>(index)].used = false;
        ClearCount(index);
    }
}

// Shows a counter and writes its text, such as "03/10" for 3 of 10. The first call for an unused
// slot plays the entrance and waits a second before writing; later calls write at once. Reaching
// the total frees the slot.
Routine VHUD_Managera::CountRoutine(int count, int totalCount, int index) {
    if (!valid(counter, index)) co_return;
    if (!counter[static_cast<size_t>(index)].used) {
        Message& m = counter[static_cast<size_t>(index)];
        if (!m.anim) co_return;
        m.anim->gameObject().SetActive(true);
        m.anim->SetBool("Animate", true);
        m.used = true;
        co_await WaitSeconds{1.0f};
    }
    // The list may have changed during the wait, so the index is checked and the slot fetched
    // again rather than keeping a reference across the suspension.
    if (!valid(counter, index)) co_return;
    Message& m = counter[static_cast<size_t>(index)];
    if (m.msg) m.msg->text = twoDigits(count) + "/" + twoDigits(totalCount);
    // An unfinished count leaves used set, which is what lets the next update skip the entrance.
    if (count < totalCount) co_return;
    // The flag may have been dropped during the wait, by ClearAll_Count or by another routine that
    // reached the total; the finish is then not repeated.
    if (!m.used) co_return;
    m.used = false;
    co_await WaitSeconds{1.0f};
    ClearCount(index);
}

void VHUD_Managera::ClearCount(int index) {
    (void)slot(counter, index, "ClearCount", "counter");  // only checks the slot exists
}

// Resets the flags only; the counters' objects and texts stay as they are.
void VHUD_Managera::ClearAll_Count() {
    for (auto& c : counter) c.used = false;
}

void VHUD_Managera::StartCinematics() {
    if (cinematicsBorder) cinematicsBorder->SetBool("Animate", true);
}
void VHUD_Managera::EndCinematics() {
    if (cinematicsBorder) cinematicsBorder->SetBool("Animate", false);
}
// Changes only the alpha, so the HUD's objects stay active underneath.
void VHUD_Managera::Disable_Hud() {
    if (hudCanvasGroup) hudCanvasGroup->alpha = 0.0f;
}
void VHUD_Managera::Enable_Hud() {
    if (hudCanvasGroup) hudCanvasGroup->alpha = 1.0f;
}
// WorkSwitchLook reads this object's active state in its LateUpdate, so a call made earlier in the
// frame shows on the WORK button in that same frame.
void VHUD_Managera::MachineReady(bool isReady) {
    if (machineReady) machineReady->SetActive(isReady);
}
void VHUD_Managera::MachineMounted(bool isMounted) {
    if (machineMounted) machineMounted->SetActive(isMounted);
}

void VHUD_Managera::MachineNote(const std::string& prompt) {
    if (HudNote* n = note.get()) n->Show(prompt);
}

// Only raises the request; the next ShowDamageSprite call applies the colour.
void VHUD_Managera::EnableDamageSprite() {
    if (Image* img = damageImage.get()) img->setEnabled(true);
    damaged = true;
}

// Has to be called repeatedly for the flash to fade: the first call after a hit sets flashColour,
// and each later one takes a single step towards clear.
void VHUD_Managera::ShowDamageSprite() {
    Image* img = damageImage.get();
    if (damaged) {
        damaged = false;
        if (img) img->color = flashColour;
        return;
    }
    // With flashSpeed 5 and a frame of 0.02 s the step is 0.1, a tenth of the remaining way, so
    // the fade slows as it nears clear.
    if (img) img->color = Color::Lerp(img->color, Color::clear(), flashSpeed * Time::deltaTime());
}

}  // namespace hm
