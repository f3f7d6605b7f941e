#pragma once
// The game's sounds, made in code (no recorded assets): interface clicks, the typing tick of
// the banners, the task-complete and checkpoint chimes, the diesel engine loop and the
// background tune. Each is made once, on first use, and shared.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"

namespace hm::content {

namespace sounds {
constexpr int kSampleRate = 44100;
// Tempo of the background tune: a beat is exactly 23625 samples, so the loop closes on a
// sample boundary.
constexpr int kMusicBpm = 112;
constexpr int kMusicBars = 16;

std::shared_ptr<AudioClip> Button();        // a soft wooden "tok"
std::shared_ptr<AudioClip> Typing();        // a light tick per typed letter
std::shared_ptr<AudioClip> TaskComplete();  // a rising four-note marimba arpeggio
std::shared_ptr<AudioClip> Checkpoint();    // a two-note celesta chime
std::shared_ptr<AudioClip> Patch();         // a soft thump for a worked crop patch
std::shared_ptr<AudioClip> EngineLoop();    // one second of diesel idle, seamless when looped
std::shared_ptr<AudioClip> WorkingLoop();   // one second of an implement at work, seamless
std::shared_ptr<AudioClip> BackgroundMusic();  // a stereo country tune in G, seamless loop

// "Button", "Typing", "TaskComplete", "Checkpoint", "Patch", "Engine", "Working", "Music";
// nullptr for others.
std::shared_ptr<AudioClip> Named(std::string_view name);
const std::vector<std::string_view>& Names();
// Makes a one-shot or a vehicle loop anew and counts its sample frames (the length its clip
// promises); 0 for other names.
std::size_t MakeFrames(std::string_view name);
}  // namespace sounds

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
