// The physics world shortens two of Bullet's per-step walks (refreshing bounds, building islands)
// to the objects they can concern. Stepping one busy scene with those and with Bullet's own
// must come to the same thing, step for step and bit for bit.
#include "physics/PhysicsScene.h"

#include <cstdint>
#include <cstring>

using namespace ls;

namespace {

struct Outcome {
    std::vector<PhysicsWorld::BulletCounts> counts;  // after every step
    std::vector<std::string> notes;                   // what the cars and coins heard, with the frame
    std::uint64_t hash = 1469598103934665603ull;      // every body's final pose and velocities
    int maxPoints = 0;
};

void mix(std::uint64_t& h, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int k = 0; k < 4; ++k) {
        h ^= (bits >> (8 * k)) & 0xffu;
        h *= 1099511628211ull;
    }
}

// Piles of crates of a few sizes dropped on a yard, four frozen carts driven through them for
// the first two seconds, coins (triggers) among the piles; then everything settles.
Outcome stepBusyYard(bool bulletsOwn) {
    constexpr float kDt = 1.0f / 60;
    World w;
    w.time().fixedDeltaTime = kDt;
    w.physics().useBulletsOwnPasses(bulletsOwn);
    auto box = [&](const std::string& name, vec3 pos, vec3 size, bool trigger = false) -> Object& {
        Object& o = w.createObject(name);
        o.transform().setPosition(pos);
        auto& c = o.addComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    };
    box("yard", {0, -0.5f, 0}, {60, 1, 60});
    std::vector<Rigidbody*> crates;
    for (int k = 0; k < 96; ++k) {
        const int pile = k % 16, level = k / 16;
        const float s = 0.6f + 0.15f * float(k % 3);
        Object& o = box("crate" + std::to_string(k), {float(pile % 4) * 3.0f - 4.5f, 0.5f + float(level) * 1.1f,
                                                       float(pile / 4) * 3.0f - 4.5f}, vec3(s));
        o.transform().setRotation(glm::angleAxis(glm::radians(float(k * 7 % 40)), glm::normalize(vec3(1, 2, float(k % 5)))));
        auto& b = o.addComponent<Rigidbody>();
        b.mass = s;
        crates.push_back(&b);
    }
    std::vector<Object*> carts;
    std::vector<Contacts*> heard;
    for (int k = 0; k < 4; ++k) {
        Object& cart = box("cart" + std::to_string(k), {-12.0f - float(k) * 3, 0.6f, float(k) * 3.0f - 4.5f}, {2, 1.2f, 1.4f});
        cart.addComponent<Rigidbody>().constraints = FreezeAll;
        carts.push_back(&cart);
        heard.push_back(&cart.addComponent<Contacts>());
    }
    for (int k = 0; k < 12; ++k) {
        Object& coin = box("coin" + std::to_string(k), {float(k % 4) * 3.0f - 3.0f, 0.4f, float(k / 4) * 3.0f - 3.0f}, vec3(0.8f), true);
        heard.push_back(&coin.addComponent<Contacts>());
    }

    Outcome out;
    for (int frame = 0; frame < 480; ++frame) {
        if (frame < 120)
            for (Object* c : carts) c->transform().translate({0.25f, 0, 0});
        w.frame(kDt);
        out.counts.push_back(w.physics().bulletCounts());
        out.maxPoints = std::max(out.maxPoints, out.counts.back().points);
    }
    for (Contacts* c : heard)
        for (const auto& n : c->notes) out.notes.push_back(c->object().name() + " " + n.what + " @" + std::to_string(n.frame));
    for (Rigidbody* b : crates) {
        const vec3 p = b->position(), v = b->velocity(), a = b->angularVelocity();
        const quat q = b->rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, a.x, a.y, a.z}) mix(out.hash, f);
    }
    return out;
}

TEST(BulletPasses, OurShortenedWalksStepABusySceneExactlyAsBulletsOwn) {
    const Outcome ours = stepBusyYard(false);
    const Outcome stock = stepBusyYard(true);

    // The scene is busy enough to tell: many candidate pairs, piles in contact (each pile an
    // island the solver takes in turn), carts and coins that heard crates.
    EXPECT_GT(ours.counts.front().pairs, 150);
    EXPECT_GT(ours.maxPoints, 200);
    EXPECT_GT(ours.notes.size(), 20u);

    ASSERT_EQ(ours.counts.size(), stock.counts.size());
    for (size_t k = 0; k < ours.counts.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        EXPECT_EQ(ours.counts[k].pairs, stock.counts[k].pairs);
        EXPECT_EQ(ours.counts[k].manifolds, stock.counts[k].manifolds);
        ASSERT_EQ(ours.counts[k].points, stock.counts[k].points);
    }
    EXPECT_EQ(ours.notes, stock.notes);
    EXPECT_EQ(ours.hash, stock.hash);
}

}  // namespace
