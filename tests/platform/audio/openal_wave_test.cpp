// OpenAL Soft for real, recorded by its wave writer: what a player would hear.
#include <gtest/gtest.h>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneManager.h"
#include "support/SceneFixture.h"
#include "AudioTestSupport.h"

namespace hm {
namespace {

using Clock = std::chrono::steady_clock;
using test::Peak;
using test::Rms;
using test::WaveDevice;

// Googletest runs this SetUp once before the first test of the program and TearDown once after the
// last, so the tests share one configured wave directory.
class WaveEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Only the presence of HM_AUDIO_CHILD counts, not its value; a process that has it leaves
        // the device configuration alone.
        if (!std::getenv("HM_AUDIO_CHILD")) WaveDevice::Configure();
    }
    void TearDown() override {
        // The error_code overload reports a failed removal here instead of throwing out of
        // TearDown.
        std::error_code ec;
        std::filesystem::remove_all(WaveDevice::dir(), ec);
    }
};
// Registration happens during static initialisation, before the tests run. Googletest owns the
// environment from then on, so nothing here may delete it.
const auto* const kWaveEnvironment = ::testing::AddGlobalTestEnvironment(new WaveEnvironment);

// Power of one frequency (Goertzel), for telling two tones apart in a mix.
float ToneLevel(const std::vector<float>& s, std::size_t from, std::size_t to, float hz, int rate) {
    // A steady sine of amplitude A over N samples gives a power near (A * N / 2)^2, so the final
    // scaling by 2 / N returns roughly A itself. The range must hold at least one sample, since
    // its length is the divisor.
    const double w = 2.0 * 3.14159265358979 * hz / rate, c = 2.0 * std::cos(w);
    double p1 = 0.0, p2 = 0.0;
    to = std::min(to, s.size());
    for (std::size_t i = from; i < to; ++i) {
        const double p = s[i] + c * p1 - p2;
        p2 = p1;
        p1 = p;
    }
    const double power = p1 * p1 + p2 * p2 - c * p1 * p2;
    // Rounding can leave a power near zero slightly negative; the max keeps the square root from
    // giving NaN.
    return static_cast<float>(2.0 * std::sqrt(std::max(0.0, power)) / double(to - from));
}

class Wave : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        AudioEngine::Reset();
    }
    void TearDown() override {
        AudioEngine::Reset();
        SceneTest::TearDown();
    }
    // The pointer is borrowed: the object belongs to the scene and is gone once a test destroys
    // it.
    AudioSource* Speaker(std::shared_ptr<AudioClip> clip, const std::string& name = "Speaker") {
        SceneObject* o = scene().CreateObject(name);
        auto* s = o->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }
    void SetUpScene() {
        Load([](Scene& s) { s.CreateObject("Ear")->AddComponent<AudioListener>(); });
    }
    // Turns seconds into a sample index at 44100 Hz, dropping the fraction: 0.05 s is 2205
    // samples. It holds only for recordings at that rate.
    static std::size_t At(double seconds) { return static_cast<std::size_t>(seconds * 44100.0); }
};

TEST_F(Wave, APlayedClipIsHeardAsWritten) {
    SetUpScene();
    AudioSource* src = Speaker(test::Tone(440.0f, 0.3f));
    ASSERT_TRUE(WaveDevice::Start());
    ASSERT_TRUE(AudioEngine::backend().audible());
    // This silent lead-in gives the recording a stretch before Play, which the check for early
    // sound needs.
    test::RunFor(0.1);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    // Twice the clip's 0.3 s, so the source has had time to finish by itself.
    test::RunFor(0.6);
    EXPECT_FALSE(src->isPlaying());
    const WavData w = WaveDevice::StopAndRead();
    ASSERT_TRUE(w.error.empty()) << w.error;
    EXPECT_EQ(w.sampleRate, 44100);
    EXPECT_EQ(w.channels, 2);
    const auto left = test::FirstChannel(w);
    const auto [on, off] = test::Active(left, 0.01f);
    ASSERT_GT(off, on) << "the recording is silent";
    EXPECT_GT(Peak(left), 0.2f);
    EXPECT_LT(Peak(left, 0, on), 1e-4f) << "sound before Play";
    EXPECT_NEAR(static_cast<double>(off - on) / 44100.0, 0.3, 0.02);
    EXPECT_NEAR(test::ZeroCrossingHz(left, on, off, 44100), 440.0f, 440.0f * 0.02f);
}

TEST_F(Wave, PitchChangesSpeedAndPitchTogether) {
    struct Case {
        float pitch;
        double seconds;
        float hz;
    };
    // Duration and frequency move in opposite directions: at pitch 0.5 the 0.3 s tone lasts 0.3 /
    // 0.5 = 0.6 s and sounds at 440 * 0.5 = 220 Hz.
    const Case cases[] = {{1.0f, 0.3, 440.0f}, {0.5f, 0.6, 220.0f}, {2.0f, 0.15, 880.0f}};
    SetUpScene();
    for (const Case& c : cases) {
        AudioSource* src = Speaker(test::Tone(440.0f, 0.3f));
        src->pitch = c.pitch;
        ASSERT_TRUE(WaveDevice::Start());
        test::RunFor(0.1);
        src->Play();
        test::RunFor(c.seconds + 0.3);
        const WavData w = WaveDevice::StopAndRead();
        const auto left = test::FirstChannel(w);
        const auto [on, off] = test::Active(left, 0.01f);
        ASSERT_GT(off, on) << "pitch " << c.pitch << ": silent";
        // The tolerance scales with the expected length: 9 ms for the 0.15 s case, 36 ms for the
        // 0.6 s one.
        EXPECT_NEAR(static_cast<double>(off - on) / 44100.0, c.seconds, c.seconds * 0.06) << "pitch " << c.pitch;
        EXPECT_NEAR(test::ZeroCrossingHz(left, on, off, 44100), c.hz, c.hz * 0.02f) << "pitch " << c.pitch;
        Destroy(&src->gameObject());
        Step();
    }
}

TEST_F(Wave, MasterVolumeScalesTheMixAndIsClampedToOne) {
    struct Case {
        float set;
        float level;  // relative to full volume
    };
    // Full volume has to come first, because its level becomes the reference for the others. The
    // last two lie outside 0 to 1 and must act like 1 and 0.
    const Case cases[] = {{1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {2.0f, 1.0f}, {-1.0f, 0.0f}};
    SetUpScene();
    float full = 0.0f;
    for (const Case& c : cases) {
        AudioSource* src = Speaker(test::Tone(440.0f, 0.3f));
        ASSERT_TRUE(WaveDevice::Start());
        AudioListener::setVolume(c.set);
        test::RunFor(0.1);
        src->Play();
        test::RunFor(0.5);
        const auto left = test::FirstChannel(WaveDevice::StopAndRead());
        if (c.level == 0.0f) {
            // A silent recording has no active stretch to measure, so the whole of it is checked
            // by its peak.
            EXPECT_LT(Peak(left), 1e-5f) << "volume " << c.set << " must be silent";
        } else {
            const auto [on, off] = test::Active(left, 0.005f);
            ASSERT_GT(off, on) << "volume " << c.set;
            // The steady middle of the tone, clear of the gain ramps at its ends.
            const float rms = Rms(left, on + At(0.05), off - At(0.05));
            // Zero means no reference yet. The first case fills it and so compares with itself;
            // the case set to 2.0 must then come out at the same level.
            if (full == 0.0f) full = rms;
            EXPECT_NEAR(rms / full, c.level, 0.03f) << "volume " << c.set;
        }
        Destroy(&src->gameObject());
        Step();
    }
    // The volume is static and the last case left it at -1, so it is put back for whatever runs
    // next.
    AudioListener::setVolume(1.0f);
}

TEST_F(Wave, PauseAllStopsTheOutputAndHoldsSoundsStartedMeanwhile) {
    SetUpScene();
    // Two different frequencies let the mix be taken apart later, and looping keeps both tones
    // going for the whole test.
    AudioSource* hum = Speaker(test::Tone(440.0f, 1.0f, 0.3f), "Hum");
    hum->loop = true;
    AudioSource* late = Speaker(test::Tone(660.0f, 1.0f, 0.3f), "Late");
    late->loop = true;
    ASSERT_TRUE(WaveDevice::Start());
    test::RunFor(0.1);
    hum->Play();
    const auto tPlay = Clock::now();
    test::RunFor(0.4);
    AudioListener::setPause(true);
    // The real elapsed time is taken, as RunFor may run longer than asked and the sample positions
    // below depend on it.
    const double pauseAt = test::SecondsSince(tPlay);
    late->Play();  // starts under the pause: held, not sounding
    EXPECT_TRUE(late->isPlaying());
    test::RunFor(0.5);
    EXPECT_TRUE(hum->isPlaying()) << "held sounds still count as playing";
    EXPECT_NEAR(late->time(), 0.0f, 1e-3f);
    AudioListener::setPause(false);
    const double resumeAt = test::SecondsSince(tPlay);
    test::RunFor(0.4);
    const double endAt = test::SecondsSince(tPlay);
    const auto left = test::FirstChannel(WaveDevice::StopAndRead());

    const auto [on, off] = test::Active(left, 0.01f);
    ASSERT_GT(off, on);
    // The first audible sample stands for the moment of Play. A pause 0.4 s later falls 17640
    // samples after it.
    const std::size_t pauseS = on + At(pauseAt), resumeS = on + At(resumeAt), endS = on + At(endAt);
    // Before the pause: the hum alone.
    EXPECT_GT(Rms(left, on + At(0.05), pauseS - At(0.08)), 0.1f);
    // No 660 Hz here shows that the late source is absent before its Play.
    EXPECT_LT(ToneLevel(left, on + At(0.05), pauseS - At(0.08), 660.0f, 44100), 0.01f);
    // While paused: nothing at all. The margins cover the writer's timing, which moves by up
    // to a mixing period (23 ms) either way.
    ASSERT_LT(pauseS + At(0.12), resumeS - At(0.08));
    EXPECT_LT(Peak(left, pauseS + At(0.12), resumeS - At(0.08)), 1e-4f);
    // After the pause: both, the late one started where it was held.
    ASSERT_LT(resumeS + At(0.1), endS - At(0.1));
    // Each tone is measured by itself, because an overall level could not tell one loud tone from
    // two.
    EXPECT_GT(ToneLevel(left, resumeS + At(0.1), endS - At(0.1), 440.0f, 44100), 0.05f);
    EXPECT_GT(ToneLevel(left, resumeS + At(0.1), endS - At(0.1), 660.0f, 44100), 0.05f);
}

TEST_F(Wave, PlacedSoundsComeFromTheirSide) {
    struct Case {
        float x;      // metres right of the listener
        float blend;  // spatial blend
        int louder;   // 0 left, 1 right, -1 neither
    };
    // The third case keeps the offset of 5 but has no spatial blend, so its position must make no
    // difference.
    const Case cases[] = {{5.0f, 1.0f, 1}, {-5.0f, 1.0f, 0}, {5.0f, 0.0f, -1}};
    SetUpScene();
    for (const Case& c : cases) {
        AudioSource* src = Speaker(test::Tone(440.0f, 0.25f));
        src->spatialBlend = c.blend;
        src->transform().setPosition(Vec3(c.x, 0.0f, 0.0f));
        ASSERT_TRUE(WaveDevice::Start());
        test::RunFor(0.1);
        src->Play();
        test::RunFor(0.45);
        const WavData w = WaveDevice::StopAndRead();
        std::vector<float> l(w.frames()), r(w.frames());
        for (std::size_t i = 0; i < w.frames(); ++i) {
            // Samples are interleaved, left then right: frame 3 is samples 6 and 7.
            l[i] = w.samples[2 * i];
            r[i] = w.samples[2 * i + 1];
        }
        const float rl = Rms(l), rr = Rms(r);
        // Rules out silence first; with both sides at zero the comparisons below would say
        // nothing.
        ASSERT_GT(rl + rr, 0.01f) << "x " << c.x;
        if (c.louder == 1) {
            EXPECT_GT(rr, 2.0f * rl) << "x " << c.x;
        } else if (c.louder == 0) {
            EXPECT_GT(rl, 2.0f * rr) << "x " << c.x;
        } else {
            EXPECT_NEAR(rl / rr, 1.0f, 0.05f) << "a 2D sound plays centred";
        }
        Destroy(&src->gameObject());
        Step();
    }
}

}  // namespace
}  // namespace hm
