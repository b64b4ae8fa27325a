// The mesh shader, built in variants (LIT, TEX, POINTS, GRASS, FOG, SHADOW defined or not):
// llvmpipe runs both sides of every branch, so features a batch does not use must not be in its
// program at all. Ambient and directional lights are worked out per vertex; point lights and fog
// per fragment because a big plane has too few vertices for them. Instances come as a matrix in
// attributes 3-6 with their colour and emission after it.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
uniform mat4 uViewProj;
uniform vec4 uWave;        // grass: x, y wave phases (scrolled by the game), z bend
uniform vec4 uUvTransform; // offset xy, scale zw
uniform vec3 uAmbient;
uniform vec3 uSkyLight;    // added to the ambient on faces turned to the sky, taken away below
uniform vec3 uRim;         // rim light on upright faces seen edge-on, so shapes read against the road
uniform int uDirCount;
uniform vec3 uDirDir[4];
uniform vec3 uDirColor[4];
uniform vec3 uCamPos;
uniform vec4 uFog;         // start, end
out vec4 vLitColor;        // colour × (ambient + directional), alpha
out vec3 vEmission;
#ifdef LIT
out vec3 vSpecular;        // the sun's highlight, not tinted by the surface
#endif
#ifdef TEX
out vec2 vUv;
#endif
#ifdef FOG
out vec3 vFogOffset;       // from the camera; fog is per pixel so big planes fade smoothly
#endif
#ifdef SHADOW
uniform mat4 uShadowMatrix;  // world to the sun's shadow map: texture xy and depth, 0..1
out vec3 vShadow;
#endif
#ifdef POINTS
out vec3 vWorld;
out vec3 vNormal;
out vec3 vColor;
#endif
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 wp = m * vec4(aPos, 1.0);
#ifdef GRASS
    // Tips sway, roots stay: the sway grows with the height above the mesh's base.
    float h = clamp(aPos.y + 0.5, 0.0, 1.0);
    float bend = uWave.z != 0.0 ? uWave.z : 0.15;
    wp.x += sin(uWave.x * 6.2831853 + wp.x * 0.7 + wp.z * 0.3) * bend * h;
    wp.z += cos(uWave.y * 6.2831853 + wp.x * 0.3 + wp.z * 0.7) * bend * 0.5 * h;
#endif
    vec3 light = vec3(1.0);
#ifdef LIT
    vec3 n = normalize(transpose(inverse(mat3(m))) * aNormal);
    // Faces seen from behind (two-sided quads) are lit like their front.
    if (dot(n, uCamPos - wp.xyz) < 0.0) n = -n;
    // Sky hemisphere: faces turned up take more of the ambient, faces turned down less.
    light = uAmbient + uSkyLight * n.y;
    for (int i = 0; i < uDirCount; ++i) light += uDirColor[i] * max(dot(n, -uDirDir[i]), 0.0);
    vec3 toEye = normalize(uCamPos - wp.xyz);
    float facing = max(dot(n, toEye), 0.0);
    float edge = 1.0 - facing;
    light += uRim * (edge * edge * edge) * (1.0 - abs(n.y));
    // Emission alpha carries the highlight: whole part the gloss exponent, fraction the strength.
    float gloss = floor(iEmission.a);
    float spec = iEmission.a - gloss;
    vSpecular = vec3(0.0);
    if (gloss >= 1.0 && uDirCount > 0) {
        vec3 h = normalize(toEye - uDirDir[0]);
        vSpecular = uDirColor[0] * (spec * pow(max(dot(n, h), 0.0), gloss));
    }
#endif
#ifdef POINTS
    vWorld = wp.xyz;
    vNormal = n;
    vColor = iColor.rgb;
#endif
    vLitColor = vec4(iColor.rgb * light, iColor.a);
    vEmission = iEmission.rgb;
#ifdef TEX
    vUv = aUv * uUvTransform.zw + uUvTransform.xy;
#endif
#ifdef FOG
    vFogOffset = wp.xyz - uCamPos;
#endif
#ifdef SHADOW
    vShadow = (uShadowMatrix * wp).xyz;
#endif
    gl_Position = uViewProj * wp;
}
