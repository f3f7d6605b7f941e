/*
 * Turns a component's fields into engine voices: one main handle for `clip` and a list of
 * one-shots, each with its own volume scale. Play and PlayOneShot ask AudioEngine for voices,
 * SyncVoices then pushes the current fields and forgets handles that have ended, and disabling or
 * destroying the source stops them all. A Play made before the scene is activated is only noted,
 * for OnEnable to carry out.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <spdlog/spdlog.h>

#include "platform/audio/AudioSync.h"
#include "platform/scene/SceneManager.h"

namespace hm {

namespace {

// Removes the object of a PlayClipAtPoint sound once the sound has ended.
class AudioOneShot : public Behaviour {
    HM_COMPONENT(AudioOneShot, Behaviour)
public:
    // "Pause all" counts as playing, so the object outlives it; pausing this source does not, and
    // removes the object.
    void Update() override {
        auto* src = gameObject().GetComponent<AudioSource>();
        if (!src || !src->isPlaying()) scene().Destroy(&gameObject());
    }
};

}  // namespace

// Handles and pause state stay at their defaults: with a shared handle, destroying the copy would
// stop the original's sound. A new setting must be added to this list by hand.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o),
      clip(o.clip),
      playOnAwake(o.playOnAwake),
      loop(o.loop),
      mute(o.mute),
      volume(o.volume),
      pitch(o.pitch),
      spatialBlend(o.spatialBlend),
      priority(o.priority),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance) {}

AudioSource::~AudioSource() { stopVoices(); }

VoiceSettings AudioSource::settingsFor(float volumeScale, bool looping) const {
    VoiceSettings s;
    // The scale applies after the clamp: volume 0.4 with scale 2 gives 0.8, while 0.8 with scale 2
    // gives 1.6, which MixFor cuts to 1.
    s.volume = std::clamp(volume, 0.0f, 1.0f) * volumeScale;
    s.pitch = pitch;
    s.loop = looping;
    s.mute = mute;
    s.spatialBlend = spatialBlend;
    s.position = transform().position();
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
    s.priority = priority;
    return s;
}

void AudioSource::stopVoices() {
    AudioEngine::Stop(main_);
    main_ = 0;
    for (auto& s : shots_) AudioEngine::Stop(s.handle);
    shots_.clear();
}

void AudioSource::pruneShots() {
    std::erase_if(shots_, [](const Shot& s) { return !AudioEngine::Exists(s.handle); });
}

void AudioSource::Play() {
    if (!clip) {
        spdlog::warn("AudioSource on \"{}\": Play with no clip", name());
        return;
    }
    if (!scene().activated()) {
        pendingPlay_ = true;
        return;
    }
    if (!isActiveAndEnabled()) {
        spdlog::warn("AudioSource on \"{}\": cannot play a disabled audio source", name());
        return;
    }
    if (paused_) {
        UnPause();
        // The voice may have ended or given way meanwhile; then the clip starts afresh below.
        if (AudioEngine::Exists(main_)) return;
    }
    // Without this the old voice would play on with no handle left to stop it.
    AudioEngine::Stop(main_);
    main_ = AudioEngine::Play(clip, settingsFor(1.0f, loop));
}

void AudioSource::Stop() {
    // Also cancels a Play still waiting for the scene to come up.
    pendingPlay_ = false;
    paused_ = false;
    stopVoices();
}

void AudioSource::Pause() {
    paused_ = true;
    AudioEngine::SetPaused(main_, true);
    for (auto& s : shots_) AudioEngine::SetPaused(s.handle, true);
}

void AudioSource::UnPause() {
    paused_ = false;
    AudioEngine::SetPaused(main_, false);
    for (auto& s : shots_) AudioEngine::SetPaused(s.handle, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        spdlog::error("AudioSource on \"{}\": PlayOneShot with no clip", name());
        return;
    }
    if (!scene().activated() || !isActiveAndEnabled()) {
        spdlog::warn("AudioSource on \"{}\": cannot play a one-shot on a disabled audio source", name());
        return;
    }
    // Ended shots are dropped first, so the list does not pile up between syncs.
    pruneShots();
    const AudioEngine::Handle h = AudioEngine::Play(oneShot, settingsFor(std::max(0.0f, volumeScale), false));
    // A dropped sound has handle 0 and is not kept. The scale is stored because SyncVoices works
    // out the volume again.
    if (h) shots_.push_back({h, std::max(0.0f, volumeScale)});
}

bool AudioSource::isPlaying() const {
    if (AudioEngine::IsPlaying(main_)) return true;
    return std::any_of(shots_.begin(), shots_.end(), [](const Shot& s) { return AudioEngine::IsPlaying(s.handle); });
}

float AudioSource::time() const { return AudioEngine::Time(main_); }

void AudioSource::SyncVoices() {
    if (main_ && !AudioEngine::Sync(main_, settingsFor(1.0f, loop))) main_ = 0;
    std::erase_if(shots_, [this](const Shot& s) { return !AudioEngine::Sync(s.handle, settingsFor(s.scale, false)); });
}

void AudioSource::OnEnable() {
    scene().system<AudioSync>().Add(this);
    registered_ = true;
    if ((playOnAwake || pendingPlay_) && clip) {
        pendingPlay_ = false;
        Play();
    }
    // A Play that waited without a clip is forgotten here, so it cannot fire at a later enable.
    pendingPlay_ = false;
}

void AudioSource::OnDisable() {
    if (registered_)
        if (auto* sys = scene().findSystem<AudioSync>()) sys->Remove(this);
    registered_ = false;
    paused_ = false;
    stopVoices();
}

SceneObject* AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const Vec3& position, float volume) {
    Scene* s = SceneManager::GetActiveScene();
    if (!s || !clip) {
        spdlog::warn("AudioSource.PlayClipAtPoint: {}", !clip ? "no clip" : "no scene is loaded");
        return nullptr;
    }
    SceneObject* obj = s->CreateObject("One shot audio");
    obj->transform().setPosition(position);
    auto* src = obj->AddComponent<AudioSource>();
    // The fields are set before Play, which reads them for the voice's first mix.
    src->clip = clip;
    src->spatialBlend = 1.0f;
    src->volume = volume;
    obj->AddComponent<AudioOneShot>();
    src->Play();
    return obj;
}

}  // namespace hm
