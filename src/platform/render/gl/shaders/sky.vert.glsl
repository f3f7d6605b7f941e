#include "common.glsl"

out vec2 vNdc;

void main() {
    vec2 p = fullScreenCorner() * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
