// Mid-level in a real window, the GL context is taken away and made again, as a phone's system
// may while the game is in the background: every mesh, texture, program and target is made
// again from its source and the next frame is the same picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "autopilot/Autopilot.h"
#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "platform/base/Texture.h"
#include "platform/input/InputModule.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/UiModule.h"
#include "screens/play/GameScene.h"
#include "support/SceneFixture.h"

namespace hm {
namespace {

class ContextLoss : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        PlayerPrefs::DeleteAll();
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Engine::instance().AddModule(std::make_shared<InputModule>(false));
        WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        o.keepFrames = true;  // frames are read back
        std::string why;
        window_ = GlRenderer::Create(o, &why);
        ASSERT_TRUE(window_) << "no window: " << why;
        Engine::instance().AddModule(window_);
        Engine::instance().AddModule(std::make_shared<UiModule>());
        SceneManager::Register("MainMenu", [](Scene& s) { s.CreateObject("Menu"); });
        SceneManager::Register("Level Selection", [](Scene& s) { s.CreateObject("Levels"); });
    }
    void TearDown() override {
        Autopilot::fromStart = false;
        QualitySettings::SetRenderScaleOverride(0.0f);
        QualitySettings::SetQualityLevel(QualitySettings::kDefaultLevel);
        PlayerPrefs::DeleteAll();
        SceneTest::TearDown();
        window_.reset();
    }
    // The frame of the scene as it stands, drawn without a step.
    std::vector<std::uint8_t> draw(int& w, int& h) {
        window_->BeginFrame();
        window_->Render(scene());
        return window_->ReadFrame(w, h);
    }
    std::shared_ptr<GlRenderer> window_;
};

TEST_F(ContextLoss, MidLevelTheFrameAfterALostContextIsTheFrameBefore) {
    Autopilot::fromStart = true;
    QualitySettings::SetRenderScaleOverride(1.0f);  // no frame-time scaling between the draws
    GameManager::levels = 2;
    Load([](Scene& s) { content::BuildGameScene(s); }, "Game");
    // Four seconds in: the tractor driving in the yard, the HUD and its texts up.
    Step(240);
    ASSERT_STREQ(LeveLManager::Outcome(), "running");
    // Shadows redrawn whole every frame (a map spread over frames lags the view, and the new
    // context draws it whole at once) and a multisampled view: every kind of target is made.
    QualitySettings::SetQualityLevel(4);
    int w = 0, h = 0;
    const auto before = draw(w, h);
    ASSERT_EQ(before.size(), static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    ASSERT_EQ(draw(w, h), before) << "two draws of one state differ: the comparison below would mean nothing";

    window_->LoseContext();
    const auto after = draw(w, h);
    EXPECT_EQ(window_->contextLosses(), 1);
    ASSERT_EQ(after.size(), before.size());
    size_t differ = 0;
    for (size_t i = 0; i < before.size(); ++i) differ += before[i] != after[i];
    if (differ) {
        WritePng("context_loss_before.png", w, h, before.data());
        WritePng("context_loss_after.png", w, h, after.data());
    }
    EXPECT_EQ(differ, 0u) << "bytes of the frame changed (context_loss_before.png, context_loss_after.png)";
    // A drawn level, not a cleared target: sky, land and many colours.
    int skyish = 0, landish = 0, n = 0;
    for (size_t i = 0; i < after.size(); i += 4 * 97, ++n) {
        skyish += after[i + 2] > after[i] + 25;
        landish += after[i] > after[i + 2] + 25 || after[i + 1] > after[i + 2] + 35;
    }
    EXPECT_GT(skyish, n / 10);
    EXPECT_GT(landish, n / 5);

    // The level plays on in the new context, with no GL error.
    Step(20);
    EXPECT_STREQ(LeveLManager::Outcome(), "running");
    EXPECT_EQ(window_->glErrors(), 0);
    EXPECT_NE(window_->ReadFrame(w, h), after) << "the frames after it move on";
}

}  // namespace
}  // namespace hm
