#pragma once
// The real play scene, headless: the input backend (so input scripts play) and the null
// renderer (so the interface lays out and takes clicks), with an empty preference store.
#include "screens/play/GameScene.h"
#include "core/GameManager.h"
#include "hud/VHUD_Managera.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderBackend.h"
#include "platform/ui/UiModule.h"
#include "support/SceneFixture.h"

namespace hm::test {

class GameSceneTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        PlayerPrefs::DeleteAll();
        Engine::instance().AddModule(std::make_shared<InputModule>(false));
        Engine::instance().AddModule(std::make_shared<NullRenderer>());
        Engine::instance().AddModule(std::make_shared<UiModule>());
        // Where the level's navigation buttons lead.
        SceneManager::Register("MainMenu", [](Scene& s) { s.CreateObject("Menu"); });
        SceneManager::Register("Level Selection", [](Scene& s) { s.CreateObject("Levels"); });
    }
    void TearDown() override {
        InputScript::Uninstall();
        PlayerPrefs::DeleteAll();
        SceneTest::TearDown();
    }
    // Loads the play scene on `level` (awake, not yet started).
    GameManager* LoadGame(int level) {
        GameManager::levels = level;
        Load([](Scene& s) { content::BuildGameScene(s); }, "Game");
        return GameManager::instance();
    }
    // The loaded level started: its mission card's START pressed and the banner it posts taken
    // away at once (the level's clock runs, the player holds the wheel).
    static void PressStart() {
        Step();
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step();
        VHUD_Managera::instance()->controlMessage();
    }
    // Takes the banners up away as a player does: the first OK shows a banner still typing
    // whole, a second on the next frame closes every banner up. False when the OK took nothing.
    static bool OkBanner(const std::string& path = "HUD/Banners/Banner0/Ok") {
        if (!Input::Click(path)) return false;
        Step();
        SceneObject* ok = SceneManager::GetActiveScene()->Find(path, true);
        return !ok || !ok->activeInHierarchy() || Input::Click(path);
    }
    // Plays input-script lines (without "frame") on the next frames, one frame apart.
    static void Play(const std::vector<std::string>& actions) {
        std::string text;
        auto f = Time::frameCount() + 1;
        for (auto& a : actions) text += "{\"frame\": " + std::to_string(f++) + ", " + a + "}\n";
        std::string err;
        auto script = InputScript::Parse(text, "test", &err);
        ASSERT_TRUE(script) << err;
        InputScript::Install(std::move(*script));
        Step(static_cast<int>(actions.size()));
        InputScript::Uninstall();
    }
};

}  // namespace hm::test
