#include "menu/EnvironmentMark.h"

#include "core/RunSettings.h"

LS_REGISTER_COMPONENT(EnvironmentMark, ls::Behaviour)

void EnvironmentMark::reflect(ls::TypeBuilder<EnvironmentMark>& t) { t.field("marks", &EnvironmentMark::marks); }

void EnvironmentMark::onEnable() { update(); }

// Read every frame: the arrows, a card, a finished level and the command line all set the choice.
void EnvironmentMark::update() {
    for (size_t k = 0; k < marks.size(); ++k)
        if (ls::Object* m = marks[k].get()) m->setActive(int(k) == RunSettings::Environment);
}
