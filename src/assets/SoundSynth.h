#pragma once
// The small synthesiser the game's sounds are made with: deterministic noise, filters, struck
// bars and bells, plucked strings, a room reverb and the finishing of a clip.
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace hm::content::synth {

constexpr int R = 44100;  // samples a second of every sound
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

using Buf = std::vector<float>;

inline std::size_t frames(float seconds) { return static_cast<std::size_t>(std::lround(seconds * R)); }
inline float midiHz(float m) { return 440.0f * std::pow(2.0f, (m - 69.0f) / 12.0f); }

// Deterministic noise: the same sounds on every run and every machine.
struct Rng {
    std::uint32_t s;
    explicit Rng(std::uint32_t seed) : s(seed ? seed : 1u) {}
    float next() {  // -1..1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
};

// RBJ cookbook biquad.
struct Biquad {
    enum Kind { LowPass, HighPass, BandPass };
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    Biquad(Kind k, float freq, float q) {
        const float w = kTwoPi * std::min(freq, 0.45f * R) / R, c = std::cos(w), alpha = std::sin(w) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        if (k == LowPass) {
            b0 = b2 = (1.0f - c) / 2.0f / a0;
            b1 = (1.0f - c) / a0;
        } else if (k == HighPass) {
            b0 = b2 = (1.0f + c) / 2.0f / a0;
            b1 = -(1.0f + c) / a0;
        } else {
            b0 = alpha / a0;
            b1 = 0.0f;
            b2 = -alpha / a0;
        }
        a1 = -2.0f * c / a0;
        a2 = (1.0f - alpha) / a0;
    }
    float operator()(float x) {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Runs a filter over a loop twice and keeps the second pass, so its state at the end of the
// loop carries into the start and the seam stays smooth.
void filterLoop(Buf& b, Biquad f);

void add(Buf& dst, std::size_t at, const Buf& src, float gain = 1.0f);

void normalize(Buf& b, float peak);

// Short raised-cosine fades so a clip starts and ends at rest (no click).
void fadeEdges(Buf& b, float inSeconds, float outSeconds);

// A struck bar or bell: partials at `ratio` times the note, each dying away on its own time
// constant. `glide` starts the pitch that much sharp and lets it settle (the "tok" of wood).
struct Partial {
    float ratio, amp, tau;
};
Buf strike(float freq, std::initializer_list<Partial> partials, float gate = -1.0f, float attack = 0.002f, float glide = 0.0f, float glideTau = 0.01f);

Buf noiseBurst(Rng& rng, float seconds, float attack, float tau, Biquad filter);

// Plucked string (Karplus-Strong with a fractional-delay allpass for exact tuning).
Buf pluck(float freq, float seconds, float tau, float brightness, Rng& rng);

// A small Schroeder room: four damped combs into two allpasses.
class Reverb {
public:
    Reverb(float room, float damp, int spread) {
        const std::array<int, 4> combs{1116, 1188, 1277, 1356};
        for (int i = 0; i < 4; ++i) combs_[i] = {Buf(static_cast<std::size_t>(combs[i] + spread), 0.0f), 0, room, damp, 0.0f};
        const std::array<int, 2> aps{556, 441};
        for (int i = 0; i < 2; ++i) aps_[i] = {Buf(static_cast<std::size_t>(aps[i] + spread), 0.0f), 0};
    }
    float operator()(float x) {
        float y = 0.0f;
        for (auto& c : combs_) {
            const float out = c.buf[c.i];
            c.store = out * (1.0f - c.damp) + c.store * c.damp;
            c.buf[c.i] = x + c.store * c.feedback;
            if (++c.i == c.buf.size()) c.i = 0;
            y += out;
        }
        y *= 0.25f;
        for (auto& a : aps_) {
            const float b = a.buf[a.i];
            const float out = b - y;
            a.buf[a.i] = y + b * 0.5f;
            if (++a.i == a.buf.size()) a.i = 0;
            y = out;
        }
        return y;
    }

private:
    struct Comb {
        Buf buf;
        std::size_t i;
        float feedback, damp, store;
    };
    struct Allpass {
        Buf buf;
        std::size_t i;
    };
    std::array<Comb, 4> combs_;
    std::array<Allpass, 2> aps_;
};

void addRoom(Buf& b, float wet, float room);

// Cuts what follows once a sound has died away (below -54 dB of its peak).
void trimTail(Buf& b);

std::shared_ptr<AudioClip> finish(const char* name, Buf b, float peak);

}  // namespace hm::content::synth
