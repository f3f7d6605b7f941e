#include "common.glsl"

in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uSprite;
uniform sampler2D uFont;

void main() {
    if (vMode < 0.5) {
        fragColor = texture(uSprite, vUv) * vColor;
    } else {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uFont, vUv).r);
    }
}
