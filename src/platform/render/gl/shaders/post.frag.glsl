#include "common.glsl"

in vec2 vSceneUv;
uniform sampler2D uScene;
uniform vec2 uTexel;    // one pixel of the view's storage
uniform vec2 uUvScale;  // the part of the storage the view was drawn into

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

// The view, graded as it was drawn, scaled to the window: the plain pass is a texture read at an
// interpolated coordinate, the cheapest pass a GL has over every pixel.
void main() {
#ifdef FXAA
    fragColor = vec4(smoothEdges(vSceneUv), 1.0);
#else
    fragColor = vec4(texture(uScene, vSceneUv).rgb, 1.0);
#endif
}
