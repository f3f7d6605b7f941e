#pragma once
// The null audio output, noting every voice: its clip, its pitch when it started, whether it
// loops, and whether it has gone again.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/NullAudioBackend.h"

namespace hm::test {

class VoiceLog : public NullAudioBackend {
public:
    struct Entry {
        std::string clip;
        float pitch;
        bool gone = false;
    };
    std::vector<Entry>* log;
    std::unordered_map<Voice, size_t>* index;
    VoiceLog(std::vector<Entry>* l, std::unordered_map<Voice, size_t>* i) : log(l), index(i) {}
    Voice CreateVoice(const std::shared_ptr<const AudioClip>& clip, const VoiceMix& mix) override {
        const Voice v = NullAudioBackend::CreateVoice(clip, mix);
        (*index)[v] = log->size();
        log->push_back({clip ? clip->name() : std::string(), mix.pitch});
        return v;
    }
    void DestroyVoice(Voice v) override {
        if (auto it = index->find(v); it != index->end()) (*log)[it->second].gone = true;
        NullAudioBackend::DestroyVoice(v);
    }
};

}  // namespace hm::test
