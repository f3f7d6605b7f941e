/*
 * Holds the GLSL text of the GL backend's programs and turns a vertex and a fragment source into
 * one linked program. BuildProgram puts the dialect's opening lines and the caller's defines in
 * front of both sources, then compiles and links them, so the sources carry no version line of
 * their own. SKINNED and UNLIT are the defines the sources react to, and they pick a variant at
 * compile time. Stages meet by varying name, and code that draws meets them by uniform name and
 * attribute slot, so a rename here has to be matched on both sides.
 */
#include "platform/render/gl/GlShaders.h"

#include <spdlog/spdlog.h>
#include <vector>

namespace hm::gl {

// The version line has to come before everything else in a shader, so callers put their defines
// after this text and not in front of it.
std::string ShaderPrelude(ShaderDialect d) {
    // GLSL ES gives fragment shaders no default float precision, and gives sampler2DShadow none in
    // either stage. Without these lines the lit fragment source would not compile there.
    if (d == ShaderDialect::Glsl300Es)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

namespace {
// Returns a shader object that the caller must delete, or 0 once the compiler's message is logged.
GLuint compile(GLenum type, const char* name, const std::string& src) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    // A null length array makes GL read up to the terminating zero. GL copies the text, so the
    // string need only live through this call.
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length counts the terminating zero. At least one zeroed byte is kept, so a
        // driver that reports length 0 still leaves a valid empty string to log.
        std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        spdlog::error("shader '{}' ({}) does not compile: {}", name, type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                      log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

// Gives both stages the same defines, so a variant cannot be compiled into one and missed in the
// other. The caller owns the program returned. On failure the objects made on the way are deleted
// first, so there is nothing to release when the result is 0.
GLuint BuildProgram(const char* name, const char* vs, const char* fs, const std::string& defines, ShaderDialect d) {
    const std::string head = ShaderPrelude(d) + defines;
    // Both stages are compiled before either result is looked at, so one run logs the errors of
    // both.
    GLuint v = compile(GL_VERTEX_SHADER, name, head + vs);
    GLuint f = compile(GL_FRAGMENT_SHADER, name, head + fs);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it. GL frees it together with the program, so no
    // later code has to keep track of the two shaders.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        spdlog::error("shader '{}' does not link: {}", name, log.data());
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// ---- lit and unlit meshes -------------------------------------------------------------------

const char* LitVertexSource() {
    // A vertex goes through skin, then the instance's model matrix, then the view projection. The
    // model matrix arrives as four columns per instance, but uBones is a uniform, so all instances
    // of one skinned draw share a pose of at most 48 bones. Bone weights are used as given and
    // must sum to 1. For normals, a scale of 2 along x divides n.x by 4 and the matrix multiplies
    // it by 2, leaving the half that an inverse-transpose gives. The shadow position is first
    // moved along the normal by uNormalBias world units, which keeps a surface from shadowing
    // itself.
    return R"(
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

uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec4 uMainTexST;
uniform float uNormalBias;
#ifdef SKINNED
uniform mat4 uBones[48];
#endif

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPos;

void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 p = vec4(aPosition, 1.0);
    vec3 n = aNormal;
#ifdef SKINNED
    mat4 skin = uBones[int(aBoneIndex.x)] * aBoneWeight.x + uBones[int(aBoneIndex.y)] * aBoneWeight.y +
                uBones[int(aBoneIndex.z)] * aBoneWeight.z + uBones[int(aBoneIndex.w)] * aBoneWeight.w;
    p = skin * p;
    n = mat3(skin) * n;
#endif
    vec4 world = model * p;
    // Inverse-transpose of a rotation-and-scale matrix without forming the inverse.
    mat3 m3 = mat3(model);
    vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    vNormal = normalize(m3 * (n / max(s2, vec3(1e-8))));
    vWorldPos = world.xyz;
    vUv = aUv * uMainTexST.xy + uMainTexST.zw;
    vColor = aColor * iTint;
    vShadowPos = uShadowMatrix * vec4(world.xyz + vNormal * uNormalBias, 1.0);
    gl_Position = uViewProj * world;
}
)";
}

// Shades meshes with sun, shadow, up to four point lights, three-colour ambient, rim and emission,
// then fogs the result. Under UNLIT the lighting drops out, but cutoff, emission and fog stay. Fog
// changes only the colour, so alpha reaches blending untouched.
const char* LitFragmentSource() {
    // Points outside the shadow map count as lit, and shadows fade out with view distance: at
    // strength 0.8 a fully shadowed point gets 0.2 of the sun, and 0.6 halfway through the fade.
    // Surfaces facing away from the sun skip the map and take a fixed 1 - strength * 0.25. The
    // wrap leaves a diffuse of 0.15 where the sun only grazes the surface. Point lights fall off
    // with the square of the remaining range, so at half range a quarter is left. Linear fog from
    // 10 to 50 keeps half of the colour at distance 30.
    return R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPos;

uniform sampler2D uMainTex;
uniform sampler2D uEmissionMap;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uGloss;
uniform float uCutoff;
uniform vec3 uCameraPos;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform int uShadowMode;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uShadowFadeStart;
uniform float uShadowFadeEnd;
uniform float uShadowDepthBias;
uniform vec4 uFogColor;
uniform vec4 uFog;  // mode (0 off, 1 linear, 2 exp, 3 exp2), density, start, end
uniform int uPointCount;
uniform vec4 uPointPos[4];    // xyz, range
uniform vec4 uPointColor[4];  // rgb x intensity

out vec4 fragColor;

float sampleShadow(float viewDistance) {
    if (uShadowMode == 0) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    p.z -= uShadowDepthBias;
    float lit;
    if (uShadowMode == 1) {
        lit = texture(uShadowMap, p);
    } else {
        // Four filtered taps on a rotated grid: soft edges at a quarter of a 3x3 kernel's cost.
        vec2 o1 = vec2(0.6, 1.4) * uShadowTexel, o2 = vec2(1.4, -0.6) * uShadowTexel;
        lit = texture(uShadowMap, vec3(p.xy + o1, p.z)) + texture(uShadowMap, vec3(p.xy - o1, p.z)) +
              texture(uShadowMap, vec3(p.xy + o2, p.z)) + texture(uShadowMap, vec3(p.xy - o2, p.z));
        lit *= 0.25;
    }
    float fade = clamp((viewDistance - uShadowFadeStart) / max(uShadowFadeEnd - uShadowFadeStart, 0.001), 0.0, 1.0);
    return mix(1.0 - uShadowStrength * (1.0 - lit), 1.0, fade);
}

vec3 applyFog(vec3 c, float d) {
    if (uFog.x < 0.5) return c;
    float f;
    if (uFog.x < 1.5) f = clamp((uFog.w - d) / max(uFog.w - uFog.z, 0.001), 0.0, 1.0);
    else if (uFog.x < 2.5) f = exp(-uFog.y * d);
    else f = exp(-(uFog.y * d) * (uFog.y * d));
    return mix(uFogColor.rgb, c, f);
}

void main() {
    vec4 base = texture(uMainTex, vUv) * uColor * vColor;
    if (base.a < uCutoff) discard;
    vec3 emission = uEmission * texture(uEmissionMap, vUv).rgb;
    float dist = length(vWorldPos - uCameraPos);
#ifdef UNLIT
    vec3 col = base.rgb + emission;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos - vWorldPos);
    float ndl = dot(n, uToSun);
    // A little wrap keeps the shade side from going flat.
    float diffuse = clamp(ndl * 0.85 + 0.15, 0.0, 1.0);
    float shadow = ndl > 0.0 ? sampleShadow(dist) : 1.0 - uShadowStrength * 0.25;
    vec3 ambient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
    vec3 h = normalize(uToSun + v);
    float specular = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uGloss)) * uGloss * step(0.0, ndl);
    vec3 light = ambient + uSunColor * diffuse * shadow;
    for (int i = 0; i < 4; ++i) {
        if (i >= uPointCount) break;
        vec3 d = uPointPos[i].xyz - vWorldPos;
        float att = clamp(1.0 - length(d) / uPointPos[i].w, 0.0, 1.0);
        light += uPointColor[i].rgb * max(dot(n, normalize(d)), 0.0) * att * att;
    }
    // Rim light from the sky reads well on small screens.
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.18 * (1.0 - n.y * n.y);
    vec3 col = base.rgb * light + uSunColor * specular * 0.6 * shadow + uAmbientSky * rim + emission;
#endif
    fragColor = vec4(applyFog(col, dist), base.a);
}
)";
}

// ---- shadow map -----------------------------------------------------------------------------

const char* ShadowVertexSource() {
    // Skinning and the model transform must stay the same as in LitVertexSource, or shadows come
    // away from the meshes that cast them. The attribute slots match too. Normals, colours and
    // tint are not read, and the UV is passed on only for the cutout test.
    return R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 4) in vec4 aBoneIndex;
layout(location = 5) in vec4 aBoneWeight;
layout(location = 6) in vec4 iModel0;
layout(location = 7) in vec4 iModel1;
layout(location = 8) in vec4 iModel2;
layout(location = 9) in vec4 iModel3;
uniform mat4 uLightViewProj;
uniform vec4 uMainTexST;
#ifdef SKINNED
uniform mat4 uBones[48];
#endif
out vec2 vUv;
void main() {
    vec4 p = vec4(aPosition, 1.0);
#ifdef SKINNED
    mat4 skin = uBones[int(aBoneIndex.x)] * aBoneWeight.x + uBones[int(aBoneIndex.y)] * aBoneWeight.y +
                uBones[int(aBoneIndex.z)] * aBoneWeight.z + uBones[int(aBoneIndex.w)] * aBoneWeight.w;
    p = skin * p;
#endif
    vUv = aUv * uMainTexST.xy + uMainTexST.zw;
    gl_Position = uLightViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * p);
}
)";
}

// Only depth matters in this pass: the shadow framebuffer built in GlTargets has no colour buffer,
// so the white written here goes nowhere. The discard is what cuts holes into the shadows of
// cutout materials, and a cutoff of 0 turns it off.
const char* ShadowFragmentSource() {
    return R"(
in vec2 vUv;
uniform sampler2D uMainTex;
uniform float uCutoff;
out vec4 fragColor;
void main() {
    if (uCutoff > 0.0 && texture(uMainTex, vUv).a < uCutoff) discard;
    fragColor = vec4(1.0);
}
)";
}

// ---- sky ------------------------------------------------------------------------------------

const char* SkyVertexSource() {
    // Makes one triangle from the vertex number alone: 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3),
    // which covers the whole screen without a diagonal seam. It needs a draw of three vertices and
    // no vertex buffer. With z equal to w the sky lands exactly on the far plane, so a depth test
    // against a buffer cleared to 1 must let equal values pass.
    return R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
}

// Finds the view ray by taking the pixel's far-plane point back to world space and subtracting the
// camera position, so uInvViewProj and uCameraPos must come from the same camera.
const char* SkyFragmentSource() {
    // The powers pull the gradient towards the horizon: a direction with y = 0.1 is already about
    // 40% of the way to uTop, and the ground colour is complete at y = -0.25. The dot product is
    // held at 0 so that no glow shows opposite the sun, and at 1 before acos, since rounding above
    // 1 would give NaN. uToSun must have unit length.
    return R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform float uSunGlow;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float up = dir.y;
    vec3 col;
    if (up >= 0.0) col = mix(uHorizon, uTop, pow(up, 0.4));
    else col = mix(uHorizon, uGround, pow(min(-up * 4.0, 1.0), 0.7));
    float s = max(dot(dir, uToSun), 0.0);
    float angle = acos(min(s, 1.0));
    col += uSunColor * smoothstep(uSunSize, uSunSize * 0.6, angle) * 1.5;
    col += uSunColor * pow(s, 24.0) * uSunGlow + uSunColor * pow(s, 4.0) * uSunGlow * 0.25;
    fragColor = vec4(col, 1.0);
}
)";
}

// ---- particles ------------------------------------------------------------------------------

const char* ParticleVertexSource() {
    // Turns a quad to face the camera. Corners are expected from -0.5 to 0.5, as adding 0.5 must
    // give UVs from 0 to 1, so iPosSize.w is the full width: size 2 puts an edge 1 unit from the
    // centre. The corner is rotated but its UV is not, so the image turns with the quad. Slots 6
    // to 8 carry other data than in the mesh programs, so particles cannot share a mesh's
    // attribute setup.
    return R"(
layout(location = 0) in vec2 aCorner;
layout(location = 6) in vec4 iPosSize;
layout(location = 7) in vec4 iColor;
layout(location = 8) in float iRotation;
uniform mat4 uViewProj;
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
)";
}

// The fog curves repeat applyFog in LitFragmentSource, tested from the highest mode down. Change
// both together, or particles will stand out from the meshes around them. At density 0.02 and
// distance 50 both exponential modes keep about 37% of the colour.
const char* ParticleFragmentSource() {
    return R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorldPos;
uniform sampler2D uMainTex;
uniform vec3 uCameraPos;
uniform vec4 uFogColor;
uniform vec4 uFog;
out vec4 fragColor;
void main() {
    vec4 c = texture(uMainTex, vUv) * vColor;
    float d = length(vWorldPos - uCameraPos);
    float f = 1.0;
    if (uFog.x > 2.5) f = exp(-(uFog.y * d) * (uFog.y * d));
    else if (uFog.x > 1.5) f = exp(-uFog.y * d);
    else if (uFog.x > 0.5) f = clamp((uFog.w - d) / max(uFog.w - uFog.z, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(uFogColor.rgb, c.rgb, f), c.a);
}
)";
}

// ---- post: scale the 3D view to the window, grade it -----------------------------------------

const char* PostVertexSource() {
    // The same single triangle as for the sky, here with UVs (0,0), (2,0) and (0,2). The part on
    // screen runs from 0 to 1.
    return R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

// The order matters: edges are smoothed on the raw view, then the colour is graded, and the noise
// comes last because its size is one step of an 8-bit target. The saturation step pushes colours
// away from grey and can take a channel below 0, which the final clamp catches.
const char* PostFragmentSource() {
    // Smoothing skips pixels with low contrast: with a brightest luma of 0.5 the spread must reach
    // 0.06. The reduce term keeps the division away from zero, and the blend reaches at most 8
    // pixels along each axis. The wider blend is dropped when its luma leaves the local range, as
    // it has then picked up something beyond this edge. Its taps fall between pixels, so uScene
    // needs linear filtering. A vignette of 0.3 leaves 0.76 of the light in the corners.
    return R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;  // one pixel of the view
uniform int uFxaa;
uniform float uVignette;
out vec4 fragColor;

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// Edge smoothing from luminance: where neighbours differ, blend along the edge direction.
vec3 smoothEdges(vec2 uv) {
    vec3 nw = texture(uScene, uv + vec2(-1.0, -1.0) * uTexel).rgb;
    vec3 ne = texture(uScene, uv + vec2(1.0, -1.0) * uTexel).rgb;
    vec3 sw = texture(uScene, uv + vec2(-1.0, 1.0) * uTexel).rgb;
    vec3 se = texture(uScene, uv + vec2(1.0, 1.0) * uTexel).rgb;
    vec3 m = texture(uScene, uv).rgb;
    float lnw = luma(nw), lne = luma(ne), lsw = luma(sw), lse = luma(se), lm = luma(m);
    float lo = min(lm, min(min(lnw, lne), min(lsw, lse)));
    float hi = max(lm, max(max(lnw, lne), max(lsw, lse)));
    if (hi - lo < max(0.04, hi * 0.12)) return m;
    vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, uv - dir / 6.0).rgb + texture(uScene, uv + dir / 6.0).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, uv - dir * 0.5).rgb + texture(uScene, uv + dir * 0.5).rgb);
    float lb = luma(b);
    return (lb < lo || lb > hi) ? a : b;
}

void main() {
    vec3 c = uFxaa != 0 ? smoothEdges(vUv) : texture(uScene, vUv).rgb;
    // A gentle shoulder instead of hard clipping, and a touch more saturation.
    c = c / (1.0 + max(c - 0.85, 0.0) * 1.4);
    float l = luma(c);
    c = mix(vec3(l), c, 1.08);
    vec2 q = vUv - 0.5;
    c *= 1.0 - uVignette * dot(q, q) * 1.6;
    // Half a step of noise hides the banding of 8-bit gradients (sky, vignette).
    float n = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    c += (n - 0.5) / 255.0;
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";
}

// ---- user interface -------------------------------------------------------------------------

const char* UiVertexSource() {
    // Positions share the units of uScreen and start at the bottom left: on an 800 by 600 screen,
    // (0,0) maps to (-1,-1) and (400,300) to the centre. A caller that counts y downwards must
    // flip it first.
    return R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

// The mode travels with the vertices, so sprites and text can share one draw and keep their order.
// All corners of a triangle need the same mode, since it is interpolated. Text takes its colour
// from the vertex and only its coverage from the font's red channel.
const char* UiFragmentSource() {
    return R"(
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uSprite;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
    if (vMode < 0.5) {
        fragColor = texture(uSprite, vUv) * vColor;
    } else {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uFont, vUv).r);
    }
}
)";
}

}  // namespace hm::gl
