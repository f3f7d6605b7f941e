#include "assets/Sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "assets/SoundSynth.h"

namespace hm::content {

namespace {

using namespace synth;
static_assert(sounds::kSampleRate == R);


// --- the sounds ---------------------------------------------------------------------------------

std::shared_ptr<AudioClip> makeButton() {
    // A small wooden bar struck softly: the pitch settles from a little sharp, a faint click on top.
    Buf b = strike(midiHz(79), {{1.0f, 1.0f, 0.032f}, {2.76f, 0.22f, 0.014f}, {5.4f, 0.05f, 0.006f}}, -1.0f, 0.0015f,
                   0.08f, 0.012f);
    Rng rng(11);
    add(b, 0, noiseBurst(rng, 0.012f, 0.0005f, 0.002f, Biquad(Biquad::BandPass, 3200.0f, 1.0f)), 0.25f);
    return finish("Button", std::move(b), 0.5f);
}

std::shared_ptr<AudioClip> makeTyping() {
    // Heard once per letter, so it is short, soft and dull rather than sharp.
    Rng rng(23);
    Buf b = noiseBurst(rng, 0.04f, 0.0008f, 0.004f, Biquad(Biquad::BandPass, 2600.0f, 1.4f));
    normalize(b, 0.6f);
    add(b, 0, strike(1760.0f, {{1.0f, 0.5f, 0.006f}, {2.0f, 0.15f, 0.004f}}, -1.0f, 0.0008f));
    b.resize(frames(0.045f));
    return finish("Typing", std::move(b), 0.32f);
}

// Marimba-like bar: partials 1 and 4, the upper one short.
Buf bar(float midi, float tau, float gate = -1.0f) {
    return strike(midiHz(midi), {{1.0f, 1.0f, tau}, {4.0f, 0.28f, tau * 0.22f}, {2.0f, 0.08f, tau * 0.5f}}, gate, 0.003f);
}

// Celesta-like bell: a clear fundamental with a bright, quickly fading shimmer.
Buf bell(float midi, float tau) {
    return strike(midiHz(midi), {{1.0f, 1.0f, tau}, {2.0f, 0.3f, tau * 0.45f}, {3.0f, 0.12f, tau * 0.3f},
                                 {5.93f, 0.06f, tau * 0.12f}},
                  -1.0f, 0.002f);
}

std::shared_ptr<AudioClip> makeTaskComplete() {
    // G major arpeggio up to the octave; the last note rings, doubled an octave below.
    Buf b(frames(3.0f), 0.0f);
    const float notes[] = {67.0f, 71.0f, 74.0f, 79.0f};
    for (int i = 0; i < 4; ++i) add(b, frames(0.085f * static_cast<float>(i)), bar(notes[i], i == 3 ? 0.42f : 0.2f), i == 3 ? 1.0f : 0.8f);
    add(b, frames(0.255f), bar(67.0f, 0.36f), 0.45f);
    add(b, frames(0.255f), bell(91.0f, 0.25f), 0.12f);
    addRoom(b, 0.22f, 0.8f);
    return finish("TaskComplete", std::move(b), 0.6f);
}

std::shared_ptr<AudioClip> makeCheckpoint() {
    // Up a fourth, D to G, like a bell at a gate.
    Buf b(frames(2.2f), 0.0f);
    add(b, 0, bell(86.0f, 0.22f), 0.85f);
    add(b, frames(0.1f), bell(91.0f, 0.4f), 1.0f);
    addRoom(b, 0.18f, 0.75f);
    return finish("Checkpoint", std::move(b), 0.55f);
}

std::shared_ptr<AudioClip> makePatch() {
    // A worked patch: a soft earthy thump with a small bright tick, short enough to repeat often.
    Rng rng(41);
    Buf b = noiseBurst(rng, 0.09f, 0.002f, 0.03f, Biquad(Biquad::LowPass, 700.0f, 0.8f));
    normalize(b, 0.7f);
    add(b, frames(0.01f), bar(84.0f, 0.05f), 0.35f);
    return finish("Patch", std::move(b), 0.4f);
}

std::shared_ptr<AudioClip> makeEngine() {
    // A four-cylinder diesel at idle: 30 firing pulses a second, exactly 30 in the loop, each a
    // damped low thump plus a puff of exhaust noise; a faint tappet tick on top.
    constexpr int kFiring = 30;
    const std::size_t cycle = static_cast<std::size_t>(R / kFiring);  // 1470 samples
    const std::size_t len = cycle * kFiring;
    Buf body(len, 0.0f), exhaust(len, 0.0f), tick(len, 0.0f);
    Rng rng(5);
    auto wrapAdd = [&](Buf& dst, std::size_t at, const Buf& src, float g) {
        for (std::size_t i = 0; i < src.size(); ++i) dst[(at + i) % len] += src[i] * g;
    };
    for (int c = 0; c < kFiring; ++c) {
        const float amp = 1.0f + 0.12f * rng.next();
        const std::size_t at = static_cast<std::size_t>(c) * cycle + static_cast<std::size_t>(20.0f + 18.0f * rng.next());
        wrapAdd(body, at, strike(68.0f, {{1.0f, 1.0f, 0.016f}, {2.1f, 0.55f, 0.009f}, {4.6f, 0.2f, 0.004f}}, -1.0f, 0.001f), amp);
        Buf puff(frames(0.05f));
        for (std::size_t i = 0; i < puff.size(); ++i) {
            const float t = static_cast<float>(i) / R;
            puff[i] = rng.next() * (t < 0.002f ? t / 0.002f : 1.0f) * std::exp(-t / 0.009f);
        }
        wrapAdd(exhaust, at, puff, amp);
        if (c % 2 == 0) {
            Buf t(frames(0.006f));
            for (std::size_t i = 0; i < t.size(); ++i) t[i] = rng.next() * std::exp(-static_cast<float>(i) / (0.0012f * R));
            wrapAdd(tick, at + cycle / 2, t, 1.0f);
        }
    }
    filterLoop(exhaust, Biquad(Biquad::LowPass, 700.0f, 0.7f));
    filterLoop(tick, Biquad(Biquad::BandPass, 2400.0f, 2.0f));
    Buf b(len, 0.0f);
    for (std::size_t n = 0; n < len; ++n) {
        const float t = static_cast<float>(n) / R;
        // Whole cycles per loop keep the hum seamless.
        const float hum = 0.18f * std::sin(kTwoPi * kFiring * t) + 0.1f * std::sin(kTwoPi * 2 * kFiring * t + 0.7f);
        b[n] = body[n] * 0.8f + exhaust[n] * 2.2f + tick[n] * 0.25f + hum;
    }
    filterLoop(b, Biquad(Biquad::LowPass, 2200.0f, 0.6f));
    filterLoop(b, Biquad(Biquad::HighPass, 25.0f, 0.7f));
    normalize(b, 0.7f);
    return AudioClip::FromFloat("Engine", b, 1, R);
}

std::shared_ptr<AudioClip> makeWorking() {
    // An implement at work: soil hissing past the tines (band-passed noise that swells with a
    // 6 Hz wobble of the frame), a gearbox whine and a clank of the linkage twice a second.
    // Every period divides the one-second loop, so it is seamless.
    const std::size_t len = static_cast<std::size_t>(R);
    Buf hiss(len, 0.0f), clank(len, 0.0f);
    Rng rng(11);
    for (std::size_t n = 0; n < len; ++n) hiss[n] = rng.next();
    filterLoop(hiss, Biquad(Biquad::BandPass, 900.0f, 0.8f));
    for (int c = 0; c < 2; ++c) {
        const Buf k = strike(210.0f, {{1.0f, 1.0f, 0.03f}, {2.7f, 0.5f, 0.015f}, {5.1f, 0.25f, 0.008f}}, -1.0f, 0.0005f);
        const std::size_t at = static_cast<std::size_t>(c) * len / 2 + 900;
        for (std::size_t i = 0; i < k.size(); ++i) clank[(at + i) % len] += k[i] * (c == 0 ? 1.0f : 0.8f);
    }
    Buf b(len, 0.0f);
    for (std::size_t n = 0; n < len; ++n) {
        const float t = static_cast<float>(n) / R;
        const float wobble = 0.75f + 0.25f * std::sin(kTwoPi * 6.0f * t);
        const float whine = 0.08f * std::sin(kTwoPi * 440.0f * t) + 0.04f * std::sin(kTwoPi * 880.0f * t + 0.3f);
        b[n] = hiss[n] * 1.6f * wobble + whine + clank[n] * 0.35f;
    }
    filterLoop(b, Biquad(Biquad::HighPass, 60.0f, 0.7f));
    normalize(b, 0.6f);
    return AudioClip::FromFloat("Working", b, 1, R);
}

// --- the background tune ------------------------------------------------------------------------

struct Stereo {
    Buf l, r;
    void add(std::size_t at, const Buf& src, float gain, float pan) {
        const float a = (pan + 1.0f) * 0.25f * kPi;  // equal-power pan
        content::add(l, at, src, gain * std::cos(a));
        content::add(r, at, src, gain * std::sin(a));
    }
};

struct Chord {
    int root;                   // bass note (MIDI)
    int fifth;                  // second bass note
    std::array<int, 4> voicing;  // guitar, low to high
};
const Chord kG{43, 50, {55, 59, 62, 67}};
const Chord kD{50, 45, {50, 57, 62, 66}};
const Chord kEm{40, 47, {52, 59, 64, 67}};
const Chord kC{48, 43, {48, 55, 60, 64}};
const Chord kAm{45, 40, {45, 52, 57, 60}};

struct Note {
    int bar, eighth, length;  // in eighths
    int midi;
};

// 16-bit interleaved stereo, made straight from the mix (the float copies it passes through
// are freed as soon as they are done: they are most of the memory the game ever uses).
std::vector<std::int16_t> makeMusicPcm() {
    constexpr std::size_t beat = static_cast<std::size_t>(R * 60 / sounds::kMusicBpm);  // 23625
    constexpr std::size_t eighth = beat / 2;
    const std::size_t barLen = beat * 4;
    const std::size_t loop = barLen * sounds::kMusicBars;
    const std::size_t total = loop + frames(3.0f);  // the tail wraps onto the start
    Stereo mix{Buf(total, 0.0f), Buf(total, 0.0f)};
    // The room send is one channel (centred); the two reverbs spread it.
    Buf room(total, 0.0f);
    Rng rng(1234);
    auto human = [&](std::size_t at) {  // a few milliseconds of looseness
        const long long j = static_cast<long long>(at) + static_cast<long long>(rng.next() * 0.004f * R);
        return static_cast<std::size_t>(std::max(0LL, j));
    };

    // Two chords per bar where a bar lists two.
    const std::vector<std::vector<Chord>> bars = {
        {kG}, {kD}, {kEm}, {kC}, {kG}, {kD}, {kC, kD}, {kG},
        {kC}, {kG}, {kAm}, {kD}, {kC}, {kG}, {kAm, kD}, {kG},
    };
    const int pattern[8] = {0, 2, 1, 2, 3, 2, 1, 2};
    for (std::size_t b = 0; b < bars.size(); ++b) {
        const std::size_t start = b * barLen;
        for (int e = 0; e < 8; ++e) {
            const Chord& ch = bars[b][bars[b].size() == 2 && e >= 4 ? 1 : 0];
            const float vel = (e % 2 == 0 ? 1.0f : 0.8f) * (1.0f + 0.08f * rng.next());
            const Buf p = pluck(midiHz(static_cast<float>(ch.voicing[pattern[e]])), 1.6f, 0.9f, 0.5f, rng);
            const std::size_t at = human(start + static_cast<std::size_t>(e) * eighth);
            mix.add(at, p, 0.3f * vel, -0.35f);
            content::add(room, at, p, 0.3f * vel * 0.7071f);
        }
        // Bass: root on 1, fifth on 3 (each chord's root when the bar has two).
        for (int half = 0; half < 2; ++half) {
            const Chord& ch = bars[b][bars[b].size() == 2 ? half : 0];
            const int note = bars[b].size() == 2 || half == 0 ? ch.root : ch.fifth;
            const Buf n = strike(midiHz(static_cast<float>(note)), {{1.0f, 1.0f, 0.5f}, {2.0f, 0.45f, 0.25f}, {3.0f, 0.18f, 0.12f}},
                                 1.7f * static_cast<float>(beat) / R, 0.006f);
            mix.add(start + static_cast<std::size_t>(half) * 2 * beat, n, 0.5f, 0.0f);
        }
        // Drums: soft kick on 1 and 3, rim on 2 and 4, shaker on the off-beats.
        for (int q = 0; q < 4; ++q) {
            const std::size_t at = start + static_cast<std::size_t>(q) * beat;
            if (q % 2 == 0) {
                Buf k(frames(0.3f));
                float ph = 0.0f;
                for (std::size_t i = 0; i < k.size(); ++i) {
                    const float t = static_cast<float>(i) / R;
                    ph += kTwoPi * (48.0f + 70.0f * std::exp(-t / 0.025f)) / R;
                    k[i] = std::sin(ph) * std::exp(-t / 0.11f) * std::min(1.0f, t / 0.001f);
                }
                mix.add(at, k, 0.42f, 0.0f);
            } else {
                mix.add(human(at), noiseBurst(rng, 0.12f, 0.001f, 0.03f, Biquad(Biquad::BandPass, 1700.0f, 0.9f)), 0.11f, -0.1f);
            }
            const Buf sh = noiseBurst(rng, 0.08f, 0.004f, 0.022f, Biquad(Biquad::HighPass, 6500.0f, 0.7f));
            mix.add(human(at + eighth), sh, 0.09f, 0.4f);
            mix.add(human(at), sh, 0.04f, 0.4f);
        }
    }

    // The tune, on a marimba: two eight-bar phrases over the chords above.
    const Note melody[] = {
        {0, 0, 2, 74}, {0, 2, 1, 71}, {0, 3, 1, 74}, {0, 4, 3, 79},
        {1, 0, 2, 78}, {1, 2, 1, 76}, {1, 3, 1, 74}, {1, 4, 4, 69},
        {2, 0, 2, 76}, {2, 2, 2, 79}, {2, 4, 2, 83}, {2, 6, 1, 81}, {2, 7, 1, 79},
        {3, 0, 4, 76}, {3, 4, 2, 74}, {3, 6, 2, 72},
        {4, 0, 2, 74}, {4, 2, 1, 71}, {4, 3, 1, 74}, {4, 4, 2, 79}, {4, 6, 2, 81},
        {5, 0, 2, 83}, {5, 2, 1, 81}, {5, 3, 1, 79}, {5, 4, 2, 78}, {5, 6, 2, 81},
        {6, 0, 2, 79}, {6, 2, 2, 76}, {6, 4, 2, 78}, {6, 6, 2, 81},
        {7, 0, 6, 79},
        {8, 0, 2, 76}, {8, 2, 2, 79}, {8, 4, 3, 84}, {8, 7, 1, 83},
        {9, 0, 2, 83}, {9, 2, 1, 81}, {9, 3, 1, 79}, {9, 4, 4, 74},
        {10, 0, 2, 76}, {10, 2, 2, 81}, {10, 4, 2, 84}, {10, 6, 1, 83}, {10, 7, 1, 81},
        {11, 0, 3, 78}, {11, 3, 1, 76}, {11, 4, 4, 74},
        {12, 0, 2, 76}, {12, 2, 1, 79}, {12, 3, 1, 76}, {12, 4, 2, 72}, {12, 6, 2, 76},
        {13, 0, 2, 74}, {13, 2, 2, 79}, {13, 4, 4, 83},
        {14, 0, 2, 81}, {14, 2, 2, 84}, {14, 4, 2, 81}, {14, 6, 2, 78},
        {15, 0, 5, 79},
    };
    for (const Note& n : melody) {
        const std::size_t at = human(static_cast<std::size_t>(n.bar) * barLen + static_cast<std::size_t>(n.eighth) * eighth);
        const float gate = static_cast<float>(n.length * eighth) / R;
        const Buf v = bar(static_cast<float>(n.midi), 0.5f, gate);
        const float vel = 0.36f * (1.0f + 0.06f * rng.next());
        mix.add(at, v, vel, 0.25f);
        content::add(room, at, v, vel * 0.7071f);
    }

    Reverb rl(0.8f, 0.35f, 0), rr(0.8f, 0.35f, 23);
    for (std::size_t i = 0; i < total; ++i) {
        mix.l[i] += 0.22f * rl(room[i]);
        mix.r[i] += 0.22f * rr(room[i]);
    }
    room = Buf{};
    // Fold the tail (rings and room after the last bar) onto the start: the loop is seamless.
    for (std::size_t i = loop; i < total; ++i) {
        mix.l[i - loop] += mix.l[i];
        mix.r[i - loop] += mix.r[i];
    }
    mix.l.resize(loop);
    mix.r.resize(loop);
    filterLoop(mix.l, Biquad(Biquad::HighPass, 30.0f, 0.7f));
    filterLoop(mix.r, Biquad(Biquad::HighPass, 30.0f, 0.7f));
    float peak = 0.0f;
    for (std::size_t i = 0; i < loop; ++i) peak = std::max({peak, std::fabs(mix.l[i]), std::fabs(mix.r[i])});
    const float g = peak > 0.0f ? 0.8f / peak : 1.0f;
    auto pcm16 = [](float v) {  // as AudioClip::FromFloat converts
        if (!(v == v)) v = 0.0f;
        return static_cast<std::int16_t>(std::clamp(std::lround(v * 32768.0f), -32768L, 32767L));
    };
    std::vector<std::int16_t> pcm(loop * 2);
    for (std::size_t i = 0; i < loop; ++i) {
        pcm[2 * i] = pcm16(mix.l[i] * g);
        pcm[2 * i + 1] = pcm16(mix.r[i] * g);
    }
    return pcm;
}

// The longest to make by far: made when first played, so a run that plays no music (headless,
// or music off) never makes it.
std::shared_ptr<AudioClip> makeMusic() {
    constexpr std::size_t beat = static_cast<std::size_t>(R * 60 / sounds::kMusicBpm);
    const std::size_t loop = beat * 4 * sounds::kMusicBars;
    return AudioClip::Deferred("Music", 2, R, loop, makeMusicPcm);
}

template <std::shared_ptr<AudioClip> (*Make)()>
std::shared_ptr<AudioClip> cached() {
    static const std::shared_ptr<AudioClip> clip = Make();
    return clip;
}

// A mono clip made the first time its samples are wanted. Its length is promised up front (a
// test holds each promise to what the maker gives), so a run without a device, which only
// times voices, never makes it.
template <std::shared_ptr<AudioClip> (*Make)()>
std::shared_ptr<AudioClip> onFirstUse(const char* name, std::size_t frames) {
    static const std::shared_ptr<AudioClip> clip = AudioClip::Deferred(name, 1, R, frames, [] {
        auto c = Make();
        return c ? c->pcm() : std::vector<std::int16_t>{};
    });
    return clip;
}

}  // namespace

namespace sounds {

// Sample frames of each one-shot as its maker gives them.
constexpr std::size_t kFramesButton = 8801, kFramesTyping = 1683, kFramesTaskComplete = 112891, kFramesCheckpoint = 97020,
                      kFramesPatch = 3969;
// The loops: whole firing cycles in a second, and one second.
constexpr std::size_t kFramesEngine = static_cast<std::size_t>(R / 30) * 30, kFramesWorking = static_cast<std::size_t>(R);

std::size_t MakeFrames(std::string_view name) {
    std::shared_ptr<AudioClip> c;
    if (name == "Button") c = makeButton();
    if (name == "Typing") c = makeTyping();
    if (name == "TaskComplete") c = makeTaskComplete();
    if (name == "Checkpoint") c = makeCheckpoint();
    if (name == "Patch") c = makePatch();
    if (name == "Engine") c = makeEngine();
    if (name == "Working") c = makeWorking();
    return c ? c->samples() : 0;
}

std::shared_ptr<AudioClip> Button() { return onFirstUse<makeButton>("Button", kFramesButton); }
std::shared_ptr<AudioClip> Typing() { return onFirstUse<makeTyping>("Typing", kFramesTyping); }
std::shared_ptr<AudioClip> TaskComplete() { return onFirstUse<makeTaskComplete>("TaskComplete", kFramesTaskComplete); }
std::shared_ptr<AudioClip> Checkpoint() { return onFirstUse<makeCheckpoint>("Checkpoint", kFramesCheckpoint); }
std::shared_ptr<AudioClip> Patch() { return onFirstUse<makePatch>("Patch", kFramesPatch); }
std::shared_ptr<AudioClip> EngineLoop() { return onFirstUse<makeEngine>("Engine", kFramesEngine); }
std::shared_ptr<AudioClip> WorkingLoop() { return onFirstUse<makeWorking>("Working", kFramesWorking); }
std::shared_ptr<AudioClip> BackgroundMusic() { return cached<makeMusic>(); }

const std::vector<std::string_view>& Names() {
    static const std::vector<std::string_view> names = {"Button", "Typing", "TaskComplete", "Checkpoint", "Patch",
                                                         "Engine", "Working", "Music"};
    return names;
}

std::shared_ptr<AudioClip> Named(std::string_view name) {
    if (name == "Button") return Button();
    if (name == "Typing") return Typing();
    if (name == "TaskComplete") return TaskComplete();
    if (name == "Checkpoint") return Checkpoint();
    if (name == "Patch") return Patch();
    if (name == "Engine") return EngineLoop();
    if (name == "Working") return WorkingLoop();
    if (name == "Music") return BackgroundMusic();
    return nullptr;
}

}  // namespace sounds

}  // namespace hm::content
