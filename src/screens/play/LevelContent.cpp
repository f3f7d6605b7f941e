#include "screens/play/LevelContent.h"

#include <algorithm>
#include <cstdio>

#include "loaders/LevelData.h"
#include "assets/Models.h"
#include "assets/Signs.h"
#include "assets/Sounds.h"
#include "assets/Vehicles.h"
#include "farming/scripts/LevelScriptTable.h"
#include "controls/MobileControlsUI.h"
#include "farming/scripts/LevelScript.h"
#include "guidance/DirectionalArrow.h"
#include "guidance/FieldRouteHandoff.h"
#include "guidance/Guide.h"
#include "guidance/PathSystem.h"
#include "guidance/Targets.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshBuilder.h"

namespace hm::content {

namespace {

MaterialPtr glow(const Color& c) {
    auto m = Material::Create("Glow", c, ShaderKind::Unlit);
    m->renderMode = RenderMode::Additive;
    return m;
}

// A flat chevron that hovers level over the vehicle: seen from the side or from above its tip
// reads "ahead" or "behind" at a glance. The chase camera sees it nearly edge-on, so the HUD's
// pointer says the same from there.
MeshPtr arrowMesh(const Color& c) {
    ModelBuilder m;
    for (float side : {-1.0f, 1.0f})
        m.AddBox({side * 0.62f, 0, 0.35f}, {0.45f, 0.12f, 2.2f}, c, 0, {0, -side * 38.0f, 0});
    m.AddBox({0, 0, -0.55f}, {0.5f, 0.12f, 1.6f}, c);
    return m.Build("Arrow");
}

// The arrows are solid colour: an additive glow fades to white against the sky.
MaterialPtr arrowMaterial(const Color& c) { return Material::Create("ArrowColour", c, ShaderKind::Unlit); }

// One route group: waypoints are trigger volumes tagged "waypoint" with a glowing gate. A
// waypoint on a pick-up point is that point: passed only by driving into the implement, as a
// wide gate would let the route run on toward the field with the implement left behind.
SceneObject* buildGroup(Scene& s, Transform* parent, const std::string& name, const RouteGroup& g,
                        const std::vector<Ref<SceneObject>>& pickups) {
    SceneObject* grp = s.CreateObject(name, parent);
    static MaterialPtr gate = glow(Color(0.3f, 0.85f, 1.0f, 0.8f));
    for (size_t i = 0; i < g.points.size(); ++i) {
        SceneObject* wp = s.CreateObject("Waypoint" + std::to_string(i + 1), &grp->transform());
        wp->tag = "waypoint";
        wp->transform().setPosition({g.points[i].x, 0, g.points[i].y});
        bool onPickup = false;
        for (const auto& p : pickups)
            if (p) {
                const Vec3 at = p->transform().position();
                onPickup |= glm::distance(Vec2(at.x, at.z), g.points[i]) < 1.0f;
            }
        if (onPickup) {
            // The point's own ring and beam mark it; its volume is the point's, so the halt
            // at the hitch never stops the vehicle short of it.
            wp->AddComponent<BoxCollider>(Vec3(kPickupWidth, 4, kPickupLength), Vec3(0, 2, 0), true);
            wp->SetActive(false);
            continue;
        }
        wp->AddComponent<BoxCollider>(Vec3(9, 4, 9), Vec3(0, 2, 0), true);
        AddModel(s, &wp->transform(), "Ring", MeshBuilder::Cylinder(4.0f, 0.12f, 36), {0, 0.08f, 0}, {0, 0, 0}, gate);
        for (float x : {-4.0f, 4.0f})
            AddModel(s, &wp->transform(), "Post", MeshBuilder::Cylinder(0.18f, 4.0f, 10), {x, 2.0f, 0}, {0, 0, 0}, gate);
        wp->SetActive(false);
    }
    return grp;
}

PathSystem* addPathSystem(Scene& s, SceneObject* vehicle, SceneObject* arrow) {
    auto* p = vehicle->AddComponent<PathSystem>();
    p->Arrow = arrow;
    auto* src = vehicle->AddComponent<AudioSource>();
    src->spatialBlend = 0.0f;
    p->audiosource1 = src;
    p->checkpoint = sounds::Checkpoint();
    return p;
}

// A harvester's route group that belongs to a level lives in that level's environment, so it
// shows only there, with its first gate up: the harvester's guidance shows no gate itself.
void placeHarvesterRoutes(const LevelWorld& w, int level, SceneObject* env) {
    PathSystem* hp = w.wheatHarvester ? w.wheatHarvester->GetComponent<PathSystem>() : nullptr;
    if (!hp) return;
    const auto& groups = LevelData::routes().wheatHarvester;
    for (size_t g = 0; g < groups.size() && g < hp->WheatHarvesterWayPointGroup.size(); ++g) {
        Transform* grp = hp->WheatHarvesterWayPointGroup[g].get();
        if (groups[g].level != level || !grp) continue;
        grp->SetParent(&env->transform());
        if (grp->childCount() > 0) grp->GetChild(0)->gameObject().SetActive(true);
    }
}

}  // namespace

void BuildRoutes(Scene& s, const LevelWorld& w) {
    const RouteTable& routes = LevelData::routes();
    SceneObject* root = s.CreateObject("Routes");
    static MaterialPtr arrowMat = arrowMaterial(Color(1.0f, 0.78f, 0.1f, 1.0f));

    SceneObject* arrow = AddModel(s, &w.tractor->transform(), "RouteArrow", arrowMesh(Color::white()), {0, 3.35f, -0.4f},
                                  {0, 0, 0}, arrowMat);
    w.tractor->AddComponent<FieldRouteHandoff>();
    PathSystem* tp = addPathSystem(s, w.tractor, arrow);
    tp->Tractor = true;
    w.tractor->AddComponent<tigger_objects>();  // the tagged zones count on the tractor
    size_t largest = 0, extra = 0;
    for (size_t g = 0; g < routes.tractor.size(); ++g) {
        char name[32];
        std::snprintf(name, sizeof name, "TractorRoute %02zu", g);
        tp->TractorWaypointGroup.push_back(
            &buildGroup(s, &root->transform(), name, routes.tractor[g], w.gm->playerTools)->transform());
        if (g == 5)
            extra = routes.tractor[g].points.size();
        else
            largest = std::max(largest, routes.tractor[g].points.size());
    }
    tp->waypoints.resize(largest + extra);

    if (w.wheatHarvester) {
        SceneObject* harrow = AddModel(s, &w.wheatHarvester->transform(), "RouteArrow", arrowMesh(Color::white()),
                                       {0, 4.3f, 0.0f}, {0, 0, 0}, arrowMat);
        // Shown only on a level where the harvester has a route of its own: the route's tick
        // turns the arrow and never shows it.
        bool own = false;
        for (const RouteGroup& g : routes.wheatHarvester) own |= g.level == GameManager::levels;
        harrow->SetActive(own);
        // Its route leads to the field too: harvesting there ends it, as for the tractor.
        w.wheatHarvester->AddComponent<FieldRouteHandoff>();
        PathSystem* hp = addPathSystem(s, w.wheatHarvester, harrow);
        hp->WheatHarvester = true;
        size_t n = 0;
        for (size_t g = 0; g < routes.wheatHarvester.size(); ++g) {
            hp->WheatHarvesterWayPointGroup.push_back(
                &buildGroup(s, &root->transform(), "WheatHarvesterRoute " + std::to_string(g), routes.wheatHarvester[g], {})
                     ->transform());
            n = std::max(n, routes.wheatHarvester[g].points.size());
        }
        hp->waypoints.resize(n);
    }

    // The green arrows that point at target spots, one per vehicle, above the route arrow.
    static MaterialPtr targetMat = arrowMaterial(Color(0.3f, 0.95f, 0.35f, 1.0f));
    w.gm->directionalArrow.clear();
    for (SceneObject* v : {w.tractor, w.wheatHarvester, w.cornHarvester}) {
        if (!v) continue;
        const float y = v == w.tractor ? 4.0f : 5.0f;
        SceneObject* target = AddModel(s, &v->transform(), "TargetArrow", arrowMesh(Color::white()), {0, y, -0.4f},
                                       {0, 0, 0}, targetMat);
        w.gm->directionalArrow.push_back(target->AddComponent<DirectionalArrow>());
        target->SetActive(false);
    }
}

// What one level's data describes, inside its environment object `env`.
void FillEnvironment(Scene& s, const LevelWorld& w, const CropLooks& looks, const LevelInfo& level, SceneObject* env) {
    static MaterialPtr marker = glow(Color(1.0f, 0.85f, 0.2f, 0.6f));
    const LevelInfo* info = &level;
    Field_Controller* wheatField = nullptr;
    Field_Controller* cornField = nullptr;
    Field_Controller* twinField = nullptr;
    for (auto& f : info->fields) {
        FieldSpec plan;
        plan.name = f.name;
        plan.center = {f.center.x, 0, f.center.y};
        plan.yaw = f.yaw;
        plan.columns = f.columns;
        plan.rows = f.rows;
        plan.state = f.state;
        plan.onStart = f.onStart;
        Field_Controller* fc = BuildField(s, &env->transform(), plan, looks);
        // Beside the field, not under it: the field's children are its patches.
        if (f.hasSign)
            NameBoard(s, &env->transform(), f.name + "Sign", Guide::PlaceName(f.name), {f.signAt.x, 0, f.signAt.y}, f.signYaw);
        if (f.slot == "wheat1")
            twinField = fc;
        else if (f.slot != "none")
            (f.slot == "wheat" ? wheatField : cornField) = fc;
    }
    std::map<std::string, SceneObject*> named;
    if (twinField) named["@wheatField1"] = &twinField->gameObject();
    for (auto& z : info->zones) {
        SceneObject* zo = s.CreateObject(z.name, &env->transform());
        zo->tag = z.tag;
        zo->transform().setPosition(z.center);
        zo->AddComponent<BoxCollider>(z.size, Vec3(0), true)->setEnabled(z.on);
        // A zone that waits from the start glows, so the player sees where to go.
        if (z.on)
            AddModel(s, &zo->transform(), "Ring", MeshBuilder::Cylinder(std::max(z.size.x, z.size.z) * 0.5f, 0.1f, 32),
                     {0, 0.1f - z.center.y, 0}, {0, 0, 0}, marker);
        named[z.name] = zo;
    }
    for (auto& a : info->activities) {
        SceneObject* ao = AddModel(s, &env->transform(), a.name, MeshBuilder::Cylinder(3.0f, 0.1f, 32),
                                   {a.at.x, 0.1f, a.at.y}, {0, 0, 0}, marker);
        AddModel(s, &ao->transform(), "Beam", MeshBuilder::Cylinder(0.3f, 8.0f, 12), {0, 4, 0}, {0, 0, 0}, marker);
        ao->SetActive(false);
        named[a.name] = ao;
    }
    for (auto& t : info->targets) {
        SceneObject* to = s.CreateObject(t.name, &env->transform());
        to->transform().setPosition({t.at.x, 0, t.at.y});
        to->AddComponent<BoxCollider>(Vec3(8, 4, 8), Vec3(0, 2, 0), true);
        auto* spot = to->AddComponent<DetectTriggerTag>();
        spot->tagtoDetect = t.tags;
        spot->machineType = t.machineType;
        spot->HasDirection = t.hasDirection;
        to->SetActive(false);
        named[t.name] = to;
    }
    named["@tractor"] = w.tractor;
    named["@wheatHarvester"] = w.wheatHarvester;
    named["@cornHarvester"] = w.cornHarvester;
    if (!info->script) return;
    const ScriptData& d = *info->script;
    SceneObject* so = s.CreateObject("LevelScript", &env->transform());
    const LevelScriptType* type = FindLevelScriptType(d.type);
    if (!type) return;  // level data refuses unknown types before anything is built
    LevelScriptBase* base = type->build({s, env->transform(), *so, d, named});
    base->parent = w.gm;
    base->checkWheat = d.checkWheat;
    base->checkCorn = d.checkCorn;
    base->_wheatCropStatus = d.wheatCropStatus;
    base->_cornCropStatus = d.cornCropStatus;
    base->_wheatField = wheatField;
    base->_cornField = cornField;
    base->Objectives.assign(static_cast<size_t>(d.objectives), false);
    for (int i : d.presetObjectives) base->Objectives[static_cast<size_t>(i)] = true;
    base->Objectives_Text = d.texts;
    base->mobileControls = w.gm->playerMobileControls;
    for (auto& a : d.activities) base->Activities.push_back(named[a]);
}

void BuildLevelEnvironments(Scene& s, const LevelWorld& w, const CropLooks& looks) {
    SceneObject* levels = s.CreateObject("Levels");
    for (int i = 0; i < LevelData::kLevels; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Level %02d", i + 1);
        SceneObject* env = s.CreateObject(name, &levels->transform());
        GameManager::Level_Objects lo;
        lo.EnvObject = env;
        const LevelInfo* info = LevelData::level(i);
        lo.levelTime = info ? info->timeLimit : 0.0f;
        w.gm->env_Objects.push_back(lo);
        placeHarvesterRoutes(w, i, env);
        if (info) FillEnvironment(s, w, looks, *info, env);
    }
}

}  // namespace hm::content
