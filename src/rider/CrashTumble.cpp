#include "rider/CrashTumble.h"

#include "platform/World.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/ParticleSystem.h"
#include "rider/playerBIKEControl.h"

#include <algorithm>
#include <cmath>
#include <vector>

LS_REGISTER_COMPONENT(CrashTumble, ls::Behaviour)

void CrashTumble::reflect(ls::TypeBuilder<CrashTumble>& t) {
    t.field("bikeModel", &CrashTumble::bikeModel)
        .field("riderLower", &CrashTumble::riderLower)
        .field("slideSparks", &CrashTumble::slideSparks)
        .field("slideAhead", &CrashTumble::slideAhead)
        .field("slideAside", &CrashTumble::slideAside)
        .field("slideTime", &CrashTumble::slideTime)
        .field("hop", &CrashTumble::hop)
        .field("roll", &CrashTumble::roll)
        .field("spin", &CrashTumble::spin)
        .field("flightTime", &CrashTumble::flightTime)
        .field("arc", &CrashTumble::arc)
        .field("landDrop", &CrashTumble::landDrop);
}

namespace {
float easeOutCubic(float u) {
    u = 1 - std::clamp(u, 0.0f, 1.0f);
    return 1 - u * u * u;
}
}  // namespace

void CrashTumble::update() {
    auto* bike = object().getComponent<playerBIKEControl>();
    // Only the crash proper: a rider stopped by the clock stays live and standing.
    if (!started_) {
        if (!bike || bike->currentState != Playerdead) return;
        begin();
    }
    if (t_ > std::max(slideTime, flightTime)) return;
    t_ += world().time().deltaTime;
    poseBike(t_);
    poseRider(t_);
}

void CrashTumble::begin() {
    started_ = true;
    t_ = 0;
    auto* bike = object().getComponent<playerBIKEControl>();
    // The bike goes the way the rider is thrown, so both end up on the open side of the vehicle.
    side_ = bike && bike->rotateDir < 0 ? -1.0f : 1.0f;
    // A pivot at the upper body's origin takes its parts and the legs, so the somersault turns
    // the whole rider while the fall's tweens go on moving and turning the upper body itself.
    if (bike && bike->backAnchor) {
        ls::Object& upper = bike->backAnchor->object();
        std::vector<ls::Object*> parts(upper.children().begin(), upper.children().end());
        ls::Object& pivot = world().createObject("Tumble", &upper);
        pivot.transform().setLocalPosition({0, 0, 0});
        pivot.transform().setLocalRotation({1, 0, 0, 0});
        for (ls::Object* part : parts) part->setParent(&pivot, true);
        if (riderLower) riderLower->object().setParent(&pivot, true);
        tumble_ = pivot.transform();
    }
    if (slideSparks) slideSparks->play();
    // The shadow goes with the bike's looks, not with its frozen body.
    if (auto* shadow = object().getComponent<ls::BlobShadow>(); shadow && bikeModel && !bikeModel->object().getComponent<ls::BlobShadow>()) {
        shadow->setEnabled(false);
        bikeModel->object().addComponent<ls::BlobShadow>();
    }
}

void CrashTumble::poseBike(float t) {
    if (!bikeModel) return;
    const float u = std::clamp(t / slideTime, 0.0f, 1.0f);
    const float s = easeOutCubic(u);
    // Thrown up by the hit in the first fifth, then down on its flank for the rest of the slide.
    const float up = hop * std::sin(glm::pi<float>() * std::min(1.0f, u * 5));
    const float flank = std::clamp(u * 2.5f, 0.0f, 1.0f);
    const float lie = 0.35f * std::sin(glm::radians(roll) * flank);  // lying on its side, not in the road
    bikeModel->setLocalPosition({side_ * slideAside * s, up + lie, slideAhead * s});
    bikeModel->setLocalRotation(ls::eulerToQuat({0, side_ * spin * s, -side_ * roll * flank}));
    if (slideSparks) {
        slideSparks->transform().setPosition(bikeModel->position() + ls::vec3(0, 0.1f, 0));
        // Sparks only while metal meets the road: once it lies still, they die out.
        if (u >= 0.85f) slideSparks->stop();
    }
}

void CrashTumble::poseRider(float t) {
    if (!tumble_) return;
    ls::Transform* riderTumble = tumble_.get();
    const float u = std::clamp(t / flightTime, 0.0f, 1.0f);
    // One somersault over the flight, head first the way the bike was going.
    riderTumble->setLocalRotation(ls::eulerToQuat({360 * easeOutCubic(u), 0, 0}));
    // Up in an arc and down to the road: the fall's own tweens move the upper body above it.
    const ls::Transform& anchor = riderTumble->object().parent()->transform();
    const float height = arc * std::sin(glm::pi<float>() * u) - landDrop * u * u;
    riderTumble->setPosition(anchor.position() + ls::vec3(0, height, 0));
}
