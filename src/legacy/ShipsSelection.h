#pragma once
// A second camera carousel for the legacy menu: the camera flies to the browsed position and
// then leaves the orbit to the camera controller.
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class CameraController;

class ShipsSelection : public Behaviour {
    HM_COMPONENT(ShipsSelection, Behaviour)
public:
    Ref<Transform> cameraTransform;
    std::vector<Ref<Transform>> shipsPositions;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void Update() override;
    void NextShip();
    void PrevShip();

    int indexNow() const { return index; }

private:
    Ref<CameraController> cameraController;
    int index = 0;
    float distance = 0.0f;
    Quat targetRotation{1, 0, 0, 0};
};

}  // namespace hm
