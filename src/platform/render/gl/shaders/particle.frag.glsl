#include "common.glsl"

in vec2 vUv;
in vec4 vColor;
in vec3 vWorldPos;

void main() {
    vec4 c = texture(uMainTex, vUv) * vColor;
    fragColor = vec4(grade(applyFog(c.rgb, length(vWorldPos - uCameraPos))), c.a);
}
