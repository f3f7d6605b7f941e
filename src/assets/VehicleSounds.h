#pragma once
// The vehicles' sound components: the engine note and an implement's working loop.
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"

namespace hm::content {

// The engine note of a vehicle: sits on the vehicle, measures how fast it moves and raises
// the pitch and volume of a looping engine sound with the speed (and with `throttle`, when
// the driving code sets it). Uses the AudioSource on the same object, or adds one.
class EngineSound : public Behaviour {
    HM_COMPONENT(EngineSound, Behaviour)
public:
    Ref<AudioSource> source;
    float idlePitch = 0.85f;
    float topPitch = 2.2f;
    float topSpeed = 12.0f;  // m/s at which the engine reaches topPitch
    float idleVolume = 0.45f;
    float topVolume = 0.85f;
    float response = 3.0f;  // how fast the note follows the speed, per second
    float throttle = 0.0f;  // 0..1 engine load from the driver, if known
    // Pitch times the time scale: the engine slows in slow motion and holds while paused.
    bool followTimeScale = true;
    // On a vehicle of the play scene only the driven one runs; parked ones fall silent.
    bool onlyWhenDriven = true;

    // The smoothed speed the note follows, m/s.
    float speed() const { return speed_; }
    // 1 while running, falling to 0 as a parked engine dies away.
    float running() const { return running_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void apply();
    bool driven() const;
    Vec3 last_{0.0f};
    bool haveLast_ = false;
    float speed_ = 0.0f;
    float running_ = 1.0f;
};

// The sound of an implement's working part: a loop that plays while its object is active (the
// part is switched on) and follows the time scale like every gameplay sound.
class WorkingSound : public Behaviour {
    HM_COMPONENT(WorkingSound, Behaviour)
public:
    Ref<AudioSource> source;
    float volume = 0.7f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

}  // namespace hm::content
