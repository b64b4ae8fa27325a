#include "menu/loadingEnable.h"

#include "platform/Object.h"

LS_REGISTER_COMPONENT(loadingEnable, ls::Behaviour)

void loadingEnable::reflect(ls::TypeBuilder<loadingEnable>& t) { t.op("dispear", &loadingEnable::dispear); }

// Armed on every showing, not only the first: an overlay shown again must go away again. A
// hide still pending from an earlier showing is dropped so it cannot cut the new one short.
void loadingEnable::onEnable() {
    cancelInvoke("dispear");
    invoke("dispear", 2);
}

void loadingEnable::dispear() { object().setActive(false); }
