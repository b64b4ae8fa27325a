/*
 * Turns a static boost reserve into the bike's speed factor. While isNitrousOn is set, update
 * raises playerBIKEControl::isDoubleSpeed, drains the reserve and calls UpdateNitrousDisplay,
 * which ends the boost when little is left and sets the slider. With the boost off, code that
 * changes NitrousCount must call UpdateNitrousDisplay itself, or the slider keeps its old value.
 */
#include "rider/NitrousIndicator.h"

#include "platform/World.h"
#include "platform/SettingsStore.h"
#include "platform/Tween.h"
#include "rider/playerBIKEControl.h"

#include <algorithm>
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Widgets.h"

LS_REGISTER_COMPONENT(NitrousIndicator, ls::Behaviour)

ls::Ref<NitrousIndicator> NitrousIndicator::Static;
float NitrousIndicator::NitrousCount = 0;

void NitrousIndicator::reflect(ls::TypeBuilder<NitrousIndicator>& t) {
    t.field("progress", &NitrousIndicator::progress)
        .field("tittleText", &NitrousIndicator::tittleText)
        .field("countDown", &NitrousIndicator::countDown)
        .field("startColor", &NitrousIndicator::startColor)
        .field("endColor", &NitrousIndicator::endColor)
        .field("scaler", &NitrousIndicator::scaler)
        .field("nitrousDecrementSpeed", &NitrousIndicator::nitrousDecrementSpeed)
        .field("isNitrousOn", &NitrousIndicator::isNitrousOn)
        .field("barScaler", &NitrousIndicator::barScaler);
    t.staticField("Static", &NitrousIndicator::Static).staticField("NitrousCount", &NitrousIndicator::NitrousCount);
    t.op("UpdateNitrousDisplay", &NitrousIndicator::UpdateNitrousDisplay)
        .op("ChangeTextValue", &NitrousIndicator::ChangeTextValue)
        .op("timerDone", &NitrousIndicator::timerDone);
}

void NitrousIndicator::onEnable() {
    // The indicator sits in the ride controls, which a pause hides and brings back: only its first
    // enabling starts a run, so only that one fills the reserve.
    if (!reserveRead_) NitrousCount = float(world().store().GetInt("NitrousCount", 0)) + 100;
    // Later enablings keep what is left: a stored 20 starts the run at 120, and a pause at 35
    // resumes at 35.
    reserveRead_ = true;
    Static = this;
    UpdateNitrousDisplay();
}

void NitrousIndicator::update() {
    if (!isNitrousOn) return;
    // Set before the drain so that the cutoff in UpdateNitrousDisplay has the last word: from 1.2,
    // a loss of 0.5 this frame leaves 0.7 and a factor of 1, not 2.5.
    playerBIKEControl::isDoubleSpeed = 2.5f;
    NitrousCount -= nitrousDecrementSpeed * world().time().deltaTime;
    // A reserve above 100 from refills falls to 100 on the first frame of use.
    NitrousCount = std::clamp(NitrousCount, 0.0f, 100.0f);
    UpdateNitrousDisplay();
    world().log().debug("Nitro ONNNNN");
}

void NitrousIndicator::UpdateNitrousDisplay() {
    // Cuts off at 1, not 0.
    if (NitrousCount <= 1) {
        isNitrousOn = false;
        playerBIKEControl::isDoubleSpeed = 1;
        world().log().debug("Nitro OFFFF");
    }
    if (countDown) countDown->value = NitrousCount;
}

void NitrousIndicator::ChangeTextValue(float value) {
    // Moves only the slider; NitrousCount is untouched, and the next UpdateNitrousDisplay
    // overwrites this value.
    if (countDown) countDown->value = value;
}

void NitrousIndicator::timerDone() {
    if (scaler) ls::tween::rotateTo(*scaler).rotation({0, 0, 180}).time(0.3f).start();
    ls::tween::moveTo(object()).position({-20, 0, 0}).time(1).ease(ls::Ease::EaseInOutBack).delay(0).start();
}

void NitrousIndicator::destroyTimer(ls::Object*, const ls::EventArgs&) { world().destroy(object()); }
