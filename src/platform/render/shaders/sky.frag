// The sky's gradient from the bottom through the horizon to the top.
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
    float y = normalize(vDir).y;
    float t = abs(y) * (2.0 - abs(y));  // eases out of the horizon
    vec3 c = mix(uHorizon, y >= 0.0 ? uTop : uBottom, t);
    fragColor = vec4(c, 1.0);
}
