// Level 1 as a player hears it: the autopilot plays it through with OpenAL Soft for real,
// recorded by its wave writer, the frames paced to the wall clock. The recording is searched
// for each of the game's sounds (normalised cross-correlation with the clip as made): the
// typing of the mission card and the banners, the button clicks (one for each OK: the first
// shows a banner still typing whole, the next takes it away), the task chime at a step and at
// the end, and the engine under it all. A pause in the middle is heard as its click at once,
// silence, and the resume click: nothing held comes out on resume.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <complex>
#include <thread>

#include "autopilot/Autopilot.h"
#include "assets/Sounds.h"
#include "core/LeveLManager.h"
#include "hud/VHUD_Managera.h"
#include "loaders/AutopilotTuning.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioTestSupport.h"
#include "services/AudioManager.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 44100;

// In-place radix-2 FFT; `n` a power of two.
void Fft(std::vector<std::complex<double>>& a, bool inverse) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double ang = 2.0 * 3.14159265358979323846 / static_cast<double>(len) * (inverse ? 1 : -1);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
    if (inverse)
        for (auto& x : a) x /= static_cast<double>(n);
}

// Where `clip` starts in `s`: the peaks of the normalised cross-correlation above `threshold`,
// at least the clip's length apart (so a short opening of a clip tells repeats close together
// apart). Seconds from the start of `s`.
std::vector<double> Find(const std::vector<float>& s, const std::vector<float>& clip, double threshold) {
    const std::size_t m = clip.size();
    std::size_t n = 1;
    while (n < 4 * m) n <<= 1;
    const std::size_t step = n - m + 1;
    double clipEnergy = 0.0;
    for (float c : clip) clipEnergy += double(c) * c;
    std::vector<std::complex<double>> kernel(n, 0.0);
    for (std::size_t i = 0; i < m; ++i) kernel[i] = clip[i];
    Fft(kernel, false);
    std::vector<double> prefix(s.size() + 1, 0.0);  // running energy of the signal
    for (std::size_t i = 0; i < s.size(); ++i) prefix[i + 1] = prefix[i] + double(s[i]) * s[i];
    std::vector<float> ncc(s.size() > m ? s.size() - m : 0, 0.0f);
    std::vector<std::complex<double>> block(n);
    for (std::size_t at = 0; at < ncc.size(); at += step) {
        for (std::size_t i = 0; i < n; ++i) block[i] = at + i < s.size() ? s[at + i] : 0.0f;
        Fft(block, false);
        for (std::size_t i = 0; i < n; ++i) block[i] *= std::conj(kernel[i]);
        Fft(block, true);
        for (std::size_t k = 0; k < step && at + k < ncc.size(); ++k) {
            const double e = prefix[at + k + m] - prefix[at + k];
            ncc[at + k] = e > 1e-9 ? static_cast<float>(block[k].real() / std::sqrt(e * clipEnergy)) : 0.0f;
        }
    }
    std::vector<double> hits;
    std::size_t last = 0;
    bool any = false;
    for (std::size_t k = 0; k < ncc.size(); ++k) {
        if (ncc[k] < threshold) continue;
        if (any && k - last < m) {
            if (ncc[k] > ncc[last]) {  // a better match of the same hit
                last = k;
                hits.back() = double(k) / kRate;
            }
            continue;
        }
        any = true;
        last = k;
        hits.push_back(double(k) / kRate);
    }
    return hits;
}

std::vector<float> Mono(const WavData& w) {
    std::vector<float> out(w.frames());
    for (std::size_t i = 0; i < out.size(); ++i) {
        float sum = 0.0f;
        for (int c = 0; c < w.channels; ++c) sum += w.samples[i * static_cast<std::size_t>(w.channels) + c];
        out[i] = sum / static_cast<float>(w.channels);
    }
    return out;
}

// The opening `seconds` of a game sound, as made.
std::vector<float> Clip(const char* name, double seconds) {
    auto c = content::sounds::Named(name);
    std::vector<float> out;
    const std::size_t n = std::min(c->samples(), static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < n; ++i) out.push_back(c->pcm()[i * static_cast<std::size_t>(c->channels())] / 32768.0f);
    return out;
}

// Above `hz` only (a second-order high-pass): the typing ticks sit well above the engine.
std::vector<float> HighPass(std::vector<float> s, double hz) {
    const double w = 2.0 * 3.14159265358979 * hz / kRate, alpha = std::sin(w) / (2.0 * 0.7071), cw = std::cos(w);
    const double a0 = 1.0 + alpha, b0 = (1.0 + cw) / 2.0 / a0, b1 = -(1.0 + cw) / a0, b2 = b0, a1 = -2.0 * cw / a0,
                 a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : s) {
        const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v = static_cast<float>(y);
    }
    return s;
}

// Loudness below 120 Hz, where the engine's firing thump is and the interface sounds are not.
float LowBand(const std::vector<float>& s, double from, double to) {
    const std::size_t a = static_cast<std::size_t>(from * kRate), b = std::min(s.size(), static_cast<std::size_t>(to * kRate));
    const double k = 1.0 - std::exp(-2.0 * 3.14159265358979 * 120.0 / kRate);
    double y1 = 0.0, y2 = 0.0, sum = 0.0;
    for (std::size_t i = a; i < b; ++i) {
        y1 += k * (s[i] - y1);
        y2 += k * (y1 - y2);
        sum += y2 * y2;
    }
    return b > a ? static_cast<float>(std::sqrt(sum / double(b - a))) : 0.0f;
}

int Within(const std::vector<double>& hits, double from, double to) {
    int n = 0;
    for (double h : hits) n += h >= from && h <= to ? 1 : 0;
    return n;
}

class LevelSounds : public test::GameSceneTest {
protected:
    void SetUp() override {
        test::WaveDevice::Configure();
        GameSceneTest::SetUp();
        AudioEngine::Reset();
        AudioManager::SetMusicOn(false);  // the tune would hide the chimes
    }
    void TearDown() override {
        Autopilot::fromStart = false;
        AudioEngine::Reset();
        GameSceneTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(test::WaveDevice::dir(), ec);
    }
};

TEST_F(LevelSounds, TheAutopilotsLevelOneHasEveryGameSoundAndAPauseHoldsNoClickBack) {
    ASSERT_TRUE(test::WaveDevice::Start());
    const auto t0 = Clock::now();  // the recording's start
    Autopilot::fromStart = true;
    LoadGame(0);
    auto next = Clock::now();  // building the scene takes a while: pace from here
    // The pause comes after 15 s, at a quiet moment: no voice has started or ended for 1.5 s,
    // so no chime paused half-way comes back under the resume click.
    constexpr int kEarliestPause = 900, kQuietFrames = 90, kPausedFrames = 180;
    int pauseAt = -1, quietSince = 0, lastVoices = -1;
    double pausedAt = 0, resumedAt = 0, endedAt = 0, startedAt = -1, bannerUp = -1, bannerDone = -1;
    int frame = 0, afterEnd = -1;
    const auto since = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };
    while (afterEnd < 150 && frame < 12000) {
        if (const int v = AudioEngine::voiceCount(); v != lastVoices) {
            lastVoices = v;
            quietSince = frame;
        }
        if (pauseAt < 0 && frame >= kEarliestPause && frame - quietSince >= kQuietFrames) {
            ASSERT_TRUE(Input::Click("HUD/HudButtons/Pause"));
            pauseAt = frame;
            pausedAt = since();
        }
        if (pauseAt >= 0 && frame == pauseAt + kPausedFrames) {
            ASSERT_TRUE(Input::Click("PanelsCanvas/PausePanel/Card/Resume"));
            resumedAt = since();
        }
        Step();
        ++frame;
        // When the mission card goes, and when the first banner comes and goes: what was heard
        // then is looked for in the recording.
        SceneObject* mission = scene().Find("PanelsCanvas/MissionPanel", true);
        if (startedAt < 0 && mission && !mission->activeSelf()) startedAt = since();
        if (VHUD_Managera* hud = VHUD_Managera::instance(); hud && startedAt >= 0) {
            if (bannerUp < 0 && !hud->checkMessage) bannerUp = since();
            if (bannerUp >= 0 && bannerDone < 0 && hud->checkMessage) bannerDone = since();
        }
        if (afterEnd < 0 && std::string(LeveLManager::Outcome()) != "running") {
            afterEnd = 0;
            endedAt = since();
        }
        if (afterEnd >= 0) ++afterEnd;
        // Paced to the wall clock, as the writer records it: each frame takes at least its
        // 1/60 s, and a slow frame is not made up for by a burst of quick ones.
        next = std::max(next + std::chrono::microseconds(16667), Clock::now());
        std::this_thread::sleep_until(next);
    }
    ASSERT_STREQ(LeveLManager::Outcome(), "completed");
    ASSERT_GE(pauseAt, 0) << "the level had a quiet moment to pause in";
    ASSERT_GT(resumedAt, pausedAt);
    const WavData w = test::WaveDevice::StopAndRead();
    // To listen to it: HM_KEEP_WAVE=file.wav keeps the recording.
    if (const char* keep = std::getenv("HM_KEEP_WAVE"))
        std::filesystem::copy_file(test::WaveDevice::file(), keep, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(w.error.empty()) << w.error;
    ASSERT_EQ(w.sampleRate, kRate);
    const std::vector<float> s = Mono(w);
    ASSERT_GT(s.size(), static_cast<std::size_t>(endedAt * kRate)) << "the recording covers the level";

    const auto typing = Find(HighPass(s, 1200.0), HighPass(Clip("Typing", 0.012), 1200.0), 0.5);
    const auto clicks = Find(s, Clip("Button", 0.08), 0.6);
    const auto chimes = Find(s, Clip("TaskComplete", 0.3), 0.5);
    auto list = [](const std::vector<double>& v) {
        std::string out;
        for (double x : v) out += std::to_string(x).substr(0, 6) + " ";
        return out;
    };
    const std::string heard = "started " + std::to_string(startedAt) + " banner " + std::to_string(bannerUp) + " - " +
                 std::to_string(bannerDone) + " paused " + std::to_string(pausedAt) + " resumed " + std::to_string(resumedAt) + " ended " +
                 std::to_string(endedAt) + "\nclicks " + list(clicks) + "\nchimes " + list(chimes) + "\ntyping " +
                 std::to_string(typing.size()) + ": " + list(typing).substr(0, 900);
    SCOPED_TRACE(heard);
    std::printf("heard (seconds into the recording): %s\n", heard.c_str());

    ASSERT_GT(startedAt, 0.0);
    ASSERT_GT(bannerDone, bannerUp);
    // The autopilot reads fast: the mission card types only its first letters before START.
    EXPECT_GE(Within(typing, 0.0, startedAt + 0.05), 3) << "the mission card types itself out";
    EXPECT_GE(Within(typing, bannerUp - 0.05, bannerDone), 5) << "and so does the first banner";
    EXPECT_EQ(Within(clicks, bannerDone - 0.15, bannerDone + 0.15), 1) << "the banner's OK";
    // The autopilot's first OK comes while the banner types: it shows the rest at once, with
    // no more typing, and the second takes the banner away. A click for each press.
    const double read = AutopilotTuning::Get()->buttonWait;
    EXPECT_EQ(Within(clicks, bannerUp + 0.1, bannerDone + 0.15), 2) << "the banner's two OKs";
    EXPECT_EQ(Within(typing, bannerDone - read + 0.15, bannerDone), 0) << "the rest came at once";
    EXPECT_GE(Within(chimes, startedAt, pausedAt), 1) << "a step met";
    EXPECT_EQ(Within(chimes, endedAt - 0.2, endedAt + 0.6), 1) << "the level's end";

    // The pause: its click at once, then nothing until the resume click, which comes alone.
    EXPECT_EQ(Within(clicks, pausedAt - 0.1, pausedAt + 0.25), 1) << "the pause click is heard at once";
    EXPECT_EQ(Within(clicks, pausedAt + 0.25, resumedAt - 0.1), 0);
    EXPECT_EQ(Within(clicks, resumedAt - 0.1, resumedAt + 0.25), 1) << "one click on resume";

    // The engine runs under the driving and holds while paused.
    const float driving = LowBand(s, pausedAt - 4.0, pausedAt - 0.2);
    const float paused = LowBand(s, pausedAt + 0.5, resumedAt - 0.2);
    const float after = LowBand(s, resumedAt + 1.0, resumedAt + 5.0);
    EXPECT_GT(driving, 0.01f);
    EXPECT_GT(after, 0.01f);
    EXPECT_LT(paused, driving * 0.1f) << "driving " << driving << " paused " << paused;
}

}  // namespace
}  // namespace hm
