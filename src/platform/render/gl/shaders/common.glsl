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

// The view's grade, applied as the 3D programs write their colour rather than in a pass over
// the window: the window's pass stays a plain scaled copy, and the grade runs on the view's
// pixels only (a quarter of the window's or fewer on a slow GL). It commutes with blending but
// for the shoulder, which only bends colours near white.
uniform vec3 uGrade;  // 1 / the view's width and height in pixels, the vignette's strength

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

vec3 grade(vec3 c) {
    // A gentle shoulder instead of hard clipping (of what the 8-bit view would clip), and a
    // touch more saturation.
    c = clamp(c, 0.0, 1.0);
    c = c / (1.0 + max(c - 0.85, 0.0) * 1.4);
    c = mix(vec3(luma(c)), c, 1.08);
    vec2 q = gl_FragCoord.xy * uGrade.xy - 0.5;
    c *= 1.0 - uGrade.z * dot(q, q) * 1.6;
    // Half a step of noise hides the banding of 8-bit gradients (sky, vignette).
    float n = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    return c + (n - 0.5) / 255.0;
}

vec3 applyFog(vec3 c, float d) {
    if (uFog.x < 0.5) return c;
    float f;
    if (uFog.x < 1.5) f = clamp((uFog.w - d) / max(uFog.w - uFog.z, 0.001), 0.0, 1.0);
    else if (uFog.x < 2.5) f = exp(-uFog.y * d);
    else f = exp(-(uFog.y * d) * (uFog.y * d));
    return mix(uFogColor.rgb, c, f);
}
#endif
