/*
 * An up-arrow press tilts gb to -30 degrees about x in half a second; that tween's completion
 * calls normalPosition on this component's object by name, and it turns gb back to zero equally
 * fast.
 */
#include "rider/test.h"

#include "platform/Tween.h"
#include "platform/World.h"
#include "platform/input/Input.h"

LS_REGISTER_COMPONENT(test, ls::Behaviour)

void test::reflect(ls::TypeBuilder<test>& t) {
    t.field("gb", &test::gb);
    t.op("Brake_rotation", &test::Brake_rotation).op("normalPosition", &test::normalPosition);
}

void test::update() {
    if (world().input().getKeyDown("UpArrow")) Brake_rotation();
}

void test::Brake_rotation() {
    if (!ls::isAlive(gb)) return;
    ls::tween::rotateTo(*gb).rotation({-30, 0, 0}).time(0.5f).onComplete("normalPosition").onCompleteTarget(object()).start();
}

void test::normalPosition() {
    if (!ls::isAlive(gb)) return;
    ls::tween::rotateTo(*gb).rotation({0, 0, 0}).time(0.5f).onComplete("StateChange").start();
}
