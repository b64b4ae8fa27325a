#include "rider/CloseCall.h"

#include "platform/World.h"
#include "platform/physics/Collider.h"

LS_REGISTER_COMPONENT(CloseCall, ls::Behaviour)

void CloseCall::reflect(ls::TypeBuilder<CloseCall>& t) { t.field("entrancePoint", &CloseCall::entrancePoint); }

void CloseCall::onTriggerEnter(ls::Collider&) {}
void CloseCall::onTriggerExit(ls::Collider&) {}
