/*
 * Flies a menu camera to a chosen position and, once it is there, gives the camera controller a
 * target. NextShip and PrevShip only move index; Update does the flying a frame at a time, with
 * distance and targetRotation held between frames for FlyMenuCamera.
 */
#include "legacy/ShipsSelection.h"

#include "camera/CameraController.h"
#include "legacy/GUI_Handler.h"
#include "core/GameManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace hm {

void ShipsSelection::RegisterMessages(MessageTable& t) {
    t.add("NextShip", &ShipsSelection::NextShip);
    t.add("PrevShip", &ShipsSelection::PrevShip);
}

void ShipsSelection::Start() {
    if (cameraTransform) cameraController = cameraTransform->gameObject().GetComponent<CameraController>();
    index = GameManager::levels;
}

void ShipsSelection::Update() {
    if (!cameraTransform) return;
    const int n = static_cast<int>(shipsPositions.size());
    if (index < 0 || index >= n || !shipsPositions[index]) return;
    CameraController* cc = cameraController.get();
    // Without a controller the flight uses an orbit distance of 0.
    const float orbit = cc ? cc->orbitSettings.distance : 0.0f;
    // True means the camera is still on its way, so the target below waits for arrival.
    if (FlyMenuCamera(*cameraTransform, *shipsPositions[index], orbit, Time::deltaTime(), distance, targetRotation)) return;
    // Arrived: the controller orbits the browsed item; whether it runs is left as it is.
    const int item = GameManager::vehicle;
    if (cc && item >= 0 && item < n) cc->target = shipsPositions[item];
}

void ShipsSelection::NextShip() {
    const int n = static_cast<int>(shipsPositions.size());
    if (n == 0) return;
    // With 4 positions, 3 wraps to 0 here, and PrevShip takes 0 back to 3.
    index = index + 1 >= n ? 0 : index + 1;
}

void ShipsSelection::PrevShip() {
    const int n = static_cast<int>(shipsPositions.size());
    if (n == 0) return;
    index = index - 1 < 0 ? n - 1 : index - 1;
}

}  // namespace hm
