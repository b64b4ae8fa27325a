// The sky is a triangle over the whole view at the far plane, drawn after the opaque meshes so
// only the pixels they left uncovered pay for it. The far plane is flat, so the world point under
// each pixel interpolates linearly from the corners.
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
out vec3 vDir;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 f = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 n = uInvViewProj * vec4(p, -1.0, 1.0);
    vDir = f.xyz / f.w - n.xyz / n.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
