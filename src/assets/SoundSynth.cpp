/*
 * Renders sounds as mono float buffers: tones from decaying sines, noise bursts and plucked
 * strings, which callers mix, filter and shape in place. Generators that take the Rng advance the
 * caller's copy, so the order of calls decides the noise each one gets. One-shots end in finish(),
 * while loops skip it and use filterLoop() and normalize(), since trimming or fading would break
 * their seam.
 */
#include "assets/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace hm::content::synth {

void filterLoop(Buf& b, Biquad f) {
    for (float x : b) f(x);
    for (float& x : b) x = f(x);
}

// Never grows `dst`: whatever runs past its end is dropped, so size it for the tails first.
void add(Buf& dst, std::size_t at, const Buf& src, float gain) {
    if (at >= dst.size()) return;
    const std::size_t n = std::min(src.size(), dst.size() - at);
    for (std::size_t i = 0; i < n; ++i) dst[at + i] += src[i] * gain;
}

void normalize(Buf& b, float peak) {
    float m = 0.0f;
    for (float x : b) m = std::max(m, std::fabs(x));
    if (m > 0.0f)
        for (float& x : b) x *= peak / m;
}

void fadeEdges(Buf& b, float inSeconds, float outSeconds) {
    const std::size_t fi = std::min(b.size(), frames(inSeconds)), fo = std::min(b.size(), frames(outSeconds));
    for (std::size_t i = 0; i < fi; ++i) b[i] *= 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(fi));
    for (std::size_t i = 0; i < fo; ++i)
        b[b.size() - 1 - i] *= 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(fo));
}

Buf strike(float freq, std::initializer_list<Partial> partials, float gate, float attack, float glide, float glideTau) {
    struct Live {
        float ratio, level, fall;
    };
    std::vector<Live> live;
    float longest = 0.0f;
    for (auto& p : partials) {
        longest = std::max(longest, p.tau);
        // Partials from 19845 Hz up are dropped before they can alias, though their `tau` still
        // counts towards the length.
        if (freq * p.ratio < 0.45f * R) live.push_back({p.ratio, p.amp, std::exp(-1.0f / (p.tau * R))});
    }
    float len = 7.0f * longest;  // to about -60 dB
    const float release = 0.06f;
    if (gate > 0.0f) len = std::min(len, gate + release);
    Buf out(frames(len) + 1, 0.0f);
    float phase = 0.0f, glideLevel = glide;
    const float glideFall = std::exp(-1.0f / (glideTau * R));
    for (std::size_t n = 0; n < out.size(); ++n) {
        const float t = static_cast<float>(n) / R;
        float v = 0.0f;
        for (auto& p : live) {
            v += p.level * std::sin(phase * p.ratio);
            p.level *= p.fall;
        }
        float env = t < attack ? std::sin(0.5f * kPi * t / attack) : 1.0f;
        if (gate > 0.0f && t > gate) env *= std::max(0.0f, 1.0f - (t - gate) / release);
        out[n] = v * env;
        phase += kTwoPi * freq * (1.0f + glideLevel) / R;
        glideLevel *= glideFall;
        // Wrapping by 1000 cycles keeps float precision without a click: a ratio of up to three
        // decimals still moves by whole cycles (2.76 gives 2760).
        if (phase > 1000.0f * kTwoPi) phase -= 1000.0f * kTwoPi;
    }
    return out;
}

Buf noiseBurst(Rng& rng, float seconds, float attack, float tau, Biquad filter) {
    Buf out(frames(seconds), 0.0f);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const float t = static_cast<float>(n) / R;
        const float env = (t < attack ? t / attack : 1.0f) * std::exp(-std::max(0.0f, t - attack) / tau);
        out[n] = filter(rng.next()) * env;
    }
    return out;
}

Buf pluck(float freq, float seconds, float tau, float brightness, Rng& rng) {
    const float period = static_cast<float>(R) / freq;
    int delay = static_cast<int>(std::floor(period - 0.5f));
    float frac = period - 0.5f - static_cast<float>(delay);
    // The loop delay is the line, half a sample from the averaging and `frac` from the allpass. At
    // 440 Hz the period is 100.23, so 99 + 0.5 + 0.73. A tiny `frac` would put `c` near 1 and
    // leave the allpass ringing, so a sample is borrowed from the line.
    if (frac < 0.1f) {
        --delay;
        frac += 1.0f;
    }
    const float c = (1.0f - frac) / (1.0f + frac);
    // Loss per trip round the string, so the level falls by e in `tau` seconds at any pitch.
    const float loss = std::exp(-period / (static_cast<float>(R) * tau));
    Buf line(static_cast<std::size_t>(delay));
    float lp = 0.0f;
    for (float& x : line) {
        lp += brightness * (rng.next() - lp);
        x = lp;
    }
    Buf out(frames(seconds), 0.0f);
    std::size_t i = 0;
    float prev = 0.0f, apIn = 0.0f, apOut = 0.0f;
    for (float& o : out) {
        const float x = line[i];
        const float avg = 0.5f * (x + prev);
        prev = x;
        const float ap = c * avg + apIn - c * apOut;
        apIn = avg;
        apOut = ap;
        line[i] = ap * loss;
        if (++i == line.size()) i = 0;
        o = x;
    }
    fadeEdges(out, 0.001f, 0.08f);
    return out;
}

// The reverb tail stops at the buffer's end, so callers leave silence after the last note.
void addRoom(Buf& b, float wet, float room) {
    Reverb rv(room, 0.35f, 0);
    for (float& x : b) x = x + wet * rv(x);
}

void trimTail(Buf& b) {
    float m = 0.0f;
    for (float x : b) m = std::max(m, std::fabs(x));
    std::size_t end = b.size();
    while (end > 0 && std::fabs(b[end - 1]) < m * 0.002f) --end;
    b.resize(std::min(b.size(), end + frames(0.005f)));
}

// Trimming comes first so the fade lands on the audible end, and normalizing last so the fades
// can't lower the peak. The trim sets the clip's length, which the kFrames constants must match.
std::shared_ptr<AudioClip> finish(const char* name, Buf b, float peak) {
    trimTail(b);
    fadeEdges(b, 0.0015f, 0.015f);
    normalize(b, peak);
    return AudioClip::FromFloat(name, b, 1, R);
}

}  // namespace hm::content::synth
