// Keeps helicopters coming down the road: the first a little into the run, then one every
// `minGap` to `maxGap` seconds of riding, each a fresh copy of the scene's helicopter laid
// `ahead` units in front of the rider over one of the lanes. Only one flies at a time: the next
// waits while the last is still up. A helicopter that switched itself off (passed or shot down)
// stays as a wreck, still a missile's target, until the rider has caught up with it and no
// missile homes on it any more; only then is it removed.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Value.h"

#include <vector>

class HelicopterRoute : public ls::Behaviour {
    LS_COMPONENT(HelicopterRoute)
public:
    ls::Template helicopter;
    float firstMeeting = 8;       // seconds of riding before the first helicopter is laid
    float minGap = 60, maxGap = 90;  // seconds of riding between two helicopters
    float ahead = 630;            // units in front of the rider; the missile window opens at 600
    float height = 30;            // units above the road
    std::vector<float> lanes{-10.5f, -3.5f, 3.5f, 10.5f};  // x of the lanes it may hover over

    void update() override;

    /// Seconds of riding since the run started, and when the next helicopter is laid.
    float riding() const { return riding_; }
    float nextMeeting() const { return next_ < 0 ? firstMeeting : next_; }
    ls::Object* current() const { return current_.get(); }

private:
    void lay(float riderZ);
    void clearWrecks(float riderZ);
    bool flying() const;
    float riding_ = 0;
    float next_ = -1;
    ls::Ref<ls::Object> current_;
    std::vector<ls::Ref<ls::Object>> laid_;  // every helicopter not yet removed, the last one last
};
