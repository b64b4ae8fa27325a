// The speedometer's number: the bike's real speed along the road in km/h, as it moves (nothing
// while the game stands still).
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

namespace ls {
class Rigidbody;
class TextMesh;
}  // namespace ls

class SpeedReadout : public ls::Behaviour {
    LS_COMPONENT(SpeedReadout)
public:
    ls::Ref<ls::Rigidbody> body;    // the bike's
    ls::Ref<ls::TextMesh> text;     // where the number goes
    float unitsPerMetre = 1;        // world units in a metre

    void update() override;
};
