/*
 * Simulates particles on the CPU, from spawning to the size and colour they are drawn with. Awake
 * seeds the generator and may call Play; after that Update feeds each frame's time to Simulate,
 * which moves and removes old particles first and then emits new ones. Bursts, steady emission and
 * direct Emit calls all end in spawn, which enforces the particle limit. Stopping ends emission
 * only, so live particles still age and disappear.
 */
#include "platform/render/ParticleSystem.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/render/RenderWorld.h"
#include "platform/time/Time.h"

namespace hm {

ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Behaviour(o),
      duration(o.duration),
      looping(o.looping),
      playOnAwake(o.playOnAwake),
      useUnscaledTime(o.useUnscaledTime),
      maxParticles(o.maxParticles),
      startLifetime(o.startLifetime),
      startSpeed(o.startSpeed),
      startSize(o.startSize),
      startColor(o.startColor),
      startColorAlt(o.startColorAlt),
      endColor(o.endColor),
      endSizeFactor(o.endSizeFactor),
      gravityModifier(o.gravityModifier),
      drag(o.drag),
      worldSpace(o.worldSpace),
      rateOverTime(o.rateOverTime),
      bursts(o.bursts),
      shape(o.shape),
      shapeAngle(o.shapeAngle),
      shapeRadius(o.shapeRadius),
      shapeBox(o.shapeBox),
      blend(o.blend),
      texture(o.texture),
      randomSeed(o.randomSeed) {}

void ParticleSystem::Awake() {
    // The seed is read here and nowhere else, so changing `randomSeed` afterwards does not alter
    // the sequence.
    rng_.seed(randomSeed);
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() { scene().system<RenderWorld>().Add(this); }

void ParticleSystem::OnDisable() {
    if (auto* w = scene().findSystem<RenderWorld>()) w->Remove(this);
}

void ParticleSystem::Play() {
    // Resuming keeps the cycle time and the emission debt; only a fresh start resets them. Calling
    // Play while already emitting changes nothing.
    if (paused_) {
        paused_ = false;
        return;
    }
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    time_ = 0.0f;
    emitDebt_ = 0.0f;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    playing_ = false;
    paused_ = false;
    if (clear) particles_.clear();
}

float ParticleSystem::range(const MinMax& m) {
    std::uniform_real_distribution<float> d(0.0f, 1.0f);
    return m.min + (m.max - m.min) * d(rng_);
}

void ParticleSystem::spawn() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    Particle p;
    Vec3 pos(0.0f), dir(0, 1, 0);
    switch (shape) {
        case ParticleShape::Point:
            // The small upward nudge keeps a draw of exactly the centre from normalising a zero
            // vector.
            dir = glm::normalize(Vec3(u(rng_) - 0.5f, u(rng_) - 0.5f, u(rng_) - 0.5f) + Vec3(0, 1e-3f, 0));
            break;
        case ParticleShape::Cone: {
            const float a = u(rng_) * glm::two_pi<float>();
            // The square root spreads points evenly over the disc instead of crowding the middle.
            // The same `r` sets the tilt: at 20 degrees a rim particle leaves at the full angle,
            // one at r = 0.5 at about 10. The clamp stays below 90, where the tangent has no
            // finite value.
            const float r = std::sqrt(u(rng_));
            const float spread = std::tan(glm::radians(std::clamp(shapeAngle, 0.0f, 89.0f)));
            pos = Vec3(std::cos(a), 0, std::sin(a)) * (r * shapeRadius);
            dir = glm::normalize(Vec3(std::cos(a) * r * spread, 1.0f, std::sin(a) * r * spread));
            break;
        }
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            // A uniform height and a uniform angle cover the sphere's surface evenly, and the cube
            // root below does the same for its volume.
            const float z = u(rng_) * 2.0f - 1.0f, a = u(rng_) * glm::two_pi<float>();
            const float s = std::sqrt(1.0f - z * z);
            dir = Vec3(s * std::cos(a), z, s * std::sin(a));
            if (shape == ParticleShape::Hemisphere) dir.y = std::fabs(dir.y);
            pos = dir * (shapeRadius * std::cbrt(u(rng_)));
            break;
        }
        case ParticleShape::Box:
            pos = (Vec3(u(rng_), u(rng_), u(rng_)) - 0.5f) * shapeBox;
            dir = Vec3(0, 1, 0);
            break;
    }
    const float speed = range(startSpeed);
    // World-space particles are converted once, at birth, and then ignore the emitter's movement;
    // local ones are converted each time WorldPosition is called.
    if (worldSpace) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    // SizeAt and ColorAt divide by the lifetime, so it must stay above zero.
    p.lifetime = std::max(range(startLifetime), 1e-3f);
    p.size = range(startSize);
    p.rotation = u(rng_) * 360.0f;
    p.color = Color::Lerp(startColor, startColorAlt, u(rng_));
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) spawn();
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0.0f) return;
    // Age and move what is alive.
    const Vec3 gravity = Vec3(0, -9.81f, 0) * gravityModifier;
    // Local velocities are in the emitter's frame, so gravity is turned into it to keep pulling
    // down in the world.
    const Vec3 localGravity = worldSpace ? gravity : transform().InverseTransformDirection(gravity);
    // The floor stops a long step from reversing the motion: drag 2 over 0.6 s gives 0, not -0.2.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity = p.velocity * keep + localGravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_ || !emitting_) return;
    const float before = time_;
    time_ += dt;
    // The interval includes its start but not its end, so a burst on the border of two steps fires
    // once.
    auto burstsIn = [&](float from, float to) {
        for (auto& b : bursts)
            if (b.time >= from && b.time < to) Emit(b.count);
    };
    burstsIn(before, time_);
    // Carries fractions between steps: at 10 per second and 0.016 s each step adds 0.16, so the
    // seventh reaches 1.12, emits one and keeps 0.12.
    emitDebt_ += rateOverTime * dt;
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
    if (time_ >= duration) {
        if (looping) {
            // The overshoot carries into the next cycle: with duration 1, a time of 1.05 becomes
            // 0.05, and bursts in that first stretch fire now.
            time_ = std::fmod(time_, std::max(duration, 1e-3f));
            burstsIn(0.0f, time_);
        } else {
            emitting_ = false;
            playing_ = false;
        }
    }
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return worldSpace ? p.position : transform().TransformPoint(p.position);
}

float ParticleSystem::SizeAt(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // With `endSizeFactor` 1.5, a particle halfway through its life is 1.25 times its start size.
    return p.size * (1.0f + (endSizeFactor - 1.0f) * t);
}

Color ParticleSystem::ColorAt(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // The tint moves from white to `endColor`, so a newborn particle shows its own colour. The
    // alpha factor below starts at 0.15 and reaches 1 after about 11 percent of the lifetime.
    Color c = p.color * Color::Lerp(Color::white(), endColor, t);
    // A short fade-in keeps new particles from popping.
    c.a *= std::min(1.0f, t * 8.0f + 0.15f);
    return c;
}

}  // namespace hm
