/*
 * Runs one scene's physics on Bullet. Registering or changing a collider, body or vehicle mostly
 * just marks records dirty, and Flush later builds the Bullet objects from them. A fixed step
 * flushes, copies transforms the game wrote into Bullet, simulates, copies the resulting poses
 * back, then compares contacts with the last step's to queue and deliver trigger enter and exit
 * events. Change stamps on the transforms tell the game's writes from the world's own, so every
 * write made here has to store the new stamp. Between steps, moving bodies are shown at a
 * predicted pose and put back after rendering. Ray queries flush first, and wheel rays keep a
 * cache of nearby statics that a revision counter makes stale.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>
#include <algorithm>
#include <spdlog/spdlog.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/scene/SceneManager.h"

namespace hm {

namespace {
// What a Bullet object's user pointer stands for.
constexpr int kKindCollider = 1;
// The kind sits in the object's user index and decides the cast of its user pointer: a ColliderRec
// for the kind above, a BodyRec for this one.
constexpr int kKindBody = 2;

// Names neither Static nor StaticTrigger, so two standing objects form no pair. Query has to be in
// each of these masks, because Bullet's ray filter checks group against mask both ways and rays
// here carry the Query group.
constexpr int kStaticMask = PhysicsGroup::Dynamic | PhysicsGroup::MovingTrigger | PhysicsGroup::Query;
constexpr int kStaticTriggerMask = PhysicsGroup::Dynamic | PhysicsGroup::MovingTrigger | PhysicsGroup::Query;
constexpr int kMovingMask = PhysicsGroup::Solids | PhysicsGroup::Triggers | PhysicsGroup::Query;

// Group and mask first; then the parts of one body (its compound and the triggers it carries)
// never pair with each other.
struct OverlapFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!o0 || !o1) return true;
        // User index 2 holds the owner number of a body, or 0 for a collider standing on its own.
        // A body numbered 3 and the trigger it carries both hold 3, so they are refused; 3 against
        // 0, or 3 against 4, passes.
        const int a = o0->getUserIndex2();
        return a == 0 || a != o1->getUserIndex2();
    }
};

// Keeps the hit compound child, so a ray names the collider it hit.
struct ClosestWithChild : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int childIndex = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet hands over the child's number in m_triangleIndex. Results arrive
        // only when nearer than the closest so far, so the last value written belongs to the final
        // hit.
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Bullet's world walks every collision object in a few places of each step (boxes, kinematic
// state, islands), static ones included, though they are asleep and never move by themselves.
// This one keeps the objects added as non-static at the front of the world's list, in the
// order they came, and walks only that part, so a step costs what moves, not what stands.
class MoverWorld : public btDiscreteDynamicsWorld {
    // The front of the world's list seen as a collision world of its own, for the islands.
    struct MoverView : btCollisionWorld {
        using btCollisionWorld::btCollisionWorld;
        // The base destructor releases the broadphase proxy of each object still listed. Those
        // objects belong to the real world, so the borrowed list is emptied first.
        ~MoverView() override { m_collisionObjects.initializeFromBuffer(nullptr, 0, 0); }  // owns none
        void show(btAlignedObjectArray<btCollisionObject*>& all, int n) {
            // Borrows the world's buffer without copying. The pointer goes stale once the world's
            // list grows, which is why calculateSimulationIslands shows it afresh each time.
            m_collisionObjects.initializeFromBuffer(n ? &all[0] : nullptr, n, n);
        }
    };
    // Islands over the movers only: statics never join one, and keep the island tag -1 they
    // were made with. Building and solving the islands then indexes the same front part.
    struct MoverIslands : btSimulationIslandManager {
        MoverView* view = nullptr;
        void updateActivationState(btCollisionWorld*, btDispatcher* d) override {
            // The world passed in is ignored for the view of the movers, so the island numbering
            // and its cost follow the number of movers.
            btSimulationIslandManager::updateActivationState(view, d);
        }
        void storeIslandActivationState(btCollisionWorld*) override {
            btSimulationIslandManager::storeIslandActivationState(view);
        }
    };

public:
    MoverWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c)
        : btDiscreteDynamicsWorld(d, b, s, c), view_(d, b, c) {
        if (m_ownsIslandManager) {
            m_islandManager->~btSimulationIslandManager();
            btAlignedFree(m_islandManager);
        }
        // Allocated and constructed in the same way as Bullet's own manager, because the base
        // destructor will call the destructor by hand and release the memory with btAlignedFree.
        auto* islands = new (btAlignedAlloc(sizeof(MoverIslands), 16)) MoverIslands();
        islands->view = &view_;
        m_islandManager = islands;
        m_ownsIslandManager = true;
    }

    void addCollisionObject(btCollisionObject* o, int group, int mask) override {
        btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
        ++revision_;
        // The base has just appended the object at the end; a mover trades places with the first
        // static. With two movers, [M0, M1, S0, S1] plus M2 becomes [M0, M1, M2, S1, S0] and
        // movers_ goes to 3. The static flag must therefore be final before an object is added.
        // Kinematic objects count as movers.
        if (!o->isStaticObject()) {
            swapSlots(o->getWorldArrayIndex(), movers_);
            ++movers_;
        }
    }
    void removeCollisionObject(btCollisionObject* o) override {
        ++revision_;
        // Must come before the base removal, which fills the gap with the last object of the list.
        // Removing M0 from [M0, M1, M2, S0] first gives [M2, M1, M0, S0] with two movers, then S0
        // drops into slot 2, so the movers stay together at the front.
        forget(o);
        btDiscreteDynamicsWorld::removeCollisionObject(o);
    }
    // Needed beside removeCollisionObject because Bullet takes a rigid body out without calling
    // that override. A body removed through the other method passes here as well, so forget runs
    // twice for it.
    void removeRigidBody(btRigidBody* b) override {
        ++revision_;
        forget(b);
        btDiscreteDynamicsWorld::removeRigidBody(b);
    }

    void updateAabbs() override {
        // Statics get no new box here. Whoever moves one has to call updateSingleAabb for it, as
        // syncIn does.
        for (int i = 0; i < movers_; ++i)
            if (m_forceUpdateAllAabbs || m_collisionObjects[i]->isActive()) updateSingleAabb(m_collisionObjects[i]);
    }

protected:
    void saveKinematicState(btScalar dt) override {
        for (int i = 0; i < movers_; ++i) {
            btRigidBody* b = btRigidBody::upcast(m_collisionObjects[i]);
            // Bullet derives a kinematic body's velocity from how far it moved since the last
            // step, so it can push what it hits. Carried triggers are plain collision objects, for
            // which upcast gives null.
            if (b && b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject()) b->saveKinematicState(dt);
        }
    }
    void calculateSimulationIslands() override {
        view_.show(m_collisionObjects, movers_);
        btDiscreteDynamicsWorld::calculateSimulationIslands();
    }

private:
    void swapSlots(int i, int j) {
        if (i == j) return;
        // Bullet finds an object to remove by the index stored in it, so both indices must follow
        // the swap.
        m_collisionObjects.swap(i, j);
        m_collisionObjects[i]->setWorldArrayIndex(i);
        m_collisionObjects[j]->setWorldArrayIndex(j);
    }
    // A mover leaving goes to the end of the front part first (idempotent).
    void forget(btCollisionObject* o) {
        const int i = o->getWorldArrayIndex();
        // On a second call the object already lies at movers_ or beyond, and a static lies there
        // from the start, so both return here. An object that is not in the world has index -1.
        if (i < 0 || i >= movers_ || m_collisionObjects[i] != o) return;
        swapSlots(i, movers_ - 1);
        --movers_;
    }

public:
    // The moving objects lie first in the list of collision objects.
    int movers() const { return movers_; }
    btCollisionObject* object(int i) const { return m_collisionObjects[i]; }
    // Goes up whenever an object comes, goes or a static one moves.
    std::uint64_t revision() const { return revision_; }
    // Moving a static leaves the list as it was, so the counter is raised by hand; without it a
    // wheel cache would go on using the old box.
    void staticMoved() { ++revision_; }

private:
    MoverView view_;
    // Slots 0 to movers_ - 1 hold the non-static objects and the rest hold the statics.
    int movers_ = 0;
    std::uint64_t revision_ = 0;
};

// The centre goes through the full transform, scale included, but a Bullet transform carries no
// scale of its own. The size goes into the shape instead, through CreateShape.
btTransform colliderWorld(const Collider& c) {
    Transform& t = c.transform();
    return ToBt(t.TransformPoint(c.center()), t.rotation());
}

// Mirrored objects have negative scale, while a shape needs plain sizes: (-2, 1, 1) gives (2, 1,
// 1).
Vec3 absScale(const Transform& t) { return glm::abs(t.lossyScale()); }
}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
    // Pools for a farm's contacts, not Bullet's default of 4,096 of each made (and cleared) at
    // every scene load; past them Bullet takes memory from the heap as it needs it.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(info);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    // The tree of things standing still is rebalanced one pass a step, not one per hundred of
    // them: it does not change, and the passes grew with the number of statics.
    broadphase->m_fupdates = 0;
    broadphase_ = std::move(broadphase);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<MoverWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(ToBt(gravity_));
    // Static things are asleep and never move by themselves: only awake objects get new boxes.
    world_->setForceUpdateAllAabbs(false);
    // Put in place before anything is added, because the filter is asked when a pair forms and not
    // again for pairs that already exist.
    filter_ = std::make_unique<OverlapFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
}

PhysicsWorld::~PhysicsWorld() {
    // Vehicles go first, while the chassis bodies they hang on still exist.
    for (auto* v : vehicles_) v->DropVehicle(*this);
    vehicles_.clear();
    // This also takes the move watches off the transforms, which may outlive this world and would
    // otherwise go on reporting into its list.
    for (auto& [c, r] : colliders_) removeObject(*r);
    for (auto& [rb, b] : bodies_) removeBodyFromWorld(*b);
    colliders_.clear();
    bodies_.clear();
    // By now the world holds no objects. It keeps plain pointers to the solver, broadphase and
    // dispatcher, so it is freed while they are still there.
    world_.reset();
}

void PhysicsWorld::setGravity(const Vec3& g) {
    // Kept here too, because rebuildBody gives this value to each body that uses gravity.
    gravity_ = g;
    world_->setGravity(ToBt(g));
    wakeBodies();
}

std::uint64_t PhysicsWorld::pairKey(std::uint32_t a, std::uint32_t b) {
    // Ordering the two makes the key the same whichever side comes first: (7, 3) and (3, 7) both
    // give 3 * 2^32 + 7 = 12884901895. The widening has to come before the shift, or the upper
    // half would be lost.
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// ---- registration --------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    auto& slot = colliders_[&c];
    // A filled slot means the collider is registered already, so adding it twice changes nothing.
    if (slot) return;
    slot = std::make_unique<ColliderRec>();
    slot->collider = &c;
    slot->transform = &c.transform();
    // Handles rise in order of registration. They identify a pair and decide which of its sides
    // hears an event first.
    slot->handle = nextHandle_++;
    dirtyRecs_.push_back(slot.get());
    structureDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    auto it = colliders_.find(&c);
    if (it == colliders_.end()) return;
    ColliderRec& r = *it->second;
    const bool solid = !c.isTrigger();
    // Queues the exits owed to the other side. The event records the body of each collider, which
    // is looked up through the record, so this comes before detaching and erasing.
    dropPairsOf(&c);  // while it still knows its body
    BodyRec* body = r.body;
    if (body) detachFromBody(r);
    removeObject(r);
    // The list holds plain pointers and may name a record more than once; every entry must go
    // before the record is freed.
    std::erase(dirtyRecs_, &r);
    colliders_.erase(it);
    // A sleeping body does not notice that its support has gone. A collider that belonged to a
    // body needs no such call, as that body is rebuilt and woken at the next flush.
    if (solid && !body) wakeBodies();  // whatever rested on it falls
    // When called from inside a trigger handler, the delivery loop already running picks up the
    // new exits.
    if (!dispatching_) deliverQueued();
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    auto it = colliders_.find(&c);
    if (it == colliders_.end()) return;
    dirtyRecs_.push_back(it->second.get());  // a second entry is skipped once built
    it->second->dirty = true;
    // The body's compound holds this collider's shape and place, so the body has to be rebuilt as
    // well.
    if (it->second->body) it->second->body->dirty = true;
    structureDirty_ = true;
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    auto& slot = bodies_[&rb];
    if (slot) return;
    slot = std::make_unique<BodyRec>();
    slot->rb = &rb;
    slot->ownerId = nextOwnerId_++;
    // A new body can take over colliders on its own object and below it that so far stood alone or
    // belonged to a body further up, so every collider must look again.
    structureDirty_ = attachmentsDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    auto it = bodies_.find(&rb);
    if (it == bodies_.end()) return;
    BodyRec& b = *it->second;
    // A vehicle built on this body lets go of it before the body leaves the world and is freed.
    for (auto* v : vehicles_)
        if (v->chassis() && v->chassis() == b.body.get()) v->DropVehicle(*this);
    removeBodyFromWorld(b);
    // Its colliders stay registered: they become static or join an outer body at the flush.
    for (auto* r : b.solids) r->body = nullptr, r->dirty = true, r->childIndex = -1;
    // A solid was just a child of the compound, but a carried trigger has an object of its own,
    // filed under this body's owner number and the moving group. That object goes now; the flush
    // makes a fitting one.
    for (auto* r : b.triggers) {
        removeObject(*r);
        r->body = nullptr;
        r->dirty = true;
    }
    bodies_.erase(it);
    structureDirty_ = attachmentsDirty_ = true;
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    auto it = bodies_.find(&rb);
    if (it == bodies_.end()) return;
    it->second->dirty = true;
    structureDirty_ = true;
}

// Returns null until a flush has built the body. Rebuilds reuse the same Bullet object, so the
// pointer stays valid until RemoveBody or the end of the world.
btRigidBody* PhysicsWorld::bodyOf(const Rigidbody& rb) {
    auto it = bodies_.find(&rb);
    if (it == bodies_.end() || !it->second->body) return nullptr;
    syncBodyIn(*it->second);  // a transform written since the last step counts already
    return it->second->body.get();
}

// Answers from the last flush: a collider added since then has no body yet, even if one sits on
// the same object.
Rigidbody* PhysicsWorld::attachedBody(const Collider& c) const {
    auto it = colliders_.find(&c);
    return (it != colliders_.end() && it->second->body) ? it->second->body->rb : nullptr;
}

void PhysicsWorld::AddVehicle(VehicleController& v) {
    if (std::find(vehicles_.begin(), vehicles_.end(), &v) == vehicles_.end()) vehicles_.push_back(&v);
    structureDirty_ = true;
}

void PhysicsWorld::RemoveVehicle(VehicleController& v) {
    v.DropVehicle(*this);
    std::erase(vehicles_, &v);
}

void PhysicsWorld::ApplyKinematic(Rigidbody& rb) {
    auto it = bodies_.find(&rb);
    // A body not built yet needs nothing, since its first build reads the kinematic setting
    // anyway.
    if (it == bodies_.end() || !it->second->body) return;
    // Flags and mass change only safely out of the world; the halt is immediate either way.
    rebuildBody(*it->second);
}

// Climbs from the collider's own object through its parents, so the innermost body wins over an
// outer one. Rigidbody components that are not registered, such as one just removed, are passed
// over.
PhysicsWorld::BodyRec* PhysicsWorld::nearestBody(const Collider& c) const {
    for (Transform* t = &c.transform(); t; t = t->parent()) {
        for (auto* rb : t->gameObject().GetComponents<Rigidbody>()) {
            auto it = bodies_.find(rb);
            if (it != bodies_.end()) return it->second.get();
        }
    }
    return nullptr;
}

// ---- building the Bullet side --------------------------------------------------------------

void PhysicsWorld::watch(ColliderRec& r) {
    if (r.watched) return;
    r.watched = true;
    // Several colliders can share one transform, and a single watch serves them all. Hence the
    // count is taken before this collider is entered.
    if (!staticOn_.count(r.transform) && !r.transform->addMoveWatch(&movedStatics_))
        spdlog::error("physics: '{}' has two watchers already; its collider will not follow its moves",
                      r.transform->gameObject().name);
    staticOn_.emplace(r.transform, &r);
}

void PhysicsWorld::unwatch(ColliderRec& r) {
    if (!r.watched) return;
    r.watched = false;
    auto [a, b] = staticOn_.equal_range(r.transform);
    for (auto it = a; it != b; ++it)
        if (it->second == &r) {
            staticOn_.erase(it);
            break;
        }
    // The watch stays while another collider on the same transform still needs it, so the count is
    // taken after this entry is erased.
    if (!staticOn_.count(r.transform)) r.transform->removeMoveWatch(&movedStatics_);
}

// Leaves the shape alone: rebuildBody drops a carried trigger's old object this way and then gives
// the same shape to the new one. Does no harm when there is no object or watch.
void PhysicsWorld::removeObject(ColliderRec& r) {
    unwatch(r);
    if (r.object) {
        world_->removeCollisionObject(r.object.get());
        r.object.reset();
    }
}

void PhysicsWorld::removeBodyFromWorld(BodyRec& b) {
    if (b.body && b.inWorld) world_->removeRigidBody(b.body.get());
    // The Bullet body itself is kept for reuse; this flag alone tells whether it is in the world.
    b.inWorld = false;
}

void PhysicsWorld::detachFromBody(ColliderRec& r) {
    BodyRec* b = r.body;
    if (!b) return;
    // Searches both lists, because the collider may have turned from solid to trigger since it was
    // filed. The caller removes a carried trigger's object itself.
    std::erase(b->solids, &r);
    std::erase(b->triggers, &r);
    b->dirty = true;
    structureDirty_ = true;
    r.body = nullptr;
    r.childIndex = -1;
}

void PhysicsWorld::rebuildCollider(ColliderRec& r) {
    // The old object leaves the world before its shape is replaced below, so nothing in the world
    // points at a freed shape.
    removeObject(r);
    Collider& c = *r.collider;
    Transform& t = c.transform();
    // The scale is built into the shape. syncIn compares against this value to tell a plain move,
    // which can keep the shape, from a resize, which cannot.
    r.builtScale = absScale(t);
    r.shape = c.CreateShape(r.builtScale);
    r.stamp = t.changeStamp();
    r.dirty = false;
    if (r.body) return;  // the body builds it into its compound or as a carried trigger
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(r.shape.get());
    obj->setWorldTransform(colliderWorld(c));
    obj->setUserPointer(&r);
    obj->setUserIndex(kKindCollider);
    // Zero means no owner to OverlapFilter, so this collider can pair with any body. Index, flags
    // and shape are all set before adding, since adding files the object and may form pairs at
    // once.
    obj->setUserIndex2(0);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    if (c.isTrigger())
        world_->addCollisionObject(obj.get(), PhysicsGroup::StaticTrigger, kStaticTriggerMask);
    else
        world_->addCollisionObject(obj.get(), PhysicsGroup::Static, kStaticMask);
    // Bullet skips a pair when both sides are inactive, so a body asleep on the ground costs no
    // contact tests.
    obj->forceActivationState(ISLAND_SLEEPING);
    r.object = std::move(obj);
    watch(r);
    // A new or changed solid may now touch bodies that are asleep, so they are woken to react to
    // it.
    if (!c.isTrigger()) wakeBodies();
}

void PhysicsWorld::rebuildBody(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    Transform& t = rb.transform();
    const Vec3 objPos = t.position();
    const Quat objRot = t.rotation();
    const Vec3 com = t.TransformPoint(rb.centerOfMass());
    const btTransform frame = ToBt(com, objRot);
    const btTransform toBody = frame.inverse();
    // Bullet places a body by its centre of mass, the game by the object's origin; this offset, in
    // the body's own axes, leads back. An unrotated object at (0, 2, 0) with its centre of mass at
    // (0, 0.5, 0) and scale 1 gets a frame at (0, 2.5, 0) and an offset of (0, -0.5, 0), and
    // syncOut adds the two to return to (0, 2, 0).
    b.originOffset = glm::inverse(objRot) * (objPos - com);

    btVector3 linVel(0, 0, 0), angVel(0, 0, 0);
    // A rebuild keeps the motion the body had. A first build takes the velocities set on the
    // Rigidbody before there was a Bullet body to hold them.
    const bool existed = static_cast<bool>(b.body);
    if (existed) {
        linVel = b.body->getLinearVelocity();
        angVel = b.body->getAngularVelocity();
        removeBodyFromWorld(b);
    } else {
        linVel = ToBt(rb.pendingVelocity_);
        angVel = ToBt(rb.pendingAngular_);
    }
    // A kinematic switch halts the body, whichever way it goes.
    if (existed && b.wasKinematic != rb.isKinematic()) linVel = angVel = btVector3(0, 0, 0);
    b.wasKinematic = rb.isKinematic();

    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
    for (size_t i = 0; i < b.solids.size(); ++i) {
        ColliderRec* r = b.solids[i];
        if (r->dirty || !r->shape) rebuildCollider(*r);
        // A child's index in the compound equals its place in b.solids. Raycast and updatePairs
        // rely on this to turn a child index back into a collider.
        r->childIndex = static_cast<int>(i);
        compound->addChildShape(toBody * colliderWorld(*r->collider), r->shape.get());
        r->stamp = r->collider->transform().changeStamp();
    }
    btCollisionShape* shape = compound.get();
    if (b.solids.empty()) {
        // Only triggers (or nothing): a body still needs a shape; this one touches nothing.
        if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = b.placeholder.get();
    }
    btVector3 inertia(0, 0, 0);
    // Zero mass is how Bullet is told that forces and contacts do not move a body.
    const float mass = rb.isKinematic() ? 0.0f : rb.mass();
    if (mass > 0.0f) {
        shape->calculateLocalInertia(mass, inertia);
        // The tiny placeholder would make the body spin at the slightest torque: at mass 10 a
        // sphere of radius 0.05 has inertia 0.4 * 10 * 0.0025 = 0.01, while this gives 1 about
        // each axis.
        if (b.solids.empty()) inertia = btVector3(1, 1, 1) * (mass * 0.1f);
    }

    if (!b.body) {
        // There is no motion state; poses are written to and read from the body's world transform
        // directly.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    }
    btRigidBody& body = *b.body;
    body.setWorldTransform(frame);
    // Both transforms are set alike, so a kinematic body gets no false velocity from the jump to
    // its new frame.
    body.setInterpolationWorldTransform(frame);
    body.setUserPointer(&b);
    body.setUserIndex(kKindBody);
    body.setUserIndex2(b.ownerId);
    // Bullet marks a body of zero mass as static when its mass is set. That flag must be cleared
    // before adding, or a kinematic body would be filed among the statics and not be followed by
    // MoverWorld.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                             btCollisionObject::CF_KINEMATIC_OBJECT |
                                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (rb.isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    body.setDamping(rb.linearDamping(), rb.angularDamping());
    body.setFriction(rb.friction());
    body.setFlags(rb.useGravity() ? 0 : BT_DISABLE_WORLD_GRAVITY);
    // The world-space inertia depends on the mass properties and rotation, both of which were just
    // set.
    body.updateInertiaTensor();
    body.clearForces();
    // The body already uses its new shape, so the old compound can be freed here.
    b.compound = std::move(compound);

    world_->addRigidBody(&body, PhysicsGroup::Dynamic, kMovingMask);
    b.inWorld = true;
    // Zero is written out as well: a body whose gravity was just switched off still holds the old
    // force, and the flag merely stops the world from giving it a new one. Bullet stores gravity
    // multiplied by mass, so this must follow the mass change.
    body.setGravity(rb.useGravity() ? ToBt(gravity_) : btVector3(0, 0, 0));
    if (rb.isKinematic()) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setLinearVelocity(linVel);
        body.setAngularVelocity(angVel);
    }
    // Kinematic bodies stay awake so that Bullet keeps noticing their moves; the others may fall
    // asleep once they rest.
    body.forceActivationState((rb.isKinematic() || b.keepAwake) ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.setDeactivationTime(0);
    // The pose just built counts as seen, so syncBodyIn does not take it for a move by the game.
    b.stamp = t.changeStamp();

    // Triggers it carries: separate objects that follow the body and touch nothing.
    for (ColliderRec* r : b.triggers) {
        if (r->dirty || !r->shape) rebuildCollider(*r);
        // An object made by an earlier build is still in the world when the collider itself was
        // not dirty. It has to leave before the new one takes its place in the record.
        removeObject(*r);
        r->localToBody = toBody * colliderWorld(*r->collider);
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(r->shape.get());
        obj->setWorldTransform(frame * r->localToBody);
        obj->setUserPointer(r);
        obj->setUserIndex(kKindCollider);
        obj->setUserIndex2(b.ownerId);
        // Kinematic rather than static, so it counts as a mover and gets a fresh box each step. As
        // it is also kept active, it is tested even against sleeping objects.
        obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world_->addCollisionObject(obj.get(), PhysicsGroup::MovingTrigger, kMovingMask);
        obj->forceActivationState(DISABLE_DEACTIVATION);
        r->object = std::move(obj);
        r->stamp = r->collider->transform().changeStamp();
    }
    b.dirty = false;
}

void PhysicsWorld::KeepAwake(Rigidbody& rb) {
    auto it = bodies_.find(&rb);
    if (it == bodies_.end()) return;
    // Remembered because every rebuild sets the activation state anew.
    it->second->keepAwake = true;
    if (it->second->body) it->second->body->forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::Flush() {
    if (!structureDirty_) return;
    // Taken down before the work, so that anything marked during it counts for the next flush.
    structureDirty_ = false;
    const bool reattach = attachmentsDirty_;
    attachmentsDirty_ = false;
    // Only what changed, unless bodies came or went: then every collider looks for its body.
    std::vector<ColliderRec*> recs;
    if (reattach) {
        recs.reserve(colliders_.size());
        for (auto& [c, rp] : colliders_) recs.push_back(rp.get());
    } else {
        recs.swap(dirtyRecs_);
    }
    dirtyRecs_.clear();
    for (ColliderRec* rp : recs) {
        ColliderRec& r = *rp;
        if (!reattach && !r.dirty) continue;
        // A collider looks for its body on its first flush and then again when bodies came or
        // went; otherwise it keeps the one it has.
        BodyRec* nb = (reattach || !r.resolved) ? nearestBody(*r.collider) : r.body;
        r.resolved = true;
        // Leaving the old place also drops the collider's own object, since a standing collider, a
        // carried trigger and a solid in a compound are each represented differently.
        if (nb != r.body) {
            detachFromBody(r);
            removeObject(r);
            r.dirty = true;
        }
        if (nb && r.body != nb) {
            r.body = nb;
            (r.collider->isTrigger() ? nb->triggers : nb->solids).push_back(&r);
            nb->dirty = true;
        }
        if (r.dirty && r.body) {
            // A trigger turned solid (or back) moves between the body's lists.
            std::erase(r.body->solids, &r);
            std::erase(r.body->triggers, &r);
            (r.collider->isTrigger() ? r.body->triggers : r.body->solids).push_back(&r);
            r.body->dirty = true;
        }
        // Colliders of a body are left to rebuildBody, which builds their shapes along with its
        // compound.
        if (r.dirty && !r.body) rebuildCollider(r);
    }
    // Runs after every collider has settled, so a body that gained or lost several is rebuilt
    // once.
    for (auto& [rb, bp] : bodies_)
        if (bp->dirty) rebuildBody(*bp);
    // Comes last because a vehicle needs its chassis built. It is called on every vehicle at each
    // flush that has work, so AttachVehicle must bear being called again.
    for (size_t i = 0; i < vehicles_.size(); ++i) vehicles_[i]->AttachVehicle(*this);
}

// ---- stepping ------------------------------------------------------------------------------

// A body whose transform the game wrote goes there at once, keeping its velocity; colliders
// moved on their own under it are re-placed in it.
void PhysicsWorld::syncBodyIn(BodyRec& b) {
    if (!b.body || !b.inWorld) return;
    Transform& t = b.rb->transform();
    btRigidBody& body = *b.body;
    const bool moved = t.changeStamp() != b.stamp;
    if (moved) {
        const Vec3 com = t.TransformPoint(b.rb->centerOfMass());
        const btTransform frame = ToBt(com, t.rotation());
        // Worked out again because the object's scale, which may have changed too, moves the
        // centre of mass.
        b.originOffset = glm::inverse(t.rotation()) * (t.position() - com);
        body.setWorldTransform(frame);
        // A kinematic body keeps its old interpolation pose on purpose: Bullet takes its velocity
        // from the gap between the two. For a dynamic body that gap would be a jump, not motion.
        if (!b.rb->isKinematic()) body.setInterpolationWorldTransform(frame);
        body.activate(true);
        world_->updateSingleAabb(&body);
        b.stamp = t.changeStamp();
        b.hasPose = false;  // moved by the game: no motion to show between steps
    }
    const btTransform& frame = body.getWorldTransform();
    bool compoundChanged = false;
    for (ColliderRec* r : b.solids) {
        Transform& ct = *r->transform;
        // When the body itself moved, all its children are placed again, as their stamps cannot
        // tell whether they also shifted within it.
        if (!moved && ct.changeStamp() == r->stamp) continue;
        if (b.compound && r->childIndex >= 0 && r->childIndex < b.compound->getNumChildShapes()) {
            // The final false puts off the compound's bounds, which are then recomputed once after
            // the loop instead of once per child.
            b.compound->updateChildTransform(r->childIndex, frame.inverse() * colliderWorld(*r->collider), false);
            compoundChanged = true;
        }
        r->stamp = ct.changeStamp();
    }
    if (compoundChanged) {
        b.compound->recalculateLocalAabb();
        world_->updateSingleAabb(&body);
    }
    for (ColliderRec* r : b.triggers) {
        Transform& ct = *r->transform;
        if (moved || ct.changeStamp() != r->stamp) {
            r->localToBody = frame.inverse() * colliderWorld(*r->collider);
            r->stamp = ct.changeStamp();
        }
        // No box update is needed here, because a carried trigger is an active mover and gets one
        // in each step.
        if (r->object) r->object->setWorldTransform(frame * r->localToBody);
    }
}

// Brings a single body up to date between steps, for instance ahead of a Raycast, which flushes
// but does not run syncIn.
void PhysicsWorld::SyncBody(const Rigidbody& rb) {
    auto it = bodies_.find(&rb);
    if (it != bodies_.end()) syncBodyIn(*it->second);
}

void PhysicsWorld::syncIn() {
    for (auto& [rbp, bp] : bodies_) syncBodyIn(*bp);
    if (movedStatics_.empty()) return;
    // Collected first, because rebuildCollider below takes entries out of staticOn_ and puts them
    // back, which would upset a walk over it.
    std::vector<ColliderRec*> recs;
    for (Transform* t : movedStatics_) {
        t->moveSeen(&movedStatics_);
        auto [a, b] = staticOn_.equal_range(t);
        for (auto it = a; it != b; ++it) recs.push_back(it->second);
    }
    movedStatics_.clear();
    for (ColliderRec* rp : recs) {
        ColliderRec& r = *rp;
        if (r.body || !r.object) continue;
        Transform& t = *r.transform;
        // An equal stamp means the collider was already rebuilt at this pose, for example by the
        // flush just before.
        if (t.changeStamp() == r.stamp) continue;
        r.stamp = t.changeStamp();
        // A new size needs a new shape, and the rebuild places it too. Otherwise shifting the
        // object is enough.
        if (absScale(t) != r.builtScale) {
            rebuildCollider(r);
            continue;
        }
        r.object->setWorldTransform(colliderWorld(*r.collider));
        world_->updateSingleAabb(r.object.get());
        static_cast<MoverWorld&>(*world_).staticMoved();
    }
}

void PhysicsWorld::syncOut() {
    for (auto& [rbp, bp] : bodies_) {
        BodyRec& b = *bp;
        // Sleeping bodies have not moved, so their transforms and stamps stay untouched. Kinematic
        // bodies are driven by the game and are not written back.
        if (!b.body || !b.inWorld || b.rb->isKinematic() || !b.body->isActive()) continue;
        const btTransform& frame = b.body->getCenterOfMassTransform();
        const Quat rot = glm::normalize(FromBt(frame.getRotation()));
        const Vec3 pos = FromBt(frame.getOrigin()) + rot * b.originOffset;
        Transform& t = b.rb->transform();
        t.SetPositionAndRotation(pos, rot);
        // The first pose after a break is used for both, so no motion is shown until two steps
        // have been recorded.
        b.prevPos = b.hasPose ? b.curPos : pos;
        b.prevRot = b.hasPose ? b.curRot : rot;
        b.curPos = pos;
        b.curRot = rot;
        b.hasPose = true;
        b.stamp = t.changeStamp();
        // Moving the body's transform moves its children too; without taking their stamps, the
        // next syncIn would treat each of them as moved by the game.
        for (ColliderRec* r : b.solids) r->stamp = r->collider->transform().changeStamp();
        for (ColliderRec* r : b.triggers) {
            r->stamp = r->collider->transform().changeStamp();
            if (r->object) r->object->setWorldTransform(frame * r->localToBody);
        }
    }
}

void PhysicsWorld::BeforeLateUpdate(float alpha) {
    for (auto& [rbp, bp] : bodies_) {
        BodyRec& b = *bp;
        b.shown = false;
        if (!b.body || !b.inWorld || !b.hasPose || b.rb->isKinematic()) continue;
        Transform& t = b.rb->transform();
        if (t.changeStamp() != b.stamp) continue;  // the game moved it since the step
        // Bodies that barely moved are left alone. The dot product is the cosine of half the turn,
        // so the limit is about 0.16 degrees; its sign is dropped because q and -q are the same
        // rotation.
        if (glm::distance(b.prevPos, b.curPos) < 1e-5f && std::fabs(glm::dot(b.prevRot, b.curRot)) > 0.999999f) continue;
        // Show the body where it is `alpha` of a step after the last one, between the poses of
        // the last two steps shifted on by one: no lag, and no stepping.
        const Vec3 p = b.curPos + (b.curPos - b.prevPos) * alpha;
        // The turn of the last step is applied once more and then taken in part. Going from 10 to
        // 15 degrees with alpha 0.4 shows 17; in the same way, a position going from 0 to 1 with
        // alpha 0.25 shows 1.25.
        const Quat q = glm::normalize(Slerp(b.curRot, b.curRot * glm::inverse(b.prevRot) * b.curRot, alpha));
        t.SetPositionAndRotation(p, q);
        b.shown = true;
        // Stored apart from b.stamp, which stays at the simulated pose. AfterRender must therefore
        // run before the next syncIn, or the predicted pose would be taken for a move by the game
        // and carried into the simulation.
        b.shownStamp = t.changeStamp();
    }
}

void PhysicsWorld::AfterRender() {
    for (auto& [rbp, bp] : bodies_) {
        BodyRec& b = *bp;
        if (!b.shown) continue;
        b.shown = false;
        Transform& t = b.rb->transform();
        // The game's stamp then differs from b.stamp too, so the next syncIn passes that pose to
        // Bullet.
        if (t.changeStamp() != b.shownStamp) continue;  // written meanwhile: that write stands
        t.SetPositionAndRotation(b.curPos, b.curRot);
        b.stamp = t.changeStamp();
        for (ColliderRec* r : b.solids) r->stamp = r->collider->transform().changeStamp();
        for (ColliderRec* r : b.triggers) r->stamp = r->collider->transform().changeStamp();
    }
}

void PhysicsWorld::FixedStep(float dt) {
    if (dt <= 0.0f) return;
    Flush();
    syncIn();
    for (size_t i = 0; i < vehicles_.size(); ++i) vehicles_[i]->BeforeStep(dt);
    // Zero substeps makes Bullet take exactly one step of length dt, with no clock or
    // interpolation of its own.
    world_->stepSimulation(dt, 0, dt);
    simulated_ += dt;
    ++steps_;
    syncOut();
    for (size_t i = 0; i < vehicles_.size(); ++i) vehicles_[i]->AfterStep();
    // Comes after the poses are written back, so trigger handlers see the objects where this step
    // left them.
    updatePairs();
    deliverQueued();
}

void PhysicsWorld::wakeBodies() {
    // Kinematic bodies are skipped, since they are kept from sleeping anyway.
    for (auto& [rb, b] : bodies_)
        if (b->body && b->inWorld && !b->rb->isKinematic()) b->body->activate(true);
}

// ---- trigger events ------------------------------------------------------------------------

namespace {
struct Side {
    // Null when the object has no collider to report, and such a contact is passed over.
    Collider* collider = nullptr;
    std::uint32_t handle = 0;
};
}  // namespace

void PhysicsWorld::updatePairs() {
    // Which collider of an object a contact point belongs to (compound children by index).
    auto sideOf = [](const btCollisionObject* o, int index) -> Side {
        if (o->getUserIndex() == kKindCollider) {
            auto* r = static_cast<ColliderRec*>(o->getUserPointer());
            return {r->collider, r->handle};
        }
        if (o->getUserIndex() == kKindBody) {
            auto* b = static_cast<BodyRec*>(o->getUserPointer());
            // A body without solids is just its placeholder sphere and reports nothing. An index
            // outside the list falls back to the first solid.
            if (b->solids.empty()) return {};
            ColliderRec* r = (index >= 0 && index < static_cast<int>(b->solids.size())) ? b->solids[index]
                                                                                         : b->solids[0];
            return {r->collider, r->handle};
        }
        return {};
    };

    std::unordered_map<std::uint64_t, Pair> now;
    now.reserve(pairs_.size() + 8);
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // A manifold can exist as soon as two boxes overlap, before the shapes themselves touch.
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Only pairs with a trigger on at least one side report anything.
        if (o0->hasContactResponse() && o1->hasContactResponse()) continue;
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            // Bullet keeps points that are still slightly apart. Here a pair counts only once the
            // shapes really overlap; a distance of exactly 0 does not.
            if (pt.getDistance() >= 0.0f) continue;
            Side a = sideOf(o0, pt.m_index0);
            Side b = sideOf(o1, pt.m_index1);
            if (!a.collider || !b.collider || a.collider == b.collider) continue;
            if (!a.collider->isTrigger() && !b.collider->isTrigger()) continue;
            if (b.handle < a.handle) std::swap(a, b);  // the one registered first hears first
            const std::uint64_t key = pairKey(a.handle, b.handle);
            if (now.count(key)) continue;
            auto old = pairs_.find(key);
            // A pair known from the last step keeps its delivered mark, so staying inside a
            // trigger brings no second enter. Further points of the same pair were skipped above.
            now.emplace(key, old != pairs_.end() ? old->second : Pair{a.collider, b.collider, false});
        }
    }
    // Exits are queued ahead of enters, and only for pairs whose enter was heard.
    for (auto& [key, pair] : pairs_)
        if (!now.count(key) && pair.delivered) queueEvent(false, key, pair);
    // An enter not yet delivered is queued again after each step. If the queue was cleared because
    // the scene was not active, the enter is told later, provided the overlap lasts.
    for (auto& [key, pair] : now)
        if (!pair.delivered) queueEvent(true, key, pair);
    // Stored before anything is delivered, as deliver looks the pair up here.
    pairs_ = std::move(now);
}

void PhysicsWorld::dropPairsOf(Collider* c) {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.a == c || it->second.b == c) {
            if (it->second.delivered) queueEvent(false, it->first, it->second);
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
}

Rigidbody* PhysicsWorld::bodyFor(const Collider* c) const {
    auto it = colliders_.find(c);
    return (it != colliders_.end() && it->second->body) ? it->second->body->rb : nullptr;
}

void PhysicsWorld::queueEvent(bool enter, std::uint64_t key, const Pair& p) {
    // The bodies are noted now, because by the time of delivery a collider may have left its body
    // or the world.
    queue_.push_back({enter, key, p.a, p.b, bodyFor(p.a), bodyFor(p.b)});
}

bool PhysicsWorld::eventsAllowed() const { return SceneManager::GetActiveScene() == &scene_; }

void PhysicsWorld::deliverQueued() {
    // Handlers can remove colliders, which leads back here. Returning lets the outer loop deliver
    // those events in order instead of nesting them.
    if (dispatching_) return;
    if (!eventsAllowed()) {
        queue_.clear();
        return;
    }
    dispatching_ = true;
    while (!queue_.empty()) {
        // Copied and taken off first, because handlers may add to the queue while this event is
        // being sent.
        Event e = queue_.front();
        queue_.pop_front();
        deliver(e);
    }
    dispatching_ = false;
}

void PhysicsWorld::deliver(const Event& e) {
    if (e.enter) {
        // Dropped when either side left the world before its turn came.
        auto it = pairs_.find(e.key);
        if (it == pairs_.end() || it->second.delivered) return;
        // Marked before sending: if a handler removes one of the colliders, dropPairsOf then knows
        // that an exit is owed.
        it->second.delivered = true;
    }
    ++eventsDelivered_;
    // The objects that hear of it: the collider's own and its body's, each once.
    auto receivers = [](Collider* c, Rigidbody* body) {
        std::vector<SceneObject*> out{&c->gameObject()};
        if (body && &body->gameObject() != out[0]) out.push_back(&body->gameObject());
        return out;
    };
    auto send = [&](Collider* self, Rigidbody* body, Collider* other) {
        for (SceneObject* o : receivers(self, body)) {
            for (Component* comp : o->GetComponents<Component>()) {
                // Components that have not had their awake call yet do not hear of it.
                if (!comp->awakeCalled()) continue;
                if (e.enter)
                    comp->OnTriggerEnter(*other);
                else
                    comp->OnTriggerExit(*other);
            }
        }
    };
    send(e.a, e.aBody, e.b);
    send(e.b, e.bBody, e.a);
}

// ---- queries -------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                           bool hitTriggers) {
    const float len = glm::length(direction);
    // Written as a negated comparison so that a NaN distance is refused as well.
    if (len <= 0.0f || !(maxDistance > 0.0f)) return false;
    // Colliders and bodies added or changed since the last step are built first, so the ray can
    // hit them.
    Flush();
    const Vec3 dir = direction / len;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * maxDistance);
    ClosestWithChild cb(from, to);
    cb.m_collisionFilterGroup = PhysicsGroup::Query;
    cb.m_collisionFilterMask = PhysicsGroup::Solids | (hitTriggers ? PhysicsGroup::Triggers : 0);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        const btCollisionObject* o = cb.m_collisionObject;
        // Stays null for a body without solids, whose placeholder sphere belongs to no collider.
        hit->collider = nullptr;
        if (o->getUserIndex() == kKindCollider) {
            hit->collider = static_cast<ColliderRec*>(o->getUserPointer())->collider;
        } else if (o->getUserIndex() == kKindBody) {
            auto* b = static_cast<BodyRec*>(o->getUserPointer());
            if (cb.childIndex >= 0 && cb.childIndex < static_cast<int>(b->solids.size()))
                hit->collider = b->solids[cb.childIndex]->collider;
            else if (!b->solids.empty())
                hit->collider = b->solids[0]->collider;
        }
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
        // The direction was brought to length 1, so the fraction scales straight to distance: 0.25
        // of a 40 long ray is 10.
        hit->distance = cb.m_closestHitFraction * maxDistance;
    }
    return true;
}

namespace {

// The filter of a wheel's ray: solids only, never the vehicle itself.
struct WheelFilter : btCollisionWorld::ClosestRayResultCallback {
    WheelFilter(const btVector3& a, const btVector3& b, const btCollisionObject* s) : ClosestRayResultCallback(a, b), self(s) {
        m_collisionFilterGroup = PhysicsGroup::Query;
        m_collisionFilterMask = PhysicsGroup::Solids;
    }
    const btCollisionObject* self;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Objects without contact response, such as triggers and bodies with just a placeholder,
        // do not hold up a wheel.
        if (o == self || (o && !o->hasContactResponse())) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
};

// Metres around the vehicle whose statics are kept: more than any wheel's ray reaches, and
// room to drive before they are gathered again.
constexpr btScalar kGatherMargin = 8.0f;
// Boxes are tested a little larger: the exact test decides, the box only spares it.
constexpr btScalar kBoxSlack = 0.01f;

// A ray against a box, solved exactly in the box's own frame (slabs): the world's ray test
// gets the same answer by iterating toward it, at many times the cost.
void boxRay(const btVector3& from, const btVector3& to, const btCollisionObject& o, btCollisionWorld::ClosestRayResultCallback& cb) {
    const auto& box = static_cast<const btBoxShape&>(*o.getCollisionShape());
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btTransform& t = o.getWorldTransform();
    // Turning and shifting keep lengths, so a fraction found in the box's frame holds for the
    // world ray too.
    const btVector3 a = t.invXform(from), b = t.invXform(to), d = b - a;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces either runs outside them and misses, or is not
        // limited by them at all.
        if (btFabs(d[i]) < SIMD_EPSILON) {
            if (a[i] < -half[i] || a[i] > half[i]) return;
            continue;
        }
        // With half size 1 and a ray from 5 down to -5 along y, t0 = (-1 - 5) / -10 = 0.6 and t1 =
        // 0.4. They are swapped, so the ray enters at 0.4 through the upper face, with sign 1.
        btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        btScalar s = -1;  // the face the ray enters by: the low one when it runs up the axis
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, t1);
        // The ray has left one pair of faces before entering another, so it passes the box by.
        if (enter > leave) return;
    }
    // A ray starting inside the box hits nothing, as with the world's ray test.
    if (axis < 0 || !(enter < cb.m_closestHitFraction)) return;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    btCollisionWorld::LocalRayResult r(&o, nullptr, t.getBasis() * n, enter);
    cb.addSingleResult(r, true);
}

bool inside(const btVector3& lo, const btVector3& hi, const btVector3& boxLo, const btVector3& boxHi) {
    return lo.x() >= boxLo.x() && lo.y() >= boxLo.y() && lo.z() >= boxLo.z() && hi.x() <= boxHi.x() &&
           hi.y() <= boxHi.y() && hi.z() <= boxHi.z();
}

}  // namespace

bool PhysicsWorld::WheelRay(const btVector3& from, const btVector3& to, const btCollisionObject& self, WheelRayCache& cache,
                            WheelRayHit& hit) {
    auto& world = static_cast<MoverWorld&>(*world_);
    const btVector3 rayLo(std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::min(from.z(), to.z()));
    const btVector3 rayHi(std::max(from.x(), to.x()), std::max(from.y(), to.y()), std::max(from.z(), to.z()));
    // The cache holds plain object pointers, so it may be used only while the revision is
    // unchanged: each removal raises it. It must also cover this ray entirely.
    if (cache.revision != world.revision() || !inside(rayLo, rayHi, cache.lo, cache.hi)) {
        // The statics around the vehicle and this ray, found through the broadphase once.
        btVector3 lo, hi;
        self.getCollisionShape()->getAabb(self.getWorldTransform(), lo, hi);
        lo.setMin(rayLo);
        hi.setMax(rayHi);
        // A vehicle whose box and ray span -1 to 1 along x gets statics gathered from -9 to 9, so
        // it can drive about 8 metres before a ray leaves that range.
        cache.lo = lo - btVector3(kGatherMargin, kGatherMargin, kGatherMargin);
        cache.hi = hi + btVector3(kGatherMargin, kGatherMargin, kGatherMargin);
        cache.revision = world.revision();
        cache.statics.clear();
        struct Gather : btBroadphaseAabbCallback {
            WheelFilter* filter;
            std::vector<WheelRayCache::Solid>* out;
            bool process(const btBroadphaseProxy* proxy) override {
                auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
                // Movers are left out here, because they are tested at their current place for
                // every ray. The filter looks at groups and the vehicle, not at the ray, so the
                // list also serves the vehicle's other wheels.
                if (!o->isStaticObject() || !filter->needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
                btVector3 a, b;
                o->getCollisionShape()->getAabb(o->getWorldTransform(), a, b);
                const btVector3 slack(kBoxSlack, kBoxSlack, kBoxSlack);
                out->push_back({o, a - slack, b + slack});
                return true;
            }
        } gather;
        WheelFilter filter(from, to, &self);
        gather.filter = &filter;
        gather.out = &cache.statics;
        world_->getBroadphase()->aabbTest(cache.lo, cache.hi, gather);
    }

    WheelFilter cb(from, to, &self);
    btTransform fromT, toT;
    fromT.setIdentity();
    fromT.setOrigin(from);
    toT.setIdentity();
    toT.setOrigin(to);
    auto test = [&](btCollisionObject* o, const btVector3& lo, const btVector3& hi) {
        // A hit at the very start of the ray cannot be beaten, so the remaining objects are
        // skipped.
        if (cb.m_closestHitFraction == btScalar(0)) return;
        // A cheap test of the ray's box against the object's box rejects most candidates before
        // any shape is looked at.
        if (rayHi.x() < lo.x() || rayLo.x() > hi.x() || rayHi.y() < lo.y() || rayLo.y() > hi.y() || rayHi.z() < lo.z() ||
            rayLo.z() > hi.z())
            return;
        if (o->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            boxRay(from, to, *o, cb);
            return;
        }
        btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    };
    // Moving solids first, as the world's own ray test visits its moving set first.
    const btVector3 slack(kBoxSlack, kBoxSlack, kBoxSlack);
    for (int i = 0; i < world.movers(); ++i) {
        btCollisionObject* o = world.object(i);
        if (!cb.needsCollision(o->getBroadphaseHandle())) continue;
        btVector3 lo, hi;
        // Worked out afresh for each ray, since a mover's box may have changed since the last one.
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
        test(o, lo - slack, hi + slack);
    }
    // These share cb with the movers, so a static is recorded only when it is nearer than what was
    // already found.
    for (const WheelRayCache::Solid& s : cache.statics) test(s.object, s.lo, s.hi);
    // On a miss the caller's hit keeps whatever it held before.
    if (!cb.hasHit()) return false;
    hit.object = cb.m_collisionObject;
    hit.point = cb.m_hitPointWorld;
    hit.normal = cb.m_hitNormalWorld;
    hit.fraction = cb.m_closestHitFraction;
    return true;
}

}  // namespace hm
