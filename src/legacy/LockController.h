#pragma once
// Lock display and coin purchases for the legacy menu: level locks from "unlockedlevel", and
// for the browsed item or weapon its lock icon, price and Buy button; BuyItem pays and marks
// the item owned.
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class Text;

class LockController : public Behaviour {
    HM_COMPONENT(LockController, Behaviour)
public:
    enum class UI_Type { Level_Selection = 0, Character_Selection = 1, Weapon_Selection = 2 };

    UI_Type type = UI_Type::Level_Selection;
    std::vector<int> value = {0, 1000, 2000, 3000};  // coin prices by item
    Ref<SceneObject> Buy;
    Ref<SceneObject> Select;
    Ref<Text> price;
    std::vector<Ref<SceneObject>> Locks;
    std::vector<Ref<SceneObject>> LevelsText;
    Ref<SceneObject> NotEnoughMoney;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void Update() override;
    void BuyItem();

    // Read back for tests.
    int indexNow() const { return index; }
    bool locked() const { return check; }
    const std::string& prefValue() const { return Prefvalue; }

private:
    void showItem(int item, const std::string& key);

    int index = 0;
    bool check = false;
    std::string Prefvalue;
};

}  // namespace hm
