// Scales the 3D view to the window and grades it.
#include "common.glsl"

out vec2 vUv;

void main() {
    vec2 p = fullScreenCorner();
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
