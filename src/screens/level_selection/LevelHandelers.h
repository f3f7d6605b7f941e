#pragma once
// The level selection: first the two modes (the corn farm, levels 0 to 10, and the wheat farm,
// levels 11 to 21, open once the first eleven are done), then the chosen mode's level grid. A
// level button is usable once its level is unlocked; pressing it stores the level index and
// loads the play scene behind a loading bar. Its start-up also writes the first-run defaults.
#include <memory>
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class AudioClip;
class Slider;
class Text;

class LevelHandelers : public Behaviour {
    HM_COMPONENT(LevelHandelers, Behaviour)
public:
    std::shared_ptr<AudioClip> buttonSound;
    std::vector<Ref<SceneObject>> levelsContent;
    static inline int index = 0;
    std::vector<Ref<SceneObject>> modeLocks;
    Ref<SceneObject> levelPanel1;
    Ref<SceneObject> levelPanel2;
    Ref<SceneObject> ModePanel;
    std::vector<Ref<Text>> moneyText;
    Ref<SceneObject> lockPanel;
    Ref<SceneObject> loadingImage;
    Ref<Slider> loadingSlider;
    Ref<Text> loadingText;

    static constexpr float kFillPerSecond = 0.1f;
    static constexpr int kFarms = 2;  // the values the saved farm count may take: 1 and 2

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void Update() override;

    void modeSelection1();
    void modeSelection2();
    void levelPanelBack();
    void levelBack();
    void Onlevel_click(int level);
    void Onlevel_select();
    void LoadLevel();

private:
    void play();
};

// A carousel: shows one of its entries at a time and steps through them with wrap-around.
class LevelChanger : public Behaviour {
    HM_COMPONENT(LevelChanger, Behaviour)
public:
    std::shared_ptr<AudioClip> buttonSound;
    static inline int counter = 0;
    std::vector<Ref<SceneObject>> levels;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void ClickRight();
    void ClickLeft();

private:
    void show(int by);
};

}  // namespace hm
