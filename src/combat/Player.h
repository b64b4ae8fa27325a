// Sits on a gun's particle system (the rider's or a helicopter's): a bullet that strikes traffic
// from the rider's gun wears the vehicle down, smoking and then exploding it; a bullet that strikes
// the rider wounds the rider.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Value.h"

#include <vector>

namespace ls {
class World;
}

class Player : public ls::Behaviour {
    LS_COMPONENT(Player)
public:
    // [0] smoke for a damaged vehicle, [2] explosion for a destroyed one; [1] is not used.
    std::vector<ls::Template> Explosions_Fire_And_Smoke;

    static int TotalVehicleDestroyed;  // vehicles removed by gunfire since a Player last started

    void start() override;
    void onParticleCollision(ls::Object& other) override;

    void Dest(ls::Object* vehicle);
    void MissionCompleted();
    /// What MissionCompleted does, for the helicopter's operation of the same name: the level flow
    /// completes the mission and the run shows its game-end menu.
    static void completeMission(ls::World& world);

private:
    void smoke(ls::Object& vehicle, float height);
    ls::Routine removeLater(ls::Ref<ls::Object> vehicle);
};
