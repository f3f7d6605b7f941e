// A timed sequence: a countdown that waits in game time, a slow-motion stretch that shows game
// time and real time parting, and a delayed call by name. Headless; prints what happens when.
//   build/release/examples/timed_sequence
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace {

using namespace hm;

struct Mark {
    std::string what;
    double game, real;
};

class Countdown : public Behaviour {
    HM_COMPONENT(Countdown, Behaviour)
public:
    std::vector<Mark> marks;

    static void RegisterMessages(MessageTable& t) { t.add("Whistle", &Countdown::Whistle); }

    void Start() override {
        StartCoroutine(Run());
        Invoke("Whistle", 2.5f);  // runs by name, 2.5 s of game time from now
    }
    void Whistle() { mark("whistle (delayed call)"); }

private:
    Routine Run() {
        for (int n = 3; n > 0; --n) {
            mark(std::to_string(n));
            co_await WaitSeconds{1.0f};
        }
        mark("go");
        // Slow motion: one game second now takes twenty real ones.
        Time::setTimeScale(0.05f);
        mark("slow motion on");
        co_await WaitSeconds{0.25f};
        Time::setTimeScale(1.0f);
        mark("slow motion off");
        // Real time passes even while the game is frozen.
        Time::setTimeScale(0.0f);
        co_await WaitRealSeconds{0.5f};
        Time::setTimeScale(1.0f);
        mark("after a frozen half second");
        co_await NextFrame{};
        mark("done");
    }
    void mark(const std::string& what) {
        marks.push_back({what, Time::timeSinceLevelLoad(), Time::unscaledTime()});
        std::printf("%-28s game %6.2f s   real %6.2f s\n", what.c_str(), marks.back().game, marks.back().real);
    }
};

bool near(double a, double b) { return std::abs(a - b) < 0.05; }

}  // namespace

int main() {
    Countdown* countdown = nullptr;
    SceneManager::Register("Sequence", [&](Scene& s) { countdown = s.CreateObject("Countdown")->AddComponent<Countdown>(); });
    SceneManager::LoadImmediately("Sequence");
    Engine::instance().Step(60 * 12, 1.0f / 60.0f);

    // What a reader of the output should see, checked so the test fails if it ever stops so.
    const std::vector<std::pair<std::string, double>> expectGame = {
        {"3", 0.0}, {"2", 1.0}, {"1", 2.0}, {"whistle (delayed call)", 2.5}, {"go", 3.0},
        {"slow motion on", 3.0}, {"slow motion off", 3.25}};
    bool ok = countdown && countdown->marks.size() == 9;
    for (size_t i = 0; ok && i < expectGame.size(); ++i)
        ok = countdown->marks[i].what == expectGame[i].first && near(countdown->marks[i].game, expectGame[i].second);
    if (ok) {
        const auto& m = countdown->marks;
        ok = near(m[6].real - m[5].real, 5.0)  // 0.25 game s at 0.05 = 5 real s
             && near(m[7].game, m[6].game)     // frozen: no game time passed
             && near(m[7].real - m[6].real, 0.5) && m[8].what == "done";
    }
    SceneManager::Shutdown();
    std::printf("%s\n", ok ? "sequence ran as expected" : "sequence did NOT run as expected");
    return ok ? 0 : 1;
}
