// Included at the top of every shader file; the build pastes it in. BuildProgram defines
// HM_VERTEX or HM_FRAGMENT for the stage it compiles, and a vertex file that draws meshes
// defines MESH_INPUTS before the include. A program pays nothing for what it does not use.

// The camera, the sun and the fog of the frame, and the material's texture and cut-off.
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec4 uFogColor;
uniform vec4 uFog;  // mode (0 off, 1 linear, 2 exp, 3 exp2), density, start, end
uniform sampler2D uMainTex;
uniform float uCutoff;

#ifdef HM_VERTEX
#ifdef MESH_INPUTS
// The mesh programs' vertex slots: the Attrib enum of GlShaders.h.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aBoneIndex;
layout(location = 5) in vec4 aBoneWeight;
layout(location = 6) in vec4 iModel0;
layout(location = 7) in vec4 iModel1;
layout(location = 8) in vec4 iModel2;
layout(location = 9) in vec4 iModel3;
layout(location = 10) in vec4 iTint;

uniform vec4 uMainTexST;
#ifdef SKINNED
uniform mat4 uBones[48];
#endif

mat4 instanceModel() { return mat4(iModel0, iModel1, iModel2, iModel3); }
vec2 mainTexUv() { return aUv * uMainTexST.xy + uMainTexST.zw; }
#ifdef SKINNED
mat4 skinMatrix() {
    return uBones[int(aBoneIndex.x)] * aBoneWeight.x + uBones[int(aBoneIndex.y)] * aBoneWeight.y +
           uBones[int(aBoneIndex.z)] * aBoneWeight.z + uBones[int(aBoneIndex.w)] * aBoneWeight.w;
}
#endif
#endif

// One triangle over the whole screen, drawn without a vertex buffer: corners (0,0), (2,0), (0,2).
vec2 fullScreenCorner() { return vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)); }
#endif

#ifdef HM_FRAGMENT
out vec4 fragColor;

vec3 applyFog(vec3 c, float d) {
    if (uFog.x < 0.5) return c;
    float f;
    if (uFog.x < 1.5) f = clamp((uFog.w - d) / max(uFog.w - uFog.z, 0.001), 0.0, 1.0);
    else if (uFog.x < 2.5) f = exp(-uFog.y * d);
    else f = exp(-(uFog.y * d) * (uFog.y * d));
    return mix(uFogColor.rgb, c, f);
}
#endif
