// A machine without a sound card: the game carries on silently, saying so once.
#include <gtest/gtest.h>

#include <spdlog/sinks/stdout_color_sinks.h>

#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "support/LogCapture.h"
#include "support/Process.h"
#include "support/SceneFixture.h"
#include "AudioTestSupport.h"

namespace hm {
namespace {

class NoDevice : public test::SceneTest {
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

TEST_F(NoDevice, TheGameRunsSilentlyWithOneLogLine) {
    test::LogCapture log;
    auto module = std::make_shared<AudioModule>(AudioModule::Options{false, "no-such-device"});
    Engine::instance().AddModule(module);
    EXPECT_FALSE(module->audible());
    EXPECT_STREQ(AudioEngine::backend().name(), "null");
    int said = 0;
    for (auto& l : log.lines()) said += l.find("audio:") != std::string::npos;
    EXPECT_EQ(said, 1);
    EXPECT_TRUE(log.contains("runs without sound"));

    // Sounds still keep their time, so the game behaves as with a device.
    Load([](Scene& s) {
        auto* src = s.CreateObject("Speaker")->AddComponent<AudioSource>();
        src->clip = test::Tone(440.0f, 0.5f);
        src->playOnAwake = true;
    });
    auto* src = scene().Find("Speaker")->GetComponent<AudioSource>();
    EXPECT_TRUE(src->isPlaying());
    Step(27);  // 0.45 s
    EXPECT_TRUE(src->isPlaying());
    Step(6);
    EXPECT_FALSE(src->isPlaying());
}

// Runs only in a child process (below), with OpenAL looking only at ALSA.
TEST(NoDeviceChild, DISABLED_OpenDefaultOutput) {
    if (!std::getenv("HM_AUDIO_CHILD")) GTEST_SKIP() << "runs as a child of NoDeviceProcess";
    // The parent's own (wave writer) config comes first in the inherited environment.
    const char* conf = std::getenv("HM_AUDIO_CHILD_CONF");
    ASSERT_NE(conf, nullptr);
    ::setenv("ALSOFT_CONF", conf, 1);
    auto logger = spdlog::stderr_color_mt("child");
    logger->set_pattern("%v");
    spdlog::set_default_logger(logger);
    spdlog::set_level(spdlog::level::info);
    AudioModule module(AudioModule::Options{false, ""});
    std::printf("%s\n", module.audible() ? "AUDIBLE" : "SILENT");
    module.Shutdown();
}

TEST(NoDeviceProcess, DeviceProbeNoiseStaysOutOfTheConsole) {
    const auto dir = std::filesystem::temp_directory_path() / ("hm-audio-alsa-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers = alsa\n";
    auto r = test::RunProcess("/proc/self/exe", {"--gtest_also_run_disabled_tests", "--gtest_filter=NoDeviceChild.DISABLED_OpenDefaultOutput"},
                              {"HM_AUDIO_CHILD=1", "HM_AUDIO_CHILD_CONF=" + (dir / "alsoft.conf").string()});
    std::filesystem::remove_all(dir);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    if (r.out.find("AUDIBLE") != std::string::npos) GTEST_SKIP() << "this machine has a sound card";
    ASSERT_NE(r.out.find("SILENT"), std::string::npos) << r.out;
    // Exactly our one line on stderr: nothing from ALSA or OpenAL's own logging.
    EXPECT_NE(r.err.find("runs without sound"), std::string::npos) << r.err;
    int lines = 0;
    for (char c : r.err) lines += c == '\n';
    EXPECT_EQ(lines, 1) << r.err;
}

}  // namespace
}  // namespace hm
