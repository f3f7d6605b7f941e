/*
 * Animates a harvester from state it only reads: the machine's type and switch turn the reel and
 * auger, while the header's patch count and timer drive the grain, the straw and the tank level.
 */
#include "farming/Harvester_Visuals.h"

#include <algorithm>
#include <cmath>

#include "farming/Farm_Machinery.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace hm {

bool Harvester_Visuals::working() const {
    const Farm_Machinery* m = machinery.get();
    return m && m->isReady && IsHarvester(m->_machineType);
}

bool Harvester_Visuals::flowing() const {
    const Farm_Trigger* t = header.get();
    // The count keeps the pour off before the first patch, when currentTime is still small though
    // nothing has come in.
    return t && t->worked > 0 && t->currentTime < flowSeconds;
}

void Harvester_Visuals::Update() {
    const float dt = Time::deltaTime();
    if (working()) {
        reelAngle_ = std::fmod(reelAngle_ + reelSpeed * dt, 360.0f);
        augerAngle_ = std::fmod(augerAngle_ + augerSpeed * dt, 360.0f);
        if (Transform* r = reel.get()) r->setLocalEulerAngles({reelAngle_, 0, 0});
        if (Transform* a = auger.get()) a->setLocalEulerAngles({augerAngle_, 0, 0});
    }
    const bool pour = flowing();
    if (SceneObject* s = grainStream.get())
        if (s->activeSelf() != pour) s->SetActive(pour);
    if (SceneObject* s = strawSpreader.get())
        if (s->activeSelf() != pour) s->SetActive(pour);
    // The grain level follows what came in, a little behind, as the pour takes time.
    const Farm_Trigger* t = header.get();
    const float target = t && tankPatches > 0 ? std::min(1.0f, static_cast<float>(t->worked) / tankPatches) : 0.0f;
    // Rises by at most half a tank per second: 4 of 16 patches give a target of 0.25, reached from
    // empty in half a second.
    shown_ = std::min(target, shown_ + dt * 0.5f);
    if (Transform* g = grainLevel.get()) {
        const bool any = shown_ > 0.0f;
        if (g->gameObject().activeSelf() != any) g->gameObject().SetActive(any);
        g->setLocalScale({1.0f, emptyHeight + (fullHeight - emptyHeight) * shown_, 1.0f});
    }
}

}  // namespace hm
