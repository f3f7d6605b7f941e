// In a window, on the play scene's farm: a field half worked in each state of the working chain
// shows the strips the machine has worked apart from those it has not, in the colours the
// renderer draws: at High and Low quality, in a desktop window and in a phone's small frame
// (its 1080 lines drawn at the dynamic resolution's floor), from the chase view and from afar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "assets/Crops.h"
#include "core/GameManager.h"
#include "farming/Crop_Entities.h"
#include "farming/Field_Controller.h"
#include "loaders/LevelData.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/WindowFixture.h"
#include "screens/play/PlayWorld.h"

namespace hm {
namespace {

// CIE 1976 colour difference: about 2 is the least a trained eye tells apart side by side;
// past 10 two patches read as different colours at a glance. Before the palette was set apart,
// plowed against seeded ground and watered against sprayed measured 3 to 6, and a ripe field
// against its harvested strips from afar at Low 0.
constexpr float kMinDeltaE = 15.0f;

struct Lab {
    float l, a, b;
};
Lab ToLab(double r, double g, double b) {
    auto lin = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double R = lin(r), G = lin(g), B = lin(b);
    const double x = (0.4124 * R + 0.3576 * G + 0.1805 * B) / 0.95047;
    const double y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
    const double z = (0.0193 * R + 0.1192 * G + 0.9505 * B) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {static_cast<float>(116.0 * f(y) - 16.0), static_cast<float>(500.0 * (f(x) - f(y))),
            static_cast<float>(200.0 * (f(y) - f(z)))};
}
float DeltaE(const Lab& p, const Lab& q) { return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b)); }

struct RenderCase {
    const char* name;
    int quality;
    int width, height;
    float viewScale;
};
void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name << " " << c.width << "x" << c.height << " at " << c.viewScale; }
const RenderCase kSetups[] = {
    {"high", 3, 1280, 720, 1.0f},
    {"low", 1, 1280, 720, 1.0f},
    {"low-phone", 1, 2400, 1080, 0.4f},
};

// Where the camera stands: behind the field's near edge on its middle line, looking along it.
struct View {
    const char* name;
    float back, height;
};
const View kViews[] = {{"chase", 10.0f, 5.0f}, {"afar", 75.0f, 14.0f}};

// Each state a machine works, with the one it leaves.
const CropStatus kChain[] = {CropStatus::Riped,  CropStatus::Cultivated, CropStatus::Plained,
                             CropStatus::Plowed, CropStatus::SowedSeeds, CropStatus::Waterd};

constexpr int kColumns = 8, kRows = 5;

class WorkedGround : public test::WindowTest, public ::testing::WithParamInterface<RenderCase> {
protected:
    WorkedGround() {
        windowWidth_ = GetParam().width;
        windowHeight_ = GetParam().height;
    }
    void TearDown() override {
        QualitySettings::SetRenderScaleOverride(0.0f);
        QualitySettings::SetQualityLevel(QualitySettings::kDefaultLevel);
        WindowTest::TearDown();
    }
    // The farm with one field per state of the chain, side by side south of the yard, each with
    // its left half worked: the strips a machine has been along.
    void build(int level) {
        GameManager::levels = level;
        fields_.clear();
        Load([&](Scene& s) {
            content::BuildPlayWorld(s);
            const content::CropLooks looks = content::BuildCropLooks(s);
            for (size_t i = 0; i < std::size(kChain); ++i) {
                content::FieldSpec plan;
                plan.name = std::string("Field") + content::CropStatusName(kChain[i]);
                plan.center = {-150.0f + static_cast<float>(i) * 60.0f, 0.0f, -250.0f};
                plan.columns = kColumns;
                plan.rows = kRows;
                plan.state = kChain[i];
                fields_.push_back(content::BuildField(s, nullptr, plan, looks));
            }
            SceneObject* c = s.CreateObject("Camera");
            c->tag = "MainCamera";
            c->AddComponent<Camera>()->farClipPlane = 900.0f;
        });
        Step(2);
        for (Field_Controller* f : fields_)
            for (int i = 0; i < f->transform().childCount(); ++i)
                if (i % kColumns < kColumns / 2)
                    f->transform().GetChild(i)->gameObject().GetComponent<Crop_Entities>()->ChangeCondition();
        Step(2);
        for (Field_Controller* f : fields_) ASSERT_FLOAT_EQ(f->CurrentProgress, 50.0f) << f->gameObject().name;
    }
    void look(const Field_Controller& f, const View& v) {
        const Vec3 c = f.transform().position();
        const float nearEdge = c.z - kRows * content::kPatchSize * 0.5f;
        Transform& cam = Camera::main()->transform();
        cam.setPosition({c.x, v.height, nearEdge - v.back});
        cam.LookAt({c.x, 0.0f, nearEdge + kRows * content::kPatchSize * 0.45f});
    }
    // The mean colour drawn over a patch's inner part, or nothing when it is off the view.
    bool patchColour(const Field_Controller& f, int column, int row, Lab* out) {
        const Transform& patch = *f.transform().GetChild(row * kColumns + column);
        const Camera& cam = *Camera::main();
        double r = 0, g = 0, b = 0;
        int n = 0;
        constexpr int kGrid = 9;
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j) {
                const float u = (static_cast<float>(i) / (kGrid - 1) - 0.5f) * content::kPatchSize * 0.7f;
                const float w = (static_cast<float>(j) / (kGrid - 1) - 0.5f) * content::kPatchSize * 0.7f;
                const Vec3 p = cam.WorldToScreenPoint(patch.position() + Vec3(u, 0.05f, w));
                if (p.z <= 0.0f || p.x < 0 || p.y < 0 || p.x >= cam.pixelWidth() || p.y >= cam.pixelHeight()) continue;
                const Pixel px = At(static_cast<int>(p.x), static_cast<int>(p.y));
                r += px.r, g += px.g, b += px.b;
                ++n;
            }
        if (n < kGrid * kGrid / 2) return false;
        *out = ToLab(r / n, g / n, b / n);
        return true;
    }
    std::vector<Field_Controller*> fields_;
};

// Row by row (so both sides stand as far off and in the same light), the worked strip next to
// the middle against the unworked one beside it.
TEST_P(WorkedGround, EveryWorkedStripStandsApartFromTheGroundItWasWorkedFrom) {
    const RenderCase& setup = GetParam();
    QualitySettings::SetQualityLevel(setup.quality);
    QualitySettings::SetRenderScaleOverride(setup.viewScale);
    for (const char* crop : {"corn", "wheat"}) {
        build(std::string(crop) == "corn" ? 1 : 12);
        for (size_t i = 0; i < fields_.size(); ++i)
            for (const View& view : kViews) {
                const std::string what = std::string(crop) + " " + content::CropStatusName(kChain[i]) + " " + view.name;
                SCOPED_TRACE(what);
                look(*fields_[i], view);
                Step(4);  // a Low frame redraws its shadows over a few frames
                float least = 1e9f;
                int rows = 0;
                for (int row = 0; row < kRows; ++row) {
                    Lab worked, unworked;
                    if (!patchColour(*fields_[i], kColumns / 2 - 1, row, &worked) ||
                        !patchColour(*fields_[i], kColumns / 2, row, &unworked))
                        continue;
                    least = std::min(least, DeltaE(worked, unworked));
                    ++rows;
                }
                ASSERT_EQ(fw_, setup.width) << "the frame read is the window's";
                EXPECT_GE(rows, 3) << "the field is in view";
                EXPECT_GE(least, kMinDeltaE) << "the closest a worked strip comes to the rest";
                std::printf("%-10s %-34s least dE %5.1f over %d rows\n", setup.name, what.c_str(), least, rows);
                // HM_TEST_SHOTS names a folder for a look at what was measured.
                if (const char* dir = std::getenv("HM_TEST_SHOTS"))
                    window_->SaveScreenshot(std::filesystem::path(dir) / (std::string(setup.name) + "_" + crop + "_" +
                                                                          content::CropStatusName(kChain[i]) + "_" + view.name + ".png"));
            }
        SceneManager::Shutdown();
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, WorkedGround, ::testing::ValuesIn(kSetups),
                         [](const auto& info) { return std::string(info.param.name == std::string("high") ? "High" : info.param.width > 2000 ? "LowPhone" : "Low"); });

}  // namespace
}  // namespace hm
