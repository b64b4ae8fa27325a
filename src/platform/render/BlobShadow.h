// A soft dark patch on the ground under an object: the cheap shadow every moving thing gets. It
// lies flat on the ground plane at height `ground`, turned with the object's heading, and fades
// and spreads as the object rises above it. Drawn only while the renderer's options have blob
// shadows on; it never touches the simulation.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace ls {

class BlobShadow : public Component {
    LS_COMPONENT(BlobShadow)
public:
    /// Width (across the object's x) and length (along its z) of the patch; 0 takes the size of
    /// the object's renderers as first drawn, a little enlarged.
    vec2 size{0};
    float strength = 0.55f;     // darkness right under the object, 0..1
    float fadeHeight = 45;     // gone when the object's origin is this high above the ground
    float ground = 0;          // world height of the ground it falls on

    void onEnable() override;
    void onDisable() override;

    /// Where the patch lies now under a sun shining along `sun` (a unit vector; one pointing up
    /// for none): its centre on the ground, half-axes along the ground and its darkness. False
    /// when the object is below the ground or the patch has faded out.
    bool place(vec3 sun, vec3& centre, vec3& halfX, vec3& halfZ, float& alpha);

private:
    vec2 measured_{0};
    float top_ = 0;
    bool measuredOnce_ = false;
};

}  // namespace ls
