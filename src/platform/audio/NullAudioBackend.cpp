/*
 * Simulates playback by arithmetic on clock readings: no thread or tick drives it, and a voice's
 * position moves only when some call settles it. SetMix, SetRunning, Finished and Position each
 * settle the voice first, so time already past is charged at the pitch and running state that held
 * during it. An unknown id counts as a finished voice at position 0.
 */
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/time/Time.h"

namespace hm {

// At pitch 2, 1.5 s of clock time adds 3 s, and a looping 2 s clip wraps that to 1 s. lastTime
// moves on even for a paused voice; otherwise the pause would be added as playing time on resume.
void NullAudioBackend::settle(State& s) {
    const double now = Time::unscaledTime();
    if (s.running && now > s.lastTime) {
        s.position += (now - s.lastTime) * s.pitch;
        if (s.loop && s.length > 0.0) s.position = std::fmod(s.position, s.length);
    }
    s.lastTime = now;
}

AudioBackend::Voice NullAudioBackend::CreateVoice(const std::shared_ptr<const AudioClip>& clip, const VoiceMix& mix) {
    if (!clip || static_cast<int>(voices_.size()) >= maxVoices_) return 0;
    State s;
    s.length = clip->length();
    s.pitch = mix.pitch;
    s.loop = mix.loop;
    s.lastTime = Time::unscaledTime();
    // Ids come from a counter, so a destroyed voice's id does not pass to the next voice.
    const Voice id = next_++;
    voices_.emplace(id, s);
    return id;
}

void NullAudioBackend::SetMix(Voice v, const VoiceMix& mix) {
    auto it = voices_.find(v);
    if (it == voices_.end()) return;
    settle(it->second);
    it->second.pitch = mix.pitch;
    it->second.loop = mix.loop;
}

void NullAudioBackend::SetRunning(std::span<const Voice> voices, bool running) {
    for (Voice v : voices) {
        auto it = voices_.find(v);
        if (it == voices_.end()) continue;
        State& s = it->second;
        settle(s);
        if (running && !s.loop && s.started && s.position >= s.length) continue;  // finished stays finished
        s.running = running;
        s.started = s.started || running;
    }
}

void NullAudioBackend::DestroyVoice(Voice v) { voices_.erase(v); }

bool NullAudioBackend::Finished(Voice v) {
    auto it = voices_.find(v);
    if (it == voices_.end()) return true;
    State& s = it->second;
    settle(s);
    return s.started && !s.loop && s.position >= s.length;
}

float NullAudioBackend::Position(Voice v) {
    auto it = voices_.find(v);
    if (it == voices_.end()) return 0.0f;
    settle(it->second);
    // A voice that is not looping stays running past its end, so the position can exceed the
    // length and is capped here.
    return static_cast<float>(std::min(it->second.position, it->second.length));
}

}  // namespace hm
