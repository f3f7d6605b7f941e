#pragma once
// The looks of one crop in every state: a ground material and a visual template per state.
#include "farming/FarmTypes.h"
#include "platform/render/Material.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace hm {

struct CropProperty {
    MaterialPtr _material;
    Ref<SceneObject> _object;
};

struct Field_Properties {
    CropProperty clearedLand;     // Plained
    CropProperty plowedLand;      // Plowed
    CropProperty seededLand;      // SowedSeeds
    CropProperty wateredLand;     // Waterd
    CropProperty sprayedLand;     // Pesticide_Sprayed
    CropProperty ripedLand;       // Riped
    CropProperty cultivatedLand;  // Cultivated

    const CropProperty& forState(CropStatus s) const {
        switch (s) {
            case CropStatus::Plained: return clearedLand;
            case CropStatus::Plowed: return plowedLand;
            case CropStatus::SowedSeeds: return seededLand;
            case CropStatus::Waterd: return wateredLand;
            case CropStatus::Pesticide_Sprayed: return sprayedLand;
            case CropStatus::Riped: return ripedLand;
            case CropStatus::Cultivated: return cultivatedLand;
        }
        return clearedLand;
    }
};

using FieldPropertiesPtr = std::shared_ptr<const Field_Properties>;

}  // namespace hm
