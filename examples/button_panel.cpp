// A button panel: three labelled buttons on a canvas, pressed through an input script (the
// same lines `--input-script` reads): touch taps at their centres and a click by path. The
// greyed-out button ignores both. Headless: the null renderer draws nothing but lays the
// interface out and hit-tests it every frame.
//   build/release/examples/button_panel
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputScript.h"
#include "platform/render/RenderBackend.h"
#include "platform/ui/UiModule.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

namespace {

using namespace hm;

SceneObject* Label(Scene& s, SceneObject* parent, const std::string& text, float size) {
    SceneObject* o = s.CreateObject("Text", &parent->transform());
    o->AddComponent<RectTransform>()->Stretch();
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    return o;
}

Vec2 CentreOf(SceneObject* o) {
    Vec3 c[4];
    RectTransform::Of(*o)->GetWorldCorners(c);  // screen pixels, bottom-left origin
    const Vec2 mid = Vec2((c[0] + c[2]) * 0.5f);
    return {mid.x, static_cast<float>(Screen::height()) - mid.y};
}

}  // namespace

int main() {
    // Input first (it starts each frame's input and plays the script), then the renderer and
    // the interface (layout and pointer events).
    Engine::instance().AddModule(std::make_shared<InputModule>(false));
    Engine::instance().AddModule(std::make_shared<NullRenderer>());
    Engine::instance().AddModule(std::make_shared<UiModule>());

    std::vector<std::string> pressed;
    Text* status = nullptr;
    std::vector<SceneObject*> buttons;
    SceneManager::Register("Panel", [&](Scene& s) {
        SceneObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        SceneObject* panel = s.CreateObject("Panel", &canvas->transform());
        panel->AddComponent<RectTransform>()->AnchorAt(Vec2(0.5f), Vec2(0, 0), Vec2(720, 300));
        panel->AddComponent<Image>()->color = Color(0.15f, 0.2f, 0.15f, 0.9f);
        status = Label(s, panel, "Choose a job", 32)->GetComponent<Text>();
        RectTransform::Of(status->gameObject())->AnchorAt(Vec2(0.5f, 1.0f), Vec2(0, -50), Vec2(680, 60));

        const char* jobs[] = {"Plow", "Sow", "Harvest"};
        for (int i = 0; i < 3; ++i) {
            SceneObject* b = s.CreateObject(jobs[i], &panel->transform());
            b->AddComponent<RectTransform>()->AnchorAt(Vec2(0.5f), Vec2(-230.0f + 230.0f * i, -40), Vec2(200, 90));
            b->AddComponent<Image>();
            auto* button = b->AddComponent<Button>();
            Label(s, b, jobs[i], 30);
            const std::string job = jobs[i];
            button->onClick.AddListener([&, job] {
                pressed.push_back(job);
                status->text = "Next job: " + job;
            });
            buttons.push_back(b);
        }
        buttons[2]->GetComponent<Button>()->interactable = false;  // nothing ripe yet
    });
    SceneManager::LoadImmediately("Panel");
    Engine::instance().Frame(1.0f / 60.0f);  // first layout

    // One action every 5 frames: a tap on each button, a click by path on Plow and on the
    // greyed-out Harvest, and a tap beside the panel.
    std::string script;
    int frame = 5;
    auto line = [&](const std::string& action) {
        script += "{\"frame\": " + std::to_string(frame) + ", " + action + "}\n";
        frame += 5;
    };
    for (SceneObject* b : buttons) {
        const Vec2 at = CentreOf(b);
        line("\"tap\": [" + std::to_string(static_cast<int>(at.x)) + ", " + std::to_string(static_cast<int>(at.y)) + "]");
    }
    line("\"click\": \"Canvas/Panel/Plow\"");
    line("\"click\": \"Canvas/Panel/Harvest\"");
    line("\"tap\": [40, 40]");
    std::string error;
    auto parsed = InputScript::Parse(script, "panel script", &error);
    if (!parsed) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    InputScript::Install(std::move(*parsed));

    for (const ScriptAction& a : InputScript::installed()->actions()) {
        const size_t before = pressed.size();
        // Through the action's frame, and one more: a tap's release lands a frame later.
        while (Time::frameCount() <= a.frame) Engine::instance().Frame(1.0f / 60.0f);
        const std::string what = a.kind == ScriptAction::Kind::Click
                                     ? "click \"" + a.name + "\""
                                     : "tap at (" + std::to_string(static_cast<int>(a.position.x)) + ", " +
                                           std::to_string(static_cast<int>(a.position.y)) + ")";
        std::printf("frame %2llu  %-28s -> %-16s \"%s\"\n", static_cast<unsigned long long>(a.frame), what.c_str(),
                    pressed.size() > before ? ("pressed " + pressed.back()).c_str() : "nothing pressed", status->text.c_str());
    }
    Engine::instance().Step(5, 1.0f / 60.0f);

    const bool ok = pressed == std::vector<std::string>{"Plow", "Sow", "Plow"} && status->text == "Next job: Plow";
    InputScript::Uninstall();
    SceneManager::Shutdown();
    Engine::instance().RemoveModules();
    std::printf("%s\n", ok ? "the panel answered as expected" : "the panel did NOT answer as expected");
    return ok ? 0 : 1;
}
