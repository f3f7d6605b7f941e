// Scales the 3D view (graded as it was drawn) to the window.
#include "common.glsl"

uniform vec2 uTexel;    // one pixel of the view's storage
uniform vec2 uUvScale;  // the part of the storage the view was drawn into
// The view's texel centres from the first to the last, so no pixel samples the unused rest of
// the storage. Worked out here, not per pixel: a software GL keeps its fast path for a
// texture read at an interpolated coordinate, and per-pixel arithmetic on it costs the pass
// about double.
out vec2 vSceneUv;

void main() {
    vec2 p = fullScreenCorner();
    vSceneUv = 0.5 * uTexel + p * (uUvScale - uTexel);
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
