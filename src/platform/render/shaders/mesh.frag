// The mesh shader's pixels: texture, the sun's shadow map, point lights, emission, highlight, fog.
in vec4 vLitColor;
in vec3 vEmission;
#ifdef LIT
in vec3 vSpecular;
#endif
#ifdef TEX
in vec2 vUv;
uniform sampler2D uTex;
#endif
#ifdef FOG
in vec3 vFogOffset;
uniform vec3 uFogColor;
uniform vec4 uFog;           // start, end
uniform float uFogAmount;    // the material's share of the fog, 0..1
#endif
#ifdef POINTS
in vec3 vWorld;
in vec3 vNormal;
in vec3 vColor;
uniform int uPointCount;
uniform vec4 uPointPos[8];   // xyz position, w range
uniform vec3 uPointColor[8];
#endif
#ifdef SHADOW
in vec3 vShadow;
uniform sampler2D uShadowMap;
uniform vec3 uShadowTexel;   // xy one texel, z how dark the shadow is
#endif
out vec4 fragColor;
void main() {
    vec4 c = vLitColor;
#ifdef TEX
    vec4 t = texture(uTex, vUv);
    c *= t;
#endif
#ifdef SHADOW
    // Four taps half a texel apart soften the edge; outside the map nothing is shadowed.
    float d = vShadow.z - 0.003;
    float lit = step(d, texture(uShadowMap, vShadow.xy + vec2(-0.5, -0.5) * uShadowTexel.xy).r)
              + step(d, texture(uShadowMap, vShadow.xy + vec2(0.5, -0.5) * uShadowTexel.xy).r)
              + step(d, texture(uShadowMap, vShadow.xy + vec2(-0.5, 0.5) * uShadowTexel.xy).r)
              + step(d, texture(uShadowMap, vShadow.xy + vec2(0.5, 0.5) * uShadowTexel.xy).r);
    vec2 inside = step(vec2(0.0), vShadow.xy) * step(vShadow.xy, vec2(1.0));
    c.rgb *= 1.0 - uShadowTexel.z * (1.0 - 0.25 * lit) * inside.x * inside.y;
#endif
#ifdef POINTS
    vec3 n = normalize(vNormal);
    vec3 extra = vec3(0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i].xyz - vWorld;
        float dist = max(length(d), 1e-4);
        float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        extra += uPointColor[i] * max(dot(n, d / dist), 0.0) * att * att;
    }
#ifdef TEX
    c.rgb += vColor * t.rgb * extra;
#else
    c.rgb += vColor * extra;
#endif
#endif
    c.rgb += vEmission;
#ifdef LIT
    c.rgb += vSpecular;
#endif
#ifdef FOG
    float f = clamp((uFog.y - length(vFogOffset)) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    c.rgb = mix(uFogColor, c.rgb, mix(1.0, f, uFogAmount));
#endif
    fragColor = c;
}
