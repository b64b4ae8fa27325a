#include "rider/CloseCall.h"

#include "platform/World.h"
#include "core/Cues.h"
#include "core/RunState.h"
#include "rider/NitrousIndicator.h"
#include "rider/RideSounds.h"

#include <string>
#include "platform/physics/Collider.h"

LS_REGISTER_COMPONENT(CloseCall, ls::Behaviour)

void CloseCall::reflect(ls::TypeBuilder<CloseCall>& t) { t.field("entrancePoint", &CloseCall::entrancePoint); }

void CloseCall::onTriggerEnter(ls::Collider& other) {
    if (other.object().tag().find("Player") == std::string::npos) return;
    entrancePoint = other.object().transform().position();
    // The test comes before the addition, so a reserve of 98 becomes 103, while one at 100 or more
    // gains nothing.
    if (NitrousIndicator::NitrousCount < 100) NitrousIndicator::NitrousCount += 5;
    if (NitrousIndicator::Static) NitrousIndicator::Static->UpdateNitrousDisplay();
}

void CloseCall::onTriggerExit(ls::Collider& other) {
    if (other.object().tag().find("Player") == std::string::npos) return;
    // A crashed rider is not passing anything: no award, and no whoosh as if it had.
    if (RunCounters::isGameEnded) return;
    // Only a pass covering more than 20 units of the rider's travel inside the zone counts.
    float d = glm::distance(other.object().transform().position(), entrancePoint);
    if (d <= 20) return;
    if (auto* hud = HudCues::current()) hud->showCoinAwardMessage();
    if (RideSounds::Static) RideSounds::Static->whoosh();
}
