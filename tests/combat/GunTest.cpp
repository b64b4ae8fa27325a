// The rider's gun against traffic, and the helicopters' guns against the rider.
#include "CombatScene.h"

#include "platform/render/ParticleSystem.h"
#include "world/trafficCar.h"

namespace {

// Fixture that adds the rider's gun to the combat scene: a muzzle under the bike carries a Player
// component, and tests can report a hit straight to its onParticleCollision without flying a
// bullet.
struct Gun : CombatScene {
    ls::Object* muzzle = nullptr;
    Player* gun = nullptr;
    ls::Template smoke, explosion;
    void SetUp() override {
        // The base set-up has to come first, because the prefabs and the muzzle below need the
        // scene and the bike it prepares.
        CombatScene::SetUp();
        smoke = w.scenes().prefab("prefabs/combat/smoke.json");
        explosion = w.scenes().prefab("prefabs/combat/explosion.json");
        muzzle = &w.createObject("MuzzleL", bikeObj);
        muzzle->transform().setLocalPosition({0, 1, 1.5f});
        gun = &muzzle->addComponent<Player>();
        // The slots go by position: smoke first, an empty template second, the explosion third.
        gun->Explosions_Fire_And_Smoke = {smoke, {}, explosion};
    }
    trafficCar& vehicle(float z, float health = 100) {
        ls::Object& o = w.createObject("Sedan");
        o.setTag("trafficCar");
        o.setLayer(9);
        o.transform().setPosition({0, 0, z});
        o.addComponent<ls::BoxCollider>().size = {2, 1.6f, 4.5f};
        auto& car = o.addComponent<trafficCar>();
        car.Health = health;
        car.speed = 5;
        return car;
    }
    // Counts direct children only, so smoke shows up here when it hangs on the very object that is
    // passed in.
    static int smokes(const ls::Object& car) {
        int n = 0;
        for (ls::Object* c : car.children()) n += c->name() == "Smoke";
        return n;
    }
    // Explosions are looked for among the roots, where they can outlast the car, and one already
    // marked for destruction no longer counts.
    size_t explosions() const {
        size_t n = 0;
        for (ls::Object* r : w.roots()) n += r->name() == "Explosion" && !r->destroyed();
        return n;
    }
};

// Each hit takes 20 health. From 100, the hits that leave 80, 60 and 40 each add a smoke; the one
// that leaves 20 explodes, switches the collider off and counts the kill; the one that leaves 0
// adds nothing more.
TEST_F(Gun, FourHitsDestroyAFullVehicleAndAFifthOnlyLowersItsHealth) {
    trafficCar& car = vehicle(40);
    ls::Ref<ls::Object> o = &car.object();
    const struct {
        float health;
        int smoke;
        bool colliderOn;
        int destroyed;
    } after[] = {{80, 1, true, 0}, {60, 2, true, 0}, {40, 3, true, 0}, {20, 3, false, 1}, {0, 3, false, 1}};
    for (const auto& a : after) {
        gun->onParticleCollision(car.object());
        EXPECT_EQ(car.Health, a.health);
        EXPECT_EQ(smokes(car.object()), a.smoke) << "at " << a.health;
        EXPECT_EQ(car.object().getComponent<ls::BoxCollider>()->enabled(), a.colliderOn) << "at " << a.health;
        EXPECT_EQ(playerBIKEControl::TotalDestryedcars, a.destroyed) << "at " << a.health;
    }
    EXPECT_EQ(car.speed, 0) << "the wreck stops";
    EXPECT_EQ(explosions(), 1u) << "one explosion, not one per hit";
    EXPECT_EQ(Player::TotalVehicleDestroyed, 0) << "still there for a quarter second";
    // Sixteen frames at sixty a second are about 0.267 s, just past the quarter second the wreck
    // stays.
    frames(16);
    EXPECT_FALSE(ls::isAlive(o));
    EXPECT_EQ(Player::TotalVehicleDestroyed, 1);
    frames(60 * 3 + 5);
    EXPECT_EQ(explosions(), 0u) << "the explosion clears itself away";
}

// The effect follows from the health left after 20 is taken off: 90 and 50 give low smoke, 49 and
// 25.5 high smoke, 25 and 15 the explosion, and 95 and 14 nothing. So 50 still belongs to low
// smoke and 25 already to the explosion.
TEST_F(Gun, TheHealthAfterAHitDecidesTheEffect) {
    const struct {
        float before;
        const char* effect;  // "low smoke", "high smoke", "explosion" or "none"
    } cases[] = {{110, "low smoke"}, {115, "none"},      {70, "low smoke"}, {69, "high smoke"},
                 {45.5f, "high smoke"}, {45, "explosion"}, {35, "explosion"}, {34, "none"}};
    for (const auto& c : cases) {
        trafficCar& car = vehicle(40, c.before);
        // Explosions of earlier cases may still be in the scene, so only a rise in their number
        // counts for this one.
        size_t booms = explosions();
        gun->onParticleCollision(car.object());
        std::string seen = "none";
        if (explosions() > booms) seen = "explosion";
        for (ls::Object* s : car.object().children())
            if (s->name() == "Smoke") seen = s->transform().localPosition().y > 0.04f ? "high smoke" : "low smoke";
        EXPECT_EQ(seen, c.effect) << "from " << c.before;
        w.destroy(car.object());
        w.frame(kFrame);
    }
}

// The hit lands on the hull, a child with the vehicle tag, while the health sits on the parent.
// Damage, smoke and removal must reach the parent, yet the collider that goes off is the hull's.
TEST_F(Gun, ABusStruckOnItsHullWearsDownLikeAnyVehicle) {
    ls::Object& bus = w.createObject("Bus");
    bus.setTag("AutoBus");
    bus.transform().setPosition({3.5f, 0, 60});
    auto& car = bus.addComponent<trafficCar>();
    ls::Object& hull = w.createObject("Hull", &bus);
    hull.setTag("trafficCar");
    auto& box = hull.addComponent<ls::BoxCollider>();
    ls::Ref<ls::Object> o = &bus;
    for (int k = 0; k < 4; ++k) gun->onParticleCollision(hull);
    EXPECT_EQ(car.Health, 20);
    EXPECT_EQ(smokes(bus), 3);
    EXPECT_FALSE(box.enabled());
    EXPECT_EQ(explosions(), 1u);
    frames(16);
    EXPECT_FALSE(ls::isAlive(o)) << "the whole bus goes";
}

TEST_F(Gun, AHelicoptersBulletsSpareTrafficAndWoundTheRider) {
    ls::Object& heliRoot = w.createObject("Helicopter");
    heliRoot.setTag("Enemy");
    ls::Object& mount = w.createObject("GunL", &heliRoot);
    Player& heliGun = mount.addComponent<Player>();
    heliGun.Explosions_Fire_And_Smoke = {smoke, {}, explosion};
    trafficCar& car = vehicle(40);
    // Five hits from the rider's gun would have wrecked this car; from a gun under an Enemy root
    // they leave health and smoke untouched.
    for (int k = 0; k < 5; ++k) heliGun.onParticleCollision(car.object());
    EXPECT_EQ(car.Health, 100);
    EXPECT_EQ(smokes(car.object()), 0);
    heliGun.onParticleCollision(*bikeObj);
    heliGun.onParticleCollision(*bikeObj);
    EXPECT_EQ(bike->PlayerHealth, 98);
    EXPECT_EQ(bike->currentState, playerLive) << "wounds end nothing";
}

TEST_F(Gun, HoldingFireShootsDownTheVehicleAheadWithSound) {
    auto& bullets = muzzle->addComponent<ls::ParticleSystem>();
    bullets.playOnAwake = false;
    bullets.rate = 30;
    bullets.speed = 120;
    bullets.spread = 1;
    bullets.lifetime = 1;
    bullets.collision = true;
    // Bit 9 selects the layer that vehicle() puts its cars on; without it the bullets would pass
    // through.
    bullets.collisionMask = 1u << 9;
    w.createObject("Flash", muzzle).addComponent<ls::ParticleSystem>().playOnAwake = false;
    bike->MuzzleFlash = {muzzle};
    trafficCar& car = vehicle(35);
    // The car is held still at 35 units, well inside the 120 units a bullet covers in its one
    // second of life.
    car.speed = 0;
    ls::Ref<ls::Object> o = &car.object();
    bike->Fire();
    EXPECT_TRUE(audios[0]->isPlaying()) << "the gunfire starts with the trigger";
    ASSERT_TRUE(until([&] { return !ls::isAlive(o); }, 3));
    EXPECT_EQ(playerBIKEControl::TotalDestryedcars, 1);
    bike->NoFire();
    EXPECT_FALSE(bullets.isPlaying());
    EXPECT_FALSE(audios[0]->isPlaying()) << "and stops with it";
}

}  // namespace
