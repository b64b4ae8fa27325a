// Triangle meshes: the unit-sized, centred primitives and named mesh assets. Triangles wind
// counter-clockwise as seen from outside (the side their normals face).
#pragma once

#include "platform/Assets.h"
#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ls {

class Mesh : public Asset {
public:
    static const char* assetKind() { return "mesh"; }
    std::vector<vec3> positions;
    std::vector<vec3> normals;
    std::vector<vec2> uvs;                // v = 0 at the texture's top row
    std::vector<std::uint32_t> indices;   // three per triangle
    vec3 boundsMin{0}, boundsMax{0};
    /// Single-sided flat shapes (quad, plane) that should be seen from both sides.
    bool twoSided = false;
    /// Counts changes, so the backend knows when to upload the mesh again.
    std::uint64_t version = 0;

    /// Coarser versions of a curved shape for when it is small on screen, finest first; each is
    /// drawn while the radius of the curves on screen is below its `belowPixels`.
    struct Lod {
        std::shared_ptr<const Mesh> mesh;
        float belowPixels = 0;
    };
    std::vector<Lod> lods;
    /// The radius of the round surfaces along each local axis, 0 where the shape is straight
    /// (0.5, 0, 0.5 for the cylinder): scaled to the world and seen from the camera, it picks the level.
    vec3 curveRadius{0};
    /// The version to draw when the radius of its curves is `pixels` on screen.
    const Mesh& forScreenRadius(float pixels) const;

    /// A primitive by name: "box", "cylinder", "sphere", "capsule", "cone", "plane", "quad", "wedge",
    /// "bevelBox" (a box with cut edges), "tyre" (a ring with bevelled shoulders, open in the middle);
    /// shared and made once per name and shading. nullptr for an unknown name.
    static std::shared_ptr<const Mesh> primitive(const std::string& name, bool flatShading = false);
    /// Recomputes the bounds from the positions.
    void computeBounds();
    /// Every triangle gets its own vertices with the face's normal.
    void makeFlat();
};

}  // namespace ls
