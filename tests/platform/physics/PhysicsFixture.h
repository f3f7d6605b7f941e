#pragma once
// Small physics scenes: a ground tile, boxes, bodies, vehicles and a recorder of trigger events.
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/scene/SceneObject.h"
#include "support/SceneFixture.h"

namespace hm::test {

// Writes "Enter <other>" / "Exit <other>" into a shared log, prefixed with its object's name.
class TriggerLog : public Behaviour {
    HM_COMPONENT(TriggerLog, Behaviour)
public:
    explicit TriggerLog(std::vector<std::string>* log = nullptr) : log_(log) {}
    void OnTriggerEnter(Collider& other) override { write("Enter", other); }
    void OnTriggerExit(Collider& other) override { write("Exit", other); }

private:
    void write(const char* what, Collider& other) {
        if (log_) log_->push_back(name() + ": " + what + " " + other.name());
    }
    std::vector<std::string>* log_;
};

class PhysicsTest : public SceneTest {
protected:
    static constexpr float kStep = 0.02f;  // one fixed step per frame

    // A static ground tile whose top is at y = 0.
    static SceneObject* Ground(Scene& s, float half = 150.0f) {
        SceneObject* g = s.CreateObject("Ground");
        g->transform().setPosition(Vec3(0, -0.5f, 0));
        g->AddComponent<BoxCollider>(Vec3(half * 2, 1, half * 2));
        return g;
    }
    static SceneObject* Box(Scene& s, const std::string& name, Vec3 pos, Vec3 size, bool trigger,
                            Transform* parent = nullptr) {
        SceneObject* o = s.CreateObject(name, parent);
        if (parent)
            o->transform().setLocalPosition(pos);
        else
            o->transform().setPosition(pos);
        o->AddComponent<BoxCollider>(size, Vec3(0), trigger);
        return o;
    }
    static Rigidbody* Body(SceneObject* o, float mass = 10.0f, bool gravity = true) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->setMass(mass);
        rb->setUseGravity(gravity);
        return rb;
    }
    // A vehicle as the scene builders make it: body collider and tag on the root, wheel
    // objects as children at the tuning's wheel positions.
    static SceneObject* Vehicle(Scene& s, const std::string& tuning, Vec3 pos, Quat rot = Quat(1, 0, 0, 0)) {
        const VehicleTuning* t = VehicleTuningTable::Find(tuning);
        EXPECT_NE(t, nullptr) << tuning;
        SceneObject* v = s.CreateObject(tuning);
        v->tag = tuning == "tractor" ? "Tractor" : "Harvester";
        v->transform().SetPositionAndRotation(pos, rot);
        v->AddComponent<BoxCollider>(t->bodySize, t->bodyCenter)->setCornerRadius(t->bodyCornerRadius);
        v->AddComponent<Rigidbody>();
        auto* vc = v->AddComponent<VehicleController>(tuning);
        for (const WheelTuning& w : t->wheels) {
            SceneObject* wo = s.CreateObject(w.name, &v->transform());
            wo->transform().setLocalPosition(w.position);
            vc->wheels.emplace_back(&wo->transform());
        }
        return v;
    }
    static VehicleController* Car(SceneObject* v) { return v->GetComponent<VehicleController>(); }
    static PhysicsWorld& World() { return scene().system<PhysicsWorld>(); }
    static void Run(int frames) { Step(frames, kStep); }
    static int Count(const std::vector<std::string>& log, const std::string& line) {
        int n = 0;
        for (auto& l : log) n += l == line ? 1 : 0;
        return n;
    }
};

}  // namespace hm::test
