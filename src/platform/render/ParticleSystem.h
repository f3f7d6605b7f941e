#pragma once
// A small particle emitter for bursts (dust behind an implement), spray mist and markers.
// Particles are simulated on the CPU in Update (game time unless told otherwise) and drawn by
// the backend as camera-facing sprites, all particles of one system in one instanced call.
#include <cstdint>
#include <random>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Texture.h"
#include "platform/scene/Component.h"

namespace hm {

struct MinMax {
    float min = 1.0f, max = 1.0f;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}
    MinMax(float a, float b) : min(a), max(b) {}
};

enum class ParticleShape { Point, Cone, Sphere, Hemisphere, Box };
enum class ParticleBlend { Alpha, Additive };

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 10;
};

class ParticleSystem : public Behaviour {
    HM_COMPONENT(ParticleSystem, Behaviour)
public:
    struct Particle {
        Vec3 position{0.0f};
        Vec3 velocity{0.0f};
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 1.0f;
        float rotation = 0.0f;
        Color color;
    };

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other);  // settings only; a copy starts empty

    // Cycle.
    float duration = 1.0f;
    bool looping = true;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    int maxParticles = 500;
    // Particles.
    MinMax startLifetime{1.0f, 1.5f};
    MinMax startSpeed{1.0f, 2.0f};
    MinMax startSize{0.3f, 0.5f};
    Color startColor = Color::white();
    Color startColorAlt = Color::white();  // each particle picks between the two
    Color endColor = Color(1, 1, 1, 0);    // multiplies the start colour at the end of life
    float endSizeFactor = 1.5f;
    float gravityModifier = 0.0f;  // 1: 9.81 m/s^2 downwards
    float drag = 0.0f;             // fraction of speed lost per second
    bool worldSpace = true;        // false: particles move with the emitter
    // Emission.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 20.0f;   // cone half-angle, degrees, around the emitter's up axis
    float shapeRadius = 0.2f;
    Vec3 shapeBox{1.0f};
    // Drawing.
    ParticleBlend blend = ParticleBlend::Alpha;
    TexturePtr texture;  // null: a soft round dot
    std::uint32_t randomSeed = 1;

    void Play();
    // Stops emitting; the live particles finish unless `clear`.
    void Stop(bool clear = false);
    void Pause() { paused_ = true; }
    void Clear() { particles_.clear(); }
    void Emit(int count);
    // Advances the system by `dt` seconds (Update does this every frame).
    void Simulate(float dt);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    // Emitting or still showing particles.
    bool IsAlive() const { return (playing_ && emitting_) || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // Where a particle is drawn (local particles follow the emitter).
    Vec3 WorldPosition(const Particle& p) const;
    float SizeAt(const Particle& p) const;
    Color ColorAt(const Particle& p) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void spawn();
    float range(const MinMax& m);

    std::vector<Particle> particles_;
    std::mt19937 rng_{1};
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;
};

}  // namespace hm
