// Sources, listener and voices on the null backend: timing, holds, pause-all, priorities,
// one-shots and the listener maths, stepped frame by frame.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/SceneFixture.h"
#include "AudioTestSupport.h"

namespace hm {
namespace {

// Steps a scene in frames of 1/60 s on the null backend and compares each source's state, its
// position in the clip and the engine's voice count with what the elapsed time predicts. A test
// loads a scene first, gets sources from Speaker, starts them and then steps; changes to pitch or
// to the listener's pose are picked up as frames run. Engine and listener are reached through
// static calls, so the fixture resets the engine before and after each test. Tolerances are mostly
// a few frames wide, because a change may take effect one frame late.
constexpr float kDt = 1.0f / 60.0f;
// Rounds to the nearest frame, since a float quotient such as 0.2 / kDt may fall just under 12 and
// truncation would lose a frame.
int FramesFor(float seconds) { return static_cast<int>(std::lround(seconds / kDt)); }

class Audio : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Without a reset here and in TearDown, a backend or a pause set by one test would carry
        // over into the next.
        AudioEngine::Reset();
    }
    void TearDown() override {
        AudioEngine::Reset();
        SceneTest::TearDown();
    }
    // Creates the object in the current scene, so a scene must be loaded first. The default clip
    // lasts one second, which the timings below count on.
    AudioSource* Speaker(const std::string& name, float seconds = 1.0f) {
        auto* s = scene().CreateObject(name)->AddComponent<AudioSource>();
        s->clip = test::Tone(440.0f, seconds);
        return s;
    }
    void Empty() {
        Load([](Scene&) {});
    }
};

TEST_F(Audio, AClipPlaysForItsLengthOverPitch) {
    struct Case {
        float pitch;
        float seconds;
    };
    const Case cases[] = {{1.0f, 1.0f}, {0.5f, 2.0f}, {2.0f, 0.5f}, {0.05f, 20.0f}};
    Empty();
    for (const Case& c : cases) {
        AudioSource* s = Speaker("S");
        s->pitch = c.pitch;
        s->Play();
        // Stops three frames short of the end. At pitch 2 that is 27 frames or 0.45 s, so the
        // position in the clip should be 0.9 s.
        Step(FramesFor(c.seconds) - 3);
        EXPECT_TRUE(s->isPlaying()) << "pitch " << c.pitch;
        EXPECT_NEAR(s->time(), c.pitch * (c.seconds - 3 * kDt), 0.01f) << "pitch " << c.pitch;
        // Four more frames go one past the computed end, leaving room for rounding.
        Step(4);
        EXPECT_FALSE(s->isPlaying()) << "pitch " << c.pitch;
        Destroy(&s->gameObject());
        Step();
    }
    EXPECT_EQ(AudioEngine::voiceCount(), 0);
}

TEST_F(Audio, PitchZeroHoldsTheSoundAndItResumesAboveZero) {
    Empty();
    AudioSource* s = Speaker("S");
    s->Play();
    Step(FramesFor(0.25f));
    const float at = s->time();
    s->pitch = 0.0f;  // e.g. following a time scale of 0
    // Three times the clip's length: a voice that kept running at pitch 0 would have ended long
    // before.
    Step(FramesFor(3.0f));
    EXPECT_TRUE(s->isPlaying()) << "a held sound is still playing";
    // One frame of slack, because the old pitch may still apply to the first frame after the
    // change.
    EXPECT_NEAR(s->time(), at, kDt + 1e-3f);
    s->pitch = 1.0f;
    Step(FramesFor(0.25f));
    EXPECT_NEAR(s->time(), at + 0.25f, 2 * kDt);
    // Brings the sounding time to 0.25 + 0.25 + 0.6 = 1.1 s, past the end of the one-second clip.
    Step(FramesFor(0.6f));
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(Audio, PauseAllHoldsEverythingStartsNewSoundsHeldAndSurvivesSceneLoads) {
    Empty();
    AudioSource* a = Speaker("A");
    a->Play();
    Step(FramesFor(0.2f));
    // Unlike Pause() on one source, the global pause leaves isPlaying() true; only the position
    // stands still.
    AudioListener::setPause(true);
    AudioSource* b = Speaker("B");
    b->Play();
    // Twice the clip length, so both sounds would be over if either were still running.
    Step(FramesFor(2.0f));
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    EXPECT_NEAR(a->time(), 0.2f, 2 * kDt);
    EXPECT_NEAR(b->time(), 0.0f, 1e-4f);

    // A new scene: the flag stays, and its sounds start held too.
    SceneManager::Register("Next", [](Scene& s) {
        auto* src = s.CreateObject("Music")->AddComponent<AudioSource>();
        src->clip = test::Tone(220.0f, 1.0f);
        src->playOnAwake = true;
    });
    SceneManager::LoadScene("Next");
    // The frame brings in the requested scene, and only then is Music looked up. The pointers a
    // and b belong to the scene being replaced and are not used from here on.
    Step();
    EXPECT_TRUE(AudioListener::pause());
    AudioSource* m = scene().Find("Music")->GetComponent<AudioSource>();
    Step(FramesFor(1.0f));
    EXPECT_TRUE(m->isPlaying());
    EXPECT_NEAR(m->time(), 0.0f, 1e-4f);
    // Lifting the pause is enough to start the held music from 0; no further Play() is needed.
    AudioListener::setPause(false);
    Step(FramesFor(0.5f));
    EXPECT_NEAR(m->time(), 0.5f, 2 * kDt);
}

TEST_F(Audio, PauseUnPauseAndPlayOnAPausedSource) {
    Empty();
    AudioSource* s = Speaker("S");
    s->Play();
    Step(FramesFor(0.3f));
    s->Pause();
    EXPECT_FALSE(s->isPlaying()) << "a paused source is not playing";
    Step(FramesFor(1.0f));
    // The second spent paused does not count: the position is still about 0.3 s.
    s->Play();  // resumes where it was
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.3f, 2 * kDt);
    Step(FramesFor(0.2f));
    s->Play();  // on a playing source: from the start
    EXPECT_NEAR(s->time(), 0.0f, 1e-4f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    // Stop gives the voice back at once, without waiting for a frame.
    EXPECT_EQ(AudioEngine::voiceCount(), 0);
}

TEST_F(Audio, MasterVolumeIsClampedToZeroToOne) {
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {2.0f, 1.0f}, {-3.0f, 0.0f}, {1.0f, 1.0f}};
    for (auto [set, got] : cases) {
        AudioListener::setVolume(set);
        EXPECT_FLOAT_EQ(AudioListener::volume(), got) << set;
    }
    test::LogCapture log;
    // NaN fails every comparison, so a plain clamp could let it through. The last case above left
    // the volume at 1, and that value must still stand.
    AudioListener::setVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_TRUE(log.contains("is not a volume"));
}

TEST_F(Audio, OneShotsLayerOnTheSourceAndStopWithIt) {
    Empty();
    AudioSource* s = Speaker("S", 2.0f);
    // Each one-shot takes a voice of its own, while the source's own clip has not been started.
    s->PlayOneShot(test::Tone(880.0f, 0.5f));
    s->PlayOneShot(test::Tone(990.0f, 0.8f), 0.5f);
    EXPECT_TRUE(s->isPlaying()) << "one-shots count as playing";
    EXPECT_EQ(AudioEngine::voiceCount(), 2);
    // After 0.6 s the 0.5 s sound is over and the 0.8 s one still runs; another 0.3 s ends that
    // too.
    Step(FramesFor(0.6f));
    EXPECT_EQ(AudioEngine::voiceCount(), 1);
    EXPECT_TRUE(s->isPlaying());
    Step(FramesFor(0.3f));
    EXPECT_FALSE(s->isPlaying());

    s->Play();
    s->PlayOneShot(test::Tone(880.0f, 0.5f));
    EXPECT_EQ(AudioEngine::voiceCount(), 2);
    // One Stop ends both the source's own clip and the one-shot on top of it.
    s->Stop();
    EXPECT_EQ(AudioEngine::voiceCount(), 0);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(Audio, TheLeastImportantVoiceGivesWay) {
    // With two voices, the third sound already has to compete for a place.
    AudioEngine::Install(std::make_unique<NullAudioBackend>(2));
    Empty();
    AudioSource* music = Speaker("Music");
    // Lower numbers are more important, and a source that sets nothing has 128. The engine at 64
    // therefore outlasts every contest below.
    music->priority = 150;
    AudioSource* engine = Speaker("Engine");
    engine->priority = 64;
    music->Play();
    engine->Play();
    AudioSource* click = Speaker("Click");
    click->Play();  // 128 beats the music (150): the music stops
    EXPECT_TRUE(click->isPlaying());
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(engine->isPlaying());
    AudioSource* ambience = Speaker("Ambience");
    ambience->priority = 200;
    ambience->Play();  // less important than all that plays: dropped
    EXPECT_FALSE(ambience->isPlaying());
    AudioSource* click2 = Speaker("Click2");
    click2->Play();  // equal to the first click: the older one gives way
    EXPECT_TRUE(click2->isPlaying());
    EXPECT_FALSE(click->isPlaying());
    EXPECT_TRUE(engine->isPlaying());
}

TEST_F(Audio, PlayClipAtPointCleansUpAfterTheSoundEnds) {
    Empty();
    SceneObject* o = AudioSource::PlayClipAtPoint(test::Tone(440.0f, 0.5f), Vec3(3.0f, 0.0f, 4.0f), 0.7f);
    ASSERT_NE(o, nullptr);
    // Ref turns false once the object is destroyed, while the raw pointer would dangle; after the
    // sound has ended only `ref` may be asked.
    Ref<SceneObject> ref(o);
    EXPECT_EQ(o->name, "One shot audio");
    auto* src = o->GetComponent<AudioSource>();
    EXPECT_FLOAT_EQ(src->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(src->volume, 0.7f);
    EXPECT_EQ(o->transform().position(), Vec3(3.0f, 0.0f, 4.0f));
    // At 0.45 s the half-second clip still sounds; the next step takes it to 0.55 s.
    Step(FramesFor(0.45f));
    EXPECT_TRUE(ref);
    Step(FramesFor(0.1f));
    EXPECT_FALSE(ref) << "the object goes once the sound has ended";
    EXPECT_EQ(AudioEngine::voiceCount(), 0);

    // Under "pause all" the sound is held, so its object stays.
    AudioListener::setPause(true);
    Ref<SceneObject> held(AudioSource::PlayClipAtPoint(test::Tone(440.0f, 0.2f), Vec3(0.0f)));
    // Five times the clip's length, so only the hold can be keeping the object alive.
    Step(FramesFor(1.0f));
    EXPECT_TRUE(held);
    AudioListener::setPause(false);
    Step(FramesFor(0.3f));
    EXPECT_FALSE(held);
}

TEST_F(Audio, ASourceSilencedWithItsObjectAndNotCopiedPlaying) {
    Empty();
    AudioSource* s = Speaker("S");
    // A looping sound does not end by itself, so the silence checked below must come from
    // deactivating the object.
    s->loop = true;
    s->volume = 0.4f;
    s->Play();
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioEngine::voiceCount(), 0);
    {
        test::LogCapture log;
        // Play on an inactive object starts nothing and takes no voice; it only logs.
        s->Play();
        EXPECT_TRUE(log.contains("disabled audio source"));
        EXPECT_EQ(AudioEngine::voiceCount(), 0);
    }
    s->gameObject().SetActive(true);
    s->Play();
    SceneObject* copy = Instantiate(s->gameObject());
    auto* c = copy->GetComponent<AudioSource>();
    EXPECT_FALSE(c->isPlaying()) << "a copy does not share the original's voice";
    EXPECT_TRUE(c->loop);
    EXPECT_FLOAT_EQ(c->volume, 0.4f);
    // Compares the pointers: original and copy refer to one clip object, though each plays it
    // through its own voice.
    EXPECT_EQ(c->clip, s->clip);
    c->Play();
    s->Stop();
    EXPECT_TRUE(c->isPlaying());
    EXPECT_EQ(AudioEngine::voiceCount(), 1);
}

TEST_F(Audio, PlayInASceneBeingBuiltStartsWhenTheSceneComesUp) {
    Load([](Scene& s) {
        auto* src = s.CreateObject("Early")->AddComponent<AudioSource>();
        src->clip = test::Tone(440.0f, 1.0f);
        src->Play();
    });
    // No Step is made here, so the Play called while the scene was being built must already have
    // taken effect when Load returns.
    EXPECT_TRUE(scene().Find("Early")->GetComponent<AudioSource>()->isPlaying());
}

TEST_F(Audio, VolumeAndPitchChangesReachPlayingVoicesEachFrame) {
    Empty();
    // Ten seconds leave ample room, as the test reaches only about 3 s into the clip.
    AudioSource* s = Speaker("S", 10.0f);
    s->Play();
    Step(FramesFor(1.0f));
    s->pitch = 2.0f;
    // 61 frames: one at pitch 1 adds 1/60 s and sixty at pitch 2 add 2 s, which puts the position
    // near 3.017 s.
    Step(FramesFor(1.0f) + 1);
    // One frame at the old pitch, then twice as fast.
    EXPECT_NEAR(s->time(), 1.0f + kDt + 2.0f * 1.0f, 3 * kDt);
}

TEST_F(Audio, TheListenerFollowsItsObjectAndPlacesSounds) {
    Load([](Scene& s) { s.CreateObject("Camera")->AddComponent<AudioListener>(); });
    Transform& cam = scene().Find("Camera")->transform();
    cam.setPosition(Vec3(10.0f, 0.0f, 0.0f));
    cam.setEulerAngles(Vec3(0.0f, 90.0f, 0.0f));  // looking along +x
    // The engine takes the listener's pose during a frame; without this step the mixes below would
    // be computed for an older pose.
    Step();
    EXPECT_EQ(AudioEngine::listenerPosition(), Vec3(10.0f, 0.0f, 0.0f));

    struct Case {
        Vec3 world;
        float blend;
        float gain;
        Vec3 relative;  // expected direction in the listener's frame (x right, z ahead)
    };
    // Gain is 1 / distance, with the distance held between 1 and 500 m: 4 m gives 0.25 and 1990 m
    // gives 1/500. Blend mixes this with the full gain of 2D, so 0.5 at 4 m gives 0.5 * 1 + 0.5 *
    // 0.25 = 0.625. The direction then lies midway between ahead and right, 0.707 on each axis,
    // and keeps the length of 4 m: 2.828.
    const Case cases[] = {
        {{20.0f, 0.0f, 0.0f}, 1.0f, 0.1f, {0.0f, 0.0f, 10.0f}},     // 10 m ahead: 1/10
        {{10.0f, 0.0f, -4.0f}, 1.0f, 0.25f, {4.0f, 0.0f, 0.0f}},     // -z is to the right here
        {{10.5f, 0.0f, 0.0f}, 1.0f, 1.0f, {0.0f, 0.0f, 0.5f}},       // inside minDistance: full
        {{2000.0f, 0.0f, 0.0f}, 1.0f, 1.0f / 500.0f, {0.0f, 0.0f, 1990.0f}},  // beyond max: no further fall
        {{10.0f, 0.0f, -4.0f}, 0.0f, 1.0f, {0.0f, 0.0f, 0.0f}},      // 2D: centred, full
        {{10.0f, 0.0f, -4.0f}, 0.5f, 0.625f, {2.828f, 0.0f, 2.828f}},  // half: halfway in gain and direction
    };
    for (const Case& c : cases) {
        VoiceSettings vs;
        vs.position = c.world;
        vs.spatialBlend = c.blend;
        // The mix is computed straight from the settings, so no source has to play.
        const VoiceMix m = AudioEngine::MixFor(vs);
        EXPECT_NEAR(m.gain, c.gain, 1e-3f) << c.world.x << "," << c.world.z << " blend " << c.blend;
        // Allows 1% of the expected distance, but at least 1 cm so that the centred case has some
        // slack.
        EXPECT_NEAR(glm::length(m.position - c.relative), 0.0f, 0.01f * std::max(1.0f, glm::length(c.relative)))
            << c.world.x << "," << c.world.z << " blend " << c.blend;
    }
}

TEST_F(Audio, WithoutAListenerTheMainCameraHears) {
    Load([](Scene& s) {
        SceneObject* cam = s.CreateObject("Main Camera");
        // The camera is given both the tag and a Camera component to serve as the fallback ear.
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        cam->transform().setPosition(Vec3(0.0f, 5.0f, -10.0f));
        s.CreateObject("Speaker")->AddComponent<AudioSource>()->clip = test::Tone(440.0f, 1.0f);
    });
    Step();
    EXPECT_EQ(AudioEngine::listenerPosition(), Vec3(0.0f, 5.0f, -10.0f));
    SceneObject* ear = scene().CreateObject("Ear");
    ear->transform().setPosition(Vec3(7.0f, 0.0f, 0.0f));
    ear->AddComponent<AudioListener>();
    // The new listener takes over in the next frame, although the camera is still in the scene.
    Step();
    EXPECT_EQ(AudioEngine::listenerPosition(), Vec3(7.0f, 0.0f, 0.0f)) << "a listener wins over the camera";
}

}  // namespace
}  // namespace hm

namespace hm {
namespace {

// A clip made on first use: the null backend plays it for its promised length without ever
// making it; its samples are made once, however many threads ask at the same moment, and a
// maker that breaks its promise is held to it.
TEST_F(Audio, ADeferredClipIsMadeOnlyWhenItsSamplesAreWantedAndOnlyOnce) {
    // Atomic because several threads may enter the maker. It is declared before the clips, whose
    // makers hold a reference to it.
    std::atomic<int> made{0};
    const std::size_t frames = 44100;  // one second
    // Returns a maker that delivers n samples, whatever the clip promised; the short clip below
    // relies on that.
    auto make = [&made, frames](std::size_t n) {
        return [&made, n] {
            ++made;
            // Keeps the first call busy long enough for the other threads to ask while it is still
            // running.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return std::vector<std::int16_t>(n, 1000);
        };
    };
    auto clip = AudioClip::Deferred("Later", 1, 44100, frames, make(frames));
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    Empty();
    auto* s = scene().CreateObject("S")->AddComponent<AudioSource>();
    s->clip = clip;
    s->Play();
    Step(FramesFor(0.5f));
    EXPECT_TRUE(s->isPlaying());
    // 1.1 s in total, past the promised second.
    Step(FramesFor(0.6f));
    EXPECT_FALSE(s->isPlaying()) << "it played for the length it promised";
    EXPECT_EQ(made.load(), 0) << "a backend that sounds nothing never made it";
    EXPECT_FALSE(clip->made());

    std::vector<std::thread> askers;
    for (int i = 0; i < 4; ++i) askers.emplace_back([&] { EXPECT_EQ(clip->pcm().size(), frames); });
    // All threads must be done before the count is read, or a late second call could be missed.
    for (auto& t : askers) t.join();
    EXPECT_EQ(made.load(), 1);
    EXPECT_TRUE(clip->made());

    test::LogCapture log;
    // Promises 100 stereo frames, which is 200 samples, but the maker returns 150; the clip must
    // still come out at 200.
    auto liar = AudioClip::Deferred("Short", 2, 44100, 100, make(150));
    EXPECT_EQ(liar->pcm().size(), 200u) << "stereo: two samples a frame, as many frames as promised";
    EXPECT_TRUE(log.contains("promised"));
    // The maker's 30 samples match 10 frames of three channels, so the channel count alone is the
    // reason for the refusal.
    EXPECT_FALSE(AudioClip::Deferred("Bad", 3, 44100, 10, make(30))) << "three channels are refused";
}

}  // namespace
}  // namespace hm
