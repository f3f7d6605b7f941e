#pragma once
// Paints the play scene's three vehicles with the schemes chosen in the garage, where owned;
// a vehicle whose chosen scheme is not owned keeps the look the scene gives it.
#include <memory>
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class Material;
class MeshRenderer;
class SkinnedMeshRenderer;

class ColourManager : public Behaviour {
    HM_COMPONENT(ColourManager, Behaviour)
public:
    using MaterialList = std::vector<std::shared_ptr<Material>>;
    Ref<MeshRenderer> TractorMesh;
    MaterialList TractorMaterials;
    Ref<SkinnedMeshRenderer> WheatHarvestorMesh;
    MaterialList WheatHarvestorMaterials;
    Ref<SkinnedMeshRenderer> CornHarvestorMesh;
    MaterialList CornHarvestorMaterials;

    void Start() override;
};

}  // namespace hm
