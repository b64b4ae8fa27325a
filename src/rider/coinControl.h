// A coin: grows its pickup box while the magnet is on, flies to the rider once taken, and removes
// itself when the run ends.
#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace ls {
class BoxCollider;
}

class coinControl : public ls::Behaviour {
    LS_COMPONENT(coinControl)
public:
    float coinSpeed = 1;
    ls::Ref<ls::Transform> coinTrans;
    static int turnCount;
    ls::Ref<ls::BoxCollider> box;
    ls::vec3 originalScale{1};
    static bool isONMagetPower;      // shared by every coin
    bool moveToPlayer = false;
    bool moveToCoinTarget = false;
    ls::Ref<ls::Transform> thisTrans;
    bool isAwaredNitrous = false;
    bool reduceTozero = false;

    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;

    void onMagenetPower(ls::Object* sender, const ls::EventArgs& e);
    void offMagenetPower(ls::Object* sender, const ls::EventArgs& e);
    void onGameEnd(ls::Object* sender, const ls::EventArgs& e);
    void resetSize();
};
