/*
 * Defines the chosen bike's index and registers it as a static field.
 */
#include "frontend/BIKESelection.h"

int BIKESelection::BIKEIndex = 0;

LS_REGISTER_COMPONENT(BIKESelection, ls::Behaviour)

void BIKESelection::reflect(ls::TypeBuilder<BIKESelection>& t) {
    t.staticField("BIKEIndex", &BIKESelection::BIKEIndex);
}
