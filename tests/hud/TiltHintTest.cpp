/*
 * Checks that showing the tilt hint starts the run's generators straight away, and that the hint
 * stops coming back after three counted showings. hint() builds it under an inactive holder, so
 * nothing happens until a test activates the holder.
 */
#include "run/RunFixture.h"

#include "hud/TiltTuto.h"

namespace {

struct TiltHint : RunTest {
    GamePlayController* controller = nullptr;
    ls::Object* holder = nullptr;
    ls::Object* description = nullptr;

    // The hint sits inactive under the controls' holder until a run shows it.
    TiltTuto& hint() {
        controller = &obj("GameController").addComponent<GamePlayController>();
        holder = &obj("TutorialParent", nullptr, false);
        auto& o = obj("TiltTuto", holder);
        description = &obj("description", &o);
        // Three different values, so that a mix-up between axes would show in originalScale.
        description->transform().setLocalScale({2, 3, 4});
        auto& t = o.addComponent<TiltTuto>();
        t.description = description;
        t.controller = controller;
        return t;
    }
};

TEST_F(TiltHint, ShowingItStartsTheRunAtOnceAndShowsNothing) {
    auto& t = hint();
    EXPECT_FALSE(controller->isInvoking("generateCoins"));
    holder->setActive(true);
    EXPECT_FALSE(t.object().activeSelf());
    EXPECT_TRUE(controller->isInvoking("generateTrafficBIKEs"));
    EXPECT_TRUE(controller->isInvoking("generatePowerups"));
    EXPECT_TRUE(controller->isInvoking("generateCoins"));
    EXPECT_EQ(t.originalScale, ls::vec3(2, 3, 4));
    // The description is shrunk to nothing, while its former scale is kept in originalScale.
    EXPECT_EQ(description->transform().localScale(), ls::vec3(0));
}

TEST_F(TiltHint, CountsThreeShowingsThenRemovesItselfAfterStartingTheRun) {
    auto& t = hint();
    // The handle can be asked whether the object still exists after it has been destroyed; the
    // reference t must not be used by then.
    ls::Ref<ls::Object> handle(&t.object());
    holder->setActive(true);
    for (int showing = 1; showing <= 3; ++showing) {
        // The hint switches itself off at each showing, so it has to be activated again. The first
        // showing came from the holder.
        if (showing > 1) t.object().setActive(true);
        frames(1);
        EXPECT_EQ(w.store().GetInt("tiltPlayTimes"), showing);
        EXPECT_TRUE(ls::isAlive(handle));
    }
    // Clears what the earlier showings scheduled, so that "generateCoins" can only come from the
    // fourth.
    controller->cancelInvoke();
    t.object().setActive(true);
    EXPECT_TRUE(controller->isInvoking("generateCoins")) << "the fourth showing still starts the run";
    EXPECT_EQ(w.store().GetInt("tiltPlayTimes"), 3);
    EXPECT_FALSE(ls::isAlive(handle));
}

}  // namespace
