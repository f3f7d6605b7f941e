#include "common.glsl"

in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uSunSize;
uniform float uSunGlow;

void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float up = dir.y;
    vec3 col;
    if (up >= 0.0) col = mix(uHorizon, uTop, pow(up, 0.4));
    else col = mix(uHorizon, uGround, pow(min(-up * 4.0, 1.0), 0.7));
    float s = max(dot(dir, uToSun), 0.0);
    float angle = acos(min(s, 1.0));
    col += uSunColor * smoothstep(uSunSize, uSunSize * 0.6, angle) * 1.5;
    col += uSunColor * pow(s, 24.0) * uSunGlow + uSunColor * pow(s, 4.0) * uSunGlow * 0.25;
    fragColor = vec4(grade(col), 1.0);
}
