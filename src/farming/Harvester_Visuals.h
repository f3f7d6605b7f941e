#pragma once
// What a harvester shows of its work: the header's reel and auger turn while the header is
// switched on, grain pours from the spout into the tank while crop comes in, straw flies out
// behind, and the tank fills with every patch harvested. Looks only: no level counts grain.
#include "platform/scene/Component.h"

namespace hm {

class Farm_Machinery;
class Farm_Trigger;

class Harvester_Visuals : public Behaviour {
    HM_COMPONENT(Harvester_Visuals, Behaviour)
public:
    Ref<Farm_Machinery> machinery;
    Ref<Farm_Trigger> header;        // the working tool whose patches go into the tank
    Ref<Transform> reel;             // turns about its x axis; the corn header has none
    Ref<Transform> auger;            // the header's cross auger, about its x axis
    Ref<SceneObject> grainStream;    // the spout's pour into the tank
    Ref<SceneObject> strawSpreader;  // chaff thrown out behind
    Ref<Transform> grainLevel;       // grain in the tank: scaled on y from empty to full
    int tankPatches = 16;            // patches that fill the tank
    float reelSpeed = 150.0f;        // degrees per second
    float augerSpeed = 480.0f;
    // Grain keeps pouring this long after the last patch: longer than a patch takes at working
    // speed, so the pour runs on steadily through a standing crop.
    float flowSeconds = 2.0f;
    float emptyHeight = 0.02f, fullHeight = 1.0f;  // metres of grain

    void Update() override;
    bool working() const;   // the header is switched on
    bool flowing() const;   // crop is coming in now
    float fill() const { return shown_; }  // 0 empty .. 1 full, as shown

private:
    float reelAngle_ = 0.0f, augerAngle_ = 0.0f, shown_ = 0.0f;
};

}  // namespace hm
