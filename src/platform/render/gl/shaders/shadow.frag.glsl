#include "common.glsl"

in vec2 vUv;

void main() {
    if (uCutoff > 0.0 && texture(uMainTex, vUv).a < uCutoff) discard;
    fragColor = vec4(1.0);
}
