/*
 * Passes the static volume and pause calls to AudioEngine, and enters or removes the component in
 * its scene's AudioSync.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSync.h"
#include "platform/scene/Scene.h"

namespace hm {

float AudioListener::volume() { return AudioEngine::masterVolume(); }
void AudioListener::setVolume(float v) { AudioEngine::SetMasterVolume(v); }
bool AudioListener::pause() { return AudioEngine::pauseAll(); }
void AudioListener::setPause(bool on) { AudioEngine::SetPauseAll(on); }

void AudioListener::OnEnable() {
    scene().system<AudioSync>().Add(this);
    // Sets the ear at once, so sounds started before the next LateUpdate are already mixed from
    // here.
    AudioEngine::SetListener(transform().position(), transform().rotation());
}

void AudioListener::OnDisable() {
    if (auto* sys = scene().findSystem<AudioSync>()) sys->Remove(this);
}

}  // namespace hm
