/*
 * Compares the object's text with the last one seen on every late update and drives the local
 * scale while a bounce runs. t_ is the bounce's clock: below `seconds` it is running, and the huge
 * value means at rest. rest_ holds the scale to go back to, so whatever ends a bounce, the clock
 * or onDisable, has to write it back.
 */
#include "platform/ui/TextPop.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ls {

LS_REGISTER_COMPONENT(TextPop, Behaviour)
void TextPop::reflect(TypeBuilder<TextPop>& t) {
    t.field("scale", &TextPop::scale).field("seconds", &TextPop::seconds);
}

namespace {
const std::string* shownText(const Object& o) {
    if (auto* t = o.getComponent<Text>()) return &t->text;
    if (auto* t = o.getComponent<TextMesh>()) return &t->text;
    return nullptr;
}
}  // namespace

void TextPop::onEnable() {
    rest_ = transform().localScale();
    // Forgets the last text, so the first one after enabling is only noted.
    seenAny_ = false;
    t_ = 1e9f;
}

void TextPop::onDisable() { settle(); }

void TextPop::settle() {
    if (t_ < seconds) transform().setLocalScale(rest_);
    t_ = 1e9f;
}

void TextPop::lateUpdate() {
    const std::string* now = shownText(object());
    if (!now) return;
    if (!seenAny_ || *now != seen_) {
        const bool bounce = seenAny_ && !now->empty();
        seen_ = *now;
        seenAny_ = true;
        if (bounce) {
            // Not read in mid-bounce, when the scale is already swollen and would build up.
            if (t_ >= seconds) rest_ = transform().localScale();  // what others set while it rested
            // A change in mid-bounce winds the clock back to half way at most: with 0.22 seconds,
            // 0.18 returns to 0.11, while 0.05 stays.
            t_ = t_ < seconds ? std::min(t_, seconds * 0.5f) : 0;
        }
    }
    if (t_ >= seconds) return;
    t_ += world().time().unscaledDeltaTime;
    if (t_ >= seconds) {
        transform().setLocalScale(rest_);
        return;
    }
    // Quick out, slower back: a sine over the bounce, its peak a third of the way in.
    float u = t_ / seconds;
    // The phase reaches 0.5, the sine's peak, at u = 1/3 and 1 at u = 1, where the scale is back
    // at rest.
    float phase = u < 1.0f / 3 ? u * 1.5f : 0.5f + (u - 1.0f / 3) * 0.75f;
    float k = 1 + (scale - 1) * std::sin(std::numbers::pi_v<float> * phase);
    transform().setLocalScale(rest_ * k);
}

}  // namespace ls
