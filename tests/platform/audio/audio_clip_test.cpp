// Clips from WAV and Ogg Vorbis files and from code; damaged files are refused with a reason.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/audio/AudioClip.h"
#include "support/LogCapture.h"
#include "support/Process.h"
#include "AudioTestSupport.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

// Builds sound files byte by byte, loads them with AudioClip::Load and checks what comes back.
// MakeWav assembles a WAV in memory from the put and tag helpers, and Write stores the bytes in a
// directory made for the running test. Good files are judged by format, length and a few points of
// a known ramp; damaged ones must give a null clip and a logged reason. Clips built straight from
// samples are checked at the end and need no directory.
class Clips : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The process id and the test name keep tests that run in parallel processes out of each
        // other's directories, which TearDown deletes whole.
        dir = fs::temp_directory_path() / ("hm-clips-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the path is handed to Load. Opening also truncates, which lets a loop of cases
        // reuse one name.
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return dir / name;
    }
};

// Appends the low `bytes` bytes of v, lowest first as RIFF wants: put(b, 0xFFFE, 2) adds FE, then
// FF. `bytes` may be at most 4, since a shift by 32 is undefined.
void put(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters without the terminator, so "fmt " needs its trailing space.
void tag(std::vector<std::uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

// A WAV of the given sample format holding `frames` frames of a ramp from -0.5 to +0.5.
std::vector<std::uint8_t> MakeWav(int format, int bits, int channels, int rate, int frames, bool extensible = false,
                                  bool listChunk = false) {
    std::vector<std::uint8_t> data;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            // Dividing by frames - 1 makes the last frame land on +0.5; it also means `frames`
            // must be at least 2.
            const double v = -0.5 + double(i) / double(frames - 1);
            if (format == 3 && bits == 32) {
                float f = static_cast<float>(v);
                std::uint32_t u;
                std::memcpy(&u, &f, 4);
                put(data, u, 4);
            } else if (bits == 8) {
                // 8-bit WAV samples are unsigned with silence at 128, so -0.5 becomes 64 and +0.5
                // becomes 192.
                data.push_back(static_cast<std::uint8_t>(128 + std::lround(v * 128)));
            } else {
                // Wider samples are signed. At 16 bits the scale is 32768, so -0.5 becomes -16384
                // and put writes its two low bytes, 00 C0.
                const double scale = std::ldexp(1.0, bits - 1);
                put(data, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * scale))), bits / 8);
            }
        }
    std::vector<std::uint8_t> fmt;
    // The extensible form puts 0xFFFE here and carries the real format in the sub-format field
    // further down.
    put(fmt, extensible ? 0xFFFE : static_cast<std::uint32_t>(format), 2);
    put(fmt, static_cast<std::uint32_t>(channels), 2);
    put(fmt, static_cast<std::uint32_t>(rate), 4);
    put(fmt, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
    put(fmt, static_cast<std::uint32_t>(channels * bits / 8), 2);
    put(fmt, static_cast<std::uint32_t>(bits), 2);
    if (extensible) {
        // Size of the extension: 2 bytes of valid bits, 4 of channel mask and 16 of sub-format,
        // whose first two bytes are the real format.
        put(fmt, 22, 2);
        put(fmt, static_cast<std::uint32_t>(bits), 2);
        put(fmt, 3, 4);
        put(fmt, static_cast<std::uint32_t>(format), 2);
        const std::uint8_t guidTail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), guidTail, guidTail + 14);
    }
    std::vector<std::uint8_t> w;
    tag(w, "RIFF");
    // The RIFF size is not known yet; these four bytes are filled in once all chunks are in place.
    put(w, 0, 4);
    tag(w, "WAVE");
    tag(w, "fmt ");
    put(w, static_cast<std::uint32_t>(fmt.size()), 4);
    w.insert(w.end(), fmt.begin(), fmt.end());
    if (listChunk) {  // a chunk the reader must step over, odd-sized with its pad byte
        tag(w, "LIST");
        // The size says 3 although 4 bytes follow, because padding is not counted. A reader that
        // advanced by 3 would take the pad byte for the start of the next tag.
        put(w, 3, 4);
        w.insert(w.end(), {'a', 'b', 'c', 0});
    }
    tag(w, "data");
    put(w, static_cast<std::uint32_t>(data.size()), 4);
    w.insert(w.end(), data.begin(), data.end());
    // The size leaves out the first 8 bytes, the RIFF tag and the size itself. For 100 frames of
    // 16-bit mono the file has 244 bytes and the field holds 236.
    const std::uint32_t riff = static_cast<std::uint32_t>(w.size() - 8);
    for (int i = 0; i < 4; ++i) w[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    return w;
}

TEST_F(Clips, WavFilesOfEveryCommonSampleFormatLoad) {
    struct Case {
        const char* what;
        int format, bits, channels, rate;
        bool extensible, list;
    };
    const Case cases[] = {
        {"8-bit", 1, 8, 1, 22050, false, false},   {"16-bit", 1, 16, 1, 44100, false, false},
        {"24-bit", 1, 24, 2, 48000, false, false}, {"32-bit", 1, 32, 1, 44100, false, false},
        {"float", 3, 32, 2, 44100, false, false},  {"extensible float", 3, 32, 2, 44100, true, false},
        {"with a LIST chunk", 1, 16, 2, 32000, false, true},
    };
    for (const Case& c : cases) {
        auto clip = AudioClip::Load(Write("in.wav", MakeWav(c.format, c.bits, c.channels, c.rate, 1000, c.extensible, c.list)));
        ASSERT_NE(clip, nullptr) << c.what;
        EXPECT_EQ(clip->name(), "in");
        EXPECT_EQ(clip->channels(), c.channels) << c.what;
        EXPECT_EQ(clip->frequency(), c.rate) << c.what;
        EXPECT_EQ(clip->samples(), 1000u) << c.what;
        EXPECT_NEAR(clip->length(), 1000.0f / static_cast<float>(c.rate), 1e-6f);
        const auto& p = clip->pcm();
        // One 8-bit step is 1/128, about 0.008, so the tighter tolerance would fail on rounding
        // alone.
        const float tol = c.bits == 8 ? 0.01f : 0.001f;
        EXPECT_NEAR(p.front() / 32767.0f, -0.5f, tol) << c.what;
        // The middle is frame 500 of 1000 in mono and stereo alike, where the ramp stands at about
        // 0.0005.
        EXPECT_NEAR(p[p.size() / 2] / 32767.0f, 0.0f, tol) << c.what;
        EXPECT_NEAR(p.back() / 32767.0f, 0.5f, tol) << c.what;
    }
}

TEST_F(Clips, AClipWrittenToWavReadsBackTheSame) {
    auto tone = test::Tone(440.0f, 0.1f, 0.7f);
    ASSERT_TRUE(tone->WriteWav(dir / "tone.wav"));
    auto back = AudioClip::Load(dir / "tone.wav");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pcm(), tone->pcm());
    EXPECT_EQ(back->frequency(), tone->frequency());
    // The id belongs to the clip object, so equal samples do not make equal ids.
    EXPECT_NE(back->id(), tone->id());
}

TEST_F(Clips, OggVorbisDecodes) {
    if (!fs::exists("/usr/bin/sox")) GTEST_SKIP() << "sox makes the Ogg file; it is not installed";
    const auto ogg = dir / "tone.ogg";
    auto r = test::RunProcess("/usr/bin/sox", {"-n", "-r", "44100", "-c", "2", ogg.string(), "synth", "0.5", "sine", "440"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto clip = AudioClip::Load(ogg);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
    std::vector<float> left(clip->samples());
    // samples() counts frames while pcm() is interleaved, so the left channel is at every second
    // index.
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = clip->pcm()[2 * i] / 32768.0f;
    EXPECT_GT(test::Peak(left), 0.5f);
    // Leaves out 2000 samples, about 45 ms, at both ends so the edges of the tone cannot disturb
    // the count.
    EXPECT_NEAR(test::ZeroCrossingHz(left, 2000, left.size() - 2000, 44100), 440.0f, 2.0f);
}

TEST_F(Clips, DamagedOrUnsupportedFilesAreRefusedWithAReason) {
    auto wav16 = MakeWav(1, 16, 1, 44100, 100);
    // The fmt body starts at byte 20, so this keeps 4 of its 16 bytes.
    auto truncatedFmt = std::vector<std::uint8_t>(wav16.begin(), wav16.begin() + 24);
    auto badRate = MakeWav(1, 16, 1, 1000, 100);
    auto adpcm = MakeWav(1, 16, 1, 44100, 100);
    adpcm[20] = 2;  // format tag: MS ADPCM
    auto bits12 = MakeWav(1, 16, 1, 44100, 100);
    // Bits per sample sit 14 bytes into the fmt body, at byte 34.
    bits12[34] = 12;
    // Byte 36 is where the fmt chunk ends and the data chunk would begin.
    auto noData = std::vector<std::uint8_t>(wav16.begin(), wav16.begin() + 36);
    // Starts like an Ogg page but is saved as bad.wav: the expected reason shows that the content,
    // not the extension, picks the decoder.
    std::vector<std::uint8_t> fakeOgg = {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"text", {'h', 'e', 'l', 'l', 'o'}, "not a RIFF/WAVE file"},
        {"cut in its fmt chunk", truncatedFmt, "damaged fmt chunk"},
        {"1000 Hz", badRate, "sample rate 1000"},
        {"ADPCM", adpcm, "format 2"},
        {"12-bit", bits12, "12-bit"},
        {"no data chunk", noData, "no data chunk"},
        {"a broken Ogg stream", fakeOgg, "cannot be decoded"},
        {"empty", {}, "not a RIFF/WAVE file"},
    };
    for (const Case& c : cases) {
        // A new capture per case, so a reason logged for an earlier file cannot satisfy this
        // check.
        test::LogCapture log;
        EXPECT_EQ(AudioClip::Load(Write("bad.wav", c.bytes)), nullptr) << c.what;
        EXPECT_TRUE(log.contains(c.reason)) << c.what << ": " << (log.lines().empty() ? "" : log.lines().back());
    }
    test::LogCapture log;
    EXPECT_EQ(AudioClip::Load(dir / "missing.wav"), nullptr);
    EXPECT_TRUE(log.contains("missing.wav"));
}

TEST(ClipsFromCode, BadShapesAreRefused) {
    test::LogCapture log;
    EXPECT_EQ(AudioClip::FromPcm16("x", {0, 0, 0}, 2, 44100), nullptr) << "odd samples for stereo";
    EXPECT_EQ(AudioClip::FromPcm16("x", {0}, 3, 44100), nullptr);
    EXPECT_EQ(AudioClip::FromPcm16("x", {0}, 1, 100), nullptr);
    // At full scale 2.0 lies far outside 16 bits; it must stop at the limit instead of wrapping to
    // some unrelated value.
    const float loud[] = {2.0f, -2.0f, 0.5f};
    auto c = AudioClip::FromFloat("x", loud, 1, 44100);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->pcm(), (std::vector<std::int16_t>{32767, -32768, 16384})) << "clipped, not wrapped";
}

}  // namespace
}  // namespace hm
