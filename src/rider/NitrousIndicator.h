// The nitrous reserve: drains while the boost is held, switches the bike's speed factor and shows
// the reserve on a slider.
#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <memory>

namespace ls {
class Material;
class TextMesh;
class Slider;
}  // namespace ls

class NitrousIndicator : public ls::Behaviour {
    LS_COMPONENT(NitrousIndicator)
public:
    std::shared_ptr<ls::Material> progress;
    ls::Ref<ls::TextMesh> tittleText;
    ls::Ref<ls::Slider> countDown;
    static ls::Ref<NitrousIndicator> Static;
    ls::Color startColor;
    ls::Color endColor;
    ls::Ref<ls::Object> scaler;
    // The reserve. 0..100 while draining; refills may push it above 100 between drains.
    static float NitrousCount;
    float nitrousDecrementSpeed = 0;  // reserve per second while boosting
    bool isNitrousOn = true;          // scenes set this false so no run starts boosting
    ls::Ref<ls::Transform> barScaler;

    void onEnable() override;
    void update() override;

    void UpdateNitrousDisplay();
    void ChangeTextValue(float value);
    void timerDone();
    void destroyTimer(ls::Object* sender, const ls::EventArgs& e);

private:
    bool reserveRead_ = false;  // the run's reserve has been filled from the store
};
