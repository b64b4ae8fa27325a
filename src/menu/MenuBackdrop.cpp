/*
 * Polls RunSettings::Quads every update and switches the models only when it differs from the
 * index last shown.
 */
#include "menu/MenuBackdrop.h"

#include "core/RunSettings.h"

LS_REGISTER_COMPONENT(MenuBackdrop, ls::Behaviour)

void MenuBackdrop::reflect(ls::TypeBuilder<MenuBackdrop>& t) { t.field("models", &MenuBackdrop::models); }

void MenuBackdrop::onEnable() {
    // Forgets the last index, so update() sets the models again even if the choice is unchanged.
    shown_ = -1;
    update();
}

void MenuBackdrop::update() {
    const int chosen = RunSettings::Quads;
    if (chosen == shown_) return;
    shown_ = chosen;
    for (size_t k = 0; k < models.size(); ++k)
        if (ls::Object* m = models[k].get()) m->setActive(int(k) == chosen);
}
