// Depth from the sun for the shadow map.
#define MESH_INPUTS
#include "common.glsl"

uniform mat4 uLightViewProj;
out vec2 vUv;

void main() {
    vec4 p = vec4(aPosition, 1.0);
#ifdef SKINNED
    p = skinMatrix() * p;
#endif
    vUv = mainTexUv();
    gl_Position = uLightViewProj * (instanceModel() * p);
}
