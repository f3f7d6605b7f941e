/*
 * Lists the scene's enabled sources and listeners by plain pointer, which they must remove when
 * disabled. LateUpdate places the ear before it syncs the sources, so their mixes use this frame's
 * listener.
 */
#include "platform/audio/AudioSync.h"

#include <algorithm>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"

namespace hm {

void AudioSync::Add(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}
void AudioSync::Remove(AudioSource* s) { std::erase(sources_, s); }

void AudioSync::Add(AudioListener* l) {
    // Adding again moves the listener to the back, where listener() looks; removing it gives the
    // ear back to the one before.
    std::erase(listeners_, l);
    listeners_.push_back(l);
}
void AudioSync::Remove(AudioListener* l) { std::erase(listeners_, l); }

void AudioSync::LateUpdate() {
    // The ear is the AudioListener; a scene without one hears from its main camera.
    if (AudioListener* l = listener())
        AudioEngine::SetListener(l->transform().position(), l->transform().rotation());
    else if (Camera* cam = Camera::main())
        AudioEngine::SetListener(cam->transform().position(), cam->transform().rotation());
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->SyncVoices();
}

}  // namespace hm
