// The renderer's CPU side, headless: camera conversions, batching and culling, materials,
// procedural meshes, textures, quality levels, particles and skinning.
#include <unistd.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <utility>

#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/StaticBatching.h"
#include "platform/base/Texture.h"
#include "platform/ui/SpriteCanvas.h"
#include "support/LogCapture.h"
#include "support/SceneFixture.h"

namespace hm::test {
namespace {

// Builds render queues straight from the scene's RenderWorld, so batching, culling and sorting can
// be checked without a window.
class RenderTest : public SceneTest {
protected:
    // The default camera stands at the origin and looks along +z, so in many tests a z coordinate
    // is also the distance from the camera. The position must be set before LookAt, which depends
    // on it.
    Camera* AddCamera(Scene& s, Vec3 pos = {0, 0, 0}, Vec3 lookAt = {0, 0, 10}) {
        SceneObject* o = s.CreateObject("Camera");
        auto* c = o->AddComponent<Camera>();
        o->transform().setPosition(pos);
        o->transform().LookAt(lookAt);
        return c;
    }
    // Returns a snapshot of the scene as it is now. After moving, disabling or recolouring
    // something, a test has to call this again to see the effect.
    RenderQueue Queue(Camera& cam, QueuePass pass = QueuePass::Camera) {
        RenderQueue q;
        BuildRenderQueue(scene().system<RenderWorld>(), Frustum::FromMatrix(cam.viewProjectionMatrix()),
                         cam.transform().position(), pass, q);
        return q;
    }
};

// ---- camera -------------------------------------------------------------------------------

TEST_F(RenderTest, WorldToScreenFollowsTheLeftHandedFrame) {
    Camera* cam = nullptr;
    Load([&](Scene& s) { cam = AddCamera(s); });
    cam->fieldOfView = 60.0f;
    // Half of the 60 degree vertical view at a depth of 10: tan(30) * 10 = 5.77. The aspect ratio
    // then gives a half width of 10.26, so points at these offsets land exactly on the screen's
    // edges.
    const float halfH = std::tan(glm::radians(30.0f)) * 10.0f;
    const float halfW = halfH * 1280.0f / 720.0f;
    // The z of a screen point is its depth in front of the camera. The last case doubles both
    // offset and depth and so must hit the same right edge.
    struct Case {
        Vec3 world;
        Vec3 screen;
    } cases[] = {
        {{0, 0, 10}, {640, 360, 10}},         // straight ahead: the centre
        {{halfW, 0, 10}, {1280, 360, 10}},    // +x is to the right
        {{-halfW, 0, 10}, {0, 360, 10}},
        {{0, halfH, 10}, {640, 720, 10}},     // +y is up, screen y counts from the bottom
        {{0, -halfH * 0.5f, 10}, {640, 180, 10}},
        {{halfW * 2, 0, 20}, {1280, 360, 20}},
    };
    for (const Case& c : cases) {
        // The point is fed back with the depth it came out with; without that depth a screen
        // position would only define a ray.
        const Vec3 p = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(p.x, c.screen.x, 0.05f);
        EXPECT_NEAR(p.y, c.screen.y, 0.05f);
        EXPECT_NEAR(p.z, c.screen.z, 1e-3f);
        // And back again.
        const Vec3 w = cam->ScreenToWorldPoint(p);
        EXPECT_NEAR(glm::length(w - c.world), 0.0f, 1e-3f);
    }
    const Ray r = cam->ScreenPointToRay({640, 360});
    EXPECT_NEAR(glm::dot(r.direction, Vec3(0, 0, 1)), 1.0f, 1e-5f);
}

TEST_F(RenderTest, WorldToScreenOfATurnedCamera) {
    Camera* cam = nullptr;
    Load([&](Scene& s) { cam = AddCamera(s, {5, 2, 5}, {5, 2, 15}); });
    // Replaces the rotation that LookAt gave, while the position (5, 2, 5) stays. The point at x =
    // 15 is then 10 straight ahead.
    cam->transform().setEulerAngles({0, 90, 0});  // now looks along +x
    const Vec3 ahead = cam->WorldToScreenPoint({15, 2, 5});
    EXPECT_NEAR(ahead.x, 640, 0.05f);
    EXPECT_NEAR(ahead.z, 10, 1e-3f);
    // Looking along +x, -z lies to the right.
    EXPECT_GT(cam->WorldToScreenPoint({15, 2, 3}).x, 640);
    // Behind the camera the depth is negative.
    EXPECT_LT(cam->WorldToScreenPoint({0, 2, 5}).z, 0);
}

TEST_F(RenderTest, MainCameraPrefersTheTag) {
    // The untagged camera is made first, so choosing by creation order would give the wrong one.
    // With the tagged camera disabled, an enabled camera without the tag is good enough.
    Camera *a = nullptr, *b = nullptr;
    Load([&](Scene& s) {
        a = AddCamera(s);
        b = AddCamera(s);
        b->gameObject().tag = "MainCamera";
    });
    EXPECT_EQ(Camera::main(), b);
    b->setEnabled(false);
    EXPECT_EQ(Camera::main(), a);
}

// ---- batching -----------------------------------------------------------------------------

TEST_F(RenderTest, RenderersSharingMeshAndMaterialBecomeOneInstancedBatch) {
    Camera* cam = nullptr;
    MeshPtr plant = MeshBuilder::Cone(0.1f, 0.5f, 6);
    MaterialPtr mat = Material::Create("Crop", Color::green());
    std::vector<MeshRenderer*> all;
    Load([&](Scene& s) {
        // High up and well back, so that the whole field is in view. A culled plant would lower
        // the counts checked below.
        cam = AddCamera(s, {0, 60, -40}, {0, 0, 20});
        for (int i = 0; i < 5000; ++i) {
            SceneObject* o = s.CreateObject("Plant");
            auto* r = o->AddComponent<MeshRenderer>();
            r->mesh = plant;
            r->setSharedMaterial(mat);
            // A grid of 100 columns and 50 rows at 0.4 spacing, from x = -20 to 19.6 and z = 2 to
            // 21.6.
            o->transform().setPosition({(i % 100) * 0.4f - 20.0f, 0, (i / 100) * 0.4f + 2.0f});
            all.push_back(r);
        }
    });
    RenderQueue q = Queue(*cam);
    ASSERT_EQ(q.opaque.size(), 1u);
    EXPECT_EQ(q.opaque[0].instanceCount, 5000u);
    EXPECT_EQ(q.instances.size(), 5000u);

    // A renderer that takes its own material instance leaves the batch; its tint stays per
    // instance and does not.
    all[7]->material()->setColor(Color::red());
    all[8]->tint = Color(0.5f, 1, 0.5f);
    q = Queue(*cam);
    ASSERT_EQ(q.opaque.size(), 2u);
    // The sum is checked because the order of the two batches does not matter here: 4999 plants in
    // one and a single plant in the other.
    EXPECT_EQ(q.opaque[0].instanceCount + q.opaque[1].instanceCount, 5000u);
    bool tinted = false;
    for (auto& inst : q.instances) tinted = tinted || inst.tint == Color(0.5f, 1, 0.5f);
    EXPECT_TRUE(tinted);

    // Disabled renderers and inactive objects are not drawn.
    all[0]->setEnabled(false);
    all[1]->gameObject().SetActive(false);
    q = Queue(*cam);
    // The recoloured and the tinted plant are still drawn, so just the two switched off are
    // missing from 5000.
    EXPECT_EQ(q.instances.size(), 4998u);
}

TEST_F(RenderTest, CullingDropsWhatTheCameraCannotSee) {
    Camera* cam = nullptr;
    Load([&](Scene& s) {
        cam = AddCamera(s);
        cam->farClipPlane = 100.0f;
        // In order: ahead, behind, far to the side, past the far plane, and across it. The last
        // box is 1 deep and spans 99.3 to 100.3, so its centre is inside the limit of 100 while
        // its back is not.
        const Vec3 spots[] = {{0, 0, 10}, {0, 0, -10}, {500, 0, 10}, {0, 0, 150}, {0, 0, 99.8f}};
        for (const Vec3& p : spots) {
            SceneObject* o = s.CreateObject("Box");
            auto* r = o->AddComponent<MeshRenderer>();
            r->mesh = MeshBuilder::Box();
            r->setSharedMaterial(Material::Create("m", Color::white()));
            o->transform().setPosition(p);
        }
    });
    RenderQueue q = Queue(*cam);
    // Counts visible renderers and not batches, so the result does not depend on how the boxes are
    // grouped.
    EXPECT_EQ(q.visible.size(), 2u) << "ahead, and the one touching the far plane";
}

TEST_F(RenderTest, FarRenderersDrawTheirCoarseMeshThenNothingPastTheirDrawDistance) {
    Camera* cam = nullptr;
    MeshPtr full = MeshBuilder::Sphere(0.5f, 8, 12), coarse = MeshBuilder::Box();
    SceneObject* templ = nullptr;
    Load([&](Scene& s) {
        cam = AddCamera(s);
        cam->farClipPlane = 500.0f;
        templ = s.CreateObject("Plant");
        auto* r = templ->AddComponent<MeshRenderer>();
        r->mesh = full;
        r->setSharedMaterial(Material::Create("m", Color::white()));
        // Below farDistance the full mesh is drawn, from there to drawDistance the coarse one, and
        // beyond that nothing.
        r->farMesh = coarse;
        r->farDistance = 40.0f;
        r->drawDistance = 150.0f;
    });
    // A clone draws like its original.
    SceneObject* plant = scene().Instantiate(*templ);
    // Hides the original, which stands at the camera and would add to the queue, so that just the
    // clone is measured.
    templ->SetActive(false);
    struct Case {
        int quality;
        float z;
        const Mesh* drawn;  // null: not drawn
    } cases[] = {
        {3, 10.0f, full.get()},   {3, 39.7f, full.get()},    {3, 41.0f, coarse.get()},
        {3, 149.0f, coarse.get()}, {3, 151.0f, nullptr},
        // The quality's detail distance scales both (0.45 at "Low").
        {1, 17.0f, full.get()},   {1, 19.0f, coarse.get()},  {1, 66.0f, coarse.get()}, {1, 69.0f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quality " << c.quality << " at " << c.z << " m");
        // The limits of 40 and 150 hold as they are at level 3. At level 1 they shrink by 0.45 to
        // 18 and 67.5, which is why 17 and 19, and then 66 and 69, fall on different sides.
        QualitySettings::SetQualityLevel(c.quality);
        // Distance is measured to the near side of the bounds, so the centre is pushed back by the
        // sphere's radius of 0.5.
        plant->transform().setPosition({0, 0, c.z + 0.5f});  // the near face of the sphere at z
        RenderQueue q = Queue(*cam);
        if (!c.drawn) {
            EXPECT_TRUE(q.opaque.empty());
            continue;
        }
        ASSERT_EQ(q.opaque.size(), 1u);
        EXPECT_EQ(q.opaque[0].mesh, c.drawn);
        // A shadow keeps the full shape.
        RenderQueue shadow = Queue(*cam, QueuePass::ShadowCasters);
        ASSERT_EQ(shadow.opaque.size(), 1u);
        EXPECT_EQ(shadow.opaque[0].mesh, full.get());
    }
    // The quality level is global, so the default is put back for the tests that follow.
    QualitySettings::Reset();
}

TEST_F(RenderTest, StaticSceneryMergesPerMaterialAndCellAndDrawsWhereItStood) {
    Camera* cam = nullptr;
    SceneObject* root = nullptr;
    // Both materials are white and differ only as objects, which shows that merging goes by
    // material identity and not by appearance.
    MaterialPtr paint = Material::Create("paint", Color::white()), other = Material::Create("other", Color::white());
    // Keeps the renderers by name, so that the checks can tell which ones were merged and which
    // were left alone.
    std::map<std::string, MeshRenderer*> by;
    Load([&](Scene& s) {
        cam = AddCamera(s, {0, 40, -60}, {0, 0, 20});
        cam->farClipPlane = 500.0f;
        root = s.CreateObject("World");
        // The root stands off the origin and turned: the merged mesh must still land in place.
        root->transform().setPosition({5, 0, 3});
        root->transform().setEulerAngles({0, 30, 0});
        // Pieces a, b and c can merge. The others each break one condition: a different material,
        // a place far from the rest, a size of 300, and for the crop a draw distance of its own,
        // set after the loop.
        struct Piece {
            const char* name;
            Vec3 at;
            Vec3 size;
            MaterialPtr mat;
        } pieces[] = {
            {"a", {0, 0, 0}, {1, 1, 1}, paint},   {"b", {4, 0, 2}, {1, 2, 1}, paint},
            {"c", {-3, 0, 6}, {1, 1, 1}, paint},  {"otherMaterial", {2, 0, 2}, {1, 1, 1}, other},
            {"lone", {-65, 0, 60}, {1, 1, 1}, paint}, {"huge", {0, 0, 0}, {300, 0.1f, 300}, paint},
            {"crop", {1, 0, 1}, {1, 1, 1}, paint},
        };
        for (const Piece& sp : pieces) {
            SceneObject* o = s.CreateObject(sp.name, &root->transform());
            o->transform().setLocalPosition(sp.at);
            auto* r = o->AddComponent<MeshRenderer>();
            r->mesh = MeshBuilder::Box(sp.size);
            r->setSharedMaterial(sp.mat);
            by[sp.name] = r;
        }
        by["crop"]->drawDistance = 100.0f;
        by["b"]->tint = Color(1, 0, 0, 1);
    });
    // Piece b is 1 by 2 by 1, so this is one of its corners, turned into world space before
    // merging so that it can be looked for afterwards.
    const Vec3 bCorner = Vec3(by["b"]->transform().localToWorldMatrix() * Vec4(0.5f, 1.0f, 0.5f, 1.0f));
    // The world bounds of the three mergeable pieces, recorded while they still draw themselves.
    const Bounds before = [&] {
        Bounds b;
        for (const char* n : {"a", "b", "c"}) b.Encapsulate(by[n]->worldBounds());
        return b;
    }();

    const StaticBatchResult res = CombineStaticRenderers(scene(), root->transform());
    EXPECT_EQ(res.merged, 3);
    EXPECT_EQ(res.batches, 1);
    // Merged pieces are only switched off as renderers. Their objects remain in the hierarchy, so
    // lookups by name keep working.
    for (const char* n : {"a", "b", "c"}) EXPECT_FALSE(by[n]->enabled()) << n;
    for (const char* n : {"otherMaterial", "lone", "huge", "crop"}) EXPECT_TRUE(by[n]->enabled()) << n;
    EXPECT_NE(root->transform().Find("a"), nullptr) << "the objects stay";

    Transform* batch = root->transform().Find("StaticBatch");
    ASSERT_NE(batch, nullptr);
    auto* merged = batch->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->sharedMaterial(), paint);
    // Three boxes of 12 triangles each.
    EXPECT_EQ(merged->mesh->triangleCount(), 36u);
    const Bounds after = merged->worldBounds();
    // The old bounds are shrunk by a thousandth on each side, so that rounding in the transforms
    // cannot fail the check.
    EXPECT_TRUE(after.Contains(before.min + Vec3(1e-3f)) && after.Contains(before.max - Vec3(1e-3f)));
    // b's corner is still there, in b's tint.
    bool found = false;
    // The merged vertices are in the batch object's own space, so they are taken to world space
    // before being compared with the stored corner.
    const Mat4& toWorld = merged->transform().localToWorldMatrix();
    for (size_t i = 0; i < merged->mesh->vertices.size(); ++i)
        if (glm::length(Vec3(toWorld * Vec4(merged->mesh->vertices[i], 1.0f)) - bCorner) < 1e-3f) {
            // Box faces have their own vertices, so several can match this corner, and each must
            // carry the tint. One draw has one tint, so the pieces' tints have to move into the
            // vertex colours.
            found = true;
            EXPECT_EQ(merged->mesh->colors[i], Color(1, 0, 0, 1));
        }
    EXPECT_TRUE(found);

    // What the camera draws: the merged batch, the other material, the lone box, the huge plane
    // and the crop, one batch each, and nothing twice.
    RenderQueue q = Queue(*cam);
    EXPECT_EQ(q.opaque.size(), 5u);
    std::int64_t tris = 0;
    for (const DrawBatch& b : q.opaque) tris += static_cast<std::int64_t>(b.mesh->subMesh(b.subMesh).indexCount / 3) * b.instanceCount;
    // The merged mesh gives 36 triangles and the four left alone 12 each, 84 in all. If the
    // switched-off originals were drawn too, it would be 120.
    EXPECT_EQ(tris, 36 + 12 * 4);
}

TEST_F(RenderTest, TransparentRenderersSortFarToNearAndCastNoShadow) {
    Camera* cam = nullptr;
    Load([&](Scene& s) {
        cam = AddCamera(s);
        // The creation order 5, 30, 12 is neither sorted nor reverse sorted, so a queue that kept
        // or simply flipped it would fail.
        for (float z : {5.0f, 30.0f, 12.0f}) {
            SceneObject* o = s.CreateObject("Glass");
            auto* r = o->AddComponent<MeshRenderer>();
            r->mesh = MeshBuilder::Quad();
            auto m = Material::Create("glass", Color(1, 1, 1, 0.5f));
            m->renderMode = RenderMode::Transparent;
            r->setSharedMaterial(m);
            o->transform().setPosition({0, 0, z});
        }
    });
    RenderQueue q = Queue(*cam);
    ASSERT_EQ(q.transparent.size(), 3u);
    // Far things come first because blending needs whatever lies behind to be drawn already.
    EXPECT_GT(q.transparent[0].distance, q.transparent[1].distance);
    EXPECT_GT(q.transparent[1].distance, q.transparent[2].distance);
    // Both lists are checked, so glass cannot slip into the shadow pass as an opaque object
    // either.
    EXPECT_TRUE(Queue(*cam, QueuePass::ShadowCasters).transparent.empty());
    EXPECT_TRUE(Queue(*cam, QueuePass::ShadowCasters).opaque.empty());
}

// ---- materials ----------------------------------------------------------------------------

TEST_F(RenderTest, MaterialGivesTheRendererItsOwnInstanceOnce) {
    MaterialPtr shared = Material::Create("Paint", Color::white());
    MeshRenderer *a = nullptr, *b = nullptr;
    SceneObject* templ = nullptr;
    Load([&](Scene& s) {
        templ = s.CreateObject("Tractor");
        a = templ->AddComponent<MeshRenderer>();
        a->mesh = MeshBuilder::Box();
        a->setSharedMaterial(shared);
        // A second user of the shared material, to show that it is not affected when the first one
        // takes a copy.
        b = s.CreateObject("Other")->AddComponent<MeshRenderer>();
        b->setSharedMaterial(shared);
    });
    // The first call copies the shared material and puts the copy in its place, so
    // sharedMaterial() returns the copy from then on.
    MaterialPtr own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own) << "the instance is made once";
    EXPECT_EQ(a->sharedMaterial(), own);
    own->setColor(Color::red());
    EXPECT_EQ(shared->color(), Color::white()) << "the shared material is untouched";
    EXPECT_EQ(b->sharedMaterial(), shared);

    // A clone shares what the original draws with until it asks for its own.
    SceneObject* copy = scene().Instantiate(*templ);
    auto* c = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(c->sharedMaterial(), own);
    // The clone does not count as owner of the material it was given. Asking for its own makes
    // another copy, and changes to that leave the original object alone.
    EXPECT_NE(c->material(), own);

    // Setting a material hands the renderer that very material.
    a->setMaterial(shared);
    EXPECT_EQ(a->sharedMaterial(), shared);
    // Setting a material also forgets the earlier private copy, so the next call to material()
    // makes a new one instead of handing out the shared object for editing.
    EXPECT_NE(a->material(), shared);
}

TEST_F(RenderTest, MaterialNamedTextures) {
    auto m = Material::Create("Preview", Color::white());
    auto tex = Texture2D::Solid(Color::red());
    EXPECT_EQ(m->GetTexture("_EmissionMap"), nullptr);
    m->setMainTexture(tex);
    m->SetTexture("_EmissionMap", tex);
    EXPECT_EQ(m->mainTexture(), tex);
    // The main texture is the same slot as the name "_MainTex", so setting it one way is seen the
    // other way.
    EXPECT_EQ(m->GetTexture("_MainTex"), tex);
    EXPECT_EQ(m->GetTexture("_EmissionMap"), tex);
    EXPECT_TRUE(m->HasProperty("_EmissionMap"));
    EXPECT_FALSE(m->HasProperty("_BumpMap"));
    // The version grows when a property changes, which lets a holder of older values notice that
    // they are stale.
    const auto v = m->version();
    m->SetColor("_EmissionColor", Color::white());
    EXPECT_GT(m->version(), v);
}

// ---- meshes -------------------------------------------------------------------------------

TEST_F(RenderTest, ProceduralMeshesFaceOutwards) {
    // The size is the full extent expected on each axis: a cylinder of radius 0.5 is 1 wide, and a
    // plane has no height.
    struct Case {
        const char* name;
        MeshPtr mesh;
        Vec3 size;
    } cases[] = {
        {"box", MeshBuilder::Box({2, 1, 3}), {2, 1, 3}},
        {"cylinder", MeshBuilder::Cylinder(0.5f, 2.0f, 12), {1, 2, 1}},
        {"cone", MeshBuilder::Cone(1.0f, 2.0f, 12), {2, 2, 2}},
        {"sphere", MeshBuilder::Sphere(1.0f, 8, 12), {2, 2, 2}},
        {"plane", MeshBuilder::Plane(4, 6, 3, 2), {4, 0, 6}},
        {"quad", MeshBuilder::Quad(2, 1), {2, 1, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh& m = *c.mesh;
        ASSERT_TRUE(m.Validate());
        EXPECT_NEAR(glm::length(m.bounds().size() - c.size), 0.0f, 0.05f);
        int wrong = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], d = m.vertices[m.indices[i + 2]];
            // The cross product gives the side the winding faces, and the summed vertex normals
            // give the side the lighting assumes. If they disagree, the triangle would be culled
            // or lit from the wrong side.
            const Vec3 face = glm::cross(b - a, d - a);
            const Vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
            // Triangles with almost no area, such as may occur at a sphere's poles, have no usable
            // direction and are passed over.
            if (glm::length(face) > 1e-9f && glm::dot(face, n) <= 0.0f) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "triangles wound against their normals";
        // Checked apart from direction, because the dot product above would also accept normals of
        // the wrong length.
        for (const Vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    }
    // The quad faces a camera that looks along +z.
    EXPECT_NEAR(MeshBuilder::Quad()->normals[0].z, -1.0f, 1e-5f);
}

TEST_F(RenderTest, ModelBuilderMergesPartsIntoMaterialSlots) {
    ModelBuilder mb;
    // Centred at y = 1 with height 1, so its top at 1.5 is the highest point of the whole model.
    // The last argument is the material slot.
    mb.AddBox({0, 1, 0}, {2, 1, 4}, Color::red(), 0);
    mb.AddCylinder({1, 0.5f, 1.5f}, 0.5f, 0.3f, Color::black(), 1, {0, 0, 90});
    // A mirrored part keeps facing outwards.
    mb.Add(*MeshBuilder::Box(), Trs({-3, 0, 0}, Quat(1, 0, 0, 0), {-1, 1, 1}), Color::white(), 1);
    MeshPtr m = mb.Build("Tractor");
    ASSERT_TRUE(m->Validate());
    EXPECT_EQ(m->subMeshCount(), 2);
    // Slot 0 holds just the box: 12 triangles of 3 indices.
    EXPECT_EQ(m->subMesh(0).indexCount, 36u);
    EXPECT_EQ(m->colors[0], Color::red());
    EXPECT_NEAR(m->bounds().max.y, 1.5f, 1e-4f);
    // The mirrored unit box is centred at x = -3, which makes its left side the model's lowest x.
    EXPECT_NEAR(m->bounds().min.x, -3.5f, 1e-4f);
    // Slot 1 holds the turned cylinder and the mirrored box. A negative scale flips the winding,
    // so the builder has to turn those triangles round again, and the loop would count them as
    // wrong if it did not.
    const SubMesh s1 = m->subMesh(1);
    int wrong = 0;
    for (std::uint32_t i = s1.indexStart; i < s1.indexStart + s1.indexCount; i += 3) {
        const Vec3 a = m->vertices[m->indices[i]], b = m->vertices[m->indices[i + 1]], c = m->vertices[m->indices[i + 2]];
        if (glm::dot(glm::cross(b - a, c - a), m->normals[m->indices[i]]) <= 0.0f) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(RenderTest, ValidateRejectsIndicesPastTheVertices) {
    LogCapture log;
    Mesh m("broken");
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Three vertices allow indices 0 to 2, so 5 points past the end. The mesh must be refused
    // before such an index is used for reading.
    m.indices = {0, 1, 5};
    EXPECT_FALSE(m.Validate());
    EXPECT_TRUE(log.contains("past the 3 vertices"));
}

// ---- textures -----------------------------------------------------------------------------

TEST_F(RenderTest, TexturesRoundTripThroughPng) {
    const auto dir = std::filesystem::temp_directory_path() / ("hm_render_test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A 3x2 image, top row first: red green blue / white black grey.
    const std::uint8_t rows[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                 255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 255};
    // WritePng takes the top row first while GetPixel counts rows from the bottom. Red, the first
    // pixel written, is therefore read at (0, 1), and black, second in the lower row, at (1, 0).
    ASSERT_TRUE(WritePng(dir / "t.png", 3, 2, rows));
    auto t = Texture2D::Load(dir / "t.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    // Row 0 is the bottom row.
    EXPECT_EQ(t->GetPixel(0, 1), Color::red());
    EXPECT_EQ(t->GetPixel(2, 1), Color::blue());
    EXPECT_EQ(t->GetPixel(1, 0), Color::black());

    LogCapture log;
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // opens the file.
    std::ofstream(dir / "junk.png") << "not an image";
    // A file that cannot be decoded and one that is missing both give null, and the log is what
    // tells them apart.
    EXPECT_EQ(Texture2D::Load(dir / "junk.png"), nullptr);
    EXPECT_EQ(Texture2D::Load(dir / "missing.png"), nullptr);
    EXPECT_TRUE(log.contains("cannot decode"));
    EXPECT_TRUE(log.contains("cannot open"));
    std::filesystem::remove_all(dir);
}

TEST_F(RenderTest, NoiseTexturesTile) {
    auto t = Texture2D::Noise(64, 4, 3, Color::black(), Color::white());
    // The minimum starts at the top of the range and the maximum at the bottom, so the first pixel
    // replaces both.
    float minV = 1, maxV = 0, seam = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            minV = std::min(minV, t->GetPixel(x, y).r);
            maxV = std::max(maxV, t->GetPixel(x, y).r);
        }
        // Columns 0 and 63 become neighbours when the texture repeats. The worst row decides,
        // since a single bad row would show as a mark.
        seam = std::max(seam, std::fabs(t->GetPixel(0, y).r - t->GetPixel(63, y).r));
    }
    // Without enough contrast the seam check would mean nothing, as a flat texture has no seam at
    // all.
    EXPECT_GT(maxV - minV, 0.3f);
    EXPECT_LT(seam, 0.15f) << "the left and right edges must meet";
}

// A texture made in code waits to draw its pixels until something wants them, and then holds
// what drawing them straight away would have given, whichever way they are first wanted.
TEST_F(RenderTest, ACodeMadeTextureDrawsItsPixelsOnceWhenFirstWanted) {
    const auto gradient = [](float u, float v) { return Color(u, v, 0.5f, 1.0f); };
    // A colour as eight-bit pixels hold it.
    const auto stored = [](const Color& c) {
        // Storing rounds a colour to steps of 1/255, so 0.875 does not come back exactly. Passing
        // the expected value through a one-pixel texture rounds it the same way and allows an
        // exact comparison.
        Texture2D one(1, 1);
        one.SetPixel(0, 0, c);
        return one.GetPixel(0, 0);
    };
    struct Case {
        const char* firstUse;
        std::function<void(Texture2D&)> use;
    };
    // Each entry is a different way to need the pixels first. The const and the plain data() are
    // separate overloads, so both have to trigger the drawing.
    const Case cases[] = {
        {"read a pixel", [](Texture2D& t) { (void)t.GetPixel(0, 0); }},
        {"upload (const data)", [](Texture2D& t) { (void)std::as_const(t).data(); }},
        {"edit the data", [](Texture2D& t) { (void)t.data(); }},
        {"copy", [](Texture2D& t) { Texture2D copy(t); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstUse);
        int calls = 0;
        auto t = Texture2D::Generate(4, 3, [&](float u, float v) { ++calls; return gradient(u, v); });
        // The size is known without drawing, so asking for it must not set off the generator.
        EXPECT_EQ(t->width(), 4);
        EXPECT_EQ(t->height(), 3);
        EXPECT_FALSE(t->made());
        EXPECT_EQ(calls, 0) << "nothing drawn while nothing asked";
        c.use(*t);
        EXPECT_TRUE(t->made());
        EXPECT_EQ(calls, 12) << "each pixel drawn once";
        EXPECT_EQ(t->data().size(), 4u * 3u * 4u);
        // The generator is called with pixel centres: pixel (3, 2) of a 4 by 3 texture gives u =
        // 3.5/4 = 7/8 and v = 2.5/3 = 5/6.
        EXPECT_EQ(t->GetPixel(3, 2), stored(gradient(7.0f / 8.0f, 5.0f / 6.0f)));
        EXPECT_EQ(calls, 12) << "and never again";
    }
    // A write to a texture not yet drawn lands on its drawn pixels and is not painted over.
    auto t = Texture2D::Generate(2, 2, gradient);
    // The pending picture has to be drawn before the write goes in. Otherwise the first read would
    // draw it later and wipe out the red.
    t->SetPixel(1, 1, Color::red());
    EXPECT_EQ(t->GetPixel(1, 1), Color::red());
    EXPECT_EQ(t->GetPixel(0, 0), stored(gradient(0.25f, 0.25f)));
    // A copy is its own texture with the same pixels.
    const Texture2D copy(*Texture2D::Generate(2, 2, gradient));
    EXPECT_EQ(copy.GetPixel(1, 0), stored(gradient(0.75f, 0.25f)));
    // Resized before it was drawn, it never draws the old picture into its new size.
    int calls = 0;
    auto r = Texture2D::Generate(2, 2, [&](float, float) { ++calls; return Color::red(); });
    // Resizing drops the pending generator, and the new 3 by 3 buffer is there without a single
    // call to it.
    r->Resize(3, 3);
    EXPECT_EQ(r->data().size(), 3u * 3u * 4u);
    EXPECT_EQ(calls, 0);
}

// Once on the GPU a code-made texture may give its pixels back, but only if it can draw the
// same ones again: an edited one, or one not made from a recipe, keeps them.
TEST_F(RenderTest, ATextureFreesItsPixelsOnlyWhenItCanDrawThemAgain) {
    int draws = 0;
    const Color ink = Color::Hex(0x336699);
    // Counts its runs, so the checks can tell whether pixels were kept or drawn a second time.
    auto recipe = [&](Texture2D& t) {
        ++draws;
        t.SetPixel(1, 2, ink);
    };
    auto pixel = [](const Texture2D& t) { return t.GetPixel(1, 2); };

    const TexturePtr pristine = Texture2D::Deferred(8, 8, TextureFormat::RGBA8, false, recipe, "pristine");
    // Reading a pixel causes the first draw, so there is something to release on the next line.
    const Color before = pixel(*pristine);
    pristine->ReleasePixels();
    EXPECT_FALSE(pristine->made());
    EXPECT_EQ(pixel(*pristine), before);
    EXPECT_EQ(draws, 2) << "drawn again from its recipe when read after the release";

    draws = 0;
    const TexturePtr edited = Texture2D::Deferred(8, 8, TextureFormat::RGBA8, false, recipe, "edited");
    // Writing draws the recipe first and then marks the texture as edited. The recipe alone can no
    // longer reproduce it, so the release below must leave the pixels in place.
    edited->SetPixel(3, 3, Color::white());
    edited->Apply();
    edited->ReleasePixels();
    EXPECT_TRUE(edited->made());
    EXPECT_EQ(edited->GetPixel(3, 3), Color::white());
    // One draw in total proves that the white pixel was read from kept data and not from a fresh
    // run of the recipe.
    EXPECT_EQ(draws, 1);

    // Filled by hand with no recipe behind it, so its pixels exist nowhere else and a release must
    // not drop them.
    Texture2D plain(8, 8);
    plain.SetPixel(1, 2, ink);
    plain.ReleasePixels();
    EXPECT_EQ(plain.data().size(), 8u * 8u * 4u);
    EXPECT_EQ(pixel(plain), pixel(*pristine));
}

TEST_F(RenderTest, ACanvasTextureDrawnLaterMatchesOneDrawnAtOnce) {
    // The same steps serve both textures: a soft dark circle, a box over it, and a hole cut last.
    // The order matters, as each step works on what is already there.
    const auto draw = [](SpriteCanvas& c) {
        c.FillSoft([](const Vec2& p) { return sdf::Circle(p, {16, 14}, 9); }, Color(0, 0, 0, 0.4f), 4.0f);
        c.Fill([](const Vec2& p) { return sdf::Box(p, {16, 16}, {10, 6}, 2); }, Color::Hex(0xd8402f));
        c.Erase([](const Vec2& p) { return sdf::Circle(p, {16, 16}, 3); });
    };
    SpriteCanvas now(32, 28);
    draw(now);
    const TexturePtr eager = now.ToTexture("eager");
    const TexturePtr later = SpriteCanvas::Drawn(32, 28, "later", draw);
    // Must be checked before data() is called below, because that call draws the pixels.
    EXPECT_FALSE(later->made());
    EXPECT_EQ(later->width(), 32);
    EXPECT_EQ(later->height(), 28);
    // The sampling settings have to be right before the pixels exist, since a user may read them
    // first.
    EXPECT_EQ(later->wrapMode, eager->wrapMode);
    EXPECT_EQ(later->filterMode, eager->filterMode);
    EXPECT_EQ(later->mipmaps(), eager->mipmaps());
    EXPECT_EQ(later->data(), eager->data());
}

// Region edits let the uploader send only what changed since the version it holds; anything
// it cannot know exactly (a whole edit, or edits beyond those remembered) means all of it.
TEST_F(RenderTest, ATextureSaysWhatChangedSinceAVersion) {
    using Region = Texture2D::Region;
    // Turns the answer into text so that a failed check prints the region. No value means the
    // whole texture, while an empty region means that nothing changed.
    auto text = [](const std::optional<Region>& r) {
        if (!r) return std::string("all");
        if (r->empty()) return std::string("nothing");
        return std::to_string(r->x) + "," + std::to_string(r->y) + " " + std::to_string(r->width) + "x" +
               std::to_string(r->height);
    };
    Texture2D t(64, 32, TextureFormat::R8, false);
    const auto v0 = t.version();
    t.ApplyRegion({4, 2, 8, 8});
    const auto v1 = t.version();
    // From x = 40 only 24 of the 30 columns fit in 64, and from y = 20 only 12 rows fit in 32.
    t.ApplyRegion({40, 20, 30, 30});  // runs off the corner: clipped
    const auto v2 = t.version();
    struct Case {
        std::uint64_t since;
        const char* want;
    } cases[] = {
        {v2, "nothing"}, {v1, "40,20 24x12"}, {v0, "4,2 60x30"}, {v0 - 1, "all"},
    };
    // The answer is one rectangle around all later edits. Since v0 that is both of them, from (4,
    // 2) to (64, 32), hence 60 by 30. A version older than the first remembered edit gives the
    // whole texture.
    for (const Case& c : cases) EXPECT_EQ(text(t.ChangedSince(c.since)), c.want) << "since " << c.since;

    // Apply names no region, so a holder of any earlier version has to take everything again.
    t.Apply();
    EXPECT_EQ(text(t.ChangedSince(v2)), "all");
    EXPECT_EQ(text(t.ChangedSince(t.version())), "nothing");
    const auto v3 = t.version();
    // Each edit raises the version by one, and 16 are remembered. From v3 all 17 are needed, one
    // too many. From v3 + 1 the last 16 are enough, and they cover x = 1 to 16.
    for (int i = 0; i < 17; ++i) t.ApplyRegion({i, 0, 1, 1});
    EXPECT_EQ(text(t.ChangedSince(v3)), "all") << "more edits than remembered";
    EXPECT_EQ(text(t.ChangedSince(v3 + 1)), "1,0 16x1");
}

// ---- quality ------------------------------------------------------------------------------

TEST_F(RenderTest, QualityLevelsClampAndChangeRealSettings) {
    // The level is global state that another test may have changed, so the test starts from the
    // default and restores it at the end.
    QualitySettings::Reset();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kDefaultLevel);
    LogCapture log;
    // A level that is out of range is moved to the nearest valid one and reported in the log, not
    // ignored.
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::count() - 1);
    EXPECT_TRUE(log.contains("out of range"));
    QualitySettings::SetQualityLevel(-4);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::current().shadowMapSize, 0);
    // Each level up costs at least as much as the one below.
    const auto& l = QualitySettings::levels();
    // Equal neighbours are allowed, so two levels may share a setting, but a higher level may not
    // fall below a lower one in these three.
    for (size_t i = 1; i < l.size(); ++i) {
        EXPECT_GE(l[i].shadowMapSize, l[i - 1].shadowMapSize);
        EXPECT_GE(l[i].renderScale, l[i - 1].renderScale);
        EXPECT_GE(l[i].msaaSamples, l[i - 1].msaaSamples);
    }
    // The revision grows when the level changes, here from 0 to 2, so users of the settings can
    // notice it without comparing each value.
    const auto rev = QualitySettings::revision();
    QualitySettings::SetQualityLevel(2);
    EXPECT_GT(QualitySettings::revision(), rev);
    QualitySettings::Reset();
}

// ---- particles ----------------------------------------------------------------------------

TEST_F(RenderTest, ParticleBurstsLiveTheirLifetime) {
    ParticleSystem* ps = nullptr;
    Load([&](Scene& s) {
        ps = s.CreateObject("Dust")->AddComponent<ParticleSystem>();
        ps->looping = false;
        ps->duration = 1.0f;
        ps->rateOverTime = 0.0f;
        // Each burst is a time in seconds and a number of particles. With the rate at 0 these are
        // the only source, so the counts are exact.
        ps->bursts = {{0.0f, 30}, {0.5f, 10}};
        // Equal ends of the range take the randomness out, so a whole burst dies together 0.8 s
        // after it was born.
        ps->startLifetime = {0.8f, 0.8f};
    });
    Step(1);
    EXPECT_EQ(ps->particleCount(), 30);
    Step(30);  // 0.52 s
    EXPECT_EQ(ps->particleCount(), 40);
    Step(20);  // 0.85 s: the first burst has gone
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_FALSE(ps->isStopped());
    // The second burst, born at 0.5 s, ends at 1.3 s. By now 111 frames, or 1.85 s, have passed,
    // beyond both that and the duration of 1 s.
    Step(60);
    EXPECT_TRUE(ps->isStopped()) << "a one-shot system stops once its particles are gone";
    ps->Play();
    Step(1);
    EXPECT_EQ(ps->particleCount(), 30) << "Play restarts the cycle";
}

TEST_F(RenderTest, ParticleRateCapAndStop) {
    ParticleSystem* ps = nullptr;
    Load([&](Scene& s) {
        ps = s.CreateObject("Mist")->AddComponent<ParticleSystem>();
        ps->rateOverTime = 120.0f;
        // Ten seconds is longer than the whole test, so no particle dies of age and the counts
        // depend on rate, cap and Stop alone.
        ps->startLifetime = {10.0f, 10.0f};
        ps->maxParticles = 50;
    });
    Step(15);  // 0.25 s: 30 particles
    EXPECT_EQ(ps->particleCount(), 30);
    // After 75 frames, or 1.25 s, the rate alone would have made 150 particles.
    Step(60);
    EXPECT_EQ(ps->particleCount(), 50) << "capped";
    ps->Stop();
    Step(10);
    EXPECT_EQ(ps->particleCount(), 50) << "Stop lets the live ones finish";
    EXPECT_FALSE(ps->isEmitting());
    // With true the live particles are removed at once instead of being left to finish.
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderTest, ParticlesFreezeWithGameTimeUnlessUnscaled) {
    ParticleSystem *game = nullptr, *real = nullptr;
    Load([&](Scene& s) {
        // Goes over the addresses of the two pointers, so both systems get the same setup and
        // differ only in the clock they follow.
        for (auto** p : {&game, &real}) {
            *p = s.CreateObject("P")->AddComponent<ParticleSystem>();
            (*p)->rateOverTime = 60.0f;
            (*p)->gravityModifier = 1.0f;
        }
        real->useUnscaledTime = true;
    });
    Step(10);
    const int g = game->particleCount(), r = real->particleCount();
    // Frames still run at scale 0, but game time stands still, so the first system neither emits
    // nor ages. The scale is global and has to be set back to 1 at the end.
    Time::setTimeScale(0.0f);
    Step(30);
    EXPECT_EQ(game->particleCount(), g);
    EXPECT_GT(real->particleCount(), r);
    Time::setTimeScale(1.0f);
}

TEST_F(RenderTest, ParticlesAreTheSameForTheSameSeed) {
    std::vector<ParticleSystem*> ps;
    Load([&](Scene& s) {
        for (int i = 0; i < 2; ++i) {
            auto* p = s.CreateObject("P")->AddComponent<ParticleSystem>();
            p->randomSeed = 77;
            // A sphere scatters the particles at random, so equal positions can come only from
            // equal random sequences.
            p->shape = ParticleShape::Sphere;
            ps.push_back(p);
        }
    });
    Step(20);
    // Stops the test if the counts differ, because the loop uses the first system's count to index
    // into the second.
    ASSERT_EQ(ps[0]->particleCount(), ps[1]->particleCount());
    for (int i = 0; i < ps[0]->particleCount(); ++i)
        EXPECT_EQ(ps[0]->particles()[static_cast<size_t>(i)].position, ps[1]->particles()[static_cast<size_t>(i)].position);
}

// ---- skinning -----------------------------------------------------------------------------

TEST_F(RenderTest, SkinnedMeshFollowsItsBones) {
    SkinnedMeshRenderer* smr = nullptr;
    SceneObject* bone = nullptr;
    Load([&](Scene& s) {
        SceneObject* root = s.CreateObject("Harvester");
        bone = s.CreateObject("Reel", &root->transform());
        bone->transform().setLocalPosition({0, 2, 0});
        smr = root->AddComponent<SkinnedMeshRenderer>();
        auto m = MeshBuilder::Box();
        // A default weight ties a vertex fully to bone 0, so the whole box moves rigidly with the
        // single bone.
        m->boneWeights.assign(m->vertices.size(), BoneWeight{});
        // Bound where the bone stood when modelled: at y = 2.
        m->bindposes = {glm::inverse(Trs({0, 2, 0}))};
        smr->sharedMesh = m;
        smr->bones = {Ref<Transform>(&bone->transform())};
        smr->setSharedMaterial(Material::Create("Paint", Color::white()));
    });
    // At its bind pose the mesh sits where it was modelled.
    EXPECT_NEAR(smr->worldBounds().center().y, 0.0f, 1e-4f);
    bone->transform().setLocalPosition({3, 2, 0});
    // The bounds follow the bone and not the object that holds the renderer, which has not moved.
    // Culling depends on this, or a mesh bent into view could be dropped.
    EXPECT_NEAR(smr->worldBounds().center().x, 3.0f, 1e-4f);
    std::vector<Mat4> mats;
    ASSERT_TRUE(smr->BoneMatrices(mats));
    ASSERT_EQ(mats.size(), 1u);
    // Column 3 of a GLM matrix is the translation. The bone at (3, 2, 0) less the bind position
    // (0, 2, 0) leaves (3, 0, 0).
    EXPECT_NEAR(mats[0][3].x, 3.0f, 1e-5f);
    EXPECT_NEAR(mats[0][3].y, 0.0f, 1e-5f);
    // Skinned renderers draw alone, their bones bent on the GPU.
    Camera* cam = nullptr;
    SceneObject* co = scene().CreateObject("Cam");
    cam = co->AddComponent<Camera>();
    // Stands back along -z and keeps its default rotation, which looks along +z, so the moved box
    // is in view.
    co->transform().setPosition({0, 1, -10});
    RenderQueue q = Queue(*cam);
    ASSERT_EQ(q.opaque.size(), 1u);
    // The batch points back to its renderer, which is where the bone matrices for the draw come
    // from.
    EXPECT_EQ(q.opaque[0].skinned, smr);
}

}  // namespace
}  // namespace hm::test
