/*
 * Applies one local rotation to a list of wheels, looking a transform up again only when the
 * handle in its slot changes.
 */
#include "world/WheelSet.h"

void WheelSet::turn(const std::vector<ls::Ref<ls::Transform>>& wheels, ls::quat step) {
    if (kept_.size() != wheels.size()) kept_.resize(wheels.size());
    for (size_t k = 0; k < wheels.size(); ++k) {
        const std::weak_ptr<ls::Object>& now = wheels[k].weak();
        Kept& kept = kept_[k];
        // Neither ordering before the other means both share an owner, a test that needs no lock
        // and works on expired handles.
        if (now.owner_before(kept.ref) || kept.ref.owner_before(now)) {
            kept.ref = now;
            kept.transform = wheels[k].get();
        }
        // Gone for good once gone: a handle found empty stays empty.
        if (!kept.transform || now.expired()) continue;
        kept.transform->setLocalRotation(kept.transform->localRotation() * step);
    }
}
