// Scales the scene up and, with SMOOTH, softens its stair-stepped edges: where the luma of the
// four diagonal neighbours differs enough, the pixel is blended along the edge's direction (the
// well-known fast approximate method, in its cheap five-tap form plus four taps along the edge).
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;  // one pixel of the scene texture
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec3 m = texture(uScene, vUv).rgb;
#ifdef SMOOTH
    float lNW = luma(texture(uScene, vUv + vec2(-1.0, -1.0) * uTexel).rgb);
    float lNE = luma(texture(uScene, vUv + vec2(1.0, -1.0) * uTexel).rgb);
    float lSW = luma(texture(uScene, vUv + vec2(-1.0, 1.0) * uTexel).rgb);
    float lSE = luma(texture(uScene, vUv + vec2(1.0, 1.0) * uTexel).rgb);
    float lM = luma(m);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * (0.25 / 8.0), 1.0 / 128.0);
    float rcp = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcp, -8.0, 8.0) * uTexel;
    vec3 a = 0.5 * (texture(uScene, vUv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uScene, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb + texture(uScene, vUv + dir * 0.5).rgb);
    float lB = luma(b);
    vec3 smoothed = (lB < lMin || lB > lMax) ? a : b;
    // Flat areas keep their pixel untouched.
    m = (lMax - lMin < max(1.0 / 32.0, lMax / 8.0)) ? m : smoothed;
#endif
    fragColor = vec4(m, 1.0);
}
