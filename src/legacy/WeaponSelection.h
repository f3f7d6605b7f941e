#pragma once
// The legacy menu's weapon carousel: its buttons turn the carousel and choose
// GameManager::weapons; four stat bars ease towards the browsed item's figures.
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class Animator;
class Slider;
class Text;

class WeaponSelection : public Behaviour {
    HM_COMPONENT(WeaponSelection, Behaviour)
public:
    struct SoldierWeapon {
        std::vector<Ref<SceneObject>> weapons;
    };
    struct WeaponDetails {
        std::string name;
        std::string specialisedName;
        float Hp = 0.0f;
        float Armor = 0.0f;
        float Speed = 0.0f;
        float Turn = 0.0f;
    };

    std::vector<Ref<SceneObject>> weapons;  // its length is the number of weapons
    std::vector<Ref<SceneObject>> points;   // turned with the carousel
    int currentIndex = 0;
    float speed = 0.0f;
    std::vector<Ref<SceneObject>> soldiers;
    std::vector<SoldierWeapon> soldiersWeapons;
    Ref<Text> SpecialisedName;
    std::vector<Ref<Text>> Logo;
    std::vector<Ref<Slider>> details;  // hit points, armour, speed, turning
    std::vector<WeaponDetails> weaponDetails;
    Ref<Animator> anim;

    static void RegisterMessages(MessageTable& t);
    void Update() override;
    void NextCharacter();
    void PrevCharacter();
};

}  // namespace hm
