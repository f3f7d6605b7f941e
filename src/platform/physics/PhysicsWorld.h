#pragma once
// One Bullet world per scene, stepped in the engine's fixed steps. Colliders, rigid bodies and
// vehicles register themselves from OnEnable/OnDisable; the world builds their Bullet objects
// lazily before the next step, copies poses between transforms and bodies, and turns contact
// manifolds into trigger enter/exit events.
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include <LinearMath/btTransform.h>

#include "platform/scene/Scene.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace hm {

class Collider;
class Rigidbody;
class VehicleController;

// Collision groups. Static things never pair with each other, so a field of a thousand
// trigger boxes costs nothing until something moves through it; wheel rays see solids only.
namespace PhysicsGroup {
constexpr int Static = 1 << 0;         // ground, buildings
constexpr int Dynamic = 1 << 1;        // rigid bodies (dynamic or kinematic)
constexpr int StaticTrigger = 1 << 2;  // trigger volumes with no body
constexpr int MovingTrigger = 1 << 3;  // trigger volumes carried by a body
constexpr int Query = 1 << 4;          // ray tests
constexpr int Solids = Static | Dynamic;
constexpr int Triggers = StaticTrigger | MovingTrigger;
}  // namespace PhysicsGroup

// What a wheel's ray hit (Bullet's closest-hit figures), and the static solids around the
// vehicle that its rays are tested against, gathered again when a ray leaves their box or the
// static world changes.
struct WheelRayHit {
    const btCollisionObject* object = nullptr;
    btVector3 point{0, 0, 0}, normal{0, 1, 0};
    float fraction = 1.0f;
};
struct WheelRayCache {
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};
    std::uint64_t revision = ~0ull;
    struct Solid {
        btCollisionObject* object;
        btVector3 lo, hi;  // its box, a little larger
    };
    std::vector<Solid> statics;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    void FixedStep(float dt) override;
    // Moving bodies are shown between their last two steps from LateUpdate through rendering,
    // so motion is smooth when frames and fixed steps do not line up; the steps' own poses are
    // back in place for the next frame's game code.
    void BeforeLateUpdate(float alpha) override;
    void AfterRender() override;
    // The scene's colliders and bodies go into Bullet while it loads.
    void Activated() override { Flush(); }

    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& g);

    // Closest hit along a ray; triggers only when asked.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit = nullptr,
                 bool hitTriggers = false);

    // A wheel's ray from `from` to `to`: the closest solid, never `self`. It tests the static
    // solids near `self` (kept in `cache`) and every moving solid, exactly as a ray through the
    // whole world would, without walking the world's thousands of triggers and far statics.
    bool WheelRay(const btVector3& from, const btVector3& to, const btCollisionObject& self, WheelRayCache& cache,
                  WheelRayHit& hit);

    // Figures for tests and benchmarks.
    double simulatedSeconds() const { return simulated_; }
    std::uint64_t steps() const { return steps_; }
    int colliderCount() const { return static_cast<int>(colliders_.size()); }
    int overlapCount() const { return static_cast<int>(pairs_.size()); }
    std::uint64_t triggerEventCount() const { return eventsDelivered_; }

    btDiscreteDynamicsWorld& bullet() { return *world_; }

    // ---- called by the components ----
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    // Mass, centre of mass or gravity changed: rebuilt before the next step.
    void BodyChanged(Rigidbody& rb);
    // Applied at once (the kinematic switch zeroes the velocities even when toggled back).
    void ApplyKinematic(Rigidbody& rb);
    // Vehicles: never put to sleep.
    void KeepAwake(Rigidbody& rb);
    // The body as of now: a transform written since the last step has already moved it.
    btRigidBody* bodyOf(const Rigidbody& rb);
    void SyncBody(const Rigidbody& rb);
    Rigidbody* attachedBody(const Collider& c) const;
    bool hasCollider(const Collider& c) const { return colliders_.count(&c) > 0; }
    void AddVehicle(VehicleController& v);
    void RemoveVehicle(VehicleController& v);
    // Builds what was registered since the last step (also done before each step and query).
    void Flush();

private:
    struct BodyRec;
    struct ColliderRec {
        Collider* collider = nullptr;
        Transform* transform = nullptr;
        std::uint32_t handle = 0;
        BodyRec* body = nullptr;                     // the body it belongs to, if any
        std::unique_ptr<btCollisionShape> shape;     // box (with the collider's scale)
        std::unique_ptr<btCollisionObject> object;  // statics and body-carried triggers
        int childIndex = -1;                         // in the body's compound (solids of a body)
        btTransform localToBody = btTransform::getIdentity();  // pose relative to the body's centre of mass
        std::uint64_t stamp = 0;
        Vec3 builtScale{1.0f};
        bool dirty = true;
        bool resolved = false;  // its body has been looked for
        bool watched = false;   // a static whose transform's moves come to movedStatics_
    };
    struct BodyRec {
        Rigidbody* rb = nullptr;
        int ownerId = 0;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btCollisionShape> placeholder;
        std::vector<ColliderRec*> solids;
        std::vector<ColliderRec*> triggers;
        Vec3 originOffset{0.0f};  // object origin from the centre of mass, in body space
        std::uint64_t stamp = 0;
        bool inWorld = false;
        bool dirty = true;
        bool wasKinematic = false;
        bool keepAwake = false;
        // The poses of the last two steps, and what was shown between them.
        Vec3 prevPos{0.0f}, curPos{0.0f};
        Quat prevRot{1, 0, 0, 0}, curRot{1, 0, 0, 0};
        bool hasPose = false;
        bool shown = false;
        std::uint64_t shownStamp = 0;
    };
    struct Pair {
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool delivered = false;  // its enter has gone out
    };
    struct Event {
        bool enter;
        std::uint64_t key;
        Collider* a;
        Collider* b;
        Rigidbody* aBody;  // the bodies they moved with when the event arose
        Rigidbody* bBody;
    };

    static std::uint64_t pairKey(std::uint32_t a, std::uint32_t b);
    BodyRec* nearestBody(const Collider& c) const;
    void rebuildCollider(ColliderRec& r);
    void rebuildBody(BodyRec& b);
    void detachFromBody(ColliderRec& r);
    void removeObject(ColliderRec& r);
    void removeBodyFromWorld(BodyRec& b);
    void watch(ColliderRec& r);
    void unwatch(ColliderRec& r);
    void syncIn();
    void syncBodyIn(BodyRec& b);
    void syncOut();
    void updatePairs();
    void dropPairsOf(Collider* c);
    void queueEvent(bool enter, std::uint64_t key, const Pair& p);
    Rigidbody* bodyFor(const Collider* c) const;
    void deliverQueued();
    void deliver(const Event& e);
    bool eventsAllowed() const;
    void wakeBodies();

    Scene& scene_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::unordered_map<const Collider*, std::unique_ptr<ColliderRec>> colliders_;
    std::unordered_map<const Rigidbody*, std::unique_ptr<BodyRec>> bodies_;
    std::vector<VehicleController*> vehicles_;
    // Static colliders are not looked at each step: their transforms report moves here.
    std::vector<Transform*> movedStatics_;
    std::unordered_multimap<const Transform*, ColliderRec*> staticOn_;
    // Colliders added or changed since the last flush.
    std::vector<ColliderRec*> dirtyRecs_;
    std::unordered_map<std::uint64_t, Pair> pairs_;
    std::deque<Event> queue_;
    std::uint32_t nextHandle_ = 1;
    int nextOwnerId_ = 1;
    bool structureDirty_ = false;
    bool attachmentsDirty_ = false;
    bool dispatching_ = false;
    double simulated_ = 0.0;
    std::uint64_t steps_ = 0;
    std::uint64_t eventsDelivered_ = 0;
};

}  // namespace hm
