#pragma once
// Route guidance on a player vehicle: loads the level's route into one shared list, shows one
// waypoint at a time, turns the guide arrow toward it and pays 10 coins per waypoint reached.
#include <memory>
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class AudioClip;
class AudioSource;

class PathSystem : public Behaviour {
    HM_COMPONENT(PathSystem, Behaviour)
public:
    // The route's progress, shared with the level scripts.
    static inline int currpoint = 0;
    static inline bool Looknow = false;
    static inline int temp = 0;

    Ref<SceneObject> Arrow;
    std::vector<Ref<Transform>> TractorWaypointGroup;
    std::vector<Ref<Transform>> WheatHarvesterWayPointGroup;
    std::vector<Ref<Transform>> CornHarvesterWayPointGroup;
    Ref<Transform> ActiveWayPointGroup;
    std::vector<Ref<Transform>> waypoints;  // sized by the scene for the largest route
    Ref<AudioSource> audiosource1;
    std::shared_ptr<AudioClip> checkpoint;
    bool Tractor = false;
    bool WheatHarvester = false;
    bool CornHarvester = false;

    // The tractor's route group for a level, or -1.
    static int TractorGroupFor(int level);

    static void RegisterMessages(MessageTable& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void Add();
    void farmingWaypoints();
    // Leaves the current gate behind unpaid, as a skipped one: the next shows, and after the
    // last the route is finished.
    void LeaveGate();

    // Metres nearer the next gate than the skipped one is, before a gate counts as skipped.
    static constexpr float kSkipMargin = 3.0f;

private:
    void skipPassedGates();
    void showWaypoint(int i);
    static void hideGroups(const std::vector<Ref<Transform>>& groups);
    void playCheckpoint();
};

}  // namespace hm
