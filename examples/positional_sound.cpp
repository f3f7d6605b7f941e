// A positional sound: a humming engine drives past a listener from right to left, and a
// one-shot clank plays at a point and cleans up after itself. Headless; the audio backend
// is the null one (it keeps time without a device), wrapped to show what each voice is
// mixed with: its gain and where it sits relative to the listener.
//   build/release/examples/positional_sound
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace {

using namespace hm;

// The null backend, keeping the last mix of every voice.
class ListeningBackend : public NullAudioBackend {
public:
    std::map<Voice, VoiceMix> mixes;
    Voice CreateVoice(const std::shared_ptr<const AudioClip>& clip, const VoiceMix& mix) override {
        Voice v = NullAudioBackend::CreateVoice(clip, mix);
        mixes[v] = mix;
        return v;
    }
    void SetMix(Voice v, const VoiceMix& mix) override {
        NullAudioBackend::SetMix(v, mix);
        mixes[v] = mix;
    }
    void DestroyVoice(Voice v) override {
        NullAudioBackend::DestroyVoice(v);
        mixes.erase(v);
    }
};

std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds, float hz, float decay) {
    const int rate = 22050;
    std::vector<float> pcm(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < pcm.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float saw = 2.0f * (t * hz - std::floor(t * hz + 0.5f));
        pcm[i] = 0.4f * saw * std::exp(-decay * t);
    }
    return AudioClip::FromFloat(name, pcm, 1, rate);
}

}  // namespace

int main() {
    Engine::instance().AddModule(std::make_shared<AudioModule>(AudioModule::Options{true, {}}));
    auto owned = std::make_unique<ListeningBackend>();
    ListeningBackend* ear = owned.get();
    AudioEngine::Install(std::move(owned));

    SceneObject* engine = nullptr;
    SceneManager::Register("DriveBy", [&](Scene& s) {
        s.CreateObject("Listener")->AddComponent<AudioListener>();  // at the origin, facing +z
        engine = s.CreateObject("Engine");
        auto* src = engine->AddComponent<AudioSource>();
        src->clip = Tone("engine hum", 2.0f, 110.0f, 0.0f);
        src->loop = true;
        src->spatialBlend = 1.0f;  // fully placed in the world
        src->minDistance = 4.0f;   // full volume within 4 m, then falling as 4 / distance
        src->playOnAwake = true;
    });
    SceneManager::LoadImmediately("DriveBy");

    // 10 m/s from x = +30 to x = -30, passing 4 m in front of the listener.
    const float dt = 1.0f / 60.0f;
    bool rightFirst = false, leftLast = false;
    float loudest = 0.0f, startGain = 0.0f, endGain = 0.0f;
    std::printf("   x      gain   side\n");
    for (int frame = 0; frame <= 360; ++frame) {
        const float x = 30.0f - 10.0f * frame * dt;
        engine->transform().setPosition(Vec3(x, 0, 4));
        Engine::instance().Frame(dt);
        if (ear->mixes.size() != 1) continue;
        const VoiceMix& m = ear->mixes.begin()->second;
        loudest = std::max(loudest, m.gain);
        if (frame == 0) startGain = m.gain, rightFirst = m.position.x > 0;
        if (frame == 360) endGain = m.gain, leftLast = m.position.x < 0;
        if (frame % 30 == 0)
            std::printf("%6.1f  %5.2f   %-5s  %s\n", x, m.gain, m.position.x > 0.01f ? "right" : m.position.x < -0.01f ? "left" : "ahead",
                        std::string(static_cast<size_t>(m.gain * 40), '#').c_str());
    }

    // A one-shot at a point: its temporary object removes itself once the clank has ended.
    SceneObject* shot = AudioSource::PlayClipAtPoint(Tone("clank", 0.3f, 440.0f, 12.0f), Vec3(0, 0, -6));
    const std::string shotName = shot ? shot->name : "";
    Ref<SceneObject> shotRef(shot);
    int framesAlive = 0;
    while (shotRef && framesAlive < 120) {
        Engine::instance().Frame(dt);
        ++framesAlive;
    }
    std::printf("one-shot \"%s\" behind the listener: gone after %d frames (clip 0.30 s)\n", shotName.c_str(), framesAlive);

    const bool ok = rightFirst && leftLast && loudest > 0.95f && startGain < 0.2f && endGain < 0.2f &&
                    shotName == "One shot audio" && !shotRef && framesAlive >= 17 && framesAlive <= 22;
    SceneManager::Shutdown();
    Engine::instance().RemoveModules();
    std::printf("%s\n", ok ? "the sound followed its source" : "the sound did NOT follow its source");
    return ok ? 0 : 1;
}
