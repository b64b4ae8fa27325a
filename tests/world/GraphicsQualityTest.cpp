// The graphics quality preset: what each one asks of the renderer and the scenery, that it takes
// effect when the settings are applied, and that medium is the look the game always had.
#include "core/GraphicsQuality.h"
#include "core/PlayerSettings.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Graphics.h"
#include "world/rockRotate.h"
#include "world/sideStaticObjects.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using Q = PlayerSettings::Quality;

TEST(GraphicsQuality, MediumIsTheLookTheGameAlwaysHadLowAndHighMoveAwayFromIt) {
    const GraphicsQuality::Look low = GraphicsQuality::look(Q::Low), medium = GraphicsQuality::look(Q::Medium),
                                high = GraphicsQuality::look(Q::High);
    // Medium: what the renderer draws with no preset at all, the world as far and full as ever.
    EXPECT_EQ(medium.render, ls::RenderOptions{});
    EXPECT_EQ(medium.render.renderScale, 1.0f);
    EXPECT_EQ(medium.render.drawDistance, 1.0f);
    EXPECT_EQ(medium.render.particleEmission, 1.0f);
    EXPECT_EQ(medium.sceneryDensity, 1.0f);
    EXPECT_EQ(PlayerSettings{}.quality, Q::Medium) << "the default preset";

    // Low spends less everywhere it can.
    EXPECT_LT(low.render.renderScale, 1.0f);
    EXPECT_LT(low.render.drawDistance, 1.0f);
    EXPECT_LT(low.render.particleEmission, 1.0f);
    EXPECT_LT(low.sceneryDensity, 1.0f);
    EXPECT_LT(low.render.emissiveLights, medium.render.emissiveLights);
    EXPECT_LE(low.render.msaaSamples, 1);
    EXPECT_FALSE(low.render.postAntiAlias);

    // High smooths edges, maps the bike's shadow, sees farther and throws more sparks.
    EXPECT_GT(high.render.msaaSamples, 1);
    EXPECT_TRUE(high.render.shadowMap);
    EXPECT_FALSE(medium.render.shadowMap);
    EXPECT_FALSE(low.render.shadowMap);
    EXPECT_EQ(high.render.renderScale, 1.0f);
    EXPECT_GT(high.render.drawDistance, 1.0f);
    EXPECT_GT(high.render.particleEmission, 1.0f);
    EXPECT_EQ(high.sceneryDensity, 1.0f);

    // Every preset keeps the blob shadows.
    for (const auto& l : {low, medium, high}) EXPECT_TRUE(l.render.blobShadows);
    EXPECT_NE(low, medium);
    EXPECT_NE(high, medium);
}

TEST(GraphicsQuality, ApplyingTheSettingsHandsThePresetToTheRendererAtOnce) {
    ls::World world;
    PlayerSettings p;
    for (Q q : {Q::Low, Q::High, Q::Medium}) {
        p.quality = q;
        p.apply(world);
        EXPECT_EQ(world.graphics().options(), GraphicsQuality::look(q).render) << PlayerSettings::qualityName(q);
        EXPECT_EQ(GraphicsQuality::sceneryDensity(), GraphicsQuality::look(q).sceneryDensity);
    }
}

// A road piece with 40 plain props, one with a collider and one with a behaviour, plus the
// road's own parts (no children).
ls::Object& piece(ls::World& w) {
    ls::Object& p = w.createObject("Piece");
    w.createObject("floor", &p);
    for (int k = 0; k < 40; ++k) {
        ls::Object& prop = w.createObject("Prop" + std::to_string(k), &p);
        if (k % 2) prop.addComponent<sideStaticObjects>();
        w.createObject("Part", &prop);
    }
    ls::Object& solid = w.createObject("Solid", &p);
    w.createObject("Part", &solid).addComponent<ls::BoxCollider>();
    ls::Object& busy = w.createObject("Busy", &p);
    busy.addComponent<rockRotate>();
    w.createObject("Part", &busy);
    return p;
}

std::set<std::string> hidden(const ls::Object& p) {
    std::set<std::string> out;
    for (const ls::Object* c : p.children())
        if (!c->activeSelf()) out.insert(c->name());
    return out;
}

TEST(GraphicsQuality, ThinSceneryHidesPlainPropsByTheirPlaceNotTheGamesRandomDraws) {
    ls::World world, untouched;
    PlayerSettings p;
    p.quality = Q::Low;
    p.apply(world);
    ls::Object& a = piece(world);
    thinScenery(a, 120);
    const std::set<std::string> gone = hidden(a);
    EXPECT_GE(gone.size(), 10u);  // about half of 40
    EXPECT_LE(gone.size(), 30u);
    EXPECT_FALSE(gone.count("Solid"));
    EXPECT_FALSE(gone.count("Busy"));
    EXPECT_FALSE(gone.count("floor"));
    // The same place, the same props; another place, others.
    ls::Object& b = piece(world);
    thinScenery(b, 120);
    EXPECT_EQ(hidden(b), gone);
    ls::Object& c = piece(world);
    thinScenery(c, 180);
    EXPECT_NE(hidden(c), gone);
    // No draw was taken from the world's random source.
    EXPECT_EQ(world.random().range(0, 1 << 30), untouched.random().range(0, 1 << 30));

    p.quality = Q::Medium;
    p.apply(world);
    ls::Object& full = piece(world);
    thinScenery(full, 120);
    EXPECT_TRUE(hidden(full).empty());
}

}  // namespace
