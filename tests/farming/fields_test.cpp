// Fields, patches and the machine table.
#include <gtest/gtest.h>

#include "assets/Crops.h"
#include "core/GameManager.h"
#include "farming/Crop_Entities.h"
#include "farming/Farm_Machinery.h"
#include "farming/Field_Controller.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Renderer.h"
#include "support/SceneFixture.h"

namespace hm {
namespace {

// A field of `patches` patches with one material and one marker template per state and crop.
struct FieldKit {
    // The pointers are plain ones into the scene that built them, so a kit is good only until that
    // scene shuts down.
    Field_Controller* field = nullptr;
    std::vector<Crop_Entities*> patches;
    // Keyed "crop-look", as in "corn-plowed", so a test can compare a patch's material by
    // identity. Indexing with an unknown key adds a null entry instead of failing.
    std::map<std::string, MaterialPtr> materials;
};

// Builds the templates at the scene root and the patches as children of the field, because the
// field takes its patch total from its children. State and OnStart are set here, before the first
// step runs.
FieldKit buildField(Scene& s, int patches, CropStatus state, bool onStart) {
    FieldKit kit;
    auto looks = [&](const std::string& crop) {
        auto p = std::make_shared<Field_Properties>();
        auto make = [&](CropProperty& c, const std::string& name) {
            SceneObject* t = s.CreateObject(crop + "-" + name);
            // Templates stay inactive; the copies the patches hold are expected to be active.
            t->SetActive(false);
            c._object = t;
            c._material = std::make_shared<Material>();
            kit.materials[crop + "-" + name] = c._material;
        };
        make(p->clearedLand, "cleared");
        make(p->plowedLand, "plowed");
        make(p->seededLand, "seeded");
        make(p->wateredLand, "watered");
        make(p->sprayedLand, "sprayed");
        make(p->ripedLand, "riped");
        make(p->cultivatedLand, "cultivated");
        return p;
    };
    SceneObject* f = s.CreateObject("Field");
    kit.field = f->AddComponent<Field_Controller>();
    // The order matters: index 0 is wheat and 1 is corn, matching the FarmNumber values the first
    // test expects.
    kit.field->fieldProperties = {looks("wheat"), looks("corn")};
    kit.field->cropStatus = state;
    kit.field->OnStart = onStart;
    for (int i = 0; i < patches; ++i) {
        SceneObject* p = s.CreateObject("Patch", &f->transform());
        // Rows of eight, 4 units apart to match the 4-unit collider. Patch 9 gets column 1 and row
        // 1, so it stands at (4, 0, 4).
        p->transform().setLocalPosition({static_cast<float>(i % 8) * 4.0f, 0, static_cast<float>(i / 8) * 4.0f});
        p->AddComponent<BoxCollider>(Vec3(4, 1, 4), Vec3(0), true);
        p->AddComponent<MeshRenderer>();
        kit.patches.push_back(p->AddComponent<Crop_Entities>());
    }
    return kit;
}

// Gives an empty string when the patch holds no look, so a missing clone shows up as a failed name
// comparison and not as a null access.
std::string cloneName(const Crop_Entities* c) {
    const SceneObject* o = c->clone.get();
    return o ? o->name : "";
}

class Fields : public test::SceneTest {
protected:
    FieldKit kit;
    // The level is static and is set before loading, since the field picks its crop from it. Two
    // steps then let the field prepare its patches before a test looks at them.
    void build(int level, int patches, CropStatus state, bool onStart = true) {
        GameManager::levels = level;
        Load([&](Scene& s) { kit = buildField(s, patches, state, onStart); });
        Step(2);
    }
};

TEST_F(Fields, TheLevelChoosesTheCropAndEveryPatchShowsTheFieldsState) {
    struct Case {
        int level;
        FarmType crop;
        int farmNumber;
        const char* prefix;
    };
    // The middle two cases sit on both sides of the crop change: 10 is still corn, 11 is already
    // wheat.
    for (Case c : {Case{0, FarmType::Corn, 1, "corn"}, Case{10, FarmType::Corn, 1, "corn"},
                   Case{11, FarmType::Wheat, 0, "wheat"}, Case{21, FarmType::Wheat, 0, "wheat"}}) {
        build(c.level, 4, CropStatus::Riped);
        EXPECT_EQ(kit.field->farmType, c.crop) << c.level;
        EXPECT_EQ(Field_Controller::FarmNumber, c.farmNumber) << c.level;
        EXPECT_FLOAT_EQ(kit.field->totalChild, 4.0f);  // templates live at the root, not under the field
        for (auto* p : kit.patches) {
            // The doubled suffix marks a copy of a copy: each cloning appends "(Clone)" to the
            // template's name.
            EXPECT_EQ(cloneName(p), std::string(c.prefix) + "-riped(Clone)(Clone)") << c.level;
            EXPECT_TRUE(p->clone->activeSelf());
            EXPECT_EQ(p->_meshRenderer->sharedMaterial(), kit.materials[std::string(c.prefix) + "-riped"]);
        }
        // Each round loads its own scene. The old kit must not be used after this; the next build
        // replaces it whole.
        SceneManager::Shutdown();
    }
}

TEST_F(Fields, ProgressCountsEachPatchOnce) {
    // With 40 patches each one is worth 2.5 %, so 18 give 45 % and 19 give 47.5 %. The 46.95 limit
    // falls between the two, which makes the 19th patch the one that crosses it.
    build(0, 40, CropStatus::Plained);
    for (int i = 0; i < 18; ++i) kit.patches[static_cast<size_t>(i)]->ChangeCondition();
    EXPECT_FLOAT_EQ(kit.field->CurrentProgress, 45.0f);
    EXPECT_LT(kit.field->CurrentProgress, 46.95f);
    kit.patches[18]->ChangeCondition();
    EXPECT_FLOAT_EQ(kit.field->CurrentProgress, 47.5f);
    EXPECT_GE(kit.field->CurrentProgress, 46.95f);
    kit.patches[18]->ChangeCondition();  // a worked patch is off
    EXPECT_FLOAT_EQ(kit.field->triggerCounter, 19.0f);
    EXPECT_FALSE(kit.patches[18]->enabled());
    EXPECT_FALSE(kit.patches[18]->gameObject().GetComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(kit.patches[18]->Interacted);
    // Calls all 40 patches, 19 of them already worked. Only the remaining 21 may count; counting
    // repeats would give 59 of 40, or 147.5 %.
    for (auto* p : kit.patches) p->ChangeCondition();
    EXPECT_FLOAT_EQ(kit.field->CurrentProgress, 100.0f);
}

TEST_F(Fields, WorkingAPatchShowsTheNextStatesLook) {
    struct Case {
        CropStatus state;
        const char* visual;    // "" none
        const char* material;  // "" unchanged
    };
    // Each row starts at a state and names what a worked patch shows next. Level 0 makes every
    // expected look a corn one.
    const Case cases[] = {
        {CropStatus::Plained, "", "corn-plowed"},
        {CropStatus::Plowed, "corn-seeded", "corn-seeded"},
        {CropStatus::SowedSeeds, "corn-watered", "corn-watered"},
        {CropStatus::Waterd, "corn-sprayed", "corn-sprayed"},
        {CropStatus::Pesticide_Sprayed, "corn-sprayed", ""},  // nothing changes, still counted
        {CropStatus::Riped, "corn-cultivated", "corn-cultivated"},
        {CropStatus::Cultivated, "", "corn-cleared"},
    };
    for (auto& c : cases) {
        build(0, 2, c.state);
        Crop_Entities* p = kit.patches[0];
        // Taken after the build and before the work, as the reference for the row whose material
        // must stay the same.
        const MaterialPtr before = p->_meshRenderer->sharedMaterial();
        p->ChangeCondition();
        Step();
        const std::string visual = c.visual;
        if (c.state == CropStatus::Pesticide_Sprayed)
            EXPECT_EQ(cloneName(p), "corn-sprayed(Clone)(Clone)");
        else if (visual.empty())
            EXPECT_FALSE(p->clone) << static_cast<int>(c.state);
        else
            EXPECT_EQ(cloneName(p), visual + "(Clone)(Clone)") << static_cast<int>(c.state);
        const std::string mat = c.material;
        EXPECT_EQ(p->_meshRenderer->sharedMaterial(), mat.empty() ? before : kit.materials[mat])
            << static_cast<int>(c.state);
        EXPECT_FLOAT_EQ(kit.field->triggerCounter, 1.0f);
        // The earlier look was removed, so the patch holds one visual at most.
        int visuals = 0;
        for (int i = 0; i < p->transform().childCount(); ++i) visuals++;
        // At most one and not exactly one, because the plained and cultivated rows end with no
        // visual at all.
        EXPECT_LE(visuals, 1) << static_cast<int>(c.state);
        SceneManager::Shutdown();
    }
}

TEST_F(Fields, SetStatusReshowsButNeitherResetsProgressNorRestoresWorkedPatches) {
    // OnStart is false here, so two steps pass without any look being placed and SetStatus has to
    // do the preparation itself.
    build(0, 4, CropStatus::Riped, false);
    EXPECT_FALSE(kit.patches[0]->clone);  // nothing prepared the field yet
    kit.field->SetStatus(CropStatus::Plained);
    EXPECT_EQ(cloneName(kit.patches[0]), "corn-cleared(Clone)(Clone)");
    // One of four patches worked is 25 %, the figure that must survive the next SetStatus.
    kit.patches[0]->ChangeCondition();
    kit.field->SetStatus(CropStatus::Plowed);
    Step();
    EXPECT_FLOAT_EQ(kit.field->CurrentProgress, 25.0f);
    EXPECT_FALSE(kit.patches[0]->enabled());
    // A second SetStatus leaves the first look beside the new one.
    EXPECT_EQ(kit.patches[1]->transform().childCount(), 2);
}

// Past a few patches the plants are drawn coarse: far cheaper, and standing where the full ones
// stand, so the change at that distance does not show as a jump in height or footprint.
TEST_F(Fields, EveryCropLookHasACheapFarShapeOfTheSameSize) {
    content::CropLooks looks;
    Load([&](Scene& s) { looks = content::BuildCropLooks(s); });
    int checked = 0;
    for (const auto& [crop, props] : {std::pair{"wheat", looks.wheat}, std::pair{"corn", looks.corn}})
        for (CropStatus st : {CropStatus::Riped, CropStatus::Cultivated, CropStatus::Plowed, CropStatus::SowedSeeds,
                              CropStatus::Waterd, CropStatus::Pesticide_Sprayed}) {
            // These are the templates themselves, not patch copies, so no field or level is needed
            // to measure them.
            SceneObject* t = props->forState(st)._object.get();
            ASSERT_NE(t, nullptr);
            auto* r = t->GetComponent<MeshRenderer>();
            // A look without a far mesh is skipped silently, so the count at the end is what
            // catches a far shape that went missing.
            if (!r || !r->farMesh) continue;
            SCOPED_TRACE(testing::Message() << crop << " " << r->mesh->name);
            ++checked;
            EXPECT_GT(r->farDistance, 0.0f);
            // The far shape may use at most half the triangles of the full one.
            EXPECT_LE(r->farMesh->triangleCount() * 2, r->mesh->triangleCount());
            const Bounds near = r->mesh->bounds(), far = r->farMesh->bounds();
            // Axes 0 and 2 are x and z, the footprint; both edges are compared, so a shifted shape
            // fails as well as a resized one.
            for (int axis : {0, 2}) {
                EXPECT_NEAR(far.min[axis], near.min[axis], 0.4f);
                EXPECT_NEAR(far.max[axis], near.max[axis], 0.4f);
            }
            // The height tolerance scales with the plant: a top at 2.0 may differ by 0.4, one at
            // 0.5 by only 0.1.
            EXPECT_NEAR(far.max.y, near.max.y, 0.2f * near.max.y);
        }
    // Twelve combinations are visited, six states for two crops; the plowed look has no far shape
    // in either, which leaves ten.
    EXPECT_EQ(checked, 10) << "ripe, stubble, seeded, watered and sprayed looks of both crops";
}

}  // namespace
}  // namespace hm
