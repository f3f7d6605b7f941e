#include "platform/audio/AudioSync.h"

#include <algorithm>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"

namespace hm {

void AudioSync::Add(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}
void AudioSync::Remove(AudioSource* s) { std::erase(sources_, s); }

void AudioSync::Add(AudioListener* l) {
    std::erase(listeners_, l);
    listeners_.push_back(l);
}
void AudioSync::Remove(AudioListener* l) { std::erase(listeners_, l); }

void AudioSync::LateUpdate() {
    if (AudioListener* l = listener()) AudioEngine::SetListener(l->transform().position(), l->transform().rotation());
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->SyncVoices();
}

}  // namespace hm
