/*
 * Gives vehicles an engine note and implements a looping work sound. The engine works out its
 * speed from how far the object moved between frames, smooths it, and turns it into pitch and
 * volume in one place, used both on enabling and on each update. A second smoothed value fades the
 * engine in and out as the driven vehicle changes. The working loop keeps no such state: it sounds
 * while its object is active and follows the time scale.
 */
#include "assets/VehicleSounds.h"

#include <algorithm>
#include <cmath>

#include "assets/Sounds.h"
#include "platform/audio/AudioSource.h"
#include "core/GameManager.h"
#include "platform/physics/VehicleController.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace hm::content {


// --- engine note ---------------------------------------------------------------------------------

void EngineSound::Awake() {
    if (!source) {
        auto* s = gameObject().GetComponent<AudioSource>();
        if (!s) {
            s = gameObject().AddComponent<AudioSource>();
            s->spatialBlend = 1.0f;
            s->minDistance = 8.0f;  // full volume from the chase camera
        }
        source = s;
    }
    if (!source->clip) source->clip = sounds::EngineLoop();
    source->loop = true;
}

void EngineSound::OnEnable() {
    // Forget the old position, so a move made while disabled does not count as speed on the first
    // update.
    haveLast_ = false;
    apply();
    if (source && !source->isPlaying()) source->Play();
}

void EngineSound::OnDisable() {
    if (source) source->Stop();
}

// Doubtful cases count as driven: no game manager, or an index outside the list. A negative index
// becomes huge in the cast and lands there too.
bool EngineSound::driven() const {
    if (!onlyWhenDriven) return true;
    GameManager* gm = GameManager::instance();
    if (!gm) return true;
    const size_t v = static_cast<size_t>(GameManager::vehicle);
    if (v >= gm->playerVehicles.size()) return true;
    return gm->playerVehicles[v].get() == &gameObject();
}

void EngineSound::Update() {
    const float dt = Time::deltaTime();
    if (auto* car = gameObject().GetComponent<VehicleController>())
        throttle = car->canControl ? std::fabs(car->controls.throttle) : 0.0f;
    const bool on = driven();
    // The exponential step fades alike at any frame rate: from 1, a parked engine falls below 0.02
    // after about 2 seconds and is then stopped.
    if (dt > 0.0f) running_ += ((on ? 1.0f : 0.0f) - running_) * (1.0f - std::exp(-2.0f * dt));
    if (on) running_ = std::max(running_, 0.05f);
    if (source) {
        if (!on && running_ < 0.02f && source->isPlaying()) source->Stop();
        if (on && !source->isPlaying()) source->Play();
    }
    const Vec3 pos = transform().position();
    if (dt > 0.0f) {
        float v = haveLast_ ? glm::length(pos - last_) / dt : 0.0f;
        v = std::min(v, 3.0f * std::max(topSpeed, 0.1f));  // a teleport is not a burst of speed
        speed_ += (v - speed_) * (1.0f - std::exp(-std::max(response, 0.0f) * dt));
    }
    last_ = pos;
    haveLast_ = true;
    apply();
}

void EngineSound::apply() {
    if (!source) return;
    const float t = std::clamp(speed_ / std::max(topSpeed, 0.1f), 0.0f, 1.0f);
    const float load = std::clamp(throttle, 0.0f, 1.0f);
    // With the default fields, 6 m/s and full throttle, t is 0.5: pitch is 0.85 + 0.675 + 0.12 =
    // 1.645 at normal time scale. Load outweighs speed in the volume, 0.45 + 0.4 * 0.6 = 0.69 when
    // fully running.
    float p = idlePitch + (topPitch - idlePitch) * t + 0.12f * load;
    if (followTimeScale) p *= Time::timeScale();
    source->pitch = p;
    source->volume = (idleVolume + (topVolume - idleVolume) * std::max(t, 0.6f * load)) * running_;
}

// --- working part ------------------------------------------------------------------------------

void WorkingSound::Awake() {
    if (!source) {
        auto* s = gameObject().AddComponent<AudioSource>();
        s->spatialBlend = 1.0f;
        s->minDistance = 8.0f;
        source = s;
    }
    if (!source->clip) source->clip = sounds::WorkingLoop();
    source->loop = true;
    source->volume = volume;
}

// The part's object is active while the implement works; its source stops with it.
void WorkingSound::OnEnable() {
    if (!source) return;
    source->pitch = Time::timeScale();
    if (!source->isPlaying()) source->Play();
}

void WorkingSound::Update() {
    if (source) source->pitch = Time::timeScale();
}

}  // namespace hm::content
