/*
 * Registers the component with an empty reflect, so it exposes no fields.
 */
#include "combat/EnemyBehavior.h"

LS_REGISTER_COMPONENT(EnemyBehavior, ls::Behaviour)

void EnemyBehavior::reflect(ls::TypeBuilder<EnemyBehavior>&) {}
