/*
 * Each update turns the body's z velocity into a rounded km/h figure; no body, stopped time or a
 * unitsPerMetre of 0 or less gives 0.
 */
#include "hud/SpeedReadout.h"

#include "platform/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TextMesh.h"

#include <cmath>
#include <string>

LS_REGISTER_COMPONENT(SpeedReadout, ls::Behaviour)

void SpeedReadout::reflect(ls::TypeBuilder<SpeedReadout>& t) {
    t.field("body", &SpeedReadout::body).field("text", &SpeedReadout::text).field("unitsPerMetre", &SpeedReadout::unitsPerMetre);
}

void SpeedReadout::update() {
    auto* t = text.get();
    if (!t) return;
    float metresPerSecond = 0;
    if (auto* b = body.get(); b && world().time().timeScale > 0 && unitsPerMetre > 0)
        metresPerSecond = std::abs(b->velocity().z) / unitsPerMetre;
    // At 50 units a second and 2 units to the metre, 25 m/s times 3.6 shows 90.
    const std::string shown = std::to_string(static_cast<long>(std::lround(metresPerSecond * 3.6f)));
    if (t->text != shown) t->text = shown;
}
