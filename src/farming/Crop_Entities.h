#pragma once
// One crop patch of a field: shows the field's state and, when a matching machine works it,
// takes the next state's look, counts itself once and switches itself off.
#include "platform/scene/Component.h"

namespace hm {

class Field_Controller;
class Renderer;

class Crop_Entities : public Behaviour {
    HM_COMPONENT(Crop_Entities, Behaviour)
public:
    bool Interacted = false;
    Ref<Field_Controller> _fieldManager;
    Ref<SceneObject> clone;
    Ref<Renderer> _meshRenderer;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void SetParentRefernce(Field_Controller* fieldManager);
    void InitilizeCrop(Field_Controller* fieldManager);
    Routine Init();
    void ChangeCondition();

private:
    void place(SceneObject* templ);
    void setGround(const std::shared_ptr<class Material>& m);
};

}  // namespace hm
