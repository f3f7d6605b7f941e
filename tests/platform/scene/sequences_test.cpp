// Timed sequences, delayed calls and named messages.
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/SceneFixture.h"

namespace hm {
namespace {

// Component the tests drive. Its routines and message methods only leave a trace in public fields,
// so a test steps frames and then reads how far a sequence got. Waiter sets stage to 1 before its
// wait and 2 after, RealWait sets 3 and Inner 10, so the number tells which part ran last.
class Sequencer : public Behaviour {
    HM_COMPONENT(Sequencer, Behaviour)
public:
    int stage = 0;
    int pings = 0;
    int lastArg = 0;
    // Negative means nothing to do, which leaves 0 free to mean a frozen clock.
    float setScaleInUpdate = -1.0f;
    // Waiter and Frames both append here, so a test that counts entries must run only one of them.
    std::vector<std::uint64_t> frames;

    // Frames, Inner and RealWait have no name here, so tests start them by passing the Routine
    // itself.
    static void RegisterMessages(MessageTable& t) {
        t.add("Ping", &Sequencer::Ping);
        t.add("Take", &Sequencer::Take);
        t.add("Scale", &Sequencer::Scale);
        t.add("Name", &Sequencer::Name);
        t.add("Waiter", &Sequencer::Waiter);
    }
    void Ping() { ++pings; }
    void Take(int v) { lastArg = v; }
    void Scale(float v) { lastScale = v; }
    void Name(const std::string& v) { lastName = v; }
    // Starts at a value no test sends, as lastName does, so a delivery always shows.
    float lastScale = -1.0f;
    std::string lastName = "unset";
    // Changes the scale inside a frame, not between two. The request is cleared once applied;
    // otherwise the next Update would undo a scale the test sets later.
    void Update() override {
        if (setScaleInUpdate >= 0.0f) {
            Time::setTimeScale(setScaleInUpdate);
            setScaleInUpdate = -1.0f;
        }
    }
    // The part before the first co_await runs inside the starting call, so stage is 1 before any
    // Step.
    Routine Waiter() {
        stage = 1;
        co_await WaitSeconds{1.0f};
        stage = 2;
        frames.push_back(Time::frameCount());
    }
    Routine Frames() {
        frames.push_back(Time::frameCount());
        co_await NextFrame{};
        frames.push_back(Time::frameCount());
        co_await EndOfFrame{};
        frames.push_back(Time::frameCount());
        co_await Inner();
        frames.push_back(Time::frameCount());
    }
    Routine Inner() {
        co_await NextFrame{};
        stage = 10;
    }
    Routine RealWait() {
        co_await WaitRealSeconds{0.5f};
        stage = 3;
    }
    // Runs test code from within OnDestroy. It is empty unless a test sets it, and calling an
    // empty std::function throws, hence the check.
    std::function<void()> onDestroy;
    void OnDestroy() override {
        if (onDestroy) onDestroy();
    }
};

// The three ways a sequence starts; a message gives no handle back.
enum class StartBy { Routine, Name, Message };
// Starting by message yields an empty handle whatever happens, so for that way callers must judge
// by stage and the log. ReceiveMessage is expected to return true even when the sequence is
// refused, since the message itself found its method.
RoutineHandle StartWaiter(Sequencer& s, StartBy by) {
    switch (by) {
        case StartBy::Routine: return s.StartCoroutine(s.Waiter());
        case StartBy::Name: return s.StartCoroutine("Waiter");
        case StartBy::Message: EXPECT_TRUE(s.ReceiveMessage("Waiter", {})); return {};
    }
    return {};
}

class Sequences : public test::SceneTest {
protected:
    Sequencer* seq = nullptr;
    SceneObject* obj = nullptr;
    // The base SetUp comes first because Load and Step use the scene. One frame passes before each
    // test body, so tests compare frame numbers with a starting count, not with fixed values.
    void SetUp() override {
        SceneTest::SetUp();
        Load([&](Scene& s) {
            obj = s.CreateObject("seq");
            seq = obj->AddComponent<Sequencer>();
        });
        Step();
    }
};

// After 59 frames 59/60 of a second has passed, just short of the wait; the 60th completes it.
TEST_F(Sequences, GameTimeWaitFinishesAfterOneSecondOfFrames) {
    seq->StartCoroutine("Waiter");
    EXPECT_EQ(seq->stage, 1);
    Step(59);
    EXPECT_EQ(seq->stage, 1);
    Step(1);  // 60 steps of 1/60
    EXPECT_EQ(seq->stage, 2);
}

TEST_F(Sequences, GameTimeWaitStandsStillAtTimeScaleZeroButRealTimeWaitsRun) {
    seq->StartCoroutine("Waiter");
    seq->StartCoroutine(seq->RealWait());
    Time::setTimeScale(0.0f);
    Step(600);
    EXPECT_EQ(seq->stage, 3);  // the real-time wait ended, the game-time one did not
    // RealWait overwrote stage with 3; back at 1, it shows Waiter's end as a change to 2.
    seq->stage = 1;
    Time::setTimeScale(1.0f);
    Step(60);
    EXPECT_EQ(seq->stage, 2);
}

// Each frame adds 1/120 of a game second, so 119 frames fall short and the 120th ends the wait.
TEST_F(Sequences, HalfTimeScaleDoublesTheWait) {
    Time::setTimeScale(0.5f);
    seq->StartCoroutine("Waiter");
    Step(119);
    EXPECT_EQ(seq->stage, 1);
    Step(1);
    EXPECT_EQ(seq->stage, 2);
}

// Update runs before waits are checked, so the 60th frame already sees scale 0 and the wait holds.
// The 30 frozen frames add nothing, and a single frame at scale 1 then ends it.
TEST_F(Sequences, AWaitEndingInAFrameWhoseUpdateFrozeTimeStaysPending) {
    seq->StartCoroutine("Waiter");
    Step(59);
    seq->setScaleInUpdate = 0.0f;  // the 60th frame's Update stops time
    Step(1);
    EXPECT_EQ(seq->stage, 1);
    Step(30);
    EXPECT_EQ(seq->stage, 1);
    Time::setTimeScale(1.0f);
    Step(1);
    EXPECT_EQ(seq->stage, 2);
}

TEST_F(Sequences, DeactivatingTheObjectStopsItsSequencesForGood) {
    seq->StartCoroutine("Waiter");
    Step(30);
    obj->SetActive(false);
    EXPECT_EQ(seq->runningCoroutines(), 0);
    obj->SetActive(true);
    // Twice the wait's length: a sequence that had merely paused would have reached stage 2 by
    // now.
    Step(120);
    EXPECT_EQ(seq->stage, 1);
    // Disabling only the component does not stop them.
    seq->StartCoroutine("Waiter");
    seq->setEnabled(false);
    Step(60);
    EXPECT_EQ(seq->stage, 2);
}

TEST_F(Sequences, StartingOnAnInactiveObjectRunsNothing) {
    test::LogCapture log;
    obj->SetActive(false);
    EXPECT_FALSE(seq->StartCoroutine("Waiter"));
    // Not even the code before the first co_await ran.
    EXPECT_EQ(seq->stage, 0);
    EXPECT_TRUE(log.contains("inactive"));
}

// A component on no object, destroyed, or on an inactive object runs no sequence, however it
// is started: each way refuses with the reason in the log and leaves nothing to run.
TEST_F(Sequences, EveryWayOfStartingRefusesAComponentThatCannotRunOne) {
    struct Case {
        const char* owner;
        StartBy by;
    };
    const Case cases[] = {
        {"no object", StartBy::Routine},   {"no object", StartBy::Name},   {"no object", StartBy::Message},
        {"inactive", StartBy::Routine},    {"inactive", StartBy::Name},    {"inactive", StartBy::Message},
        {"destroyed", StartBy::Routine},   {"destroyed", StartBy::Name},   {"destroyed", StartBy::Message},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.owner) + " / " + std::to_string(static_cast<int>(c.by)));
        // A fresh capture per case, so a line logged by an earlier case cannot satisfy this one.
        test::LogCapture log;
        const std::string owner = c.owner;
        if (owner == "no object") {
            auto loose = std::make_shared<Sequencer>();
            EXPECT_FALSE(StartWaiter(*loose, c.by));
            EXPECT_EQ(loose->stage, 0);
            EXPECT_TRUE(log.contains("on no object"));
        } else if (owner == "inactive") {
            SceneObject* o = scene().CreateObject("off");
            auto* s = o->AddComponent<Sequencer>();
            o->SetActive(false);
            EXPECT_FALSE(StartWaiter(*s, c.by));
            EXPECT_EQ(s->stage, 0);
            EXPECT_EQ(s->runningCoroutines(), 0);
            EXPECT_TRUE(log.contains("inactive"));
        } else {
            // OnDestroy is the last code a component runs: a sequence it starts there would
            // outlive it.
            SceneObject* o = scene().CreateObject("doomed");
            auto* s = o->AddComponent<Sequencer>();
            bool tried = false;
            // Captures c and tried by reference, which holds because the Step below runs the hook
            // within this same iteration.
            s->onDestroy = [s, &c, &tried] {
                tried = true;
                EXPECT_FALSE(StartWaiter(*s, c.by));
                EXPECT_EQ(s->stage, 0);
                EXPECT_EQ(s->runningCoroutines(), 0);
            };
            scene().Destroy(o);
            Step();
            // Without this, a hook that never ran would skip the checks inside it unnoticed.
            EXPECT_TRUE(tried);
            EXPECT_TRUE(log.contains("destroyed"));
        }
    }
}

TEST_F(Sequences, StopByHandleAndByName) {
    RoutineHandle h = seq->StartCoroutine("Waiter");
    seq->StopCoroutine(h);
    // 70 frames run past the 60 the wait needs, so stage 1 means it was stopped.
    Step(70);
    EXPECT_EQ(seq->stage, 1);
    seq->StartCoroutine("Waiter");
    seq->StopCoroutine("Waiter");
    Step(70);
    EXPECT_EQ(seq->stage, 1);
}

TEST_F(Sequences, FrameWaitsAndNestedSequencesResumeInTheirPhase) {
    const auto f0 = Time::frameCount();
    seq->StartCoroutine(seq->Frames());
    Step(1);
    Step(1);
    Step(1);
    // An ASSERT, since the lines below index all four entries. The first step resumes both the
    // next-frame and end-of-frame waits, the second finishes Inner, and the third must add
    // nothing.
    ASSERT_EQ(seq->frames.size(), 4u);
    EXPECT_EQ(seq->frames[0], f0);
    EXPECT_EQ(seq->frames[1], f0 + 1);  // next frame
    EXPECT_EQ(seq->frames[2], f0 + 1);  // end of that same frame
    EXPECT_EQ(seq->frames[3], f0 + 2);  // after the nested routine's frame wait
    EXPECT_EQ(seq->stage, 10);
}

// Half a second is 30 frames: 29 run, 100 frozen ones do not count, and one more makes the call.
TEST_F(Sequences, InvokeRunsTheNamedOperationAfterGameSeconds) {
    seq->Invoke("Ping", 0.5f);
    EXPECT_TRUE(seq->IsInvoking("Ping"));
    Step(29);
    EXPECT_EQ(seq->pings, 0);
    Time::setTimeScale(0.0f);
    Step(100);
    EXPECT_EQ(seq->pings, 0);
    Time::setTimeScale(1.0f);
    Step(1);
    EXPECT_EQ(seq->pings, 1);
    EXPECT_FALSE(seq->IsInvoking("Ping"));
    seq->Invoke("Ping", 0.1f);
    seq->CancelInvoke("Ping");
    Step(30);
    EXPECT_EQ(seq->pings, 1);
}

TEST_F(Sequences, InvokeOfAnUnknownNameIsLoggedAndHarmless) {
    test::LogCapture log;
    seq->Invoke("NoSuchThing", 0.1f);
    Step(30);
    EXPECT_TRUE(log.contains("NoSuchThing"));
}

// SendMessage stays on the object, while BroadcastMessage also reaches its children.
TEST_F(Sequences, MessagesReachTheirReceiversAndAMissingReceiverIsLogged) {
    SceneObject* child = scene().CreateObject("child", &obj->transform());
    auto* childSeq = child->AddComponent<Sequencer>();
    SceneObject* bystander = scene().CreateObject("bystander");

    obj->SendMessage("Ping");
    EXPECT_EQ(seq->pings, 1);
    EXPECT_EQ(childSeq->pings, 0);
    obj->BroadcastMessage("Take", 7);
    EXPECT_EQ(seq->lastArg, 7);
    EXPECT_EQ(childSeq->lastArg, 7);
    // Disabled components still receive messages.
    childSeq->setEnabled(false);
    obj->BroadcastMessage("Ping");
    EXPECT_EQ(childSeq->pings, 1);

    test::LogCapture log;
    bystander->SendMessage("Ping");
    obj->SendMessage("Nobody");
    EXPECT_TRUE(log.contains("'Ping' on 'bystander' has no receiver"));
    EXPECT_TRUE(log.contains("'Nobody' on 'seq' has no receiver"));
    // One from SendMessage and one from the broadcast; the message to bystander did not land here.
    EXPECT_EQ(seq->pings, 2);
}

// Numbers convert between int, float and bool; any other argument, or none, is logged and the
// receiver is not called (it never gets a made-up zero).
TEST_F(Sequences, AMessageArgumentOfTheWrongTypeIsLoggedAndNotDelivered) {
    // A float is cut to an int, not rounded: 2.9 arrives as 2.
    obj->SendMessage("Take", 2.9f);
    EXPECT_EQ(seq->lastArg, 2);
    obj->SendMessage("Scale", 3);
    EXPECT_FLOAT_EQ(seq->lastScale, 3.0f);
    obj->SendMessage("Name", std::string("Typing"));
    EXPECT_EQ(seq->lastName, "Typing");
    obj->SendMessage("Name", "Chime");
    EXPECT_EQ(seq->lastName, "Chime") << "a text literal is a string too";
    struct Case {
        const char* method;
        MessageArg arg;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"Take", std::string("7"), "'Take' on 'seq': the argument is string, the receiver takes int; not delivered"},
        {"Take", MessageArg{}, "'Take' on 'seq': the argument is nothing, the receiver takes int"},
        {"Scale", "fast", "'Scale' on 'seq': the argument is text, the receiver takes float"},
        {"Name", 5, "'Name' on 'seq': the argument is int, the receiver takes string"},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        obj->SendMessage(c.method, c.arg);
        EXPECT_TRUE(log.contains(c.logged)) << c.method << ": " << (log.lines().empty() ? "" : log.lines()[0]);
        // A refused argument is reported apart from a missing receiver, because the method was
        // found.
        EXPECT_FALSE(log.contains("has no receiver")) << c.method;
    }
    // Still the values from the accepted sends above, so no refused one got through.
    EXPECT_EQ(seq->lastArg, 2);
    EXPECT_FLOAT_EQ(seq->lastScale, 3.0f);
    EXPECT_EQ(seq->lastName, "Chime");
}

// Sending a message to a method that returns a Routine starts it, with its first part run during
// the send.
TEST_F(Sequences, ASequenceStartedByMessageRuns) {
    obj->SendMessage("Waiter");
    EXPECT_EQ(seq->stage, 1);
    Step(60);
    EXPECT_EQ(seq->stage, 2);
}

}  // namespace
}  // namespace hm
