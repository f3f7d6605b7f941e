/*
 * Joins waypoint groups into one running route and walks the player through it gate by gate. Start
 * picks a group by level and vehicle flag, and Add appends its children from temp, the end of the
 * filled part. currpoint then moves on when a waypoint is hit or skipPassedGates finds one left
 * behind, while Update turns the arrow. Both counters and Looknow are static, so each PathSystem
 * moves the same progress, whereas the waypoints list belongs to the component.
 */
#include "guidance/PathSystem.h"

#include <spdlog/spdlog.h>

#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

namespace hm {

void PathSystem::RegisterMessages(MessageTable& t) {
    t.add("Add", &PathSystem::Add);
    t.add("farmingWaypoints", &PathSystem::farmingWaypoints);
}

// Levels 11 to 21 repeat the choices of 0 to 10, so level 13 gives group 2 just as level 2 does.
// Levels 6 and 17 have no case and fall to -1, which Start takes as no tractor route to load.
int PathSystem::TractorGroupFor(int level) {
    switch (level) {
        case 0: case 11: return 0;
        case 1: case 12: return 1;
        case 2: case 13: return 2;
        case 3: case 14: return 3;
        case 4: case 15: return 4;
        case 5: case 16: return 6;  // group 5 is handed out by the spraying level later
        case 7: case 18: return 7;
        case 8: case 19: return 8;
        case 9: case 20: return 9;
        case 10: case 21: return 10;
        default: return -1;
    }
}

// Add writes from temp onward, so this reset has to come before Start loads a route. Being static,
// both counters would otherwise carry over from an earlier scene.
void PathSystem::Awake() {
    temp = 0;
    currpoint = 0;
}

void PathSystem::hideGroups(const std::vector<Ref<Transform>>& groups) {
    for (auto& g : groups)
        if (Transform* t = g.get()) t->gameObject().SetActive(false);
}

void PathSystem::showWaypoint(int i) {
    if (i < 0 || i >= static_cast<int>(waypoints.size())) return;
    if (Transform* w = waypoints[static_cast<size_t>(i)].get()) w->gameObject().SetActive(true);
}

void PathSystem::Start() {
    const int level = GameManager::levels;
    if (Tractor) {
        const int g = TractorGroupFor(level);
        if (g >= 0 && g < static_cast<int>(TractorWaypointGroup.size())) {
            ActiveWayPointGroup = TractorWaypointGroup[static_cast<size_t>(g)].get();
            Add();
            showWaypoint(currpoint);
        }
        hideGroups(WheatHarvesterWayPointGroup);
        hideGroups(CornHarvesterWayPointGroup);
    }
    if (WheatHarvester) {
        if ((level == 6 || level == 17) && !WheatHarvesterWayPointGroup.empty())
            ActiveWayPointGroup = WheatHarvesterWayPointGroup[0].get();
        Add();
        hideGroups(TractorWaypointGroup);
        hideGroups(CornHarvesterWayPointGroup);
    }
    if (CornHarvester) {
        if ((level == 9 || level == 20) && !CornHarvesterWayPointGroup.empty())
            ActiveWayPointGroup = CornHarvesterWayPointGroup[0].get();
        Add();
        hideGroups(TractorWaypointGroup);
        hideGroups(WheatHarvesterWayPointGroup);
    }
}

// Appends rather than replaces: with temp at 4, a group of three fills slots 4 to 6 and leaves
// temp at 7. The list is not grown here, so it must already have the slots; children beyond its
// size are left out with an error.
void PathSystem::Add() {
    Transform* group = ActiveWayPointGroup.get();
    // With no group there is nothing to follow: the route and the arrow stay as they are.
    if (!group) return;
    for (int i = 0; i < group->childCount(); ++i) {
        if (temp >= static_cast<int>(waypoints.size())) {
            spdlog::error("PathSystem on '{}': the route holds {} waypoints; '{}' has more", name(), waypoints.size(),
                          group->gameObject().name);
            break;
        }
        waypoints[static_cast<size_t>(temp)] = group->GetChild(i);
        temp += 1;
    }
    Looknow = true;
}

void PathSystem::farmingWaypoints() {
    if (Arrow) Arrow->SetActive(true);
    ActiveWayPointGroup = TractorWaypointGroup.size() > 5 ? TractorWaypointGroup[5].get() : nullptr;
    Add();
    // After a finished route currpoint equals the old temp, so this shows the first gate just
    // added. If nothing was added, the test fails and no gate is shown.
    if (currpoint < temp) showWaypoint(currpoint);
}

// A gate the driver went round (or cut across the grass past) is left behind once they are past
// it and nearer the next gate than the skipped one is: it never pulls them back. No coins for it.
// A waypoint on a pick-up point is passed only by hitching there, never skipped.
void PathSystem::skipPassedGates() {
    GameManager* gm = GameManager::instance();
    // Progress is shared, so only the PathSystem on the driven vehicle may skip; a parked one
    // would measure from its own position.
    const int v = GameManager::vehicle;
    if (!gm || v < 0 || v >= static_cast<int>(gm->playerVehicles.size()) || gm->playerVehicles[static_cast<size_t>(v)].get() != &gameObject())
        return;
    const Vec3 me = transform().position();
    const auto flat = [](const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); };
    while (currpoint + 1 < temp && currpoint + 1 < static_cast<int>(waypoints.size())) {
        Transform* cur = waypoints[static_cast<size_t>(currpoint)].get();
        Transform* next = waypoints[static_cast<size_t>(currpoint + 1)].get();
        if (!cur || !next || cur->childCount() == 0) return;
        const Vec3 c = cur->position(), n = next->position();
        const Vec2 along(n.x - c.x, n.z - c.z);
        const bool past = glm::dot(Vec2(me.x - c.x, me.z - c.z), along) > 0.0f;
        // With the current gate at (0, 0) and the next at (0, 20), a driver at (5, 6) is past it
        // and 14.9 m from the next; 14.9 + 3 is under 20, so the gate is left. At (5, 2) the sum
        // is 18.7 + 3, over 20, and it stays.
        if (!past || flat(me, n) + kSkipMargin > flat(c, n)) return;
        LeaveGate();
    }
}

void PathSystem::LeaveGate() {
    if (currpoint < 0 || currpoint >= temp || currpoint >= static_cast<int>(waypoints.size())) return;
    if (Transform* cur = waypoints[static_cast<size_t>(currpoint)].get()) cur->gameObject().SetActive(false);
    currpoint += 1;
    if (currpoint < temp) {
        showWaypoint(currpoint);
        return;
    }
    Looknow = false;
    if (Arrow) Arrow->SetActive(false);
}

void PathSystem::Update() {
    if (!Looknow || !Arrow) return;
    skipPassedGates();
    Transform* w = currpoint >= 0 && currpoint < static_cast<int>(waypoints.size())
                       ? waypoints[static_cast<size_t>(currpoint)].get()
                       : nullptr;
    // Only turned here: whoever hid the arrow keeps it hidden. With no waypoint to look at
    // (a vehicle without a route of its own this level) it goes.
    if (!w) {
        Arrow->SetActive(false);
        return;
    }
    Arrow->transform().LookAt(w->position());
}

void PathSystem::playCheckpoint() {
    if (AudioSource* a = audiosource1.get())
        if (checkpoint) a->PlayOneShot(checkpoint);
}

// The collider is not compared with the current waypoint, so gates still to come have to be
// inactive for the order to hold. With temp at 5, hits at currpoint 0 to 3 open the next gate; the
// one at 4 ends the route and leaves currpoint equal to temp.
void PathSystem::OnTriggerEnter(Collider& col) {
    if (!col.gameObject().CompareTag("waypoint")) return;
    LeveLManager* lm = LeveLManager::instance();
    if (currpoint < temp - 1) {
        if (lm) lm->Earn(10, Earning::Gates);
        playCheckpoint();
        currpoint += 1;
        col.gameObject().SetActive(false);
        showWaypoint(currpoint);
    } else {
        Looknow = false;
        playCheckpoint();
        if (Arrow) Arrow->SetActive(false);
        currpoint += 1;
        if (lm) lm->Earn(10, Earning::Gates);
        col.gameObject().SetActive(false);
    }
}

}  // namespace hm
