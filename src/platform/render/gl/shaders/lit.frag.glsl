#include "common.glsl"

in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPos;

uniform sampler2D uEmissionMap;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uGloss;
uniform float uFogScale;  // the material's share of the fog: a marker meant to be seen from afar takes less
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform int uShadowMode;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uShadowFadeStart;
uniform float uShadowFadeEnd;
uniform float uShadowDepthBias;
uniform int uPointCount;
uniform vec4 uPointPos[4];    // xyz, range
uniform vec4 uPointColor[4];  // rgb x intensity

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
    fragColor = vec4(grade(applyFog(col, dist * uFogScale)), base.a);
}
