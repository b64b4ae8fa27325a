// The rider's bike: the riding step from the device tilt, the rider state and the fall, contacts
// with coins, pickups and traffic, the nitrous visuals and the gun and missile launcher. Holds the
// run-wide rider statics and the three events through which the run and the coins hear of the
// crash and the magnet.
#pragma once

#include "core/RunState.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Value.h"
#include "world/WheelSet.h"

#include <vector>

namespace ls {
class Camera;
class Collider;
struct Collision;
class World;
}  // namespace ls
class BIKECamera;

/// The missile button: child 0 of child 0 of the loaded scene's "Canvas" (child 1 of the button
/// is the out-of-missiles notice).
ls::Object* missileButton(ls::World& w);

enum playerstates { playerLive = 0, Playerdead = 1 };
LS_ENUM(playerstates, {"playerLive", 0}, {"Playerdead", 1});

class playerBIKEControl : public ls::Behaviour, public RiderState {
    LS_COMPONENT(playerBIKEControl)
public:
    using GameEvent = ls::Event<ls::Object*, const ls::EventArgs&>;

    ls::Template ParticleCoin;
    ls::Ref<ls::Object> Particlemagnet;
    float PlayerHealth = 100;
    float turnSpeed = 0;             // multiplies both the sideways and the forward velocity
    float carSpeed = 0;              // base forward speed, units per second before turnSpeed
    float tilt = 1;                  // yaw degrees per unit of sideways speed
    std::vector<float> limits;       // [0] smallest x, [1] largest x
    ls::Ref<ls::Transform> carBody;
    std::vector<ls::Ref<ls::Transform>> wheelObjs;
    float wheelSpeed = 0;            // degrees per second
    float magnetPowerTime = 3;       // seconds, before the bought "MagnetCount" seconds
    float nextFire = 0;
    ls::Ref<ls::Transform> thisTrans;
    ls::Ref<ls::Object> particleParent;
    ls::Ref<ls::Transform> frontAnchor;
    ls::Ref<ls::Transform> backAnchor;  // the rider's upper body
    bool isbikefalldown = true;
    ls::quat Back_RotationTarget{1, 0, 0, 0};
    ls::quat back_currentRotation{1, 0, 0, 0};
    // Divides the forward speed; 1 whenever the brake is off. A run starts braked at time scale 0,
    // so it must never start at 0.
    float brakeSpeed = 1;
    ls::Ref<BIKECamera> bikeScript;
    ls::Ref<ls::Camera> mainCamera;
    playerstates currentState = playerLive;
    std::vector<ls::Ref<ls::Object>> MuzzleFlash;
    bool isAmmoOver = false;
    bool isMissilesOver = false;
    std::vector<ls::Template> MissileInstance;
    std::vector<ls::Ref<ls::Object>> MissilePos;
    ls::Ref<ls::Transform> Target;
    float rotateDir = -1;            // fall side, +1 or -1
    bool isUsingNitrous = false;

    static int TotalDestryedhelies;
    static int TotalDestryedcars;
    static int MissilesAmmo;
    static bool isFireAtheli;
    static GameEvent switchOnMagnetPower;
    static GameEvent switchOFFMagnetPower;
    static float isDoubleSpeed;      // forward speed factor: 1, or 2.5 under nitrous
    // gameEnded and thisPosition are RiderState's (core/RunState.h), registered here.
    static float bullets;            // gun ammunition, 0..100
    static bool isFire;

    void onEnable() override;
    void update() override;
    void fixedUpdate() override;
    void onTriggerEnter(ls::Collider& other) override;
    void onCollisionEnter(const ls::Collision& collision) override;

    void LiveUpdate();
    void playerIFixedUpdate();
    void bringBikeToGround();
    void showNitrousParticle();
    void hideNitrousParticle();
    /// Sparks and debris where the bike goes down, and a short white flash over the screen.
    void crashFlourish();
    void EndMagnetPower();
    void switchoffmagnet();
    void Ps(ls::Object* obj);
    void Fire();
    void NoFire();
    void Missiles();
    void DisableMissileButton();
    void lowAmmo();

private:
    void startFall();
    void updateGun();
    void setGunEffects(bool play);
    ls::Routine removeLater(ls::Ref<ls::Object> obj);
    WheelSet wheels_;
};
