/*
 * Applies the garage's saved paint choice once, when the play scene starts.
 */
#include "screens/play/ColourManager.h"

#include "screens/garage/VehicalSelection.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace hm {

void ColourManager::Start() {
    struct Row {
        Renderer* renderer;
        const MaterialList* materials;
    };
    // Row order is the vehicle index given to InUse and Owned: 0 tractor, 1 wheat harvester, 2
    // corn harvester.
    const Row rows[3] = {{TractorMesh.get(), &TractorMaterials},
                         {WheatHarvestorMesh.get(), &WheatHarvestorMaterials},
                         {CornHarvestorMesh.get(), &CornHarvestorMaterials}};
    for (int v = 0; v < 3; ++v) {
        const int s = VehicalSelection::InUse(v);
        const Row& r = rows[v];
        if (!VehicalSelection::Owned(v, s) || !r.renderer) continue;
        // A scheme number outside the material list leaves the current material in place.
        if (s >= 0 && s < static_cast<int>(r.materials->size())) r.renderer->setMaterial((*r.materials)[static_cast<size_t>(s)]);
    }
}

}  // namespace hm
