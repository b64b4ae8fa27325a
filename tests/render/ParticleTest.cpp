#include "RenderFixture.h"

#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"

namespace ls::test {

namespace {
class HitLog : public Behaviour {
    LS_COMPONENT(HitLog)
public:
    std::vector<Object*> struck;
    void onParticleCollision(Object& o) override { struck.push_back(&o); }
};
}  // namespace
LS_REGISTER_COMPONENT(HitLog, Behaviour)
void HitLog::reflect(TypeBuilder<HitLog>&) {}

ParticleSystem& addEmitter(World& world, vec3 at) {
    Object& o = world.createObject("Gun");
    o.transform().setPosition(at);
    auto& ps = o.addComponent<ParticleSystem>();
    return ps;
}

TEST(Particles, CollidingParticlesReportTheStruckObjectAndDie) {
    auto world = makeWorld(GraphicsMode::Headless);
    Object& target = world->createObject("Target");
    target.transform().setPosition({0, 0, 5});
    target.addComponent<BoxCollider>().size = {4, 4, 1};
    Object& bystander = world->createObject("Bystander");
    bystander.transform().setPosition({20, 0, 5});
    bystander.addComponent<BoxCollider>();

    ParticleSystem& gun = addEmitter(*world, {0, 0, 0});
    gun.rate = 0;
    gun.burst = 5;
    gun.speed = 50;
    gun.spread = 0;
    gun.lifetime = 2;
    gun.collision = true;
    auto& log = gun.object().addComponent<HitLog>();
    gun.play();
    EXPECT_EQ(gun.particleCount(), 5);

    for (int k = 0; k < 30; ++k) world->frame(1.0f / 60);
    ASSERT_EQ(log.struck.size(), 5u);
    for (Object* o : log.struck) EXPECT_EQ(o, &target);
    EXPECT_EQ(gun.particleCount(), 0);
}

TEST(Particles, WithoutCollisionParticlesPassThroughAndAge) {
    auto world = makeWorld(GraphicsMode::Headless);
    Object& wall = world->createObject("Wall");
    wall.transform().setPosition({0, 0, 2});
    wall.addComponent<BoxCollider>().size = {10, 10, 1};
    ParticleSystem& ps = addEmitter(*world, {0, 0, 0});
    ps.rate = 0;
    ps.burst = 3;
    ps.lifetime = 0.5f;
    auto& log = ps.object().addComponent<HitLog>();
    ps.play();
    world->frame(0.2f);
    EXPECT_EQ(ps.particleCount(), 3);
    for (auto& p : ps.particles()) EXPECT_GT(p.position.z, 0.5f);
    world->frame(0.2f);
    world->frame(0.2f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(log.struck.empty());
}

TEST(Particles, RateStopAndCap) {
    auto world = makeWorld(GraphicsMode::Headless);
    ParticleSystem& ps = addEmitter(*world, {0, 0, 0});
    ps.playOnAwake = false;
    ps.rate = 100;
    ps.lifetime = 10;
    ps.maxParticles = 1000;
    EXPECT_TRUE(ps.isPlaying());  // added live: played on enable before the field changed
    ps.stop();
    world->frame(0.5f);
    EXPECT_EQ(ps.particleCount(), 0);

    ps.play();
    for (int k = 0; k < 25; ++k) world->frame(0.02f);  // 0.5 s
    EXPECT_NEAR(ps.particleCount(), 50, 2);
    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    int before = ps.particleCount();
    world->frame(0.2f);
    EXPECT_EQ(ps.particleCount(), before);  // stopped: the living stay, none are added

    ps.maxParticles = 60;
    ps.play();
    world->frame(0.3f);
    EXPECT_EQ(ps.particleCount(), 60);
}

TEST(Particles, AOneShotSystemStopsAfterItsDuration) {
    auto world = makeWorld(GraphicsMode::Headless);
    ParticleSystem& ps = addEmitter(*world, {0, 0, 0});
    ps.looping = false;
    ps.duration = 0.2f;
    ps.rate = 50;
    ps.lifetime = 0.1f;
    ps.play();
    for (int k = 0; k < 20; ++k) world->frame(0.02f);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST(Particles, LocalSpaceParticlesFollowTheEmitter) {
    auto world = makeWorld(GraphicsMode::Headless);
    ParticleSystem& ps = addEmitter(*world, {0, 0, 0});
    ps.worldSpace = false;
    ps.rate = 0;
    ps.burst = 1;
    ps.speed = 0;
    ps.lifetime = 5;
    ps.play();
    ps.transform().setPosition({10, 0, 0});
    world->frame(0.1f);
    ASSERT_EQ(ps.particleCount(), 1);
    EXPECT_NEAR(glm::length(ps.particles()[0].position), 0, 1e-4);  // kept relative to the emitter
}

}  // namespace ls::test
