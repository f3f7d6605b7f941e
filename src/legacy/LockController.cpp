/*
 * Shows which levels, vehicles or weapons are locked and sells the shown one for saved money.
 * Update reads the prefs afresh each frame; in the two shop modes showItem records the item's key,
 * index and locked state, and BuyItem works from that record, so a purchase concerns what was last
 * displayed. Buying changes only the prefs, and the icon and price follow on the next Update.
 */
#include "legacy/LockController.h"

#include "legacy/GUI_Handler.h"
#include "core/GameManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace hm {

void LockController::RegisterMessages(MessageTable& t) { t.add("BuyItem", &LockController::BuyItem); }

void LockController::Start() {
    // A stored count of 0 is raised to 1, so that index 0 passes the `i < unlocked` test in Update
    // and one level is open.
    if (PlayerPrefs::GetInt(GUI_Handler::UnlockedLevels) == 0) PlayerPrefs::SetInt(GUI_Handler::UnlockedLevels, 1);
}

void LockController::showItem(int item, const std::string& key) {
    Prefvalue = key;
    check = PlayerPrefs::GetInt(key, 0) == 0;
    if (!Locks.empty() && Locks[0]) Locks[0]->SetActive(check);
    if (price) {
        // An item without an entry in value gets an empty price text, and BuyItem refuses it by
        // the same bounds.
        const bool priced = item >= 0 && item < static_cast<int>(value.size());
        price->text = check && priced ? "Price : $ " + std::to_string(value[static_cast<size_t>(item)]) : "";
    }
    index = item;
}

void LockController::Update() {
    switch (type) {
        case UI_Type::Character_Selection:
            showItem(GameManager::vehicle, GUI_Handler::CharacterKey(GameManager::vehicle));
            break;
        case UI_Type::Weapon_Selection:
            // A weapon is bought under its own key, so the shop knows what it sells.
            showItem(GameManager::weapons, GUI_Handler::WeaponKey(GameManager::weapons));
            break;
        case UI_Type::Level_Selection: {
            const int unlocked = PlayerPrefs::GetInt(GUI_Handler::UnlockedLevels);
            for (size_t i = 0; i < Locks.size(); ++i) {
                // With unlocked at 2, indices 0 and 1 show their text and the locks from index 2
                // up are on.
                if (Locks[i]) Locks[i]->SetActive(static_cast<int>(i) >= unlocked);
                if (i < LevelsText.size() && LevelsText[i]) LevelsText[i]->SetActive(static_cast<int>(i) < unlocked);
            }
            break;
        }
    }
    if (Select && Buy) Buy->SetActive(check);
}

void LockController::BuyItem() {
    if (Prefvalue.empty()) return;  // nothing shown to buy
    if (index < 0 || index >= static_cast<int>(value.size())) return;
    const int cost = value[static_cast<size_t>(index)];
    const int money = PlayerPrefs::GetInt(GameManager::money, 0);
    if (money >= cost) {
        {
            // The inner scope closes the transaction before Save, so the payment and the ownership
            // mark are both set by then.
            PlayerPrefs::Transaction purchase;
            PlayerPrefs::SetInt(GameManager::money, money - cost);
            PlayerPrefs::SetInt(Prefvalue, 1);
        }
        PlayerPrefs::Save();
        return;
    }
    if (type == UI_Type::Weapon_Selection) {
        if (GUI_Handler* gui = GUI_Handler::instance()) gui->OnWeaponSelect();
    } else if (type == UI_Type::Character_Selection) {
        if (NotEnoughMoney) NotEnoughMoney->SetActive(true);
    }
}

}  // namespace hm
