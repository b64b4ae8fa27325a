/*
 * Destroys its own object on entering a trigger contact with a "Box"; contacts with other tags
 * change nothing.
 */
#include "combat/SkillattackScript.h"

#include "platform/World.h"
#include "platform/physics/Collider.h"

LS_REGISTER_COMPONENT(SkillattackScript, ls::Behaviour)

void SkillattackScript::reflect(ls::TypeBuilder<SkillattackScript>&) {}

void SkillattackScript::onTriggerEnter(ls::Collider& other) {
    if (other.object().tag() == "Box") world().destroy(object());
}
