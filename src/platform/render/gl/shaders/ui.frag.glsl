#include "common.glsl"

in vec2 vUv;
in vec4 vColor;
uniform sampler2D uSprite;  // a sprite, or the font atlas read as white with its coverage for alpha

void main() { fragColor = texture(uSprite, vUv) * vColor; }
