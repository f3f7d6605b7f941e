// Camera-facing quads, one instance per particle.
#include "common.glsl"

layout(location = 0) in vec2 aCorner;
layout(location = 6) in vec4 iPosSize;
layout(location = 7) in vec4 iColor;
layout(location = 8) in float iRotation;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorldPos;

void main() {
    float c = cos(iRotation), s = sin(iRotation);
    vec2 r = vec2(aCorner.x * c - aCorner.y * s, aCorner.x * s + aCorner.y * c);
    vec3 world = iPosSize.xyz + (uCamRight * r.x + uCamUp * r.y) * iPosSize.w;
    vUv = aCorner + 0.5;
    vColor = iColor;
    vWorldPos = world;
    gl_Position = uViewProj * vec4(world, 1.0);
}
