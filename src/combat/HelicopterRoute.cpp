/*
 * Runs a timetable of helicopters against riding time and tidies up behind it. Each update first
 * lets clearWrecks drop what is finished, then advances the clock and, once a meeting is due and
 * flying finds nothing in the air, has lay place a new copy. The list laid_ ties these steps
 * together: lay appends to it, flying reads it and clearWrecks shrinks it.
 */
#include "combat/HelicopterRoute.h"

#include "combat/Missile.h"

#include "core/GraphicsQuality.h"
#include "core/RunState.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/World.h"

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
    ls::Object* rider = world().findWithTag("Player");
    // Done before the end-of-run check, so wrecks are still cleared once the run is over.
    if (rider) clearWrecks(rider->transform().position().z);
    if (RunCounters::isGameEnded || LevelFlowFlags::isLevelcomplete) return;
    if (!rider) return;
    if (next_ < 0) next_ = firstMeeting;
    riding_ += world().time().deltaTime;  // stands still at the intro and while paused
    if (riding_ < next_ || flying()) return;  // an overdue helicopter comes once the last is down
    lay(rider->transform().position().z);
    // Counted from the planned time, not from now: a meeting due at 78 but held up until 90, with
    // a gap of 70, puts the next at 148.
    next_ += world().random().range(minGap, maxGap);
}

bool HelicopterRoute::flying() const {
    for (const auto& h : laid_)
        if (ls::Object* o = h.get(); o && !o->destroyed() && o->activeSelf()) return true;
    return false;
}

void HelicopterRoute::clearWrecks(float riderZ) {
    // A missile still homes on a switched-off helicopter, and removes itself once the rider is
    // within 5 units of it; the wreck goes after that, never before.
    std::vector<ls::Object*> missiles = world().findObjectsWithTag("missile");
    std::erase_if(laid_, [&](const ls::Ref<ls::Object>& h) {
        ls::Object* o = h.get();
        if (!o || o->destroyed()) return true;
        // Kept while it is active or more than 5 units ahead: a wreck at z 1000 stays until the
        // rider reaches 995.
        if (o->activeSelf() || o->transform().position().z > riderZ + 5) return false;
        for (ls::Object* m : missiles)
            if (auto* missile = m->getComponent<Missile>(); missile && missile->Target.object() == o) return false;
        world().destroy(*o);
        return true;
    });
    if (!ls::isAlive(current_)) current_.reset();
}

void HelicopterRoute::lay(float riderZ) {
    if (!helicopter.valid()) {
        world().log().once(ls::LogLevel::Warning, "HelicopterRoute.helicopter", "HelicopterRoute: no helicopter template");
        return;
    }
    // With no lanes listed the helicopter is laid at x 0.
    float x = lanes.empty() ? 0 : lanes[size_t(world().random().range(0, int(lanes.size()) - 1))];
    current_ = world().instantiate(helicopter, {x, height, riderZ + ahead}, ls::quat(1, 0, 0, 0));
    if (ls::Object* h = current_.get()) {
        GraphicsQuality::castShadow(*h);
        laid_.push_back(current_);
    }
}
