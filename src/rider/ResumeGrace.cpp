#include "rider/ResumeGrace.h"

#include "core/RunState.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "rider/playerBIKEControl.h"

#include <cmath>

LS_REGISTER_COMPONENT(ResumeGrace, ls::Behaviour)

void ResumeGrace::reflect(ls::TypeBuilder<ResumeGrace>& t) {
    t.field("seconds", &ResumeGrace::seconds).field("blinkPeriod", &ResumeGrace::blinkPeriod).field("blink", &ResumeGrace::blink);
}

void ResumeGrace::update() {
    const ls::Time& time = world().time();
    // Time going on after it stood still, once the ride is under way (the distance counts only
    // while riding): not the intro's start.
    if (lastScale_ == 0 && time.timeScale > 0 && RunCounters::distanceTravelled > 0 && !RunCounters::isGameEnded && seconds > 0) {
        if (left_ <= 0) {
            shown_.clear();
            for (const auto& o : blink) shown_.push_back(o && o->activeSelf());
            // The first collider is the bike's solid box, the one a crash switches off.
            if (auto* box = object().getComponent<ls::Collider>(); box && !box->isTrigger && box->enabled()) {
                box->setEnabled(false);
                boxOff_ = true;
            }
        }
        left_ = seconds;
    }
    lastScale_ = time.timeScale;
    if (left_ <= 0) return;
    left_ -= time.deltaTime;
    // The clock's end is met at once: its obstacle must reach the bike.
    if (left_ <= 0 || RunCounters::isGameEnded || LevelFlowFlags::timeend) {
        end();
        return;
    }
    const float phase = std::fmod(seconds - left_, blinkPeriod) / blinkPeriod;
    show(phase < 0.6f);
}

void ResumeGrace::onDisable() {
    if (left_ > 0) end();
}

void ResumeGrace::end() {
    left_ = 0;
    show(true);
    // Back on unless the ride ended meanwhile (a crash or the clock, or the level's end, which
    // stops the bike and keeps its box off).
    auto* bike = object().getComponent<playerBIKEControl>();
    if (boxOff_ && !RunCounters::isGameEnded && bike && bike->carSpeed > 0)
        if (auto* box = object().getComponent<ls::Collider>()) box->setEnabled(true);
    boxOff_ = false;
}

void ResumeGrace::show(bool on) {
    for (size_t k = 0; k < blink.size() && k < shown_.size(); ++k)
        if (blink[k] && shown_[k] && blink[k]->activeSelf() != on) blink[k]->setActive(on);
}
