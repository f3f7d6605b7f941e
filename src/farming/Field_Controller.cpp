/*
 * Holds the state of a whole field and the looks its patches draw on. Start picks the farm from
 * the level number and prepares one hidden template per state; SetStatus then has each patch dress
 * itself from them through InitilizeCrop. Worked patches come back through countPatch, which turns
 * their number into a percentage of the field's children.
 */
#include "farming/Field_Controller.h"

#include <cmath>

#include "core/GameManager.h"
#include "farming/Crop_Entities.h"
#include "platform/scene/Scene.h"

namespace hm {

void Field_Controller::RegisterMessages(MessageTable& t) {
    t.add("SetStatus", &Field_Controller::SetStatus);
    t.add("TaskCompletion", &Field_Controller::TaskCompletion);
}

void Field_Controller::Start() {
    if (OnStart) gameObject().BroadcastMessage("SetParentRefernce", this);
    const int level = GameManager::levels;
    // Level 10 is thus corn and level 11 wheat; outside 0 to 21 the values already set remain.
    // This must come before looks(), which picks the entry by FarmNumber.
    if (level >= 11 && level <= 21) {
        FarmNumber = 0;
        farmType = FarmType::Wheat;
    } else if (level >= 0 && level <= 10) {
        FarmNumber = 1;
        farmType = FarmType::Corn;
    }
    if (const Field_Properties* p = looks()) {
        // Inactive copies at the scene root, so the field's children stay its patches.
        auto copy = [&](const CropProperty& c) -> SceneObject* {
            SceneObject* src = c._object.get();
            // A state without a model gets no template, and the patch then shows bare ground.
            if (!src) return nullptr;
            SceneObject* o = scene().Instantiate(*src, src->transform().position(), src->transform().rotation());
            o->SetActive(false);
            return o;
        };
        cultivatedObject_Clone = copy(p->cultivatedLand);
        ripedObject_Clone = copy(p->ripedLand);
        plainedObject_Clone = copy(p->clearedLand);
        plowedObject_Clone = copy(p->plowedLand);
        seededObject_Clone = copy(p->seededLand);
        wateredObject_Clone = copy(p->wateredLand);
        pesticideObject_Clone = copy(p->sprayedLand);
    }
    // Each direct child counts as a patch, so any other object placed under the field would keep
    // progress below 100.
    totalChild = static_cast<float>(transform().childCount());
}

// Null for a farm number outside the list or an empty entry; callers check before using it.
const Field_Properties* Field_Controller::looks() const {
    if (FarmNumber < 0 || FarmNumber >= static_cast<int>(fieldProperties.size())) return nullptr;
    return fieldProperties[static_cast<size_t>(FarmNumber)].get();
}

SceneObject* Field_Controller::templateFor(CropStatus s) const {
    switch (s) {
        case CropStatus::Plained: return plainedObject_Clone.get();
        case CropStatus::Plowed: return plowedObject_Clone.get();
        case CropStatus::SowedSeeds: return seededObject_Clone.get();
        case CropStatus::Waterd: return wateredObject_Clone.get();
        case CropStatus::Pesticide_Sprayed: return pesticideObject_Clone.get();
        case CropStatus::Riped: return ripedObject_Clone.get();
        case CropStatus::Cultivated: return cultivatedObject_Clone.get();
    }
    return nullptr;
}

void Field_Controller::SetStatus(CropStatus _status) {
    // The state is stored before the broadcast because each patch's Init reads it back from the
    // field.
    cropStatus = _status;
    gameObject().BroadcastMessage("InitilizeCrop", this);
}

void Field_Controller::countPatch() {
    triggerCounter += 1.0f;
    // With 40 children, 10 counted patches give 25. A field without children stays at 0, which
    // avoids dividing by zero.
    CurrentProgress = totalChild > 0.0f ? triggerCounter / totalChild * 100.0f : 0.0f;
}

void Field_Controller::TaskCompletion() { countPatch(); }

bool Field_Controller::covers(const Vec3& at) const {
    // The extra half metre widens each patch on every side: a patchSize of 4 reaches 2.5 m from
    // the middle. The test runs along the world x and z axes and ignores height and the patch's
    // rotation.
    const float half = 0.5f * patchSize + 0.5f;
    const Transform& t = transform();
    // Where first, what second: the place is a cached matrix, the component a search.
    for (int i = 0; i < t.childCount(); ++i) {
        const Transform* c = t.GetChild(i);
        const Vec3 p = c->position();
        if (std::fabs(p.x - at.x) <= half && std::fabs(p.z - at.z) <= half && c->gameObject().GetComponent<Crop_Entities>())
            return true;
    }
    return false;
}

}  // namespace hm
