// The game's own sounds: made in code, clean (no clipping, no clicks, no offset), in the range
// where game sounds live, and the loops seamless. The engine note follows the vehicle.
#include <gtest/gtest.h>

#include <complex>

#include "assets/Sounds.h"
#include "platform/audio/AudioSource.h"
#include "assets/VehicleSounds.h"
#include "platform/audio/AudioListener.h"
#include "support/SceneFixture.h"
#include "AudioTestSupport.h"

namespace hm {
namespace {

using namespace hm::content;

std::vector<float> Mono(const AudioClip& c) {
    std::vector<float> out(c.samples());
    for (std::size_t i = 0; i < out.size(); ++i) {
        float v = 0.0f;
        for (int ch = 0; ch < c.channels(); ++ch) v += c.pcm()[i * c.channels() + ch] / 32768.0f;
        out[i] = v / static_cast<float>(c.channels());
    }
    return out;
}

// Energy-weighted mean frequency over the whole clip (a plain DFT on 4096-sample blocks).
float SpectralCentroid(const std::vector<float>& s, int rate) {
    const std::size_t n = 4096;
    double weighted = 0.0, total = 0.0;
    for (std::size_t start = 0; start + n <= std::max(s.size(), n); start += n) {
        std::vector<std::complex<double>> x(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * double(i) / double(n));
            x[i] = start + i < s.size() ? s[start + i] * w : 0.0;
        }
        // Radix-2 FFT.
        for (std::size_t i = 1, j = 0; i < n; ++i) {
            std::size_t bit = n >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(x[i], x[j]);
        }
        for (std::size_t len = 2; len <= n; len <<= 1) {
            const std::complex<double> wl = std::polar(1.0, -2.0 * 3.14159265358979 / double(len));
            for (std::size_t i = 0; i < n; i += len) {
                std::complex<double> w(1.0);
                for (std::size_t k = 0; k < len / 2; ++k) {
                    const auto u = x[i + k], v = x[i + k + len / 2] * w;
                    x[i + k] = u + v;
                    x[i + k + len / 2] = u - v;
                    w *= wl;
                }
            }
        }
        for (std::size_t k = 1; k < n / 2; ++k) {
            const double p = std::norm(x[k]);
            weighted += p * double(k) * rate / double(n);
            total += p;
        }
    }
    return total > 0.0 ? static_cast<float>(weighted / total) : 0.0f;
}

TEST(GameSounds, EachIsCleanAndSoundsLikeWhatItIs) {
    struct Case {
        const char* name;
        float minSeconds, maxSeconds;
        float minPeak, maxPeak;
        float minCentroid, maxCentroid;  // Hz: where the sound's energy sits
        bool loop;
    };
    const Case cases[] = {
        {"Button", 0.05f, 0.4f, 0.3f, 0.7f, 600.0f, 2500.0f, false},
        {"Typing", 0.01f, 0.1f, 0.15f, 0.5f, 1200.0f, 5000.0f, false},
        {"TaskComplete", 0.6f, 3.0f, 0.4f, 0.8f, 300.0f, 2000.0f, false},
        {"Checkpoint", 0.4f, 3.0f, 0.4f, 0.8f, 800.0f, 3000.0f, false},
        {"Engine", 0.5f, 2.0f, 0.4f, 0.9f, 40.0f, 600.0f, true},
        {"Music", 20.0f, 60.0f, 0.6f, 0.95f, 150.0f, 2500.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = sounds::Named(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip, sounds::Named(c.name)) << "made once and shared";
        EXPECT_EQ(clip->frequency(), sounds::kSampleRate);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        const auto s = Mono(*clip);
        const float peak = test::Peak(s);
        EXPECT_GE(peak, c.minPeak);
        EXPECT_LE(peak, c.maxPeak) << "headroom, never clipped";
        double mean = 0.0;
        for (float v : s) mean += v;
        EXPECT_LT(std::fabs(mean / double(s.size())), 0.002) << "no offset";
        const float centroid = SpectralCentroid(s, clip->frequency());
        EXPECT_GE(centroid, c.minCentroid);
        EXPECT_LE(centroid, c.maxCentroid);

        // The biggest jump between neighbouring samples inside the sound, as the yardstick
        // for the edges.
        float inner = 0.0f;
        for (std::size_t i = 1; i < s.size(); ++i) inner = std::max(inner, std::fabs(s[i] - s[i - 1]));
        if (c.loop) {
            for (int ch = 0; ch < clip->channels(); ++ch) {
                const float first = clip->pcm()[static_cast<std::size_t>(ch)] / 32768.0f;
                const float last = clip->pcm()[clip->pcm().size() - clip->channels() + ch] / 32768.0f;
                EXPECT_LT(std::fabs(first - last), 0.5f * inner) << "the loop seam is no louder than the sound";
            }
        } else {
            EXPECT_LT(std::fabs(s.front()), 0.002f) << "starts at rest";
            EXPECT_LT(std::fabs(s.back()), 0.002f) << "ends at rest";
            EXPECT_LT(test::Peak(s, s.size() - s.size() / 20), 0.2f * peak) << "has died away by its end";
        }
    }
    EXPECT_EQ(sounds::Named("Horn"), nullptr);
}

// A made-in-code clip's length is promised before it is made (so a run without a device never
// makes it); the promise must be what the maker gives, or a device would cut or pad the sound
// (or, for a loop, play a seam).
TEST(GameSounds, EachMadeClipKeepsItsPromisedLength) {
    for (const char* name : {"Button", "Typing", "TaskComplete", "Checkpoint", "Patch", "Engine", "Working"}) {
        auto clip = sounds::Named(name);
        ASSERT_TRUE(clip) << name;
        const std::size_t made = sounds::MakeFrames(name);
        EXPECT_GT(made, 0u) << name;
        EXPECT_EQ(clip->samples(), made) << name;
    }
    EXPECT_EQ(sounds::MakeFrames("Horn"), 0u);
}

TEST(GameSounds, TheTuneLoopsOnWholeBars) {
    auto music = sounds::BackgroundMusic();
    ASSERT_EQ(music->channels(), 2);
    const std::size_t beat = static_cast<std::size_t>(sounds::kSampleRate * 60 / sounds::kMusicBpm);
    EXPECT_EQ(beat * static_cast<std::size_t>(sounds::kMusicBpm), static_cast<std::size_t>(sounds::kSampleRate * 60))
        << "a beat is a whole number of samples";
    EXPECT_EQ(music->samples(), beat * 4 * sounds::kMusicBars);
    // Stereo, not the same signal twice.
    double diff = 0.0;
    for (std::size_t i = 0; i < music->samples(); ++i) diff += std::abs(music->pcm()[2 * i] - music->pcm()[2 * i + 1]);
    EXPECT_GT(diff / double(music->samples()), 100.0);
    // Every bar carries sound: no dropouts in the loop.
    const auto s = Mono(*music);
    for (int b = 0; b < sounds::kMusicBars; ++b)
        EXPECT_GT(test::Rms(s, b * beat * 4, (b + 1) * beat * 4), 0.03f) << "bar " << b + 1;
}

class EngineNote : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        AudioEngine::Reset();
    }
    void TearDown() override {
        AudioEngine::Reset();
        SceneTest::TearDown();
    }
};

TEST_F(EngineNote, PitchAndVolumeRiseWithSpeedAndHoldWhilePaused) {
    Load([](Scene& s) { s.CreateObject("Tractor")->AddComponent<EngineSound>(); });
    SceneObject* tractor = scene().Find("Tractor");
    auto* note = tractor->GetComponent<EngineSound>();
    auto* src = tractor->GetComponent<AudioSource>();
    ASSERT_NE(src, nullptr) << "adds its own source";
    EXPECT_EQ(src->clip, sounds::EngineLoop());
    EXPECT_TRUE(src->loop);
    EXPECT_TRUE(src->isPlaying());
    Step(30);
    EXPECT_NEAR(src->pitch, note->idlePitch, 1e-3f) << "standing still: idle";
    EXPECT_NEAR(src->volume, note->idleVolume, 1e-3f);

    // Drive at rising speeds, a few seconds each: the note climbs and settles.
    float lastPitch = src->pitch, lastVolume = src->volume;
    for (float speed : {3.0f, 6.0f, 9.0f, 12.0f, 20.0f}) {
        for (int i = 0; i < 180; ++i) {
            tractor->transform().Translate(Vec3(0.0f, 0.0f, speed / 60.0f), true);
            Step();
        }
        EXPECT_NEAR(note->speed(), speed, 0.05f * speed) << speed;
        const float expected = std::min(speed, note->topSpeed) / note->topSpeed;
        EXPECT_NEAR(src->pitch, note->idlePitch + (note->topPitch - note->idlePitch) * expected, 0.05f) << speed;
        EXPECT_GE(src->pitch, lastPitch - 1e-4f) << speed;
        EXPECT_GE(src->volume, lastVolume - 1e-4f) << speed;
        lastPitch = src->pitch;
        lastVolume = src->volume;
    }
    EXPECT_NEAR(src->pitch, note->topPitch, 0.05f) << "capped at the top";

    // A teleport is not a burst of speed.
    tractor->transform().setPosition(Vec3(5000.0f, 0.0f, 0.0f));
    Step();
    EXPECT_LE(note->speed(), 3.0f * note->topSpeed);

    // The game paused: the note holds; slow motion slows it.
    Time::setTimeScale(0.0f);
    Step();
    EXPECT_FLOAT_EQ(src->pitch, 0.0f);
    EXPECT_TRUE(src->isPlaying());
    Time::setTimeScale(0.05f);
    Step();
    EXPECT_GT(src->pitch, 0.0f);
    EXPECT_LT(src->pitch, 0.2f);

    tractor->GetComponent<EngineSound>()->setEnabled(false);
    EXPECT_FALSE(src->isPlaying()) << "the engine stops with its note";
}

}  // namespace
}  // namespace hm
