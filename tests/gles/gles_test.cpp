// The phones' GL: a window on Mesa's OpenGL ES 3.0 context, every program compiled as GLSL ES
// 3.00, and a lost context survived with the next frame drawn as before. Linked against the
// platform alone, so a GLES-only build (HM_GLES_ONLY, desktop GL left out) tests it cheaply;
// the usual build runs it on both its contexts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/gl/Gl.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiModule.h"
#include "platform/render/Showcase.h"
#include "support/SceneFixture.h"

namespace hm {
namespace {

struct Context {
    const char* name;
    bool gles;
    friend void PrintTo(const Context& c, std::ostream* os) { *os << c.name; }
};

class GlesWindow : public test::SceneTest, public ::testing::WithParamInterface<Context> {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (gl::kGlesOnly && !GetParam().gles) GTEST_SKIP() << "a GLES-only build has no desktop GL";
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        o.keepFrames = true;  // frames are read back
        o.gles = GetParam().gles;
        std::string why;
        window_ = GlRenderer::Create(o, &why);
        ASSERT_TRUE(window_) << "no " << GetParam().name << " context: " << why;
        Engine::instance().AddModule(window_);
        Engine::instance().AddModule(std::make_shared<UiModule>());
    }
    void TearDown() override {
        SceneTest::TearDown();
        window_.reset();
    }
    // Draws the scene as it stands (no frame step) and reads the frame back.
    std::vector<std::uint8_t> draw() {
        window_->BeginFrame();
        window_->Render(scene());
        int w = 0, h = 0;
        return window_->ReadFrame(w, h);
    }
    std::shared_ptr<GlRenderer> window_;
};

TEST_P(GlesWindow, TheContextIsTheOneAskedForAndEveryProgramCompilesAsGlslEs300) {
    const std::string version = window_->glVersion();
    EXPECT_EQ(version.find("OpenGL ES 3") != std::string::npos, GetParam().gles || gl::kGlesOnly) << version;
    EXPECT_EQ(window_->dialect() == gl::ShaderDialect::Glsl300Es, GetParam().gles || gl::kGlesOnly);
    // The same sources as GLSL ES 3.00, whatever the context runs.
    EXPECT_TRUE(window_->CheckShaders(gl::ShaderDialect::Glsl300Es));
}

// Every kind of GPU object the frame uses (meshes, instanced and not; generated textures whose
// pixels were freed once sent; the font atlas; sprites; shadow map, multisampled view and frame
// targets; every program) is made again on the new context from its source.
TEST_P(GlesWindow, ALostContextIsMadeAgainAndTheNextFrameLooksTheSame) {
    QualitySettings::SetQualityLevel(5);  // shadows and multisampling: every target there is
    QualitySettings::SetRenderScaleOverride(1.0f);  // no frame-time scaling between the draws
    Load(test::BuildShowcase, "Showcase");
    Step(3);
    const auto before = draw();
    ASSERT_FALSE(before.empty());
    const auto again = draw();
    ASSERT_EQ(again, before) << "two draws of one state differ: the comparison below would mean nothing";

    window_->LoseContext();
    const auto after = draw();
    EXPECT_EQ(window_->contextLosses(), 1);
    ASSERT_EQ(after.size(), before.size());
    size_t differ = 0;
    for (size_t i = 0; i < before.size(); ++i) differ += before[i] != after[i];
    EXPECT_EQ(differ, 0u) << "bytes of the frame changed by the lost context";
    // And the frame is the scene, not a cleared target: the red box and the sky are there.
    int reds = 0, blues = 0;
    for (size_t i = 0; i < after.size(); i += 4 * 7) {
        reds += after[i] > 150 && after[i + 1] < 90 && after[i + 2] < 90;
        blues += after[i + 2] > after[i] + 30;
    }
    EXPECT_GT(reds, 200);
    EXPECT_GT(blues, 2000);

    // Frames go on with no GL error (a name of the old context used now would raise one).
    Step(5);
    EXPECT_EQ(window_->glErrors(), 0);
    QualitySettings::SetQualityLevel(QualitySettings::kDefaultLevel);
    QualitySettings::SetRenderScaleOverride(0.0f);
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlesWindow, ::testing::Values(Context{"GLES 3.0", true}, Context{"GL 3.3 core", false}),
                         [](const ::testing::TestParamInfo<Context>& i) { return i.param.gles ? "Gles" : "DesktopGl"; });

}  // namespace
}  // namespace hm
