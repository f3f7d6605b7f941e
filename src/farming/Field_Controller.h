#pragma once
// A crop field: one crop state for all its patches (its direct children) and the share of
// patches worked so far.
#include <vector>

#include "farming/Field_Properties.h"
#include "platform/scene/Component.h"

namespace hm {

class Field_Controller : public Behaviour {
    HM_COMPONENT(Field_Controller, Behaviour)
public:
    // 0 on wheat levels, 1 on corn levels: the index into every field's fieldProperties.
    static inline int FarmNumber = 0;

    FarmType farmType = FarmType::Corn;
    CropStatus cropStatus = CropStatus::Riped;
    std::vector<FieldPropertiesPtr> fieldProperties;  // 0 wheat looks, 1 corn looks
    Ref<SceneObject> cultivatedObject_Clone;
    Ref<SceneObject> ripedObject_Clone;
    Ref<SceneObject> plainedObject_Clone;
    Ref<SceneObject> plowedObject_Clone;
    Ref<SceneObject> seededObject_Clone;
    Ref<SceneObject> wateredObject_Clone;
    Ref<SceneObject> pesticideObject_Clone;
    float patchSize = 6.0f;  // metres, the side of one square patch
    float CurrentProgress = 0.0f;
    bool OnStart = false;
    float triggerCounter = 0.0f;
    float totalChild = 0.0f;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void SetStatus(CropStatus _status);
    void TaskCompletion();

    // The looks of the running level's crop, or null when the field has none for it.
    const Field_Properties* looks() const;
    // The inactive visual template made at start for a state.
    SceneObject* templateFor(CropStatus s) const;
    // Counts one worked patch into the progress.
    void countPatch();
    // Whether `at` stands on one of the patches, worked or not (seen from above).
    bool covers(const Vec3& at) const;
};

}  // namespace hm
