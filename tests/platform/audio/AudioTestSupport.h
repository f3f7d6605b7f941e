#pragma once
// Test clips, simple signal measurements, and OpenAL Soft's wave writer as a recording
// device: ALSOFT_CONF points this process at a config with `drivers = wave`, so every device
// opened here writes its mix, in real time, to a WAV file that the test then reads.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/engine/Engine.h"

namespace hm::test {

inline std::shared_ptr<AudioClip> Tone(float hz, float seconds, float amp = 0.5f, int rate = 44100) {
    std::vector<float> s(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amp * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / static_cast<float>(rate));
    return AudioClip::FromFloat("tone", s, 1, rate);
}

// Channel 0 of interleaved samples.
inline std::vector<float> FirstChannel(const WavData& w) {
    std::vector<float> out(w.frames());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = w.samples[i * static_cast<std::size_t>(w.channels)];
    return out;
}

inline float Peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float p = 0.0f;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

inline float Rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    if (to <= from) return 0.0f;
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / double(to - from)));
}

// First and one-past-last sample above `threshold`; {0, 0} when none is.
inline std::pair<std::size_t, std::size_t> Active(const std::vector<float>& s, float threshold) {
    std::size_t first = s.size(), last = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::fabs(s[i]) > threshold) {
            first = std::min(first, i);
            last = i + 1;
        }
    return first < last ? std::make_pair(first, last) : std::make_pair(std::size_t{0}, std::size_t{0});
}

// Frequency of a steady tone from its rising zero crossings.
inline float ZeroCrossingHz(const std::vector<float>& s, std::size_t from, std::size_t to, int rate) {
    int crossings = 0;
    std::size_t firstX = 0, lastX = 0;
    for (std::size_t i = from + 1; i < std::min(to, s.size()); ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            if (crossings == 0) firstX = i;
            lastX = i;
            ++crossings;
        }
    if (crossings < 2) return 0.0f;
    return static_cast<float>(crossings - 1) * static_cast<float>(rate) / static_cast<float>(lastX - firstX);
}

// The wave writer of this process. Every test process gets its own file, so tests may run in
// parallel.
class WaveDevice {
public:
    static std::filesystem::path dir() {
        return std::filesystem::temp_directory_path() / ("hm-audio-wave-" + std::to_string(::getpid()));
    }
    static std::filesystem::path file() { return dir() / "mix.wav"; }

    // Points OpenAL at the wave writer; must run before OpenAL is first used.
    static void Configure() {
        std::filesystem::create_directories(dir());
        const auto conf = dir() / "alsoft.conf";
        std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nfrequency = 44100\n[wave]\nfile = "
                            << file().string() << "\n";
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
        ::setenv("ALSOFT_LOGLEVEL", "0", 1);
    }

    // Opens a device (the writer starts a new file) and makes it the audio output.
    static bool Start() {
        std::string error;
        auto b = OpenALBackend::Open("", error);
        if (!b) {
            ADD_FAILURE() << "the wave writer did not open: " << error;
            return false;
        }
        AudioEngine::Install(std::move(b));
        return true;
    }
    // Closes the device (the writer completes the file) and reads what was written.
    static WavData StopAndRead() {
        AudioEngine::Install(nullptr);
        return ReadWavFile(file());
    }
};

// Runs engine frames for `seconds` of wall time, each frame stepping the real time passed.
inline void RunFor(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto now = Clock::now();
        Engine::instance().Frame(std::chrono::duration<float>(now - last).count());
        last = now;
    }
}

inline double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace hm::test
