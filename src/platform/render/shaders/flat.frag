in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
// MODE 0 plain colour, 1 picture, 2 glyph coverage in alpha, 3 soft round dot (one program each,
// in the order of FlatMode).
void main() {
    vec4 c = vColor;
#if MODE == 1
    c *= texture(uTex, vUv);
#elif MODE == 2
    c.a *= texture(uTex, vUv).a;
#elif MODE == 3
    c.a *= 1.0 - smoothstep(0.5, 1.0, length(vUv * 2.0 - 1.0));
#endif
    fragColor = c;
}
