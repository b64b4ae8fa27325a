// The wheels of a vehicle, turned together by one rotation on their own axes. Each wheel's
// transform is kept beside its handle, so a frame need not take a hold on every wheel's object:
// while a handle names the same object and that object is still there, the kept transform is it.
#pragma once

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <memory>
#include <vector>

class WheelSet {
public:
    /// Turns each wheel still there by `step` on its own axes (as rotating it in Space::Self).
    void turn(const std::vector<ls::Ref<ls::Transform>>& wheels, ls::quat step);

private:
    struct Kept {
        std::weak_ptr<ls::Object> ref;
        ls::Transform* transform = nullptr;
    };
    std::vector<Kept> kept_;
};
