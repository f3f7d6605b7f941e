/*
 * Makes audio clips of interleaved 16-bit samples, from raw samples, WAV or Ogg Vorbis data, or a
 * function that produces them later. Load reads a file and passes the bytes to LoadFromMemory,
 * which picks a decoder by the first four bytes; WAV goes through floats and FromFloat, and both
 * routes end in FromPcm16, where the format is checked. Deferred clips start without samples: Make
 * fills them in, Release drops them, and a mutex and an atomic flag keep the two in step across
 * threads. Failures are logged and give a null clip, except in the WAV readers, which return an
 * error text.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <spdlog/spdlog.h>

// stb_vorbis without its implementation; StbVorbis.cpp compiles that once.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace hm {

namespace {

// Atomic, so clips built on different threads still get distinct ids.
std::atomic<std::uint64_t> gNextClipId{1};

constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;
// Larger files are not sound effects or music loops of this game.
constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;

// Builds the value byte by byte, so it works at any alignment and on any host byte order: 44 AC 00
// 00 in hex gives 44100.
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The inverse of reading 16-bit samples as s / 32768, so 16-bit data survives the round trip.
std::int16_t toPcm16(float v) {
    if (!(v == v)) v = 0.0f;  // NaN
    // Full scale is not symmetric: -1.0 becomes -32768, while 1.0 would become 32768 and is held
    // at 32767. Clamping happens before the narrowing cast, which would otherwise wrap loud
    // samples round to the opposite sign.
    return static_cast<std::int16_t>(std::clamp(std::lround(v * 32768.0f), -32768L, 32767L));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// On failure the reason is in the error text and the buffer may be partly filled, so it must not
// be used.
bool readFile(const std::filesystem::path& file, std::vector<std::uint8_t>& out, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // Checked before the buffer is sized, so a huge file costs no memory.
    if (size > kMaxFileBytes) {
        error = "the file is larger than 64 MB";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open it";
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A file that shrank since its size was taken gives a short read and counts as a failure.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        error = "cannot read it";
        return false;
    }
    return true;
}

}  // namespace

// Does not validate its arguments; FromPcm16 and Deferred do that before they call it. The channel
// test only avoids a division by zero.
AudioClip::AudioClip(std::string name, std::vector<std::int16_t> interleaved, int channels, int sampleRate)
    : name_(std::move(name)), data_(std::move(interleaved)), channels_(channels), sampleRate_(sampleRate),
      frames_(channels > 0 ? data_.size() / static_cast<std::size_t>(channels) : 0), id_(gNextClipId++) {}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, int channels, int sampleRate, std::size_t frames,
                                               Maker make) {
    if ((channels != 1 && channels != 2) || sampleRate < kMinRate || sampleRate > kMaxRate || !make) {
        spdlog::error("AudioClip \"{}\": {} channels at {} Hz cannot be made", name, channels, sampleRate);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<std::int16_t>{}, channels, sampleRate);
    // The constructor worked out 0 frames from the empty sample list, so the promised length is
    // put in afterwards. It may be kUnknownLength, in which case the first Make settles it.
    clip->frames_ = frames;
    clip->make_ = std::move(make);
    return clip;
}

// Safe to call repeatedly: clips with no maker, or with samples already made, return without
// taking the lock.
void AudioClip::Make() const {
    // The acquire load pairs with the release store at the end, so a thread that sees the flag set
    // also sees the finished samples.
    if (!make_ || made_.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(makeMutex_);
    // Another thread may have made the samples while this one waited for the lock.
    if (made_.load(std::memory_order_relaxed)) return;
    {
        data_ = make_();
        if (frames_ == kUnknownLength) frames_ = data_.size() / static_cast<std::size_t>(channels_);
        // The length was promised before: the samples keep to it.
        const std::size_t want = frames_ * static_cast<std::size_t>(channels_);
        // A short result is padded with silence and a long one cut. For 1000 promised stereo
        // frames, 2000 samples are wanted; if 1990 were made, 10 zeros are added.
        if (data_.size() != want) {
            spdlog::warn("AudioClip \"{}\": made {} samples for {} promised", name_, data_.size(), want);
            data_.resize(want, 0);
        }
        made_.store(true, std::memory_order_release);
    }
}

// A clip without a maker keeps its samples, since nothing could produce them again. For the
// others, pointers into the samples are invalid after this; the length stays known and the next
// Make fills them in anew.
void AudioClip::Release() const {
    if (!make_) return;
    std::lock_guard<std::mutex> lock(makeMutex_);
    made_.store(false, std::memory_order_release);
    // Swapping with an empty vector gives the memory back, where clear would keep the capacity.
    std::vector<std::int16_t>().swap(data_);
}

std::shared_ptr<AudioClip> AudioClip::FromPcm16(std::string name, std::vector<std::int16_t> interleaved, int channels,
                                                int sampleRate) {
    if (channels != 1 && channels != 2) {
        spdlog::error("AudioClip \"{}\": {} channels (a clip has 1 or 2)", name, channels);
        return nullptr;
    }
    if (sampleRate < kMinRate || sampleRate > kMaxRate) {
        spdlog::error("AudioClip \"{}\": sample rate {} is outside {}..{} Hz", name, sampleRate, kMinRate, kMaxRate);
        return nullptr;
    }
    // Every frame must be complete: 5 samples cannot make a stereo clip.
    if (interleaved.size() % static_cast<std::size_t>(channels) != 0) {
        spdlog::error("AudioClip \"{}\": {} samples do not split into {} channels", name, interleaved.size(), channels);
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(interleaved), channels, sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, std::span<const float> interleaved, int channels,
                                                int sampleRate) {
    std::vector<std::int16_t> pcm(interleaved.size());
    // The format is checked only after this conversion, in FromPcm16.
    std::transform(interleaved.begin(), interleaved.end(), pcm.begin(), toPcm16);
    return FromPcm16(std::move(name), std::move(pcm), channels, sampleRate);
}

// Success is an empty error text. Samples come out as interleaved floats with full scale at 1.0,
// and up to 8 channels are passed through; reducing them to stereo is left to LoadFromMemory.
WavData DecodeWav(std::span<const std::uint8_t> b) {
    WavData w;
    auto fail = [&](std::string msg) {
        // Clears what was read so far, so a failed result carries no half-valid format.
        w.samples.clear();
        w.channels = w.sampleRate = 0;
        w.error = std::move(msg);
        return w;
    };
    // The size field between the two tags is not consulted; the real buffer length sets the
    // bounds.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");

    bool haveFmt = false;
    int format = 0, bits = 0;
    std::size_t pos = 12;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    // Goes on only while a full 8-byte chunk header is left, which also keeps the subtraction for
    // the available bytes from going below zero.
    while (pos + 8 <= b.size()) {
        const std::uint8_t* chunk = b.data() + pos;
        std::size_t size = le32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t avail = b.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > avail) return fail("a damaged fmt chunk");
            const std::uint8_t* f = chunk + 8;
            format = le16(f);
            w.channels = le16(f + 2);
            w.sampleRate = static_cast<int>(le32(f + 4));
            bits = le16(f + 14);
            if (format == 0xFFFE) {  // WAVE_FORMAT_EXTENSIBLE: the real format opens the sub-format GUID
                if (size < 40) return fail("an extensible fmt chunk without its sub-format");
                format = le16(f + 24);
            }
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A writer that was stopped early leaves the size open; take what is there.
            if (size > avail || size == 0xFFFFFFFFu) size = avail;
            data = chunk + 8;
            dataSize = size;
            // The search stops at the first data chunk, so the fmt chunk has to come before it.
            break;
        }
        // An unknown chunk that claims more than is left ends the search, and the checks after the
        // loop decide the outcome.
        if (size > avail) break;
        // RIFF chunks are padded to an even length: one of 5 bytes takes up 6, so the next header
        // starts 6 bytes after this body.
        pos = body + size + (size & 1u);
    }
    if (!haveFmt) return fail("no fmt chunk");
    if (!data) return fail("no data chunk");
    if (w.channels < 1 || w.channels > 8) return fail(std::to_string(w.channels) + " channels");
    if (w.sampleRate < kMinRate || w.sampleRate > kMaxRate) return fail("sample rate " + std::to_string(w.sampleRate));

    const bool isFloat = format == 3;
    if (format != 1 && !isFloat) return fail("format " + std::to_string(format) + " (only PCM and float PCM are read)");
    if (isFloat ? (bits != 32 && bits != 64) : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return fail(std::to_string(bits) + "-bit samples");
    const std::size_t step = static_cast<std::size_t>(bits / 8);
    const std::size_t count = dataSize / step;
    // Drops an incomplete last frame. With 16-bit stereo, 10 bytes hold 5 samples, of which 4 are
    // kept.
    w.samples.resize(count - count % static_cast<std::size_t>(w.channels));
    for (std::size_t i = 0; i < w.samples.size(); ++i) {
        const std::uint8_t* p = data + i * step;
        float v = 0.0f;
        if (isFloat && bits == 32) {
            std::uint32_t u = le32(p);
            float f;
            // Copies the bit pattern instead of converting the number: 3F800000 in hex becomes
            // 1.0.
            std::memcpy(&f, &u, 4);
            v = f;
        } else if (isFloat) {
            std::uint64_t u = le32(p) | std::uint64_t(le32(p + 4)) << 32;
            double d;
            std::memcpy(&d, &u, 8);
            v = static_cast<float>(d);
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1.0 and 255 gives about
            // 0.992.
            v = (static_cast<int>(p[0]) - 128) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<std::int16_t>(le16(p)) / 32768.0f;
        } else if (bits == 24) {
            // The three bytes go into the top of the word and are shifted back down, which carries
            // the sign along: FF FF FF gives -1, not 16777215.
            std::int32_t s = static_cast<std::int32_t>(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 |
                                                       std::uint32_t(p[2]) << 24) >> 8;
            v = static_cast<float>(s) / 8388608.0f;
        } else {
            v = static_cast<float>(static_cast<double>(static_cast<std::int32_t>(le32(p))) / 2147483648.0);
        }
        // Float files can hold NaN or infinity; those samples become silence.
        w.samples[i] = std::isfinite(v) ? v : 0.0f;
    }
    return w;
}

// A read failure arrives in the same error field as a decoding failure, so callers have one thing
// to test.
WavData ReadWavFile(const std::filesystem::path& file) {
    std::vector<std::uint8_t> bytes;
    WavData w;
    if (!readFile(file, bytes, w.error)) return w;
    return DecodeWav(bytes);
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(std::string name, std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        // The decoder takes its length as an int, so the size must fit before the cast.
        if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
            spdlog::error("audio clip \"{}\": the Ogg file is too large", name);
            return nullptr;
        }
        int channels = 0, rate = 0;
        short* out = nullptr;
        const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &out);
        if (frames < 0 || !out) {
            std::free(out);
            spdlog::error("audio clip \"{}\": the Ogg Vorbis stream cannot be decoded", name);
            return nullptr;
        }
        std::vector<std::int16_t> pcm(out, out + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
        // The decoder allocated this buffer with malloc, and the samples have been copied out by
        // now.
        std::free(out);
        if (channels > 2) {  // fold extra channels into stereo front left/right
            std::vector<std::int16_t> st(static_cast<std::size_t>(frames) * 2);
            for (int i = 0; i < frames; ++i) {
                st[2 * i] = pcm[static_cast<std::size_t>(i * channels)];
                st[2 * i + 1] = pcm[static_cast<std::size_t>(i * channels + 1)];
            }
            pcm = std::move(st);
            channels = 2;
        }
        return FromPcm16(std::move(name), std::move(pcm), channels, rate);
    }
    WavData w = DecodeWav(bytes);
    if (!w.error.empty()) {
        spdlog::error("audio clip \"{}\": {}", name, w.error);
        return nullptr;
    }
    std::vector<float> src = std::move(w.samples);
    int channels = w.channels;
    // A clip has at most two channels. The first two are kept and the rest dropped, not mixed in:
    // with 6 channels, frame 1 takes samples 6 and 7.
    if (channels > 2) {
        const std::size_t frames = src.size() / static_cast<std::size_t>(channels);
        std::vector<float> st(frames * 2);
        for (std::size_t i = 0; i < frames; ++i) {
            st[2 * i] = src[i * static_cast<std::size_t>(channels)];
            st[2 * i + 1] = src[i * static_cast<std::size_t>(channels) + 1];
        }
        src = std::move(st);
        channels = 2;
    }
    return FromFloat(std::move(name), src, channels, w.sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readFile(file, bytes, error)) {
        spdlog::error("audio clip {}: {}", file.string(), error);
        return nullptr;
    }
    // The clip is named after the file without folder or extension: "sounds/moo.ogg" becomes
    // "moo".
    return LoadFromMemory(file.stem().string(), bytes);
}

bool AudioClip::WriteWav(const std::filesystem::path& file) const {
    std::vector<std::uint8_t> out;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(data_.size() * 2);
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36, plus the
    // samples.
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);
    put16(out, static_cast<std::uint16_t>(channels_));
    put32(out, static_cast<std::uint32_t>(sampleRate_));
    // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400.
    put32(out, static_cast<std::uint32_t>(sampleRate_ * channels_ * 2));
    put16(out, static_cast<std::uint16_t>(channels_ * 2));
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    for (std::int16_t s : data_) put16(out, static_cast<std::uint16_t>(s));
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A failed open leaves the stream in a failed state too, so this one test covers opening and
    // writing.
    if (!f) {
        spdlog::error("audio clip \"{}\": cannot write {}", name_, file.string());
        return false;
    }
    return true;
}

}  // namespace hm
