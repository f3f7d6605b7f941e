/*
 * Keeps one process-wide table of playing voices, keyed by handle, and passes changes on to the
 * installed backend. Settings go through MixFor, which turns them into a gain, a pitch and a
 * position relative to the listener; the last mix and run state of a voice are remembered, so
 * later changes reach the backend only when they differ. Finished voices are dropped by the
 * queries that meet them, by Play when it needs room, and by Frame. The table has no lock, so
 * callers must stay on one thread.
 */
#include "platform/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <spdlog/spdlog.h>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/NullAudioBackend.h"

namespace hm {

namespace {

struct VoiceEntry {
    AudioBackend::Voice voice = 0;
    // Kept with the priority clamped, so that pausing can recheck the pitch hold and Play can rank
    // voices without asking their sources.
    VoiceSettings settings;
    VoiceMix sent;  // what the backend was last given
    std::uint64_t age = 0;  // start order, for stealing the oldest among equals
    bool userPaused = false;
    bool running = false;  // what the backend was last told
};

struct State {
    std::unique_ptr<AudioBackend> backend;
    std::unordered_map<AudioEngine::Handle, VoiceEntry> voices;
    // Starts at 1 because 0 means "nothing is playing". Reset leaves it counting, so a stale
    // handle cannot match a later voice.
    AudioEngine::Handle nextHandle = 1;
    std::uint64_t nextAge = 1;
    Vec3 listenerPos{0.0f};
    Quat listenerRot{1.0f, 0.0f, 0.0f, 0.0f};
    Quat listenerInverse{1.0f, 0.0f, 0.0f, 0.0f};  // kept, not worked out for every voice
    float master = 1.0f;
    bool pauseAll = false;
};

// Never destroyed: sources in scenes torn down at exit may still stop their voices.
State& st() {
    static State& s = *new State;
    // Filled on first use, so the rest of the code can use `backend` without a null check.
    if (!s.backend) {
        s.backend = std::make_unique<NullAudioBackend>();
        s.backend->SetMasterGain(s.master);
    }
    return s;
}

int clampPriority(int p) { return std::clamp(p, 0, 256); }

// The negated comparison also holds a NaN pitch. 0.0005 and negative values are held; exactly
// kMinPitch runs.
bool held(const VoiceSettings& s) { return !(s.pitch >= AudioEngine::kMinPitch); }

// Three independent reasons to stand still: lifting one leaves the others in force.
bool shouldRun(const VoiceEntry& e) { return !e.userPaused && !st().pauseAll && !held(e.settings); }

// Call after any change to what shouldRun reads. A new entry has `running` false, so a voice
// started under "pause all" causes no backend call.
void applyRunning(VoiceEntry& e) {
    const bool run = shouldRun(e);
    if (run == e.running) return;
    e.running = run;
    const AudioBackend::Voice v = e.voice;
    st().backend->SetRunning(std::span<const AudioBackend::Voice>(&v, 1), run);
}

// Drops a voice whose clip has played out; true when it did.
bool reapIfFinished(std::unordered_map<AudioEngine::Handle, VoiceEntry>::iterator it) {
    State& s = st();
    if (!s.backend->Finished(it->second.voice)) return false;
    s.backend->DestroyVoice(it->second.voice);
    // `it` is invalid from here on. Loops over the table take the next iterator first; erasing
    // leaves the iterators of other entries valid.
    s.voices.erase(it);
    return true;
}

}  // namespace

VoiceMix AudioEngine::MixFor(const VoiceSettings& in) {
    const State& s = st();
    VoiceMix m;
    const float blend = std::clamp(std::isfinite(in.spatialBlend) ? in.spatialBlend : 0.0f, 0.0f, 1.0f);
    float volume = std::clamp(std::isfinite(in.volume) ? in.volume : 0.0f, 0.0f, 1.0f);
    if (in.mute) volume = 0.0f;

    // In the listener's own axes, so turning the ear moves the sound around it.
    const Vec3 rel = s.listenerInverse * (in.position - s.listenerPos);
    const float dist = glm::length(rel);
    // A position that is not finite skips both falloff and placement, leaving the plain volume.
    if (blend > 0.0f && std::isfinite(dist)) {
        // The 0.01 floor keeps the falloff above zero at the ear, and maxD is never below minD
        // because std::clamp requires ordered bounds.
        const float minD = std::max(0.01f, std::isfinite(in.minDistance) ? in.minDistance : 1.0f);
        const float maxD = std::max(minD, std::isfinite(in.maxDistance) ? in.maxDistance : minD);
        const float att = minD / std::clamp(dist, minD, maxD);
        // Only the blended share falls off. Volume 0.8, blend 0.5, minDistance 2 and distance 8
        // give att 0.25, factor 0.5 + 0.125 = 0.625 and gain 0.5.
        volume *= (1.0f - blend) + blend * att;
        if (dist > 1e-4f) {
            // Partly placed sounds lean from straight ahead toward their true direction.
            const Vec3 dir = glm::mix(Vec3(0.0f, 0.0f, 1.0f), rel / dist, blend);
            // The mix can cancel out: at blend 0.5 a sound straight behind gives length 0 and
            // falls back to straight ahead. The true distance is put back afterwards.
            const float len = glm::length(dir);
            m.position = (len > 1e-5f ? dir / len : Vec3(0.0f, 0.0f, 1.0f)) * dist;
        }
    }
    m.gain = volume;
    // A pitch of 0 becomes kMinPitch here; the hold itself comes from held(), which reads the
    // unclamped setting.
    m.pitch = std::clamp(std::isfinite(in.pitch) ? in.pitch : 1.0f, kMinPitch, kMaxPitch);
    m.loop = in.loop;
    return m;
}

AudioEngine::Handle AudioEngine::Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    State& s = st();
    if (!clip) return 0;
    VoiceSettings vs = settings;
    vs.priority = clampPriority(vs.priority);

    if (static_cast<int>(s.voices.size()) >= s.backend->maxVoices()) {
        for (auto it = s.voices.begin(); it != s.voices.end();) {  // make room from finished ones first
            auto next = std::next(it);
            reapIfFinished(it);
            it = next;
        }
    }
    if (static_cast<int>(s.voices.size()) >= s.backend->maxVoices()) {
        auto victim = s.voices.end();
        for (auto it = s.voices.begin(); it != s.voices.end(); ++it) {
            // A larger number is less important, so this finds the highest priority value and,
            // among equals, the lowest age.
            if (victim == s.voices.end() || it->second.settings.priority > victim->second.settings.priority ||
                (it->second.settings.priority == victim->second.settings.priority && it->second.age < victim->second.age))
                victim = it;
        }
        // Equal priority gives way: a newcomer at 128 replaces a voice at 128, but one at 200 is
        // dropped. With no voice to replace (a limit of 0) the sound is dropped too.
        if (victim == s.voices.end() || victim->second.settings.priority < vs.priority) {
            spdlog::debug("audio: all {} voices busy with more important sounds; \"{}\" is not played",
                          s.backend->maxVoices(), clip->name());
            return 0;
        }
        s.backend->DestroyVoice(victim->second.voice);
        s.voices.erase(victim);
    }

    VoiceEntry e;
    e.settings = vs;
    e.sent = MixFor(vs);
    e.voice = s.backend->CreateVoice(clip, e.sent);
    if (!e.voice) {
        spdlog::debug("audio: no voice for \"{}\"", clip->name());
        return 0;
    }
    e.age = s.nextAge++;
    // Done before the entry is copied into the table, so that the stored copy has the right
    // `running`.
    applyRunning(e);
    const Handle h = s.nextHandle++;
    s.voices.emplace(h, e);
    return h;
}

namespace {
void update(VoiceEntry& e, const VoiceSettings& settings) {
    e.settings = settings;
    e.settings.priority = clampPriority(settings.priority);
    // Sources hand their settings over every frame; most of the time nothing moved.
    const VoiceMix mix = AudioEngine::MixFor(e.settings);
    if (mix.gain != e.sent.gain || mix.pitch != e.sent.pitch || mix.loop != e.sent.loop || mix.position != e.sent.position) {
        st().backend->SetMix(e.voice, mix);
        e.sent = mix;
    }
    // Outside the comparison above, because a hold can change while the mix does not: pitch going
    // from 0.001 to 0 clamps to the same value, yet the voice must stop.
    applyRunning(e);
}
}  // namespace

void AudioEngine::Update(Handle h, const VoiceSettings& settings) {
    State& s = st();
    auto it = s.voices.find(h);
    if (it != s.voices.end()) update(it->second, settings);
}

bool AudioEngine::Sync(Handle h, const VoiceSettings& settings) {
    State& s = st();
    auto it = s.voices.find(h);
    // The order matters: reaping needs a valid iterator, and a reaped entry must not be updated.
    if (it == s.voices.end() || reapIfFinished(it)) return false;
    update(it->second, settings);
    return true;
}

void AudioEngine::SetPaused(Handle h, bool paused) {
    auto it = st().voices.find(h);
    if (it == st().voices.end()) return;
    it->second.userPaused = paused;
    applyRunning(it->second);
}

void AudioEngine::Stop(Handle h) {
    State& s = st();
    auto it = s.voices.find(h);
    if (it == s.voices.end()) return;
    s.backend->DestroyVoice(it->second.voice);
    s.voices.erase(it);
}

bool AudioEngine::IsPlaying(Handle h) {
    State& s = st();
    auto it = s.voices.find(h);
    if (it == s.voices.end() || reapIfFinished(it)) return false;
    // Reads only the source's own pause, so a voice held by pitch or by "pause all" still counts
    // as playing.
    return !it->second.userPaused;
}

bool AudioEngine::Exists(Handle h) {
    State& s = st();
    auto it = s.voices.find(h);
    return it != s.voices.end() && !reapIfFinished(it);
}

float AudioEngine::Time(Handle h) {
    State& s = st();
    auto it = s.voices.find(h);
    return it == s.voices.end() ? 0.0f : s.backend->Position(it->second.voice);
}

int AudioEngine::voiceCount() { return static_cast<int>(st().voices.size()); }

// Voices are not mixed again here; they follow the new pose at their next Update or Sync.
void AudioEngine::SetListener(const Vec3& position, const Quat& rotation) {
    State& s = st();
    s.listenerPos = position;
    s.listenerRot = glm::normalize(rotation);
    s.listenerInverse = glm::inverse(s.listenerRot);
}

Vec3 AudioEngine::listenerPosition() { return st().listenerPos; }

void AudioEngine::SetMasterVolume(float v) {
    State& s = st();
    // Checked before clamping, since std::clamp would let a NaN through.
    if (!std::isfinite(v)) {
        spdlog::error("AudioListener.volume: {} is not a volume (kept {})", v, s.master);
        return;
    }
    s.master = std::clamp(v, 0.0f, 1.0f);
    s.backend->SetMasterGain(s.master);
}

float AudioEngine::masterVolume() { return st().master; }

void AudioEngine::SetPauseAll(bool on) {
    State& s = st();
    if (s.pauseAll == on) return;
    s.pauseAll = on;
    // One call for all voices, so they stop (and start again) together.
    std::vector<AudioBackend::Voice> change;
    for (auto& [h, e] : s.voices) {
        const bool run = shouldRun(e);
        if (run != e.running) {
            e.running = run;
            change.push_back(e.voice);
        }
    }
    // One flag fits the whole batch: `running` already matched shouldRun, so turning the pause on
    // can only stop voices and turning it off can only start them.
    if (!change.empty()) s.backend->SetRunning(change, !on);
}

bool AudioEngine::pauseAll() { return st().pauseAll; }

void AudioEngine::StopAll() {
    State& s = st();
    for (auto& [h, e] : s.voices) s.backend->DestroyVoice(e.voice);
    s.voices.clear();
}

void AudioEngine::Install(std::unique_ptr<AudioBackend> backend) {
    State& s = st();
    // Must come before the swap: the stored voice ids belong to the old backend.
    StopAll();
    s.backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    s.backend->SetMasterGain(s.master);
}

AudioBackend& AudioEngine::backend() { return *st().backend; }

void AudioEngine::Frame() {
    State& s = st();
    for (auto it = s.voices.begin(); it != s.voices.end();) {
        auto next = std::next(it);
        reapIfFinished(it);
        it = next;
    }
    s.backend->Collect();
}

void AudioEngine::Reset() {
    State& s = st();
    Install(nullptr);
    s.master = 1.0f;
    // Install has just sent the old master volume, so the new one is sent again.
    s.backend->SetMasterGain(1.0f);
    s.pauseAll = false;
    s.listenerPos = Vec3(0.0f);
    s.listenerRot = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    s.listenerInverse = s.listenerRot;
}

}  // namespace hm
