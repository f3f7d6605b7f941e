// Lit and unlit meshes (UNLIT changes only the fragment half); SKINNED blends up to four bones.
#define MESH_INPUTS
#include "common.glsl"

uniform mat4 uShadowMatrix;
uniform float uNormalBias;

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPos;

void main() {
    mat4 model = instanceModel();
    vec4 p = vec4(aPosition, 1.0);
    vec3 n = aNormal;
#ifdef SKINNED
    mat4 skin = skinMatrix();
    p = skin * p;
    n = mat3(skin) * n;
#endif
    vec4 world = model * p;
    // Inverse-transpose of a rotation-and-scale matrix without forming the inverse.
    mat3 m3 = mat3(model);
    vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    vNormal = normalize(m3 * (n / max(s2, vec3(1e-8))));
    vWorldPos = world.xyz;
    vUv = mainTexUv();
    vColor = aColor * iTint;
    vShadowPos = uShadowMatrix * vec4(world.xyz + vNormal * uNormalBias, 1.0);
    gl_Position = uViewProj * world;
}
