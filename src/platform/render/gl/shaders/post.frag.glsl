#include "common.glsl"

in vec2 vUv;
in vec2 vSceneUv;
uniform sampler2D uScene;
uniform vec2 uTexel;    // one pixel of the view's storage
uniform vec2 uUvScale;  // the part of the storage the view was drawn into
uniform float uVignette;

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

#ifdef FXAA
// The view's storage at `uv`, never past the view's last pixel into the unused rest.
vec3 tap(vec2 uv) { return texture(uScene, min(uv, uUvScale - 0.5 * uTexel)).rgb; }

// Edge smoothing from luminance: where neighbours differ, blend along the edge direction.
vec3 smoothEdges(vec2 uv) {
    vec3 nw = tap(uv + vec2(-1.0, -1.0) * uTexel);
    vec3 ne = tap(uv + vec2(1.0, -1.0) * uTexel);
    vec3 sw = tap(uv + vec2(-1.0, 1.0) * uTexel);
    vec3 se = tap(uv + vec2(1.0, 1.0) * uTexel);
    vec3 m = tap(uv);
    float lnw = luma(nw), lne = luma(ne), lsw = luma(sw), lse = luma(se), lm = luma(m);
    float lo = min(lm, min(min(lnw, lne), min(lsw, lse)));
    float hi = max(lm, max(max(lnw, lne), max(lsw, lse)));
    if (hi - lo < max(0.04, hi * 0.12)) return m;
    vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (tap(uv - dir / 6.0) + tap(uv + dir / 6.0));
    vec3 b = a * 0.5 + 0.25 * (tap(uv - dir * 0.5) + tap(uv + dir * 0.5));
    float lb = luma(b);
    return (lb < lo || lb > hi) ? a : b;
}
#endif

void main() {
#ifdef FXAA
    vec3 c = smoothEdges(vSceneUv);
#else
    vec3 c = texture(uScene, vSceneUv).rgb;
#endif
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
