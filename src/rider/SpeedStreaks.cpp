#include "rider/SpeedStreaks.h"

#include "core/PlayerSettings.h"
#include "platform/SteadyMath.h"
#include "platform/World.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

LS_REGISTER_COMPONENT(SpeedStreaks, ls::Behaviour)

void SpeedStreaks::reflect(ls::TypeBuilder<SpeedStreaks>& t) {
    t.field("camera", &SpeedStreaks::camera)
        .field("speed", &SpeedStreaks::speed)
        .field("minLength", &SpeedStreaks::minLength)
        .field("maxLength", &SpeedStreaks::maxLength)
        .field("thickness", &SpeedStreaks::thickness)
        .field("lowest", &SpeedStreaks::lowest)
        .field("highest", &SpeedStreaks::highest)
        .field("depth", &SpeedStreaks::depth);
}

void SpeedStreaks::restart(Streak& s, bool anywhere) {
    const float up = glm::radians(random_.range(lowest, highest));
    s.angle = random_.value() < 0.5f ? up : glm::pi<float>() - up;
    // They start well out from the middle so the road ahead stays clear; the first ones of a burst
    // are spread along the way so the edges fill at once.
    s.along = anywhere ? random_.range(0.55f, 1.0f) : random_.range(0.55f, 0.7f);
    s.length = random_.range(minLength, maxLength);
}

void SpeedStreaks::onEnable() {
    const auto& kids = object().children();
    streaks_.assign(kids.size(), Streak{});
    for (Streak& s : streaks_) restart(s, true);
    update();
}

void SpeedStreaks::update() {
    const auto& kids = object().children();
    const bool on = PlayerSettings::current().cameraShake;
    ls::Camera* cam = camera.get();
    if (streaks_.size() != kids.size()) streaks_.resize(kids.size());
    const float halfH = cam ? cam->orthographicSize : 360.0f;
    const float halfW = cam ? halfH * cam->aspect() : 640.0f;
    const float dt = world().time().unscaledDeltaTime;
    for (size_t k = 0; k < kids.size(); ++k) {
        ls::Object* o = kids[k];
        if (o->activeSelf() != on) o->setActive(on);
        if (!on) continue;
        Streak& s = streaks_[k];
        // The streaks are only drawn, but their places are part of a run's state (a replay
        // compares every object's): the steady functions place them alike on every build.
        const float c = ls::steady::cos(s.angle), sn = ls::steady::sin(s.angle);
        // Distance from the middle to the view's edge along this streak's line.
        const float edge = std::min(halfW / std::max(std::fabs(c), 1e-3f), halfH / std::max(std::fabs(sn), 1e-3f));
        s.along += speed * halfW / edge * dt;
        const float r = s.along * edge;
        if (r - s.length * 0.5f > edge) {
            restart(s, false);
            continue;
        }
        ls::Transform& t = o->transform();
        t.setLocalPosition({c * r, sn * r, depth});
        // A streak keeps its angle and length for its whole run: only the place moves.
        if (!s.posed || s.posedAngle != s.angle || t.localRotation() != s.posedRotation) {
            t.setLocalEulerAngles({0, 0, glm::degrees(s.angle)});
            s.posed = true;
            s.posedAngle = s.angle;
            s.posedRotation = t.localRotation();
        }
        const ls::vec3 scale{s.length, thickness, 1};
        if (t.localScale() != scale) t.setLocalScale(scale);
    }
}
