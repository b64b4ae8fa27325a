#include "platform/render/Mesh.h"

#include <cmath>
#include <map>
#include <numbers>

namespace ls {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kSegments = 24;  // around curved primitives
constexpr int kRings = 12;     // pole to pole on spheres and capsule ends (even)

// The coarser versions of curved primitives: segments around, rings pole to pole. A circle of n
// segments strays r·(1 − cos(π/n)) inside the true one; each level is drawn while that stays
// under half a pixel (the finest, kSegments, is drawn above the first level's limit).
struct LodLevel {
    int segments, rings;
};
constexpr LodLevel kLodLevels[] = {{12, 6}, {6, 4}};
constexpr float kLodTolerancePixels = 0.5f;

struct Builder {
    Mesh& m;
    int segments = kSegments;
    int rings = kRings;
    std::uint32_t vertex(vec3 p, vec3 n, vec2 uv) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(uv);
        return std::uint32_t(m.positions.size() - 1);
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
    /// A flat rectangle facing `n`, `u` its up direction, half sizes hw × hh.
    void face(vec3 centre, vec3 n, vec3 u, float hw, float hh) {
        vec3 r = glm::cross(n, u);  // the viewer's right when looking at the face from outside
        std::uint32_t a = vertex(centre - r * hw - u * hh, n, {0, 1});
        std::uint32_t b = vertex(centre + r * hw - u * hh, n, {1, 1});
        std::uint32_t c = vertex(centre + r * hw + u * hh, n, {1, 0});
        std::uint32_t d = vertex(centre - r * hw + u * hh, n, {0, 0});
        triangle(a, b, c);
        triangle(a, c, d);
    }
};

// The world is left-handed, so a triangle seen counter-clockwise from outside has
// cross(b - a, c - a) pointing into the shape. Generators need not care: this fixes every triangle.
void orientOutward(Mesh& m) {
    for (size_t k = 0; k + 2 < m.indices.size(); k += 3) {
        auto& i = m.indices;
        vec3 a = m.positions[i[k]], b = m.positions[i[k + 1]], c = m.positions[i[k + 2]];
        vec3 n = m.normals[i[k]] + m.normals[i[k + 1]] + m.normals[i[k + 2]];
        if (glm::dot(glm::cross(b - a, c - a), n) > 0) std::swap(i[k + 1], i[k + 2]);
    }
}

void box(Builder& b) {
    b.face({0, 0, -0.5f}, {0, 0, -1}, {0, 1, 0}, 0.5f, 0.5f);
    b.face({0, 0, 0.5f}, {0, 0, 1}, {0, 1, 0}, 0.5f, 0.5f);
    b.face({-0.5f, 0, 0}, {-1, 0, 0}, {0, 1, 0}, 0.5f, 0.5f);
    b.face({0.5f, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.5f, 0.5f);
    b.face({0, 0.5f, 0}, {0, 1, 0}, {0, 0, 1}, 0.5f, 0.5f);
    b.face({0, -0.5f, 0}, {0, -1, 0}, {0, 0, -1}, 0.5f, 0.5f);
}

// A ramp along z: full height at the back (z = +0.5), down to nothing at the front.
void wedge(Builder& b) {
    vec3 bl{-0.5f, -0.5f, -0.5f}, br{0.5f, -0.5f, -0.5f}, tl{-0.5f, 0.5f, 0.5f}, tr{0.5f, 0.5f, 0.5f};
    b.face({0, -0.5f, 0}, {0, -1, 0}, {0, 0, -1}, 0.5f, 0.5f);
    b.face({0, 0, 0.5f}, {0, 0, 1}, {0, 1, 0}, 0.5f, 0.5f);
    vec3 slope = glm::normalize(vec3(0, 1, -1));
    auto s0 = b.vertex(bl, slope, {0, 1}), s1 = b.vertex(br, slope, {1, 1}), s2 = b.vertex(tr, slope, {1, 0}),
         s3 = b.vertex(tl, slope, {0, 0});
    b.triangle(s0, s1, s2);
    b.triangle(s0, s2, s3);
    for (float x : {-0.5f, 0.5f}) {
        vec3 n{x * 2, 0, 0};
        vec3 f{x, -0.5f, -0.5f}, k{x, -0.5f, 0.5f}, t{x, 0.5f, 0.5f};
        b.triangle(b.vertex(f, n, {0, 1}), b.vertex(k, n, {1, 1}), b.vertex(t, n, {1, 0}));
    }
}

// A surface of revolution about y from a profile of (radius, height) points with their normals.
void lathe(Builder& b, const std::vector<vec2>& profile, const std::vector<vec2>& profileNormals) {
    const int segments = b.segments;
    std::uint32_t first = std::uint32_t(b.m.positions.size());
    size_t rows = profile.size();
    for (size_t r = 0; r < rows; ++r)
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * float(s) / segments;
            vec3 dir{std::sin(a), 0, std::cos(a)};
            vec3 p = dir * profile[r].x + vec3(0, profile[r].y, 0);
            vec3 n = glm::normalize(dir * profileNormals[r].x + vec3(0, profileNormals[r].y, 0));
            b.vertex(p, n, {float(s) / segments, 1 - (profile[r].y + 0.5f)});
        }
    auto at = [&](size_t r, int s) { return first + std::uint32_t(r * (segments + 1) + s); };
    for (size_t r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            if (profile[r].x > 1e-6f || profile[r + 1].x > 1e-6f) {
                b.triangle(at(r, s), at(r + 1, s), at(r + 1, s + 1));
                b.triangle(at(r, s), at(r + 1, s + 1), at(r, s + 1));
            }
        }
}

void disc(Builder& b, float y, float radius, float ny) {
    const int segments = b.segments;
    std::uint32_t c = b.vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    std::uint32_t first = std::uint32_t(b.m.positions.size());
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * float(s) / segments;
        b.vertex({std::sin(a) * radius, y, std::cos(a) * radius}, {0, ny, 0},
                 {0.5f + 0.5f * std::sin(a), 0.5f - 0.5f * std::cos(a)});
    }
    for (int s = 0; s < segments; ++s) b.triangle(c, first + s, first + s + 1);
}

void cylinder(Builder& b) {
    lathe(b, {{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1, 0}, {1, 0}});
    disc(b, 0.5f, 0.5f, 1);
    disc(b, -0.5f, 0.5f, -1);
}

void cone(Builder& b) {
    vec2 n = glm::normalize(vec2(1, 0.5f));  // side slope: radius 0.5 over height 1
    lathe(b, {{0.5f, -0.5f}, {0, 0.5f}}, {n, n});
    disc(b, -0.5f, 0.5f, -1);
}

// Sphere and capsule: half-spheres of radius r at heights ±h, joined by a straight band.
void roundShape(Builder& b, float r, float h) {
    const int rings = b.rings;
    std::vector<vec2> profile, normals;
    for (int k = 0; k <= rings / 2; ++k) {
        float a = -kPi / 2 + kPi * float(k) / rings;
        profile.push_back({r * std::cos(a), -h + r * std::sin(a)});
        normals.push_back({std::cos(a), std::sin(a)});
    }
    for (int k = rings / 2; k <= rings; ++k) {
        float a = -kPi / 2 + kPi * float(k) / rings;
        profile.push_back({r * std::cos(a), h + r * std::sin(a)});
        normals.push_back({std::cos(a), std::sin(a)});
    }
    lathe(b, profile, normals);
}

// A wheel's tyre about y: tread and sidewalls joined by bevelled shoulders, open in the middle
// (radius 0.3) where a rim sits.
void tyre(Builder& b) {
    const vec2 shoulder = glm::normalize(vec2(1, 1));
    lathe(b, {{0.3f, -0.5f}, {0.43f, -0.5f}, {0.5f, -0.36f}, {0.5f, 0.36f}, {0.43f, 0.5f}, {0.3f, 0.5f}},
          {{0, -1}, {shoulder.x, -shoulder.y}, {1, -0.2f}, {1, 0.2f}, shoulder, {0, 1}});
}

// A flat polygon from its corners in order round the edge.
void polygon(Builder& b, std::initializer_list<vec3> corners, vec3 n) {
    std::uint32_t first = std::uint32_t(b.m.positions.size());
    for (vec3 p : corners) b.vertex(p, n, {p.x + 0.5f, 0.5f - p.y});
    for (std::uint32_t k = 2; k < corners.size(); ++k) b.triangle(first, first + k - 1, first + k);
}

// A unit box with its edges and corners cut off, so a body reads rounded without many faces.
void bevelBox(Builder& b) {
    constexpr float h = 0.5f, i = 0.5f - 0.09f;
    auto axisPoint = [](int a, float va, float vb, float vc) {
        vec3 p;
        p[a] = va, p[(a + 1) % 3] = vb, p[(a + 2) % 3] = vc;
        return p;
    };
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.0f, 1.0f}) {
            vec3 n(0);
            n[a] = s;
            polygon(b, {axisPoint(a, s * h, -i, -i), axisPoint(a, s * h, i, -i), axisPoint(a, s * h, i, i), axisPoint(a, s * h, -i, i)}, n);
            // The cut edges that run along this axis.
            for (float t : {-1.0f, 1.0f}) {
                vec3 e = glm::normalize(axisPoint(a, 0, s, t));
                polygon(b, {axisPoint(a, -i, s * h, t * i), axisPoint(a, i, s * h, t * i), axisPoint(a, i, s * i, t * h),
                            axisPoint(a, -i, s * i, t * h)}, e);
            }
        }
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f})
                polygon(b, {{x * h, y * i, z * i}, {x * i, y * h, z * i}, {x * i, y * i, z * h}}, glm::normalize(vec3(x, y, z)));
}

std::shared_ptr<Mesh> make(const std::string& name, int segments = kSegments, int rings = kRings) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    Builder b{*m, segments, rings};
    if (name == "box" || name == "cube")
        box(b);
    else if (name == "wedge")
        wedge(b);
    else if (name == "bevelBox")
        bevelBox(b);
    else if (name == "tyre") {
        tyre(b);
        m->curveRadius = {0.5f, 0, 0.5f};
    } else if (name == "cylinder") {
        cylinder(b);
        m->curveRadius = {0.5f, 0, 0.5f};
    } else if (name == "cone") {
        cone(b);
        m->curveRadius = {0.5f, 0, 0.5f};
    } else if (name == "sphere") {
        roundShape(b, 0.5f, 0);
        m->curveRadius = vec3(0.5f);
    } else if (name == "capsule") {
        roundShape(b, 0.25f, 0.25f);
        m->curveRadius = vec3(0.25f);
    } else if (name == "plane") {
        b.face({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0.5f, 0.5f);
        m->twoSided = true;
    } else if (name == "quad") {
        b.face({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 0.5f, 0.5f);
        m->twoSided = true;
    } else
        return nullptr;
    orientOutward(*m);
    m->computeBounds();
    return m;
}

}  // namespace

void Mesh::computeBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = vec3(0);
        return;
    }
    boundsMin = boundsMax = positions[0];
    for (vec3 p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

void Mesh::makeFlat() {
    std::vector<vec3> p, n;
    std::vector<vec2> uv;
    std::vector<std::uint32_t> idx;
    for (size_t k = 0; k + 2 < indices.size(); k += 3) {
        vec3 a = positions[indices[k]], b = positions[indices[k + 1]], c = positions[indices[k + 2]];
        vec3 fn = -glm::cross(b - a, c - a);  // left-handed: see orientOutward
        float len = glm::length(fn);
        fn = len > 0 ? fn / len : normals[indices[k]];
        for (int j = 0; j < 3; ++j) {
            p.push_back(positions[indices[k + j]]);
            uv.push_back(uvs[indices[k + j]]);
            n.push_back(fn);
            idx.push_back(std::uint32_t(idx.size()));
        }
    }
    positions = std::move(p);
    normals = std::move(n);
    uvs = std::move(uv);
    indices = std::move(idx);
    ++version;
}

const Mesh& Mesh::forScreenRadius(float pixels) const {
    const Mesh* chosen = this;
    for (const Lod& l : lods)
        if (pixels < l.belowPixels) chosen = l.mesh.get();
    return *chosen;
}

std::shared_ptr<const Mesh> Mesh::primitive(const std::string& name, bool flatShading) {
    static std::map<std::pair<std::string, bool>, std::shared_ptr<const Mesh>> cache;
    auto key = std::make_pair(name, flatShading);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto m = make(name);
    if (m && m->curveRadius != vec3(0)) {
        for (const LodLevel& level : kLodLevels) {
            auto coarse = make(name, level.segments, level.rings);
            if (flatShading) coarse->makeFlat();
            float belowPixels = kLodTolerancePixels / (1 - std::cos(kPi / float(level.segments)));
            m->lods.push_back({std::move(coarse), belowPixels});
        }
    }
    if (m && flatShading) m->makeFlat();
    cache[key] = m;
    return m;
}

}  // namespace ls
