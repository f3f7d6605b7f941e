#pragma once
// The crop looks: for wheat and for corn, a ground material and a visual template per crop
// state (standing ripe crop, stubble, bare land, furrows, seed rows, wet soil, spray mist),
// and the fields of crop patches built from them. The grounds' and soil marks' colours come
// from data/crops.json; the plants' are the models' own.
#include <string>

#include "farming/Field_Controller.h"
#include "platform/scene/Scene.h"

namespace hm::content {

inline constexpr float kPatchSize = 6.0f;
// Metres (times the quality's detail distance) past which a patch's plants are drawn coarse.
inline constexpr float kCropFarDistance = 40.0f;

struct CropLooks {
    FieldPropertiesPtr wheat;
    FieldPropertiesPtr corn;
};

// Builds the looks once per scene: templates go under an inactive "CropAssets" object.
CropLooks BuildCropLooks(Scene& s);

struct FieldSpec {
    std::string name = "Field";
    Vec3 center{0.0f};
    float yaw = 0.0f;
    int columns = 8;  // across x
    int rows = 5;     // along z
    CropStatus state = CropStatus::Riped;
    bool onStart = true;
};

// A field whose only children are its patches, each a trigger volume with a ground mesh.
Field_Controller* BuildField(Scene& s, Transform* parent, const FieldSpec& plan, const CropLooks& looks);

// A soil or chaff burst for a working tool.
SceneObject* BuildBurst(Scene& s, Transform* parent, const Color& color);

}  // namespace hm::content
