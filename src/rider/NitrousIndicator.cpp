#include "rider/NitrousIndicator.h"

#include "platform/World.h"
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

void NitrousIndicator::onEnable() {}
void NitrousIndicator::update() {}
void NitrousIndicator::UpdateNitrousDisplay() {}
void NitrousIndicator::ChangeTextValue(float) {}
void NitrousIndicator::timerDone() {}
void NitrousIndicator::destroyTimer(ls::Object*, const ls::EventArgs&) {}
