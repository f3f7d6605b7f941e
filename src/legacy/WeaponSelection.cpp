/*
 * Eases four stat bars towards the figures of one item and turns a carousel that picks the weapon.
 * The buttons rotate points by one place and write GameManager::weapons, while Update reads
 * GameManager::vehicle and touches only the sliders.
 */
#include "legacy/WeaponSelection.h"

#include <algorithm>

#include "core/GameManager.h"
#include "platform/time/Time.h"
#include "platform/ui/Slider.h"

namespace hm {

void WeaponSelection::RegisterMessages(MessageTable& t) {
    t.add("NextCharacter", &WeaponSelection::NextCharacter);
    t.add("PrevCharacter", &WeaponSelection::PrevCharacter);
}

void WeaponSelection::Update() {
    // The bars follow the browsed item; the carousel buttons only choose the weapon.
    currentIndex = GameManager::vehicle;
    if (currentIndex < 0 || currentIndex >= static_cast<int>(weaponDetails.size())) return;
    const WeaponDetails& d = weaponDetails[static_cast<size_t>(currentIndex)];
    const float targets[4] = {d.Hp, d.Armor, d.Speed, d.Turn};
    // At 0.02 s a frame, a bar closes 4% of its remaining gap. The clamp keeps a frame longer than
    // half a second from overshooting the target.
    const float t = std::clamp(2.0f * Time::deltaTime(), 0.0f, 1.0f);
    for (size_t i = 0; i < details.size() && i < 4; ++i)
        if (Slider* s = details[i].get()) s->setValue(s->value() + (targets[i] - s->value()) * t);
}

void WeaponSelection::NextCharacter() {
    const int n = static_cast<int>(weapons.size());
    if (n == 0) return;  // no carousel to turn
    if (!points.empty()) std::rotate(points.rbegin(), points.rbegin() + 1, points.rend());  // last becomes first
    // The second modulo keeps a negative index in range: with n = 4, -3 becomes -2, then 2.
    currentIndex = ((currentIndex + 1) % n + n) % n;
    GameManager::weapons = currentIndex;
}

void WeaponSelection::PrevCharacter() {
    const int n = static_cast<int>(weapons.size());
    if (n == 0) return;
    if (!points.empty()) std::rotate(points.begin(), points.begin() + 1, points.end());  // first becomes last
    currentIndex = currentIndex - 1;
    // With n = 4, stepping back from 0 gives -1, then 3.
    if (currentIndex < 0) currentIndex += n;
    currentIndex %= n;
    GameManager::weapons = currentIndex;
}

}  // namespace hm
