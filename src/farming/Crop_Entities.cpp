/*
 * Keeps a patch's model and ground material in step with its field. Init dresses the patch for the
 * field's present state, while ChangeCondition gives it the look of the following one. Both take
 * the state, templates and materials from the Field_Controller, so that reference has to be set
 * first, as SetParentRefernce and InitilizeCrop do. A worked patch reports back through countPatch
 * and then switches itself off.
 */
#include "farming/Crop_Entities.h"

#include "farming/Field_Controller.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"

namespace hm {

void Crop_Entities::RegisterMessages(MessageTable& t) {
    t.add("SetParentRefernce", &Crop_Entities::SetParentRefernce);
    t.add("InitilizeCrop", &Crop_Entities::InitilizeCrop);
    t.add("Init", &Crop_Entities::Init);
}

void Crop_Entities::Start() {
    _meshRenderer = gameObject().GetComponentInChildren<Renderer>(true);
    if (_fieldManager && _fieldManager->OnStart) StartCoroutine("Init");
}

void Crop_Entities::SetParentRefernce(Field_Controller* fieldManager) { _fieldManager = fieldManager; }

void Crop_Entities::InitilizeCrop(Field_Controller* fieldManager) {
    _fieldManager = fieldManager;
    StartCoroutine("Init");
}

void Crop_Entities::place(SceneObject* templ) {
    if (!templ) {
        clone = nullptr;
        return;
    }
    // The copy hangs under the patch, not the field, so it does not add to the field's child
    // count, from which progress is worked out.
    SceneObject* c = scene().Instantiate(*templ, transform().position(), transform().rotation(), &transform());
    clone = c;
    // The field keeps its templates inactive, so the copy has to be switched on to be seen.
    c->SetActive(true);
}

void Crop_Entities::setGround(const MaterialPtr& m) {
    if (!_meshRenderer) _meshRenderer = gameObject().GetComponentInChildren<Renderer>(true);
    if (_meshRenderer && m) _meshRenderer->setSharedMaterial(m);
}

Routine Crop_Entities::Init() {
    Field_Controller* f = _fieldManager.get();
    const Field_Properties* p = f ? f->looks() : nullptr;
    if (f && p) {
        const CropStatus s = f->cropStatus;
        place(f->templateFor(s));  // an earlier clone stays; only the reference moves on
        setGround(p->forState(s)._material);
    }
    co_await NextFrame{};
}

// cropStatus is the state being worked and stays as it is; each case applies the look that comes
// after it. In a Plowed field, for example, the patch gets the seeded model and ground.
void Crop_Entities::ChangeCondition() {
    // A worked patch is disabled below, so a second call ends here and cannot count it twice.
    if (!enabled()) return;
    Field_Controller* f = _fieldManager.get();
    if (!f) return;
    const Field_Properties* p = f->looks();
    auto replace = [&](SceneObject* next) {
        if (SceneObject* old = clone.get()) scene().Destroy(old);
        clone = nullptr;
        if (next) place(next);
    };
    switch (f->cropStatus) {
        case CropStatus::Plained:
            replace(nullptr);
            if (p) setGround(p->plowedLand._material);
            break;
        case CropStatus::Plowed:
            replace(f->seededObject_Clone.get());
            if (p) setGround(p->seededLand._material);
            break;
        case CropStatus::SowedSeeds:
            replace(f->wateredObject_Clone.get());
            if (p) setGround(p->wateredLand._material);
            break;
        // Sprayed and harvested ground take their own material too: from afar, and at low
        // detail where the plants are not drawn, the ground is all that tells the strips apart.
        case CropStatus::Waterd:
            replace(f->pesticideObject_Clone.get());
            if (p) setGround(p->sprayedLand._material);
            break;
        // No rule in the machine table asks for this state; a direct call would keep the look but
        // still count the patch.
        case CropStatus::Pesticide_Sprayed:
            break;
        case CropStatus::Riped:
            replace(f->cultivatedObject_Clone.get());
            if (p) setGround(p->cultivatedLand._material);
            break;
        case CropStatus::Cultivated:
            replace(nullptr);
            if (p) setGround(p->clearedLand._material);
            break;
    }
    f->countPatch();
    Interacted = true;
    setEnabled(false);
    if (auto* box = gameObject().GetComponent<BoxCollider>()) box->setEnabled(false);
}

}  // namespace hm
