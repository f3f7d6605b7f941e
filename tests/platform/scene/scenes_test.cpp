// Scene loading, weak references, instance accessors and cloning.
#include <gtest/gtest.h>

#include "support/SceneFixture.h"

namespace hm {
namespace {

// The game's singleton pattern: a cached static found again after its scene went away.
class Hub : public Behaviour {
    HM_COMPONENT(Hub, Behaviour)
public:
    // A weak reference, so it reads as null once its scene has been destroyed and the static never
    // keeps a dangling pointer.
    static inline Ref<Hub> _instance;
    static inline int lookups = 0;
    // Returns the cached component while it lives and searches again once the reference is null.
    // With no Hub in the scene it returns null, and the next call searches again.
    static Hub* instance() {
        if (!_instance) {
            ++lookups;
            _instance = FindObjectOfType<Hub>();
        }
        return _instance.get();
    }
    // The value of the build counter when this Hub was made, which tells apart Hubs from separate
    // builds of the same scene.
    int generation = 0;
};

// Holds one reference of each kind that cloning must treat correctly: to a child object, to that
// child's transform, to itself, to an object outside the tree, and inside a vector.
class Holder : public Behaviour {
    HM_COMPONENT(Holder, Behaviour)
public:
    Ref<SceneObject> part;
    Ref<Transform> partTransform;
    Ref<Holder> self;
    Ref<SceneObject> outside;
    std::vector<Ref<Holder>> list;
    int value = 0;
};

class Loading : public test::SceneTest {
protected:
    // Counts builder runs, so a test can detect a reload that leaves the scene name unchanged.
    int built = 0;
    void SetUp() override {
        SceneTest::SetUp();
        // The static outlives each test, so it is reset to make every test begin without a cached
        // Hub.
        Hub::_instance = nullptr;
        for (const char* name : {"Splash", "MainMenu", "Game"}) {
            // Registration order gives the build indices: Splash 0, MainMenu 1, Game 2. Capturing
            // the name pointer is enough because it points to a string literal.
            SceneManager::Register(name, [this, name](Scene& s) {
                ++built;
                auto* h = s.CreateObject(std::string(name) + "Hub")->AddComponent<Hub>();
                h->generation = built;
            });
        }
        // Every test starts in Splash with one frame run, built at 1 and a Hub of generation 1.
        SceneManager::LoadImmediately("Splash");
        Step();
    }
};

TEST_F(Loading, ScenesLoadByNameByIndexAndReload) {
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
    SceneManager::LoadScene(2);
    Step();
    EXPECT_EQ(scene().name(), "Game");
    EXPECT_EQ(scene().buildIndex(), 2);
    SceneManager::LoadScene("MainMenu");
    Step();
    EXPECT_EQ(scene().name(), "MainMenu");
    const int before = built;
    SceneManager::ReloadCurrent();
    Step();
    EXPECT_EQ(scene().name(), "MainMenu");
    // The name was MainMenu before and after, so only the extra build proves that the scene was
    // reloaded.
    EXPECT_EQ(built, before + 1);
}

TEST_F(Loading, TheLastRequestOfAFrameWinsAndBadNamesChangeNothing) {
    SceneManager::LoadScene("Game");
    SceneManager::LoadScene("NoSuchScene");
    // Valid indices are 0 to 2, so this request is dropped like the unknown name before it.
    SceneManager::LoadScene(7);
    SceneManager::LoadScene("MainMenu");
    const int before = built;
    Step();
    EXPECT_EQ(scene().name(), "MainMenu");
    EXPECT_EQ(built, before + 1);  // one switch per frame
}

TEST_F(Loading, TimeSinceLevelLoadRestartsAndStaticsSurvive) {
    static int carried = 0;
    carried = 5;
    Step(30);
    // One frame from SetUp plus these 30 makes 31 steps of 1/60 second, about 0.517.
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 31.0f / 60.0f, 1e-4);
    SceneManager::LoadScene("Game");
    Step();
    // The switch comes at the end of the frame, so the new scene has not yet gained any time.
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.0f, 1e-6);
    EXPECT_EQ(carried, 5);
}

TEST_F(Loading, ACachedInstanceFindsTheNewScenesComponentAfterAReload) {
    Hub* first = Hub::instance();
    ASSERT_NE(first, nullptr);
    const int gen = first->generation;
    EXPECT_EQ(Hub::instance(), first);
    SceneManager::ReloadCurrent();
    Step();
    Hub* second = Hub::instance();
    ASSERT_NE(second, nullptr);
    // Compares generations, 1 against 2, and not addresses, since the new Hub could be allocated
    // where the old one was.
    EXPECT_NE(second->generation, gen);
    EXPECT_EQ(second->gameObject().name, "SplashHub");
}

TEST_F(Loading, AHeldBackAsyncLoadNeverActivatesBeforeItIsAllowed) {
    auto op = SceneManager::LoadSceneAsync("Game");
    // Permission is withdrawn before the first Step, so no frame can complete the switch.
    op->allowSceneActivation = false;
    EXPECT_FALSE(op->isDone());
    Step();
    // Progress stops at 0.9 while a load waits for permission and reaches 1 only on activation.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    // Two seconds of frames at 1/60. The assertions inside stop at the first frame that breaks the
    // hold.
    for (int i = 0; i < 120; ++i) {
        Step();
        ASSERT_EQ(scene().name(), "Splash");
        ASSERT_FALSE(op->isDone());
    }
    // The new scene is built but none of its components woke up.
    EXPECT_EQ(FindObjectOfType<Hub>()->generation, 1);
    op->allowSceneActivation = true;
    Step();
    EXPECT_EQ(scene().name(), "Game");
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
}

class Awaiter : public Behaviour {
    HM_COMPONENT(Awaiter, Behaviour)
public:
    // Static because the component is destroyed by the load it starts, and the test reads these
    // values afterwards.
    static inline int resumed = 0;
    static inline float seenProgress = 0;
    // Polls once per frame until the held-back load reports 0.9, then allows it. Waiting on the
    // operation after that suspends the routine until the scene switch destroys it.
    Routine LoadNext() {
        auto op = SceneManager::LoadSceneAsync("Game");
        op->allowSceneActivation = false;
        while (op->progress() < 0.9f) co_await NextFrame{};
        seenProgress = op->progress();
        op->allowSceneActivation = true;
        co_await op;
        ++resumed;  // never: the scene that waited is gone with its routines
    }
};

TEST_F(Loading, ASequenceCanDriveAHeldBackLoad) {
    Awaiter::resumed = 0;
    auto* a = scene().CreateObject("loader")->AddComponent<Awaiter>();
    a->StartCoroutine(a->LoadNext());
    // The component behind a is gone after these frames, so only the statics are read from here
    // on.
    Step(3);
    EXPECT_FLOAT_EQ(Awaiter::seenProgress, 0.9f);
    EXPECT_EQ(scene().name(), "Game");
    EXPECT_EQ(Awaiter::resumed, 0);
}

TEST_F(Loading, ALaterLoadReplacesAHeldBackOne) {
    auto op = SceneManager::LoadSceneAsync("Game");
    op->allowSceneActivation = false;
    Step(2);
    SceneManager::LoadScene("MainMenu");
    Step();
    // Permission given to a replaced load has no effect: it never activates and never reports
    // done.
    op->allowSceneActivation = true;
    Step(3);
    EXPECT_EQ(scene().name(), "MainMenu");
    EXPECT_FALSE(op->isDone());
}

class Cloning : public test::SceneTest {};

TEST_F(Cloning, InstantiateDeepCopiesAndPointsInnerReferencesAtTheCopy) {
    SceneObject *tmpl = nullptr, *outside = nullptr;
    Load([&](Scene& s) {
        outside = s.CreateObject("outside");
        tmpl = s.CreateObject("Template");
        tmpl->tag = "Tractor";
        SceneObject* part = s.CreateObject("Part", &tmpl->transform());
        // The copy is turned 90 degrees about Y, which takes this offset to (-2, 1, 0). Added to
        // the copy's position (10, 0, 5), that gives the (8, 1, 5) checked at the end.
        part->transform().setLocalPosition({0, 1, -2});
        part->SetActive(false);
        auto* h = tmpl->AddComponent<Holder>();
        h->part = part;
        h->partTransform = &part->transform();
        h->self = h;
        h->outside = outside;
        h->list = {h};
        h->value = 42;
        // Disabled, like the inactive child, to show that switched-off states are copied too.
        h->setEnabled(false);
    });
    Step();
    SceneObject* copy = scene().Instantiate(*tmpl, {10, 0, 5}, QuatFromEuler({0, 90, 0}), &outside->transform());
    ASSERT_NE(copy, tmpl);
    EXPECT_EQ(copy->name, "Template(Clone)");
    EXPECT_EQ(copy->tag, "Tractor");
    EXPECT_EQ(copy->transform().parent(), &outside->transform());
    EXPECT_NEAR(glm::distance(copy->transform().position(), Vec3(10, 0, 5)), 0.0f, 1e-4);
    auto* h = copy->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->value, 42);
    EXPECT_FALSE(h->enabled());
    // Reached through the hierarchy and not through h->part, so the reference is checked against
    // an independent result.
    SceneObject* copiedPart = &copy->transform().GetChild(0)->gameObject();
    EXPECT_NE(copiedPart, &tmpl->transform().GetChild(0)->gameObject());
    EXPECT_EQ(h->part.get(), copiedPart);
    EXPECT_EQ(h->partTransform.get(), &copiedPart->transform());
    EXPECT_EQ(h->self.get(), h);
    // at() throws on an empty list, so a vector that was not copied fails the test instead of
    // reading out of bounds.
    EXPECT_EQ(h->list.at(0).get(), h);
    EXPECT_EQ(h->outside.get(), outside);  // references out of the tree stay as they were
    EXPECT_FALSE(copiedPart->activeSelf());
    // The copied child keeps its local pose under the rotated copy.
    EXPECT_NEAR(glm::distance(copiedPart->transform().position(), Vec3(10 - 2, 1, 5)), 0.0f, 1e-4);
    // The original is untouched.
    EXPECT_EQ(tmpl->GetComponent<Holder>()->part.get(), &tmpl->transform().GetChild(0)->gameObject());
}

struct Counter : Behaviour {
    HM_COMPONENT(Counter, Behaviour)
public:
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};

TEST_F(Cloning, AnActiveCopyWakesAndACopyOfAnInactiveTemplateWaits) {
    Counter::awakes = 0;
    SceneObject* tmpl = nullptr;
    Load([&](Scene& s) {
        tmpl = s.CreateObject("T");
        tmpl->AddComponent<Counter>();
        tmpl->SetActive(false);
    });
    EXPECT_EQ(Counter::awakes, 0);
    SceneObject* c1 = scene().Instantiate(*tmpl);
    // The copy takes over the template's inactive state, so its Awake waits for SetActive below.
    EXPECT_EQ(Counter::awakes, 0);
    c1->SetActive(true);
    EXPECT_EQ(Counter::awakes, 1);
    // c1 is active by now, so its copy wakes inside Instantiate and the count goes from 1 to 2.
    SceneObject* c2 = scene().Instantiate(*c1);
    EXPECT_EQ(Counter::awakes, 2);
    // Each cloning adds a suffix to the name of its source, which here was already a clone.
    EXPECT_EQ(c2->name, "T(Clone)(Clone)");
}

TEST_F(Cloning, FindByPathUsesOrdinalsForRepeatedNames) {
    Load([&](Scene& s) {
        SceneObject* canvas = s.CreateObject("Canvas");
        s.CreateObject("Ok", &canvas->transform())->tag = "first";
        s.CreateObject("Ok", &canvas->transform())->tag = "second";
        SceneObject* off = s.CreateObject("Hidden", &canvas->transform());
        off->SetActive(false);
    });
    EXPECT_EQ(scene().Find("Canvas/Ok")->tag, "first");
    // Ordinals start at 1 and a bare name means the first match. A number past the last match
    // gives null.
    EXPECT_EQ(scene().Find("Canvas/Ok#2")->tag, "second");
    EXPECT_EQ(scene().Find("Canvas/Ok#3"), nullptr);
    // Inactive objects are skipped unless the second argument asks for them.
    EXPECT_EQ(scene().Find("Hidden"), nullptr);
    EXPECT_NE(scene().Find("Canvas/Hidden", true), nullptr);
    EXPECT_EQ(scene().FindWithTag("second")->name, "Ok");
}

}  // namespace
}  // namespace hm
