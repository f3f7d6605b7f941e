// The legacy menu controller and its companions on a small menu scene: start defaults,
// the five-level carousel, item browsing against ownership keys, the weapon carousel, the
// lock display and coin purchases, the sound and control toggles, the camera fly-to and the
// loading screen.
#include <gtest/gtest.h>

#include "camera/CameraController.h"
#include "legacy/GUI_Handler.h"
#include "core/GameManager.h"
#include "legacy/LockController.h"
#include "legacy/ShipsSelection.h"
#include "legacy/WeaponSelection.h"
#include "platform/audio/AudioListener.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "support/LogCapture.h"
#include "support/SceneFixture.h"

namespace hm {
namespace {

// Drives the old menu through its handlers as button presses would, and reads the result from
// panel visibility, saved keys and the GameManager statics. Those statics (levels, vehicle,
// character, weapons) are the link between the parts: the menu, the shops and both carousels read
// the chosen index from them, while ownership and coins live in PlayerPrefs. Tests therefore store
// their keys before Build, whose load and first frame run the start-up code, and change an index
// afterwards. Many displays follow on the next frame only, hence the Step between an action and
// its check.
constexpr int kItems = 4;
constexpr int kLevels = 5;

// Holds one menu scene per test. The pointers are null until Build has run, and ships stays null
// unless Build is called with true.
class LegacyMenu : public test::SceneTest {
protected:
    GUI_Handler* gui = nullptr;
    CameraController* cam = nullptr;
    LockController* itemLock = nullptr;
    LockController* weaponLock = nullptr;
    LockController* levelLock = nullptr;
    WeaponSelection* weapons = nullptr;
    ShipsSelection* ships = nullptr;
    SceneObject* camera = nullptr;

    // Statics and saved keys outlive a scene, so they are put back here or one test's choices
    // would become the next one's start.
    void SetUp() override {
        SceneTest::SetUp();
        PlayerPrefs::DeleteAll();
        GameManager::levels = 0;
        GameManager::vehicle = 0;
        GameManager::character = 0;
        GameManager::weapons = 0;
        GameManager::levelslection = false;
        AudioListener::setVolume(1.0f);
        SceneManager::Register("Game", [](Scene& s) { s.CreateObject("Play"); });
    }
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        GameManager::vehicle = 0;
        GameManager::levels = 0;
        GameManager::weapons = 0;
        AudioListener::setVolume(1.0f);
        // The exit test leaves a quit request in the engine, which would otherwise still be set
        // for later tests.
        Engine::instance().ClearQuit();
        SceneTest::TearDown();
    }

    static SceneObject* Obj(Scene& s, const std::string& name, Transform* parent = nullptr, bool active = true) {
        SceneObject* o = s.CreateObject(name, parent);
        o->SetActive(active);
        return o;
    }

    // The menu as a scene would hold it: panels 0 to 3 and 5, five level previews and
    // highlights, four item positions along +x (40 m apart) and a camera 100 m back.
    void Build(bool withShips = false) {
        Load([&](Scene& s) {
            camera = Obj(s, "MenuCamera");
            camera->transform().setPosition(Vec3(0, 5, -100));
            cam = camera->AddComponent<CameraController>();
            cam->mode = CameraController::Mode::MouseOrbit;

            SceneObject* root = Obj(s, "Menu");
            gui = root->AddComponent<GUI_Handler>();
            gui->cameraTransform = &camera->transform();
            const char* panels[] = {"Main", "Levels", "Items", "Weapons", "", "Settings"};
            // The position in this array is the panel number the tests use. A name that is empty
            // gives a null slot instead of an object, which keeps the numbers after it in place,
            // so Settings stays at 5. Of the panels, Main alone starts shown.
            for (int i = 0; i < 6; ++i)
                gui->UI.emplace_back(*panels[i] ? Obj(s, panels[i], &root->transform(), i == 0) : nullptr);
            for (int i = 0; i < kLevels; ++i) {
                // Previews and highlights are all created shown, so a single one left over later
                // means that the menu hid the rest.
                gui->LevelImages.emplace_back(Obj(s, "Preview" + std::to_string(i), &root->transform()));
                gui->pressedImages.emplace_back(Obj(s, "Pressed" + std::to_string(i), &root->transform()));
            }
            for (int i = 0; i < kItems; ++i) {
                SceneObject* p = Obj(s, "Item" + std::to_string(i));
                p->transform().setPosition(Vec3(40.0f * i, 0, 0));
                gui->shipsPositions.emplace_back(&p->transform());
            }
            auto text = [&](const std::string& name) { return Obj(s, name, &root->transform())->AddComponent<Text>(); };
            gui->moneyText = {text("Coins"), text("Coins2")};
            gui->loadingText = text("Percent");
            gui->loadingSlider.emplace_back(Obj(s, "Bar", &root->transform())->AddComponent<Slider>());
            gui->soundSlider = Obj(s, "SoundSlider", &root->transform())->AddComponent<Slider>();
            gui->soundOn = Obj(s, "SoundOn", &root->transform());
            gui->soundOff = Obj(s, "SoundOff", &root->transform());
            gui->Drag = Obj(s, "Drag", &root->transform())->AddComponent<Image>();
            gui->Tilt = Obj(s, "Tilt", &root->transform())->AddComponent<Image>();
            gui->DragOn = Sprites::Get("check");
            gui->DragOff = Sprites::Get("cross");
            gui->TiltOn = Sprites::Get("star");
            gui->TiltOff = Sprites::Get("lock");
            // The exit dialog and the loading image start shown and the privacy button hidden, the
            // reverse of what a fresh start must show. The checks then prove that the start-up
            // code switched them.
            gui->exitDialog = Obj(s, "Exit", &root->transform());
            gui->privacyBTN = Obj(s, "Privacy", &root->transform(), false);
            gui->loadingImage = Obj(s, "Loading", &root->transform());
            gui->lockPanel = Obj(s, "LevelLocked", &root->transform(), false);
            gui->characterLockPanel = Obj(s, "ItemLocked", &root->transform(), false);
            gui->weaponlockPanel = Obj(s, "WeaponLocked", &root->transform(), false);
            gui->soldierCharacter = Obj(s, "Soldier", &root->transform());
            gui->soldierWeapon = Obj(s, "SoldierWeapon", &root->transform(), false);

            // Shops: the browsed item, the chosen weapon, the level locks.
            auto shop = [&](const std::string& name, LockController::UI_Type type) {
                SceneObject* o = Obj(s, name, &root->transform());
                auto* lc = o->AddComponent<LockController>();
                // The type decides which index and which key the controller works with: items use
                // "c" keys, weapons "w" keys, and levels go by the unlocked count without a key of
                // their own.
                lc->type = type;
                lc->Buy = Obj(s, name + "Buy", &o->transform());
                lc->Select = Obj(s, name + "Select", &o->transform());
                lc->price = Obj(s, name + "Price", &o->transform())->AddComponent<Text>();
                lc->Locks.emplace_back(Obj(s, name + "Lock", &o->transform()));
                lc->NotEnoughMoney = Obj(s, name + "Poor", &o->transform(), false);
                return lc;
            };
            itemLock = shop("ItemShop", LockController::UI_Type::Character_Selection);
            weaponLock = shop("WeaponShop", LockController::UI_Type::Weapon_Selection);
            levelLock = shop("LevelShop", LockController::UI_Type::Level_Selection);
            // Clears the controller's reference only; the button object stays in the scene.
            levelLock->Buy = nullptr;
            // The shop helper has already added the lock of level 0, so starting at 1 gives five
            // locks, in step with the five level numbers.
            for (int i = 1; i < kLevels; ++i) levelLock->Locks.emplace_back(Obj(s, "LevelLock" + std::to_string(i)));
            for (int i = 0; i < kLevels; ++i) levelLock->LevelsText.emplace_back(Obj(s, "LevelNo" + std::to_string(i)));

            SceneObject* carousel = Obj(s, "Carousel", &root->transform());
            weapons = carousel->AddComponent<WeaponSelection>();
            for (int i = 0; i < 3; ++i) {
                weapons->weapons.emplace_back(Obj(s, "Weapon" + std::to_string(i), &carousel->transform()));
                weapons->points.emplace_back(Obj(s, "Point" + std::to_string(i), &carousel->transform()));
            }
            for (int i = 0; i < 4; ++i) weapons->details.emplace_back(Obj(s, "Stat" + std::to_string(i))->AddComponent<Slider>());
            // The four numbers of an entry are the targets of the four bars, in the same order.
            // There are two entries for three weapons, as the bars follow the browsed item, which
            // the weapon test keeps at 0 or 1.
            weapons->weaponDetails = {{"a", "A", 1.0f, 0.5f, 0.2f, 0.1f}, {"b", "B", 0.2f, 1.0f, 0.6f, 0.4f}};

            if (withShips) {
                ships = Obj(s, "Ships")->AddComponent<ShipsSelection>();
                ships->cameraTransform = &camera->transform();
                ships->shipsPositions = gui->shipsPositions;
                // With both components holding the camera, each would pull it towards its own item
                // and the flight could not be checked.
                gui->cameraTransform = nullptr;  // one carousel moves the camera
            }
        });
        // One frame runs here, so a test begins with per-frame work already done once: the stat
        // bars, for example, have made their first move.
        Step();
    }
    // A null reference counts as hidden. It reads the object's own switch, so an object under a
    // hidden parent still counts as shown.
    static bool shown(const Ref<SceneObject>& o) { return o && o->activeSelf(); }
    bool panel(size_t i) const { return shown(gui->UI[i]); }
    // Gives the index of the one shown object, -1 when none is shown and -2 when several are. Once
    // at -2 it stays there, so a comparison with a real index also proves that the others are
    // hidden.
    int shownIndex(const std::vector<Ref<SceneObject>>& items) const {
        int found = -1;
        for (size_t i = 0; i < items.size(); ++i)
            if (shown(items[i])) found = found == -1 ? static_cast<int>(i) : -2;
        return found;
    }
};

TEST_F(LegacyMenu, AFreshStartWritesTheDefaultsAndOnlyLevel0AndItem0AreOpen) {
    Build();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(PlayerPrefs::HasKey(GameManager::money));
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt(GameManager::money, -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(GUI_Handler::UnlockedLevels), 1);
    // Ownership keys count from 1: "c1" belongs to item 0 and "c2" to item 1.
    EXPECT_EQ(PlayerPrefs::GetInt("c1"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("c2"), 0);
    for (const char* k : {"soundStatus", "controlUsed"}) {
        EXPECT_TRUE(PlayerPrefs::HasKey(k)) << k;
        EXPECT_EQ(PlayerPrefs::GetInt(k, -1), 0) << k;
    }
    EXPECT_FALSE(shown(gui->exitDialog));
    EXPECT_FALSE(shown(gui->loadingImage));
    EXPECT_TRUE(shown(gui->privacyBTN));
    for (auto& t : gui->moneyText) EXPECT_EQ(t->text, "0000");
    EXPECT_TRUE(GUI_Handler::firstTime);

    // Level 1 is locked, level 0 plays; item 1 is locked, item 0 selects.
    GameManager::levels = 1;
    // One unlocked level means that index 0 alone is open, so index 1 brings up the lock panel
    // instead of the loading screen.
    gui->Onlevel_select();
    EXPECT_TRUE(shown(gui->lockPanel));
    EXPECT_FALSE(shown(gui->loadingImage));
    GameManager::vehicle = 1;
    gui->OnShipSelect();
    EXPECT_TRUE(shown(gui->characterLockPanel));
    GameManager::vehicle = 0;
    // The item panel is opened by hand, since choosing an owned item has to close it and move on
    // to the levels.
    gui->UI[2]->SetActive(true);
    gui->OnShipSelect();
    EXPECT_TRUE(panel(1));
    EXPECT_FALSE(panel(2));
}

TEST_F(LegacyMenu, AStoredBalanceIsKeptAndTheLevelSelectionFlagOpensTheLevelPanelOnce) {
    PlayerPrefs::SetInt(GameManager::money, 1234);
    GameManager::levelslection = true;
    Build();
    EXPECT_EQ(gui->moneyText[0]->text, "1234");
    EXPECT_TRUE(panel(1));
    EXPECT_FALSE(panel(0));
    EXPECT_FALSE(shown(gui->privacyBTN));
    // The flag is used up by the start-up code; left set, it would open the level panel again on
    // the next visit to the menu.
    EXPECT_FALSE(GameManager::levelslection);
    gui->OnBackLevelClicked();
    EXPECT_TRUE(panel(0));
    EXPECT_TRUE(shown(gui->privacyBTN));
}

TEST_F(LegacyMenu, LevelNextTurnsACarouselOfFiveLevels) {
    Build();
    struct Case {
        // The first two cases wrap: 0 - 1 gives 4 and 4 + 1 gives 0. The others stay inside the
        // range.
        int from, step, to;
    } cases[] = {{0, -1, 4}, {4, 1, 0}, {0, 1, 1}, {3, 1, 4}, {2, -1, 1}, {1, -1, 0}};
    for (const Case& c : cases) {
        GameManager::levels = c.from;
        gui->Level_Next(c.step);
        EXPECT_EQ(GameManager::levels, c.to) << c.from << " " << c.step;
        EXPECT_EQ(gui->lastLevel(), c.to);
        EXPECT_EQ(shownIndex(gui->pressedImages), c.to) << "only the chosen highlight";
        EXPECT_EQ(shownIndex(gui->LevelImages), c.to) << "only the chosen preview";
    }
}

// GameManager::vehicle moves over locked and owned items alike, while shipIndexNow remembers the
// last owned one. On the walk 1, 2, 3 it reads 0, 2, 2, and going back restores 2 from it.
TEST_F(LegacyMenu, BrowsingBackFromALockedItemReturnsToTheLastOwnedOne) {
    PlayerPrefs::SetInt("c3", 1);  // items 0 and 2 owned, 1 and 3 locked
    Build();
    gui->OnShipNavigation();
    EXPECT_TRUE(panel(2));
    gui->NextShip();  // 1: locked
    EXPECT_EQ(GameManager::vehicle, 1);
    EXPECT_EQ(gui->shipIndexNow(), 0);
    gui->NextShip();  // 2: owned
    EXPECT_EQ(gui->shipIndexNow(), 2);
    gui->NextShip();  // 3: locked
    EXPECT_EQ(GameManager::vehicle, 3);
    gui->OnBack_Character_Clicked();
    EXPECT_EQ(GameManager::vehicle, 2) << "back to the last owned item";
    EXPECT_TRUE(panel(0));
    EXPECT_FALSE(panel(2));

    // Wrapping both ways; back on an owned item keeps it.
    GameManager::vehicle = 0;
    // From 0 backwards the browsing lands on item 3, which is locked, and forwards again on item
    // 0.
    gui->PrevShip();
    EXPECT_EQ(GameManager::vehicle, kItems - 1);
    gui->NextShip();
    EXPECT_EQ(GameManager::vehicle, 0);
    EXPECT_EQ(gui->shipIndexNow(), 0);
    gui->NextShip();
    gui->NextShip();
    gui->OnBack_Character_Clicked();
    EXPECT_EQ(GameManager::vehicle, 2);
}

TEST_F(LegacyMenu, TheWeaponStepNeedsAnOwnedWeaponAndItsOkBringsTheSoldierBack) {
    Build();
    // The panels are set by hand to the state in which the player has reached the items.
    gui->UI[0]->SetActive(false);
    gui->UI[2]->SetActive(true);
    gui->OnCharacterSelect();  // item 0 is owned
    EXPECT_TRUE(panel(3));
    EXPECT_FALSE(panel(2));
    EXPECT_TRUE(shown(gui->soldierWeapon));

    // Weapon 0 has no default owner key, unlike item 0, whose "c1" is written at the start.
    gui->OnWeaponSelect();  // "w1" not owned
    EXPECT_TRUE(shown(gui->weaponlockPanel));
    EXPECT_FALSE(shown(gui->soldierWeapon));
    EXPECT_TRUE(panel(3));
    // The handler closes the panel it is given and shows the soldier's weapon again, which the
    // lock panel had replaced.
    gui->OnOk_Click(gui->weaponlockPanel.get());
    EXPECT_FALSE(shown(gui->weaponlockPanel));
    EXPECT_TRUE(shown(gui->soldierWeapon));

    gui->OnBack_Weapon_Clicked();
    EXPECT_TRUE(panel(2));
    EXPECT_TRUE(shown(gui->soldierCharacter));

    // This handler goes by GameManager::character, whereas OnShipSelect goes by
    // GameManager::vehicle, so setting the wrong one would leave the test on an owned item.
    GameManager::character = 1;  // locked item
    gui->OnCharacterSelect();
    EXPECT_TRUE(shown(gui->characterLockPanel));
    EXPECT_FALSE(shown(gui->soldierCharacter));
}

TEST_F(LegacyMenu, ChoosingALevelShowsTheLoadingScreenAndLoadsTheGameOnceTheBarFillsInTenSeconds) {
    Build();
    gui->UI[1]->SetActive(true);
    GameManager::levels = 0;
    gui->Onlevel_select();
    EXPECT_FALSE(panel(1));
    EXPECT_TRUE(shown(gui->loadingImage));
    // Two frames are about 0.03 s of 10, or 0.3%, which is shown as 0%.
    Step(2);
    EXPECT_EQ(gui->loadingText->text, "<size=35>0%</size>");
    // At 60 frames a second the total is now 542 frames, about 9.03 s. The 120 frames that follow
    // bring it to about 11.03 s, past the full bar.
    Step(60 * 9);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Test") << "the bar is not full after 9 s";
    Step(60 * 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");
    EXPECT_EQ(GameManager::levels, 0);
}

TEST_F(LegacyMenu, TheWeaponStepLoadsTheGameWhenTheChosenWeaponIsOwned) {
    PlayerPrefs::SetInt("w2", 1);
    Build();
    // Weapon index 1 goes with the key "w2" stored before Build.
    GameManager::weapons = 1;
    gui->UI[3]->SetActive(true);
    gui->OnWeaponSelect();
    EXPECT_FALSE(panel(3));
    EXPECT_TRUE(shown(gui->loadingImage));
    Step(60 * 11);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");
}

TEST_F(LegacyMenu, TheSkinSceneIsRefusedWithALogLineAndNoLoadingScreenStaysUp) {
    Build();
    // The capture has to exist before the button is pressed, or the line would be missed.
    test::LogCapture log;
    gui->playButton();
    Step(3);
    EXPECT_TRUE(log.contains("SkinHandler"));
    EXPECT_FALSE(shown(gui->loadingImage));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Test");
}

TEST_F(LegacyMenu, SoundAndControlTogglesAreSavedAndShown) {
    Build();
    gui->ToggleSound();
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    // The stored value is 1 for sound off and 0 for sound on, so a missing key reads as on.
    EXPECT_EQ(PlayerPrefs::GetInt("soundStatus"), 1);
    Step();
    EXPECT_EQ(AudioListener::volume(), 0.0f) << "the frame tick keeps it off";
    EXPECT_EQ(gui->soundSlider->value(), 0.0f);
    EXPECT_TRUE(shown(gui->soundOff));
    EXPECT_FALSE(shown(gui->soundOn));
    gui->ToggleSound();
    Step();
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("soundStatus"), 0);
    EXPECT_TRUE(shown(gui->soundOn));

    gui->ToggleTilt();
    Step();
    // 1 stands for tilt and 0 for drag. The two pictures change together, one to its on sprite and
    // the other to its off sprite.
    EXPECT_EQ(PlayerPrefs::GetInt(GUI_Handler::controlUsed), 1);
    EXPECT_EQ(gui->Drag->sprite, gui->DragOff);
    EXPECT_EQ(gui->Tilt->sprite, gui->TiltOn);
    gui->ToggleDrag();
    Step();
    EXPECT_EQ(PlayerPrefs::GetInt(GUI_Handler::controlUsed), 0);
    EXPECT_EQ(gui->Drag->sprite, gui->DragOn);
    EXPECT_EQ(gui->Tilt->sprite, gui->TiltOff);
}

TEST_F(LegacyMenu, TheExitDialogAsksBeforeQuitting) {
    Build();
    gui->OnExitClick();
    EXPECT_TRUE(shown(gui->exitDialog));
    gui->OnNo();
    EXPECT_FALSE(shown(gui->exitDialog));
    EXPECT_FALSE(Engine::instance().quitRequested());
    // Yes only raises the engine's request, so the test itself goes on running.
    gui->OnYes();
    EXPECT_TRUE(Engine::instance().quitRequested());
}

TEST_F(LegacyMenu, TheCameraFliesToTheBrowsedItemThenHandsItToTheOrbit) {
    Build();
    const float start = glm::length(camera->transform().position() - gui->shipsPositions[0]->position());
    Step();
    const float after = glm::length(camera->transform().position() - gui->shipsPositions[0]->position());
    // One frame of 1/60 s covers about 3.33 units. The flight starts some 100 units away, so the
    // 60 frames that follow, worth 200 units, are enough to arrive.
    EXPECT_NEAR(start - after, 200.0f / 60.0f, 0.05f) << "200 units per second, straight at it";
    // The orbit is switched off during the flight, as two components placing the camera would work
    // against each other; on arrival it gets the item as its target and is switched on again.
    EXPECT_FALSE(cam->enabled());
    Step(60);
    EXPECT_TRUE(cam->enabled());
    EXPECT_EQ(cam->target.get(), gui->shipsPositions[0].get());
    const Vec3 fwd = camera->transform().forward();
    EXPECT_GT(glm::dot(fwd, glm::normalize(gui->shipsPositions[0]->position() - camera->transform().position())), 0.9f)
        << "turned towards it";

    gui->NextShip();
    Step();
    EXPECT_FALSE(cam->enabled()) << "flying to item 1";
    Step(60);
    EXPECT_TRUE(cam->enabled());
    EXPECT_EQ(cam->target.get(), gui->shipsPositions[1].get());
}

// Two statics play a part here: the flight's index starts from GameManager::levels, while the
// orbit target follows GameManager::vehicle. Giving them the different values 2 and 1 keeps the
// two apart in the checks.
TEST_F(LegacyMenu, ShipsSelectionFliesToItsIndexAndWrapsBothWays) {
    GameManager::levels = 2;
    Build(true);
    EXPECT_EQ(ships->indexNow(), 2) << "starts at the chosen level's index";
    GameManager::vehicle = 1;
    // Switched off by hand, so the later check shows that this component, unlike the menu, doesn't
    // turn it on again.
    cam->setEnabled(false);
    Step(90);
    EXPECT_LT(glm::length(camera->transform().position() - ships->shipsPositions[2]->position()), cam->orbitSettings.distance + 1.0f);
    EXPECT_EQ(cam->target.get(), ships->shipsPositions[1].get()) << "the orbit target is the browsed item";
    EXPECT_FALSE(cam->enabled()) << "its switch is left alone";

    // With four positions the index goes from 2 to 3, wraps to 0, and one step back wraps to 3
    // again.
    ships->NextShip();
    EXPECT_EQ(ships->indexNow(), 3);
    ships->NextShip();
    EXPECT_EQ(ships->indexNow(), 0);
    ships->PrevShip();
    EXPECT_EQ(ships->indexNow(), kItems - 1);
}

TEST_F(LegacyMenu, TheWeaponCarouselTurnsItsPointsAndChoosesAWeaponWhileTheBarsFollowTheItem) {
    Build();
    auto names = [&] {
        std::string n;
        // The last character of each point's name is its original number, so the string spells the
        // current order, "012" at first.
        for (auto& p : weapons->points) n += p->name.back();
        return n;
    };
    // Set directly to the last of three weapons, so the next step has to wrap to 0. The step back
    // then undoes both the index and the turn of the points.
    weapons->currentIndex = 2;
    weapons->NextCharacter();
    EXPECT_EQ(names(), "201") << "the last point becomes the first";
    EXPECT_EQ(weapons->currentIndex, 0);
    EXPECT_EQ(GameManager::weapons, 0);
    weapons->PrevCharacter();
    EXPECT_EQ(names(), "012");
    EXPECT_EQ(weapons->currentIndex, 2);
    EXPECT_EQ(GameManager::weapons, 2);

    // Each frame a bar goes 2 x dt of the way to its target: item 0's armour 0.5, then item 1's 1.0.
    const float t = 2.0f / 60.0f;
    // Build's single frame has moved the bar from 0 to 0.5 / 30, about 0.0167. After the next
    // frame, with the target at 1.0, it stands at about 0.0494.
    const float before = weapons->details[1]->value();
    EXPECT_NEAR(before, 0.5f * t, 1e-4f);
    GameManager::vehicle = 1;
    Step();
    EXPECT_EQ(weapons->currentIndex, 1) << "the frame tick follows the browsed item";
    EXPECT_NEAR(weapons->details[1]->value(), before + (1.0f - before) * t, 1e-4f);
    // A bar covers a share of what is left each frame, so it nears its target without a fixed
    // arrival time. After 600 frames the remainder is far below the tolerance.
    Step(600);
    EXPECT_NEAR(weapons->details[0]->value(), 0.2f, 1e-3f);
    EXPECT_NEAR(weapons->details[3]->value(), 0.4f, 1e-3f);

    // An empty carousel must return early, as there is no index to wrap to. The chosen weapon is
    // still 2, so neither the frames nor this call changed it.
    weapons->weapons.clear();
    weapons->NextCharacter();  // nothing to turn
    EXPECT_EQ(GameManager::weapons, 2);
}

TEST_F(LegacyMenu, BuyingAnItemNeedsItsPriceInCoins) {
    Build();
    // Prices are looked up by item index, so item 1 costs 500.
    itemLock->value = {0, 500, 2000, 3000};
    struct Case {
        int coins;
        bool bought;
        // One coin short, the exact price and one coin over: the exact price is enough, and 500 -
        // 500 leaves 0.
        int after;
    } cases[] = {{499, false, 499}, {500, true, 0}, {501, true, 1}};
    for (const Case& c : cases) {
        // The cases share one scene, so a purchase or a warning left by the case before is undone
        // first.
        PlayerPrefs::DeleteKey("c2");
        itemLock->NotEnoughMoney->SetActive(false);
        PlayerPrefs::SetInt(GameManager::money, c.coins);
        GameManager::vehicle = 1;
        Step();
        EXPECT_TRUE(itemLock->locked());
        EXPECT_EQ(itemLock->price->text, "Price : $ 500");
        EXPECT_TRUE(shown(itemLock->Buy));
        EXPECT_TRUE(shown(itemLock->Locks[0]));
        itemLock->BuyItem();
        EXPECT_EQ(PlayerPrefs::GetInt(GameManager::money), c.after) << c.coins;
        EXPECT_EQ(PlayerPrefs::GetInt("c2"), c.bought ? 1 : 0) << c.coins;
        EXPECT_EQ(shown(itemLock->NotEnoughMoney), !c.bought) << c.coins;
        // The purchase is saved at once, but the lock, the button and the price text are compared
        // after another frame has refreshed them.
        Step();
        EXPECT_EQ(itemLock->locked(), !c.bought);
        EXPECT_EQ(shown(itemLock->Buy), !c.bought);
        EXPECT_EQ(itemLock->price->text, c.bought ? "" : "Price : $ 500");
    }
}

TEST_F(LegacyMenu, AWeaponPurchaseMarksItsOwnKeyAndTooFewCoinsShowTheWeaponLock) {
    Build();
    EXPECT_EQ(weaponLock->value, (std::vector<int>{0, 1000, 2000, 3000})) << "the shop's prices";
    GameManager::weapons = 2;
    PlayerPrefs::SetInt(GameManager::money, 1999);
    // The frame lets the controller pick up the new weapon index and build its key from it, 2
    // giving "w3".
    Step();
    EXPECT_EQ(weaponLock->prefValue(), "w3");
    weaponLock->BuyItem();
    EXPECT_EQ(PlayerPrefs::GetInt("w3"), 0);
    EXPECT_TRUE(shown(gui->weaponlockPanel)) << "the menu's weapon step says it is locked";
    PlayerPrefs::SetInt(GameManager::money, 2000);
    // Weapon 2 costs 2000, so 1999 was one coin short. No frame is needed in between, as the
    // purchase reads the stored balance itself.
    weaponLock->BuyItem();
    EXPECT_EQ(PlayerPrefs::GetInt("w3"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(GameManager::money), 0);
}

TEST_F(LegacyMenu, LevelLocksFollowTheUnlockedCountAndAnEmptyKeyBuysNothing) {
    // Stored before Build, so the start-up default of 1 must not replace it. With 3 unlocked,
    // levels 0 to 2 show their number and levels 3 and 4 their lock.
    PlayerPrefs::SetInt(GUI_Handler::UnlockedLevels, 3);
    Build();
    for (int i = 0; i < kLevels; ++i) {
        EXPECT_EQ(shown(levelLock->Locks[static_cast<size_t>(i)]), i >= 3) << i;
        EXPECT_EQ(shown(levelLock->LevelsText[static_cast<size_t>(i)]), i < 3) << i;
    }
    PlayerPrefs::SetInt(GameManager::money, 5000);
    EXPECT_TRUE(levelLock->prefValue().empty());
    // The coins would cover a purchase, so an unchanged balance shows that the call stopped for
    // want of a key and not for want of money.
    levelLock->BuyItem();
    EXPECT_EQ(PlayerPrefs::GetInt(GameManager::money), 5000);
}

}  // namespace
}  // namespace hm
