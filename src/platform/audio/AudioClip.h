#pragma once
// A sound as 16-bit PCM in memory: loaded from a WAV or Ogg Vorbis file, or made in code.
// Clips are shared (std::shared_ptr): components hold them and the backend uploads each one
// once, when it is first played.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <atomic>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace hm {

class AudioClip {
public:
    // Interleaved samples; `channels` is 1 or 2. Returns nullptr (and logs) for bad arguments.
    static std::shared_ptr<AudioClip> FromPcm16(std::string name, std::vector<std::int16_t> interleaved,
                                                int channels, int sampleRate);
    // Float samples in [-1, 1] (clipped beyond), converted to 16 bits.
    static std::shared_ptr<AudioClip> FromFloat(std::string name, std::span<const float> interleaved, int channels,
                                                int sampleRate);
    // WAV (8/16/24/32-bit integer or 32/64-bit float PCM) or Ogg Vorbis, told apart by their
    // first bytes. A file that cannot be read or decoded gives nullptr and one log line.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);
    static std::shared_ptr<AudioClip> LoadFromMemory(std::string name, std::span<const std::uint8_t> bytes);
    // A clip made when its samples are first wanted (a backend uploading it to play): a run
    // that never sounds it never pays for making it. Its length is known before it is made;
    // `make` returns `frames` sample frames, interleaved.
    using Maker = std::function<std::vector<std::int16_t>()>;
    // For `frames`: the length is not known before the clip is made, so asking for it makes it.
    static constexpr std::size_t kUnknownLength = static_cast<std::size_t>(-1);
    static std::shared_ptr<AudioClip> Deferred(std::string name, int channels, int sampleRate, std::size_t frames,
                                               Maker make);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return sampleRate_; }
    // Sample frames (one sample per channel).
    std::size_t samples() const {
        if (frames_ == kUnknownLength) Make();
        return frames_;
    }
    float length() const { return sampleRate_ ? static_cast<float>(samples()) / static_cast<float>(sampleRate_) : 0.0f; }
    // Makes a deferred clip first (once; other threads asking meanwhile wait for it).
    const std::vector<std::int16_t>& pcm() const {
        Make();
        return data_;
    }
    void Make() const;
    bool made() const { return !make_ || made_; }
    bool deferred() const { return static_cast<bool>(make_); }
    // A deferred clip lets go of its samples (a backend holds its own copy); asked for again,
    // they are made again.
    void Release() const;
    // Unique for the life of the process (the backend keys its buffers on it).
    std::uint64_t id() const { return id_; }

    // 16-bit PCM WAV; false (and a log line) when the file cannot be written.
    bool WriteWav(const std::filesystem::path& file) const;

    AudioClip(std::string name, std::vector<std::int16_t> interleaved, int channels, int sampleRate);

private:
    std::string name_;
    mutable std::vector<std::int16_t> data_;
    int channels_ = 1;
    int sampleRate_ = 44100;
    mutable std::size_t frames_ = 0;
    std::uint64_t id_;
    Maker make_;
    mutable std::mutex makeMutex_;
    mutable std::atomic<bool> made_{false};
};

// A decoded WAV of any channel count, as floats in [-1, 1] (tests read what the wave writer
// recorded with this). Empty `samples` and a message in `error` when the file is not a WAV.
struct WavData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;  // interleaved
    std::string error;
    std::size_t frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};
WavData DecodeWav(std::span<const std::uint8_t> bytes);
WavData ReadWavFile(const std::filesystem::path& file);

}  // namespace hm
