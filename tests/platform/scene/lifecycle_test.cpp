// Component lifecycle and activation as the game relies on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/SceneFixture.h"

namespace hm {
namespace {

// Logs each lifecycle callback of a test component as a string such as "Awake root" in this one
// shared list, then checks the order and number of entries. A test builds its scene through Load,
// advances frames with Step, and compares what was recorded. The fixture empties the list before
// each test, and tests empty it again just before the action they want to see alone. Strings are
// matched whole, so object ids must be unique within a test.
std::vector<std::string> events;

class Recorder : public Behaviour {
    HM_COMPONENT(Recorder, Behaviour)
public:
    // The id comes in through the constructor because a component added at run time wakes inside
    // AddComponent; an id assigned afterwards would be missing from its Awake entry.
    explicit Recorder(std::string name = "") : id(std::move(name)) {}
    std::string id;
    // Optional hook that lets a test act from inside the Update phase. An empty hook leaves Update
    // as plain logging.
    std::function<void(Recorder&)> onUpdate;
    void Awake() override { events.push_back("Awake " + id); }
    void OnEnable() override { events.push_back("OnEnable " + id); }
    void Start() override { events.push_back("Start " + id); }
    void Update() override {
        // Logged before the hook runs, so anything the hook causes appears after this entry.
        events.push_back("Update " + id);
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { events.push_back("LateUpdate " + id); }
    void OnDisable() override { events.push_back("OnDisable " + id); }
    void OnDestroy() override { events.push_back("OnDestroy " + id); }
};

// Gives the object and its component the same name, so scene.Find(id) and the logged entries refer
// to the same thing. A null parent makes a root object.
Recorder* addRecorder(Scene& s, const std::string& id, Transform* parent = nullptr) {
    return s.CreateObject(id, parent)->AddComponent<Recorder>(id);
}

// Position of the first match, or SIZE_MAX when the entry is absent. An absent entry therefore
// counts as later than any recorded one: EXPECT_LT fails if its left side is missing, but not if
// its right side is.
size_t indexOf(const std::string& e) {
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i] == e) return i;
    return SIZE_MAX;
}

int countOf(const std::string& e) { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

class Lifecycle : public test::SceneTest {
protected:
    // The list is a global that outlives each test, so entries from an earlier test would
    // otherwise shift every index and count.
    void SetUp() override {
        SceneTest::SetUp();
        events.clear();
    }
};

TEST_F(Lifecycle, EveryAwakeAndOnEnableOfANewSceneComesBeforeAnyStart) {
    Load([](Scene& s) {
        Recorder* root = addRecorder(s, "root");
        Recorder* child = addRecorder(s, "child", &root->transform());
        addRecorder(s, "grandchild", &child->transform());
        addRecorder(s, "second");
    });
    // Nothing starts while the scene is activated; Awake runs parents before children.
    EXPECT_EQ(events, (std::vector<std::string>{"Awake root", "OnEnable root", "Awake child", "OnEnable child",
                                                "Awake grandchild", "OnEnable grandchild", "Awake second",
                                                "OnEnable second"}));
    Step();
    // Last of the eight activation entries, at index 7, so each Start must be at 8 or later.
    const size_t lastAwake = indexOf("OnEnable second");
    for (auto id : {"root", "child", "grandchild", "second"}) {
        EXPECT_GT(indexOf(std::string("Start ") + id), lastAwake) << id;
        // Also catches a Start that never happened: its SIZE_MAX would pass the check above but
        // fails here.
        EXPECT_LT(indexOf(std::string("Start ") + id), indexOf("Update root")) << id;
        EXPECT_EQ(countOf(std::string("Update ") + id), 1) << id;
    }
    // Three frames in all: Start stays at one entry while Update reaches three.
    Step(2);
    EXPECT_EQ(countOf("Start root"), 1);
    EXPECT_EQ(countOf("Update root"), 3);
    // The whole Update phase ends before the first LateUpdate, even across unrelated objects.
    EXPECT_LT(indexOf("Update second"), indexOf("LateUpdate root"));
}

TEST_F(Lifecycle, ComponentsOfInactiveObjectsWakeOnFirstActivation) {
    Recorder* hidden = nullptr;
    Load([&](Scene& s) {
        hidden = addRecorder(s, "hidden");
        // Switched off while the scene is still being built, before any component has woken, so
        // Awake is held back and not merely followed by OnDisable.
        hidden->gameObject().SetActive(false);
    });
    Step(3);
    EXPECT_EQ(countOf("Awake hidden"), 0);
    EXPECT_EQ(countOf("Update hidden"), 0);
    // Awake and OnEnable both run inside this call, while Start waits for the next Step.
    hidden->gameObject().SetActive(true);
    EXPECT_EQ(events.back(), "OnEnable hidden");
    EXPECT_EQ(countOf("Awake hidden"), 1);
    Step();
    EXPECT_EQ(countOf("Start hidden"), 1);
    EXPECT_EQ(countOf("Update hidden"), 1);
}

// Only started components are walked each frame; one that starts late still takes its place
// in creation order, before those made after it.
TEST_F(Lifecycle, ComponentsThatStartLateUpdateInCreationOrder) {
    Recorder *first = nullptr, *added = nullptr;
    Load([&](Scene& s) {
        first = addRecorder(s, "first");
        first->gameObject().SetActive(false);
        addRecorder(s, "second");
    });
    // Only "second" starts here, so it has been running for two frames before "first" wakes.
    Step(2);
    first->gameObject().SetActive(true);
    added = addRecorder(scene(), "third");
    // Lets "first" and "third" get their Start over with, so the frame compared below holds
    // nothing but updates.
    Step(2);
    events.clear();
    Step(1);
    EXPECT_EQ(events, (std::vector<std::string>{"Update first", "Update second", "Update third", "LateUpdate first",
                                                "LateUpdate second", "LateUpdate third"}));
    first->gameObject().SetActive(false);
    // Cleared after SetActive, which itself logs "OnDisable first".
    events.clear();
    Step(1);
    EXPECT_EQ(events, (std::vector<std::string>{"Update second", "Update third", "LateUpdate second", "LateUpdate third"}));
    EXPECT_NE(added, nullptr);
}

TEST_F(Lifecycle, ActivationChangesReachEveryComponentDownTheTree) {
    Recorder *a = nullptr, *b = nullptr, *c = nullptr;
    Load([&](Scene& s) {
        a = addRecorder(s, "a");
        b = addRecorder(s, "b", &a->transform());
        c = addRecorder(s, "c", &b->transform());
    });
    Step();
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> expect;
    };
    // The cases share one tree and run in order, each from the state the previous one left.
    // Reordering or removing one changes what the later ones should expect.
    const std::vector<Case> cases = {
        {"parent off disables the whole tree", [&] { a->gameObject().SetActive(false); },
         {"OnDisable a", "OnDisable b", "OnDisable c"}},
        {"a child switched off under an inactive parent sends nothing", [&] { c->gameObject().SetActive(false); }, {}},
        {"parent on wakes only the children that are themselves active", [&] { a->gameObject().SetActive(true); },
         {"OnEnable a", "OnEnable b"}},
        {"the child on again", [&] { c->gameObject().SetActive(true); }, {"OnEnable c"}},
        {"disabling a component alone", [&] { b->setEnabled(false); }, {"OnDisable b"}},
        {"its object off and on leaves a disabled component alone",
         [&] {
             // The component on b was disabled by the case before, so only c, which is below b,
             // reports the change.
             b->gameObject().SetActive(false);
             b->gameObject().SetActive(true);
         },
         {"OnDisable c", "OnEnable c"}},
        {"setting the same value again changes nothing",
         [&] {
             b->setEnabled(false);
             a->gameObject().SetActive(true);
         },
         {}},
        {"a child moved to the root stays active when its old parent goes off",
         [&] {
             // Once c is a root, switching a off reaches a and b only, and b stays silent because
             // its component is still disabled.
             c->transform().SetParent(nullptr);
             a->gameObject().SetActive(false);
         },
         {"OnDisable a"}},
        {"re-parenting under an inactive object deactivates", [&] { c->transform().SetParent(&a->transform()); },
         {"OnDisable c"}},
    };
    for (auto& k : cases) {
        events.clear();
        // No Step follows: the callbacks have to arrive inside the call itself.
        k.act();
        EXPECT_EQ(events, k.expect) << k.what;
    }
    // The last case left c under the inactive a: its own flag is still on, but the hierarchy
    // overrides it.
    EXPECT_FALSE(c->gameObject().activeInHierarchy());
    EXPECT_TRUE(c->gameObject().activeSelf());
}

TEST_F(Lifecycle, DestroyDuringUpdateIsDeferredToTheEndOfTheFrame) {
    Recorder *killer = nullptr, *victim = nullptr, *child = nullptr;
    Load([&](Scene& s) {
        killer = addRecorder(s, "killer");
        victim = addRecorder(s, "victim");
        child = addRecorder(s, "victimChild", &victim->transform());
    });
    Step();
    // Weak references, because the raw pointers dangle once the frame that destroys the objects
    // has ended.
    Ref<Recorder> victimRef = victim;
    Ref<SceneObject> childObj = &child->gameObject();
    bool sawAliveAfterDestroy = false;
    killer->onUpdate = [&](Recorder& self) {
        self.scene().Destroy(&victimRef->gameObject());
        sawAliveAfterDestroy = victimRef && self.scene().Find("victim") != nullptr;
        // Runs once. On the next Step victimRef is null, and the hook would dereference it.
        self.onUpdate = nullptr;
    };
    events.clear();
    Step();
    EXPECT_TRUE(sawAliveAfterDestroy);
    // The victim still ran its Update and LateUpdate in the frame of the Destroy call.
    EXPECT_EQ(countOf("Update victim"), 1);
    EXPECT_EQ(countOf("LateUpdate victim"), 1);
    EXPECT_LT(indexOf("LateUpdate victim"), indexOf("OnDisable victim"));
    EXPECT_LT(indexOf("OnDisable victim"), indexOf("OnDestroy victim"));
    EXPECT_EQ(countOf("OnDestroy victimChild"), 1);
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(childObj);
    EXPECT_EQ(scene().Find("victim"), nullptr);
    events.clear();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"Update killer", "LateUpdate killer"}));
}

TEST_F(Lifecycle, ComponentsAddedAtRunTimeWakeAtOnceAndStartBeforeTheirFirstUpdate) {
    Recorder* spawner = nullptr;
    Load([&](Scene& s) { spawner = addRecorder(s, "spawner"); });
    Step();
    // Creates the object in the middle of the Update phase, then removes itself so the second Step
    // does not create another "late".
    spawner->onUpdate = [](Recorder& self) {
        self.scene().CreateObject("late")->AddComponent<Recorder>("late");
        self.onUpdate = nullptr;
    };
    events.clear();
    Step();
    // Created inside Update: awake at once, no Update in the frame it was made.
    EXPECT_EQ(countOf("Awake late"), 1);
    EXPECT_EQ(countOf("Update late"), 0);
    Step();
    EXPECT_LT(indexOf("Start late"), indexOf("Update late"));
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    Recorder* r = nullptr;
    Load([&](Scene& s) { r = addRecorder(s, "solo"); });
    Step();
    // Taken while r is still valid. The object outlives its component, so this reference can be
    // used after the Step.
    SceneObject& obj = r->gameObject();
    Ref<Recorder> ref = r;
    scene().Destroy(r);
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(obj.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(scene().Find("solo"), &obj);
}

TEST_F(Lifecycle, SceneChangeDestroysTheOldSceneAndClearsItsRefs) {
    SceneManager::Register("One", [](Scene& s) { addRecorder(s, "one"); });
    SceneManager::Register("Two", [](Scene& s) { addRecorder(s, "two"); });
    SceneManager::LoadImmediately("One");
    Step();
    Ref<Recorder> one = scene().FindObjectOfType<Recorder>();
    // Without a live reference here, the later check that it became null would prove nothing.
    ASSERT_TRUE(one);
    events.clear();
    SceneManager::LoadScene("Two");
    EXPECT_TRUE(one);  // the switch waits for the end of the frame
    Step();
    EXPECT_FALSE(one);
    EXPECT_EQ(scene().name(), "Two");
    // One Step does the whole switch, and the old scene is torn down before the new one wakes.
    EXPECT_LT(indexOf("OnDestroy one"), indexOf("Awake two"));
}

}  // namespace
}  // namespace hm
