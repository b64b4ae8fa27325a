#include "combat/HelicopterRoute.h"

#include "core/GraphicsQuality.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "hud/GameDesign.h"
#include "run/GamePlayController.h"

LS_REGISTER_COMPONENT(HelicopterRoute, ls::Behaviour)

void HelicopterRoute::reflect(ls::TypeBuilder<HelicopterRoute>& t) {
    t.field("helicopter", &HelicopterRoute::helicopter)
        .field("firstMeeting", &HelicopterRoute::firstMeeting)
        .field("minGap", &HelicopterRoute::minGap)
        .field("maxGap", &HelicopterRoute::maxGap)
        .field("ahead", &HelicopterRoute::ahead)
        .field("height", &HelicopterRoute::height)
        .field("lanes", &HelicopterRoute::lanes);
}

void HelicopterRoute::update() {
    // A helicopter switches itself off a second after it is passed or hit; then it is done with.
    if (ls::Object* h = current_.get(); h && !h->destroyed() && !h->activeSelf()) {
        world().destroy(*h);
        current_.reset();
    }
    if (GamePlayController::isGameEnded || GameDesign::isLevelcomplete) return;
    ls::Object* rider = world().findWithTag("Player");
    if (!rider) return;
    if (next_ < 0) next_ = firstMeeting;
    riding_ += world().time().deltaTime;  // stands still at the intro and while paused
    if (riding_ < next_) return;
    lay(rider->transform().position().z);
    next_ += world().random().range(minGap, maxGap);
}

void HelicopterRoute::lay(float riderZ) {
    if (!helicopter.valid()) {
        world().log().once(ls::LogLevel::Warning, "HelicopterRoute.helicopter", "HelicopterRoute: no helicopter template");
        return;
    }
    if (ls::Object* old = current_.get(); old && !old->destroyed()) world().destroy(*old);
    float x = lanes.empty() ? 0 : lanes[size_t(world().random().range(0, int(lanes.size()) - 1))];
    current_ = world().instantiate(helicopter, {x, height, riderZ + ahead}, ls::quat(1, 0, 0, 0));
    if (ls::Object* h = current_.get()) GraphicsQuality::castShadow(*h);
}
