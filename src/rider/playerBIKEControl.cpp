#include "rider/playerBIKEControl.h"

#include "core/Cues.h"
#include "core/PlayerSettings.h"
#include "platform/SettingsStore.h"
#include "platform/Tween.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Widgets.h"
#include "rider/BIKECamera.h"
#include "rider/NitrousIndicator.h"
#include "rider/ResumeGrace.h"
#include "rider/coinControl.h"
#include "world/trafficCar.h"

#include <algorithm>
#include <functional>
#include <string>

LS_REGISTER_COMPONENT(playerBIKEControl, ls::Behaviour)

int playerBIKEControl::TotalDestryedhelies = 0;
int playerBIKEControl::TotalDestryedcars = 0;
int playerBIKEControl::MissilesAmmo = 2;
bool playerBIKEControl::isFireAtheli = false;
playerBIKEControl::GameEvent playerBIKEControl::switchOnMagnetPower;
playerBIKEControl::GameEvent playerBIKEControl::switchOFFMagnetPower;
float playerBIKEControl::isDoubleSpeed = 1;
float playerBIKEControl::bullets = 100;
bool playerBIKEControl::isFire = false;

void playerBIKEControl::reflect(ls::TypeBuilder<playerBIKEControl>& t) {
    t.field("ParticleCoin", &playerBIKEControl::ParticleCoin)
        .field("Particlemagnet", &playerBIKEControl::Particlemagnet)
        .field("PlayerHealth", &playerBIKEControl::PlayerHealth)
        .field("turnSpeed", &playerBIKEControl::turnSpeed)
        .field("carSpeed", &playerBIKEControl::carSpeed)
        .field("tilt", &playerBIKEControl::tilt)
        .field("limits", &playerBIKEControl::limits)
        .field("carBody", &playerBIKEControl::carBody)
        .field("wheelObjs", &playerBIKEControl::wheelObjs)
        .field("wheelSpeed", &playerBIKEControl::wheelSpeed)
        .field("magnetPowerTime", &playerBIKEControl::magnetPowerTime)
        .field("nextFire", &playerBIKEControl::nextFire)
        .field("thisTrans", &playerBIKEControl::thisTrans)
        .field("particleParent", &playerBIKEControl::particleParent)
        .field("frontAnchor", &playerBIKEControl::frontAnchor)
        .field("backAnchor", &playerBIKEControl::backAnchor)
        .field("isbikefalldown", &playerBIKEControl::isbikefalldown)
        .field("Back_RotationTarget", &playerBIKEControl::Back_RotationTarget)
        .field("back_currentRotation", &playerBIKEControl::back_currentRotation)
        .field("brakeSpeed", &playerBIKEControl::brakeSpeed)
        .field("bikeScript", &playerBIKEControl::bikeScript)
        .field("mainCamera", &playerBIKEControl::mainCamera)
        .field("currentState", &playerBIKEControl::currentState)
        .field("MuzzleFlash", &playerBIKEControl::MuzzleFlash)
        .field("isAmmoOver", &playerBIKEControl::isAmmoOver)
        .field("isMissilesOver", &playerBIKEControl::isMissilesOver)
        .field("MissileInstance", &playerBIKEControl::MissileInstance)
        .field("MissilePos", &playerBIKEControl::MissilePos)
        .field("Target", &playerBIKEControl::Target)
        .field("rotateDir", &playerBIKEControl::rotateDir)
        .field("isUsingNitrous", &playerBIKEControl::isUsingNitrous);
    t.staticField("TotalDestryedhelies", &playerBIKEControl::TotalDestryedhelies)
        .staticField("TotalDestryedcars", &playerBIKEControl::TotalDestryedcars)
        .staticField("MissilesAmmo", &playerBIKEControl::MissilesAmmo)
        .staticField("isFireAtheli", &playerBIKEControl::isFireAtheli)
        .staticField("isDoubleSpeed", &playerBIKEControl::isDoubleSpeed)
        .staticField("thisPosition", &playerBIKEControl::thisPosition)
        .staticField("bullets", &playerBIKEControl::bullets)
        .staticField("isFire", &playerBIKEControl::isFire)
        .staticEvent("gameEnded", &playerBIKEControl::gameEnded)
        .staticEvent("switchOnMagnetPower", &playerBIKEControl::switchOnMagnetPower)
        .staticEvent("switchOFFMagnetPower", &playerBIKEControl::switchOFFMagnetPower);
    t.op("LiveUpdate", &playerBIKEControl::LiveUpdate)
        .op("playerIFixedUpdate", &playerBIKEControl::playerIFixedUpdate)
        .op("bringBikeToGround", &playerBIKEControl::bringBikeToGround)
        .op("showNitrousParticle", &playerBIKEControl::showNitrousParticle)
        .op("hideNitrousParticle", &playerBIKEControl::hideNitrousParticle)
        .op("EndMagnetPower", &playerBIKEControl::EndMagnetPower)
        .op("switchoffmagnet", &playerBIKEControl::switchoffmagnet)
        .op("Ps", &playerBIKEControl::Ps)
        .op("Fire", &playerBIKEControl::Fire)
        .op("NoFire", &playerBIKEControl::NoFire)
        .op("Missiles", &playerBIKEControl::Missiles)
        .op("DisableMissileButton", &playerBIKEControl::DisableMissileButton)
        .op("lowAmmo", &playerBIKEControl::lowAmmo);
}


namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Handlers get a null sender and empty arguments, so they must not rely on either.
void raise(playerBIKEControl::GameEvent& e) {
    if (e.hasHandlers()) e.raise(nullptr, ls::EventArgs{});
}

// The audio source on child `index` of "Audios" (0 gunfire, 1 crash, 2 coin).
ls::AudioSource* riderAudio(ls::World& w, size_t index) {
    ls::Object* audios = w.find("Audios");
    ls::Object* child = audios ? audios->child(index) : nullptr;
    ls::AudioSource* source = child ? child->getComponent<ls::AudioSource>() : nullptr;
    // The key includes the index, so a missing crash source is still reported after a missing
    // gunfire source.
    if (!source) w.log().once(ls::LogLevel::Warning, "playerBIKEControl.Audios" + std::to_string(index),
                              "playerBIKEControl: \"Audios\" has no audio source at child " + std::to_string(index));
    return source;
}

// The vehicle that was hit: a collider on a part of a vehicle (a bus's hull) stands for the whole
// vehicle, the nearest object above it that drives as traffic; a lone collider stands for itself.
ls::Object* struckVehicle(const ls::Collision& collision) {
    // The collider's own object comes first, because the climb through the parents has to start at
    // the part that was touched.
    ls::Object* hit = collision.collider ? &collision.collider->object() : collision.object;
    for (ls::Object* o = hit; o; o = o->parent())
        if (o->getComponent<trafficCar>()) return o;
    return hit;
}

// The walk goes by each object's own flag: while the bike is being enabled its children's
// hierarchy flags may not be settled yet.
void collectEffects(ls::Object& o, ls::Ref<ls::Object>& found) {
    // An inactive object hides its whole branch from the search, even children whose own flag is
    // set.
    if (!o.activeSelf()) return;
    if (contains(o.name(), "Effect")) found = &o;  // the last in depth-first order wins
    for (ls::Object* c : o.children()) collectEffects(*c, found);
}

ls::Object* findActive(ls::Object& o, const std::string& name) {
    // The search is depth first and returns the first match, so of two active objects with one
    // name the earlier in child order is found.
    if (!o.activeInHierarchy() || o.destroyed()) return nullptr;
    if (o.name() == name) return &o;
    for (ls::Object* c : o.children())
        if (ls::Object* found = findActive(*c, name)) return found;
    return nullptr;
}

}  // namespace

// The gateway that survives scene loads brings a "Canvas" of its own (its logo screen); only the
// loaded scene's interface root holds the missile button.
ls::Object* missileButton(ls::World& w) {
    // The button is found by place, not by name: the first child of the canvas's first child.
    // Reordering the interface changes what this returns, and callers must handle null.
    ls::Object* canvas = nullptr;
    for (ls::Object* root : w.roots()) {
        if (root->persistent()) continue;
        if ((canvas = findActive(*root, "Canvas"))) break;
    }
    ls::Object* first = canvas ? canvas->child(0) : nullptr;
    return first ? first->child(0) : nullptr;
}

void playerBIKEControl::onEnable() {
    // Static counters keep their values from one scene to the next, so each new ride has to reset
    // them here.
    TotalDestryedhelies = 0;
    TotalDestryedcars = 0;
    bullets = 100;
    MissilesAmmo = 2;
    PlayerHealth = 100;
    isMissilesOver = false;
    // Draws -4..3: the fall goes to the -1 side five times in eight.
    int r = world().random().range(-4, 3);
    rotateDir = r >= 1 ? 1.0f : -1.0f;
    thisTrans = &transform();
    mainCamera = ls::Camera::main(world());
    // While a scene is still being enabled the camera may not have registered yet: go by its tag.
    if (!mainCamera)
        if (ls::Object* tagged = world().findWithTag("MainCamera")) mainCamera = tagged->getComponent<ls::Camera>();
    // The search skips inactive objects, so it has to run before the first hideNitrousParticle()
    // switches the effect off. If nothing matches, particleParent keeps the value it had.
    collectEffects(object(), particleParent);
    isDoubleSpeed = 1;
    // The camera script gets its target from here, so the camera must be resolved first.
    if (mainCamera) bikeScript = mainCamera->object().getComponent<BIKECamera>();
    if (bikeScript)
        bikeScript->targetTrans = thisTrans;
    else
        world().log().once(ls::LogLevel::Warning, "playerBIKEControl.camera", "playerBIKEControl: the main camera has no BIKECamera");
    isAmmoOver = false;
}

void playerBIKEControl::update() {
    // Runs in both states, so an empty gun is also silenced after a crash.
    updateGun();
    // Missiles() reads this flag rather than the count, so the flag is refreshed each frame; with
    // two missiles at the start it turns true after the second press.
    isMissilesOver = MissilesAmmo < 1;
    if (currentState == Playerdead) {
        // The flag makes the fall a single event rather than one per frame. bringBikeToGround()
        // raises it again for the second stage of a nitrous crash.
        if (isbikefalldown) {
            startFall();
            isbikefalldown = false;
        }
        return;
    }
    if (currentState == playerLive) {
        // The order matters for the needle: LiveUpdate() sets index 0 or 2, and
        // playerIFixedUpdate() then overrides it with 1 while the brakes are on.
        LiveUpdate();
        playerIFixedUpdate();
    }
}

void playerBIKEControl::fixedUpdate() {
    // Repeated on every physics step after the crash, so a Fire() call that comes later is undone
    // at the next step.
    if (currentState == Playerdead) NoFire();
}

void playerBIKEControl::onTriggerEnter(ls::Collider& other) {
    // A collider removed earlier in the same step (a coin already taken) no longer counts.
    if (other.destroyed() || other.object().destroyed()) return;
    ls::Object& o = other.object();
    ls::SettingsStore& store = world().store();
    if (contains(o.tag(), "coin")) {
        ls::Object* effect = world().instantiate(ParticleCoin, o.transform().position() + ls::vec3(0, 0, 15), o.transform().rotation());
        if (effect) Ps(effect);
        Ps(&o);
        if (auto* source = riderAudio(world(), 2)) source->play();
        if (auto* coin = o.getComponent<coinControl>()) coin->moveToPlayer = true;
        // Without its collider the coin cannot be taken twice.
        world().destroy(other);
        RunCounters::collectedCoinsCounts += 1;
        store.AddInt("coins", 1);
    } else if (contains(o.name(), "Magnet")) {
        world().destroy(o);
        if (Particlemagnet) Particlemagnet->setActive(true);
        raise(switchOnMagnetPower);
        // Each magnet schedules its own end; the earliest one switches the magnet off.
        invoke("EndMagnetPower", magnetPowerTime + float(store.GetInt("MagnetCount", 0)));
        if (auto* sound = SoundCues::current()) sound->PlayMagnetPickUp();
    } else if (contains(o.name(), "InstantNitrous")) {
        world().destroy(o);
        // No cap here: the reserve is clamped the next time the boost drains it.
        NitrousIndicator::NitrousCount += 30;
        if (NitrousIndicator::Static) NitrousIndicator::Static->UpdateNitrousDisplay();
        if (auto* sound = SoundCues::current()) sound->PlayNitrousPickUp();
    } else if (o.tag() == "Ammo") {
        if (LevelFlowCues* design = LevelFlowCues::on(world().find("Scripts")))
            design->addTime(10);
        else
            world().log().once(ls::LogLevel::Warning, "playerBIKEControl.Scripts", "playerBIKEControl: \"Scripts\" has no GameDesign");
        world().destroy(o);
        if (auto* sound = SoundCues::current()) sound->PlayTimeBonusPickUp();
    }
}

namespace {
constexpr float kStruckShove = 1.6f;  // metres the struck vehicle is pushed along +z by the bike
}  // namespace

void playerBIKEControl::onCollisionEnter(const ls::Collision& collision) {
    if (!contains(collision.tag, "trafficCar")) return;
    // Just after the game went on again the bike passes through (the clock's own end still counts).
    if (auto* grace = object().getComponent<ResumeGrace>(); grace && grace->protecting() && !LevelFlowFlags::timeend) return;
    ls::Time& time = world().time();
    // Ends any missile slow motion.
    time.timeScale = 1;
    time.fixedDeltaTime = 0.02f * time.timeScale;
    wheelSpeed = 0;
    carSpeed = 0;
    turnSpeed = 0;
    ls::Rigidbody* body = object().getComponent<ls::Rigidbody>();
    if (body) body->setVelocity({0, 0, 0});
    isDoubleSpeed = 1;
    RunCounters::isGameEnded = true;
    raise(gameEnded);
    // Out of time: the run is over but the rider stays live and standing.
    if (LevelFlowFlags::timeend) return;
    if (PlayerSettings::current().rumble) world().input().rumble(0.8f, 0.4f);
    if (ls::Camera* cam = ls::Camera::main(world()); cam && PlayerSettings::current().cameraShake) ls::tween::shakePosition(cam->object()).amount({1, 1, 1}).time(0.6f).start();
    crashFlourish();
    if (body) body->constraints = ls::FreezeAll;
    if (auto* sound = SoundCues::current()) {
        sound->PlayBIKECrashSound();
        sound->setBoostLoop(false);
    }
    ls::Object* struck = struckVehicle(collision);
    if (struck) {
        world().sendMessage(*struck, "StopCar");
        int k = world().random().range(-1, 1);
        ls::tween::rotateTo(*struck).rotation({0, 25.0f * float(k), 0}).time(1).start();
        // The hit shoves it on: a jolt forward, whichever way it turns.
        ls::tween::moveTo(*struck).position(struck->transform().position() + ls::vec3(0, 0, kStruckShove)).time(0.45f).start();
    }
    currentState = Playerdead;
    if (auto* source = riderAudio(world(), 1)) source->play();
    if (auto* first = object().getComponent<ls::Collider>()) first->setEnabled(false);
}

// Each part of the flourish is optional: a missing object or component is skipped and the others
// still play.
void playerBIKEControl::crashFlourish() {
    for (const char* name : {"CrashSparks", "CrashDebris"})
        if (ls::Object* fx = object().findChild(name))
            if (auto* ps = fx->getComponent<ls::ParticleSystem>()) ps->play();
    if (ls::Object* flash = world().find("CrashFlash"))
        if (auto* image = flash->getComponent<ls::Image>()) {
            // The tween only moves alpha towards 0, so the visible starting value has to be set
            // first.
            image->color.a = 0.6f;
            ls::tween::fadeTo(*flash).alpha(0).time(0.45f).ease(ls::Ease::EaseOutQuad).start();
        }
}

void playerBIKEControl::LiveUpdate() {
    // A per-frame blend, not scaled by frame time.
    if (backAnchor) backAnchor->setRotation(ls::nlerp(backAnchor->rotation(), back_currentRotation, 0.1f));
    if (isDoubleSpeed == 1) {
        hideNitrousParticle();
        if (auto* hud = HudCues::current()) hud->setNeedle(0);
    } else {
        showNitrousParticle();
    }
}

void playerBIKEControl::playerIFixedUpdate() {
    float dt = world().time().deltaTime;
    thisPosition = transform().position();
    if (LevelFlowFlags::isBrakesOn) {
        brakeSpeed = ls::lerp(brakeSpeed, 10, dt * 0.25f);
        if (auto* hud = HudCues::current()) hud->setNeedle(1);
        if (auto* sound = SoundCues::current()) sound->playBrakeSound();
    } else {
        brakeSpeed = 1;
    }
    // Device tilt in units of gravity; beyond half a g it is eased a little further out.
    float a = world().input().acceleration().x;
    if (a < -0.5f)
        a = ls::lerp(a, -1, dt / 6);
    else if (a > 0.5f)
        a = ls::lerp(a, 1, dt / 6);
    // Every wheel turns by the same step: one rotation, applied to each on its own axes.
    if (!wheelObjs.empty()) wheels_.turn(wheelObjs, ls::angleAxis(-(wheelSpeed * dt), ls::kRight));
    ls::Rigidbody* body = object().getComponent<ls::Rigidbody>();
    if (!body) {
        world().log().once(ls::LogLevel::Warning, "playerBIKEControl.body", "playerBIKEControl: the bike has no Rigidbody");
        return;
    }
    body->setVelocity(ls::vec3(4 * a, 0, carSpeed * isDoubleSpeed / brakeSpeed) * turnSpeed);
    ls::vec3 p = body->position();
    if (limits.size() >= 2)
        p.x = std::clamp(p.x, limits[0], limits[1]);
    else
        world().log().once(ls::LogLevel::Warning, "playerBIKEControl.limits", "playerBIKEControl: limits needs two entries");
    body->setPosition({p.x, 0, p.z});
    tilt = 1;
    // One degree of yaw per unit of sideways speed, towards the side the bike drifts to.
    body->setRotation(ls::eulerToQuat({0, body->velocity().x * tilt, 0}));
}

// Only backAnchor is animated; the bike's own object stays at the crash point, and its position is
// the base for the targets.
void playerBIKEControl::startFall() {
    if (!backAnchor) return;
    ls::Object& back = backAnchor->object();
    float d = rotateDir;
    ls::vec3 bike = transform().position();
    if (isUsingNitrous) {
        // A nitrous crash throws the bike up to 15 units while it flips by half a turn. The second
        // stage is called after 0.3 seconds, before these one-second tweens have finished.
        ls::tween::rotateTo(back).rotation({180 * d, 0, 0}).time(1).start();
        ls::tween::moveTo(back).position(bike + ls::vec3(10 * d, 15, 40)).time(1).start();
        invoke("bringBikeToGround", 0.3f);
    } else {
        // The ordinary fall stays low, at height 2, and rolls the bike 70 degrees to the side
        // chosen in onEnable().
        ls::tween::rotateTo(back).rotation({0, 50 * d, 70 * d}).time(1).start();
        ls::tween::moveTo(back).position(bike + ls::vec3(10 * d, 2, 40)).time(1).start();
    }
}

// Second stage of a nitrous crash: the next crashed frame plays the ordinary fall as well.
void playerBIKEControl::bringBikeToGround() {
    if (backAnchor)
        ls::tween::moveTo(backAnchor->object()).position(transform().position() + ls::vec3(0, 90 * rotateDir, 60)).time(1.5f).start();
    // Clearing isUsingNitrous along with raising this flag sends startFall() down its ordinary
    // branch, which schedules nothing more, so the sequence ends there.
    isbikefalldown = true;
    isUsingNitrous = false;
}

void playerBIKEControl::showNitrousParticle() {
    if (particleParent) particleParent->setActive(true);
    if (auto* sound = SoundCues::current()) sound->setBoostLoop(true);
    if (auto* hud = HudCues::current()) {
        hud->setNeedle(2);
        hud->showNitrousParticle(true);
    }
    isUsingNitrous = true;
    back_currentRotation = Back_RotationTarget;
}

void playerBIKEControl::hideNitrousParticle() {
    if (particleParent) particleParent->setActive(false);
    back_currentRotation = ls::quat(1, 0, 0, 0);
    isUsingNitrous = false;
    if (auto* sound = SoundCues::current()) sound->setBoostLoop(false);
    if (auto* hud = HudCues::current()) hud->showNitrousParticle(false);
}

void playerBIKEControl::EndMagnetPower() {
    if (Particlemagnet) Particlemagnet->setActive(false);
    // The coins' handlers clear the shared flag and give their boxes the original size back.
    raise(switchOFFMagnetPower);
}

// Ends the magnet for the coins only; the magnet effect on the bike stays as it is, unlike in
// EndMagnetPower().
void playerBIKEControl::switchoffmagnet() { raise(switchOFFMagnetPower); }

void playerBIKEControl::Ps(ls::Object* obj) {
    if (obj) startRoutine(removeLater(obj));
}

// Holds a Ref instead of a bare pointer because the object may be destroyed during the wait, and
// checks that it is alive before removing it.
ls::Routine playerBIKEControl::removeLater(ls::Ref<ls::Object> obj) {
    co_await ls::wait(0.5);
    if (ls::isAlive(obj)) world().destroy(*obj);
}

void playerBIKEControl::updateGun() {
    // Holding the trigger uses 5 bullets per second, so a full 100 lasts 20 seconds.
    if (isFire) bullets = std::clamp(bullets - 5 * world().time().deltaTime, 0.0f, 100.0f);
    if (bullets <= 0) {
        // Repeated every frame while the gun is empty.
        isAmmoOver = true;
        ls::Object* audios = world().find("Audios");
        ls::Object* gun = audios ? audios->child(0) : nullptr;
        if (auto* source = gun ? gun->getComponent<ls::AudioSource>() : nullptr) source->stop();
        setGunEffects(false);
    } else {
        // Any refill above 0 lifts the block by itself, so code that adds bullets need not touch
        // the flag.
        isAmmoOver = false;
    }
}

// The two muzzles and the second effect on child 0 of each.
void playerBIKEControl::setGunEffects(bool play) {
    for (auto& muzzle : MuzzleFlash) {
        if (!muzzle) continue;
        // Entries in this list may be null when an object has no particle system; the loop below
        // skips them.
        std::vector<ls::ParticleSystem*> systems{muzzle->getComponent<ls::ParticleSystem>()};
        if (ls::Object* inner = muzzle->child(0)) systems.push_back(inner->getComponent<ls::ParticleSystem>());
        for (auto* ps : systems) {
            if (!ps) continue;
            if (play)
                ps->play();
            else
                ps->stop();
        }
    }
}

void playerBIKEControl::Fire() {
    // Set even when the gun is empty, so updateGun() starts draining as soon as bullets are added
    // with the trigger still held.
    isFire = true;
    if (isAmmoOver) return;
    setGunEffects(true);
    // The check lets Fire() be called repeatedly without starting the sound over each time.
    if (ls::AudioSource* gun = riderAudio(world(), 0); gun && !gun->isPlaying()) gun->play();
}

// Releasing the trigger silences the gun as an empty magazine does.
void playerBIKEControl::NoFire() {
    isFire = false;
    setGunEffects(false);
    if (ls::AudioSource* gun = riderAudio(world(), 0); gun && gun->isPlaying()) gun->stop();
}

void playerBIKEControl::Missiles() {
    ls::Object* button = missileButton(world());
    if (isMissilesOver) {
        // The notice is the button's second child; lowAmmo() hides it again after half a second.
        if (ls::Object* notice = button ? button->child(1) : nullptr) notice->setActive(true);
        invoke("lowAmmo", 0.5f);
        return;
    }
    // One count pays for the whole press, which launches up to two missiles.
    MissilesAmmo -= 1;
    isFireAtheli = true;
    invoke("DisableMissileButton", 0.5f);
    ls::Object* enemy = world().findWithTag("Enemy");
    if (enemy)
        Target = enemy;
    else
        world().log().debug("sorry");
    // Target keeps its earlier value when no enemy is found, so a pair can still leave for it,
    // though without the slow motion below.
    if (!Target || Target.object()->destroyed()) return;
    // The slow motion lasts until a helicopter is hit or passed, so it starts only with a pair on
    // its way to one that is still flying: a pair sent after a wreck, or none at all, would leave
    // nothing to end it. Paused or already slowed, the time scale is left alone.
    ls::Time& time = world().time();
    if (enemy && currentState == playerLive && time.timeScale == 1) {
        time.timeScale = 0.25f;
        // Shrinking the step to 0.005 along with the time scale keeps the physics at the same
        // number of steps per real second.
        time.fixedDeltaTime = 0.02f * time.timeScale;
    }
    // Missiles belong to the combat code; their target is set through the registration table.
    const ls::TypeInfo* missileType = ls::TypeRegistry::instance().find("Missile");
    // If the type or its field is not registered this is null; the missiles are still created, but
    // no target is set on them.
    const ls::FieldInfo* targetField = missileType ? missileType->field("Target") : nullptr;
    // The loop is bounded by both lists, so one prefab with two launch points gives a single
    // missile.
    for (size_t i = 0; i < 2 && i < MissileInstance.size() && i < MissilePos.size(); ++i) {
        if (!MissilePos[i]) continue;
        ls::Transform& at = MissilePos[i]->transform();
        ls::Object* missile = world().instantiate(MissileInstance[i], at.position(), at.rotation());
        ls::Component* c = missile && missileType ? missile->getComponent(*missileType) : nullptr;
        if (c && targetField) targetField->set(*c, ls::Value(Target.object()));
    }
}

// Runs half a second after a launch through invoke(), and finds the button anew because the scene
// may have changed meanwhile.
void playerBIKEControl::DisableMissileButton() {
    if (ls::Object* button = missileButton(world())) button->setActive(false);
}

void playerBIKEControl::lowAmmo() {
    ls::Object* button = missileButton(world());
    // The canvas search passes over inactive objects, but child(1) is taken by index, so the
    // notice is reached whether it is showing or not.
    if (ls::Object* notice = button ? button->child(1) : nullptr) notice->setActive(false);
}
