// The level list's locked levels: dimmed so they read as locked, and a tap on one says which level
// unlocks it instead of doing nothing. Sits on the list; child k is the button of level k + 1, and a
// level is locked while its button is not interactable (the menu decides that).
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <optional>

class LevelLocks : public ls::Behaviour {
    LS_COMPONENT(LevelLocks)
public:
    ls::Color lockedColor{0.32f, 0.34f, 0.4f, 0.6f};  // a locked button's face
    float lockedLabelAlpha = 0.35f;                  // how much of a locked button's number shows

    void onEnable() override;
    void update() override;

private:
    std::optional<size_t> pressed_;  // the locked level the pointer went down on
    std::optional<size_t> lockedUnder(ls::vec2 p) const;
    void dim();
};
