/*
 * Emits particles in headless worlds and checks how many live, where they are, what they strike
 * and when they die. A test adds an emitter, sets its fields, starts it and advances the world by
 * frames, or steps the systems directly, then reads particleCount() and particles(). Two tests run
 * twin systems side by side: one with collision on but an empty mask, which is stepped particle by
 * particle, and one without collision. The stepped twin is the reference that the other must
 * match.
 */
#include "RenderFixture.h"

#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>

namespace ls::test {

namespace {
// Goes on the emitter's object, not the target's: the emitter is told, and the argument is the
// object struck. One entry is kept per call, so the length of the list is the number of hits. The
// pointers are borrowed from the world and hold only while those objects live.
class HitLog : public Behaviour {
    LS_COMPONENT(HitLog)
public:
    std::vector<Object*> struck;
    void onParticleCollision(Object& o) override { struck.push_back(&o); }
};
}  // namespace
LS_REGISTER_COMPONENT(HitLog, Behaviour)
void HitLog::reflect(TypeBuilder<HitLog>&) {}

// The world is already live, so the system comes back playing with its default fields. Tests set
// their own values afterwards, and those that count from a clean start call stop() or play()
// themselves.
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
    // With no rate, the burst is the only source, so the counts below are exact.
    gun.rate = 0;
    gun.burst = 5;
    gun.speed = 50;
    gun.spread = 0;
    gun.lifetime = 2;
    gun.collision = true;
    auto& log = gun.object().addComponent<HitLog>();
    gun.play();
    // The burst is emitted inside play(), before any frame has run.
    EXPECT_EQ(gun.particleCount(), 5);

    // Thirty frames are 0.5 s. The target's near face is at z = 4.5, which speed 50 reaches in
    // 0.09 s, and the lifetime is 2 s, so an empty system at the end means death by collision, not
    // by age.
    for (int k = 0; k < 30; ++k) world->frame(1.0f / 60);
    // Exactly one report per particle: one that survived its hit could be reported again on a
    // later step.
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
    // After 0.2 s all three are younger than their 0.5 s life; the two further frames bring them
    // to 0.6 s, past it.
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
    // 100 a second for 0.5 s gives 50, and with lives of 10 s none has died yet. The tolerance of
    // 2 allows for rounding in the steps.
    for (int k = 0; k < 25; ++k) world->frame(0.02f);  // 0.5 s
    EXPECT_NEAR(ps.particleCount(), 50, 2);
    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    int before = ps.particleCount();
    world->frame(0.2f);
    EXPECT_EQ(ps.particleCount(), before);  // stopped: the living stay, none are added

    // About 50 are still alive, since play() does not clear them, and 0.3 s would add 30 more. The
    // cap stops the total at 60 instead of 80.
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
    // 0.4 s in all: emission ends at 0.2 s and the last particle, living 0.1 s, is gone by about
    // 0.3 s.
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

// A system that strikes nothing works out where its particles are only when asked; it must show
// what a system stepping every particle shows: the same particles dying on the same steps, at the
// same places up to rounding, through changes of step length, gravity, lifetime and cap, and
// when collision is switched on and off again.
TEST(Particles, ALookedAtSystemShowsWhatAFullySteppedOneShows) {
    auto world = makeWorld(GraphicsMode::Headless);
    // Both twins share a place, a rotation and a world, hence the same fixed steps. The comparison
    // also needs them to draw the same spread directions in the same order, so a field that
    // affects births must be set on both.
    auto make = [&](bool stepped) -> ParticleSystem& {
        ParticleSystem& ps = addEmitter(*world, {1, 2, 3});
        ps.rate = 240;
        ps.burst = 7;
        ps.duration = 0.7f;
        ps.lifetime = 0.9f;
        ps.speed = 6;
        ps.spread = 40;
        ps.gravity = {0, -9.81f, 0};
        // 240 a second living 0.9 s would come to 216, so this cap is reached and limits births
        // during the run.
        ps.maxParticles = 150;
        // Collision with an empty mask strikes nothing but takes the step-by-step path.
        ps.collision = stepped;
        ps.collisionMask = 0;
        ps.transform().setEulerAngles({-60, 20, 0});
        return ps;
    };
    ParticleSystem& stepped = make(true);
    ParticleSystem& looked = make(false);
    // Changes pile up: a phase keeps what earlier ones set, such as the lifetime of 0.3 s from the
    // fourth on.
    struct Phase {
        int frames;
        float fixedStep;
        std::function<void(ParticleSystem&)> change;
    };
    // The two collision phases alter only the system without collision, picked out by its address:
    // it moves to the step-by-step path with particles alive and then back, and neither move may
    // lose or shift any. The stopped phase lasts 1.5 s, well beyond the 0.3 s lives, so the last
    // phase starts from an empty system.
    const std::vector<Phase> phases = {
        {40, 0.02f, [](ParticleSystem&) {}},
        {40, 0.002f, [](ParticleSystem&) {}},                                  // eight steps a frame
        {30, 0.002f, [](ParticleSystem& ps) { ps.gravity = {1, 2, 0}; }},
        {30, 0.01f, [](ParticleSystem& ps) { ps.lifetime = 0.3f; }},           // the young die first
        {20, 0.01f, [](ParticleSystem& ps) { ps.maxParticles = 40; }},
        {20, 0.01f, [&](ParticleSystem& ps) { ps.collision = &ps == &looked ? true : ps.collision; }},
        {20, 0.01f, [&](ParticleSystem& ps) { ps.collision = &ps == &looked ? false : ps.collision; }},
        {90, 0.02f, [](ParticleSystem& ps) { ps.stop(); }},                    // all die, then empty
        {20, 0.02f, [](ParticleSystem& ps) { ps.play(); }},
    };
    int frame = 0, seen = 0;
    for (const Phase& ph : phases) {
        world->time().fixedDeltaTime = ph.fixedStep;
        ph.change(stepped);
        ph.change(looked);
        for (int k = 0; k < ph.frames; ++k, ++frame) {
            world->frame(1.0f / 60);
            // Asked before particles(), so the count must be right even though this frame's
            // positions have not been requested yet.
            ASSERT_EQ(looked.particleCount(), stepped.particleCount()) << "frame " << frame;
            const auto& a = stepped.particles();
            const auto& b = looked.particles();
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i) {
                // Ages must be equal, not just close, because they decide the step on which a
                // particle dies. Positions and velocities may be reached by different arithmetic,
                // so they get a tolerance.
                ASSERT_EQ(b[i].age, a[i].age) << "frame " << frame << ", particle " << i;
                ASSERT_EQ(b[i].life, a[i].life);
                ASSERT_NEAR(glm::distance(b[i].position, a[i].position), 0, 1e-3f) << "frame " << frame;
                ASSERT_NEAR(glm::distance(b[i].velocity, a[i].velocity), 0, 1e-3f) << "frame " << frame;
            }
            seen = std::max(seen, int(a.size()));
        }
    }
    EXPECT_GT(seen, 100);  // the comparison saw a full system, not an empty one
    // The last phase really did start emitting again after the system had emptied.
    EXPECT_GT(stepped.particleCount(), 0);
}

}  // namespace ls::test

namespace ls::test {

// The renderer's emission share thins effects (rate, burst, cap) but never a colliding system,
// whose particles are the game's own (bullets).
TEST(Particles, TheEmissionShareThinsEffectsButNotCollidingSystems) {
    // Expected numbers for a rate of 100 over 0.5 s, a burst of 10 and a cap of 60, after the
    // share is applied.
    struct Case {
        float share;
        bool collision;
        int fromRate, fromBurst, capped;
    };
    // A share of 0.5 halves all three, unless the system collides. At 0.01 the rate gives only
    // half a particle in 0.5 s, so none, while the burst (0.1) and the cap (0.6) are held up to 1.
    // A share above 1 multiplies: 100, 20 and 120.
    for (const Case& c : {Case{1, false, 50, 10, 60}, Case{0.5f, false, 25, 5, 30}, Case{0.01f, false, 0, 1, 1},
                          Case{0.5f, true, 50, 10, 60}, Case{2, false, 100, 20, 120}}) {
        auto world = makeWorld(GraphicsMode::Headless);
        RenderOptions o;
        o.particleEmission = c.share;
        world->graphics().setOptions(o);
        ParticleSystem& ps = addEmitter(*world, {0, 0, 0});
        ps.playOnAwake = false;
        ps.collision = c.collision;
        ps.collisionMask = 0;  // nothing to strike: the particles live out their lives
        ps.speed = 0;
        ps.lifetime = 100;
        ps.maxParticles = 1000;
        // The system has been playing since it was added. Stopping it before the burst is set
        // leaves play() below as the only source of particles.
        ps.stop();
        world->frame(0.1f);

        ps.rate = 0;
        ps.burst = 10;
        ps.play();
        EXPECT_EQ(ps.particleCount(), c.fromBurst) << c.share << " " << c.collision;
        ps.stop();
        world->frame(0.1f);

        // A second world, because the burst particles live 100 s and would be counted with those
        // from the rate.
        auto fresh = makeWorld(GraphicsMode::Headless);
        fresh->graphics().setOptions(o);
        ParticleSystem& rated = addEmitter(*fresh, {0, 0, 0});
        rated.collision = c.collision;
        rated.collisionMask = 0;
        rated.speed = 0;
        rated.lifetime = 100;
        rated.maxParticles = 60;
        rated.burst = 0;
        rated.rate = 100;
        rated.play();
        for (int k = 0; k < 25; ++k) fresh->frame(0.02f);  // 0.5 s
        EXPECT_NEAR(rated.particleCount(), std::min(c.fromRate, c.capped), 1) << c.share << " " << c.collision;
        for (int k = 0; k < 50; ++k) fresh->frame(0.02f);  // 1.5 s in all: up to the cap
        // Three times the time gives three times the births, up to the scaled cap: at 0.5 that is
        // 75 held to 30. At 0.01 it is 1.5 births, so one particle, which the max supplies because
        // fromRate is 0.
        EXPECT_EQ(rated.particleCount(), std::min(c.capped, std::max(c.fromRate * 3, 1))) << c.share << " " << c.collision;
    }
}

}  // namespace ls::test

namespace ls::test {

// How long particles live and how long steps are, changing under a system that strikes nothing:
// it must age and kill exactly the particles a system stepping each one does, on the same steps.
TEST(Particles, ALookedAtSystemAgesLikeASteppedOneWhateverTheLivesAndSteps) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        int steps;
        std::function<float(int)> step;      // the step length of step k
        std::function<float(int)> lifetime;  // the lifetime set before step k
    };
    // The fourth case needs its 42000 steps: a life of 4 s at 0.0001 s lasts about 40000. In the
    // last, four steps add up to 0.003 s, so ages sometimes fall back but still pass 0.2 s after
    // roughly 267 steps.
    const Case cases[] = {
        {"one lifetime at the fixed step", 3000, [](int) { return 0.002f; }, [](int) { return 0.9f; }},
        {"lifetimes that shorten and lengthen", 3000, [](int) { return 0.002f; },
         [](int k) { return std::array{0.9f, 0.2f, 1.5f, 0.05f}[size_t(k / 37 % 4)]; }},
        {"step lengths that change with particles alive", 3000,
         [](int k) { return std::array{0.002f, 0.02f, 0.01f, 0.0021f}[size_t(k / 50 % 4)]; }, [](int) { return 0.7f; }},
        {"a life longer than the longest table", 42000, [](int) { return 0.0001f; }, [](int) { return 4.0f; }},
        {"lives never reached, endless or none", 2000, [](int) { return 0.002f; },
         [&](int k) { return std::array{0.3f, nan, inf, 0.0f, -1.0f, 1e-9f}[size_t(k / 20 % 6)]; }},
        {"steps of nothing and backwards", 2000, [](int k) { return std::array{0.002f, 0.0f, -0.001f, 0.002f}[size_t(k % 4)]; },
         [](int) { return 0.2f; }},
    };
    // Compares bits, since == would call two NaN lives different and would let 0 pass for -0.
    auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = makeWorld(GraphicsMode::Headless);
        auto make = [&](bool stepped) -> ParticleSystem& {
            ParticleSystem& ps = addEmitter(*world, {0, 1, 0});
            ps.rate = 300;
            ps.burst = 5;
            ps.duration = 0.5f;
            ps.speed = 2;
            ps.gravity = {0, -1, 0};
            ps.maxParticles = 200;
            ps.collision = stepped;  // with an empty mask: strikes nothing, stepped one by one
            ps.collisionMask = 0;
            return ps;
        };
        ParticleSystem& stepped = make(true);
        ParticleSystem& looked = make(false);
        int most = 0;
        for (int k = 0; k < c.steps; ++k) {
            // Set before the step, so particles born in it take this lifetime while older ones
            // keep the life they were born with.
            stepped.lifetime = looked.lifetime = c.lifetime(k);
            // The world runs no frames here, so these calls alone advance the twins, with exactly
            // the chosen step length.
            stepped.simulate(c.step(k));
            looked.simulate(c.step(k));
            ASSERT_EQ(looked.particleCount(), stepped.particleCount()) << "step " << k;
            most = std::max(most, stepped.particleCount());
            // Counts are compared on every step, particles only now and then, so that the
            // unstepped twin goes long stretches without being asked. 97 shares no factor with the
            // 4, 20, 37 and 50 step cycles above, so the checks land at varying points in them.
            if (k % 97 != 0 && k + 1 != c.steps) continue;
            const auto& a = stepped.particles();
            const auto& b = looked.particles();
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i) {
                ASSERT_TRUE(same(b[i].age, a[i].age)) << "step " << k << ", particle " << i << ": " << b[i].age << " " << a[i].age;
                ASSERT_TRUE(same(b[i].life, a[i].life)) << "step " << k << ", particle " << i;
            }
        }
        // Guards against a case that passes only because both systems stayed nearly empty.
        EXPECT_GT(most, 20);
    }
}

}  // namespace ls::test
