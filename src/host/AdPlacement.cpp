/*
 * Puts advertising and host pages behind interface objects. The ad and page handlers look up the
 * one gateway, ADManager::_instance, at the moment they run, then forward the call or read a
 * setting such as ggtype or isGuoNei. Some components act by themselves when enabled or started;
 * the operations listed in reflect can also be reached by name. The rewarded video is the one path
 * whose answer is kept: its callback adds to the stored count "gooditme", which the test panel
 * then shows.
 */
#include "host/AdPlacement.h"

#include "host/ADManager.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/ui/Widgets.h"

#include <string>

int InertEnable::intime = 0;

LS_REGISTER_COMPONENT(InertEnable, ls::Behaviour)
LS_REGISTER_COMPONENT(ADGGType, ls::Behaviour)
LS_REGISTER_COMPONENT(Yszc, ls::Behaviour)
LS_REGISTER_COMPONENT(YszcScripte, ls::Behaviour)
LS_REGISTER_COMPONENT(MoreScript, ls::Behaviour)
LS_REGISTER_COMPONENT(Demo, ls::Behaviour)
LS_REGISTER_COMPONENT(GameManager, ls::Behaviour)

void InertEnable::reflect(ls::TypeBuilder<InertEnable>& t) {
    // The operation name must match the string that onEnable gives to invoke, which is how the
    // delayed call finds iv.
    t.field("isdelay", &InertEnable::isdelay).staticField("intime", &InertEnable::intime).op("iv", &InertEnable::iv);
}
void ADGGType::reflect(ls::TypeBuilder<ADGGType>& t) { t.op("iv", &ADGGType::iv); }
void Yszc::reflect(ls::TypeBuilder<Yszc>& t) { t.op("yszc", &Yszc::yszc).op("more", &Yszc::more); }
void YszcScripte::reflect(ls::TypeBuilder<YszcScripte>& t) { t.op("clickMore", &YszcScripte::clickMore); }
void MoreScript::reflect(ls::TypeBuilder<MoreScript>& t) { t.op("clickMore", &MoreScript::clickMore); }
void Demo::reflect(ls::TypeBuilder<Demo>& t) {
    t.field("goodnum", &Demo::goodnum)
        .field("menu", &Demo::menu)
        .op("showInsert", &Demo::showInsert)
        .op("showVideo", &Demo::showVideo)
        .op("showBanner", &Demo::showBanner)
        .op("more", &Demo::more)
        .op("yszc", &Demo::yszc)
        .op("exitgame", &Demo::exitgame)
        .op("enterGameCenter", &Demo::enterGameCenter)
        .op("hide", &Demo::hide)
        .op("show", &Demo::show);
}
void GameManager::reflect(ls::TypeBuilder<GameManager>& t) {
    t.field("infoText", &GameManager::infoText)
        .op("OnResumeGame", &GameManager::OnResumeGame)
        .op("OnPauseGame", &GameManager::OnPauseGame)
        .op("OnPreloadAd", &GameManager::OnPreloadAd)
        .op("ShowAd", &GameManager::ShowAd)
        .op("ShowRewardedAd", &GameManager::ShowRewardedAd)
        .op("PreloadRewardedAd", &GameManager::PreloadRewardedAd);
}

// Without a gateway (a scene opened on its own) these components ask for nothing and hide nothing.

void InertEnable::onEnable() {
    // Counted before the test, so the current activation is included: with startAdtime 2, the
    // first two activations make intime 1 and 2 and ask for nothing; the third makes it 3 and
    // asks.
    ++intime;
    if (isdelay)
        invoke("iv", 0.01f);
    else
        iv();
}

// The count is read now, not when the panel was enabled, so with isdelay another panel enabled
// within the 0.01 s raises the figure tested here. The log line is written even without a gateway.
void InertEnable::iv() {
    world().log().info(object().name() + " intime=" + std::to_string(intime));
    ADManager* m = ADManager::_instance.get();
    if (m && intime > m->startAdtime) m->showInsert();
}

void ADGGType::onEnable() { invoke("iv", 0.01f); }

// The type is read after the delay, so a value set just after the widget was enabled still counts.
// A later change of type does not bring the widget back; enabling it again repeats the test.
void ADGGType::iv() {
    if (ADManager* m = ADManager::_instance.get(); m && m->ggtype == 0) object().setActive(false);
}

void Yszc::yszc() {
    if (auto* m = ADManager::_instance.get()) m->yizc();
}
void Yszc::more() {
    if (auto* m = ADManager::_instance.get()) m->more();
}

// Tested once, at start, so isGuoNei has to be set by then: a later change neither hides nor
// restores the button.
void YszcScripte::start() {
    if (auto* m = ADManager::_instance.get(); m && !m->isGuoNei) object().setActive(false);
}
void YszcScripte::clickMore() {
    if (auto* m = ADManager::_instance.get()) m->yizc();
}

void MoreScript::start() {
    if (auto* m = ADManager::_instance.get(); m && !m->isGuoNei) object().setActive(false);
}
void MoreScript::clickMore() {
    if (auto* m = ADManager::_instance.get()) m->more();
}

void Demo::awake() { showCount(); }

// Both delays count from start, so the menu goes at 2 s and returns at 4 s.
void Demo::start() {
    invoke("hide", 2);
    invoke("show", 4);
}

void Demo::showCount() {
    if (auto* t = goodnum.get()) t->text = std::to_string(world().store().GetInt("gooditme"));
}

void Demo::showInsert() {
    if (auto* m = ADManager::_instance.get()) m->showInsert();
}
void Demo::showBanner() {
    if (auto* m = ADManager::_instance.get()) m->showBanner();
}
void Demo::more() {
    if (auto* m = ADManager::_instance.get()) m->more();
}
void Demo::yszc() {
    if (auto* m = ADManager::_instance.get()) m->yizc();
}
void Demo::exitgame() {
    if (auto* m = ADManager::_instance.get()) m->exitGame();
}

void Demo::showVideo() {
    ADManager* m = ADManager::_instance.get();
    if (!m) return;
    // The reward is banked even if the panel has gone by the time the video ends; only the
    // counter's text needs the panel.
    ls::World* w = &world();
    ls::Ref<Demo> self(this);
    // This callback is not bound to the component, as a bound one would be skipped once the panel
    // had gone and the reward lost. It holds the world by plain pointer, which must outlive the
    // request, and the panel by a Ref tested before use. The store is updated first because
    // showCount reads it back: 4 becomes 5, then "5" is shown.
    m->showVideo(
        [w, self] {
            w->log().info("这里写获得奖励的方法");
            w->store().AddInt("gooditme", 1);
            if (Demo* d = self.get(); d && !d->destroyed()) d->showCount();
        },
        nullptr);
}

// The callback captures nothing, since it outlives any one panel; it finds the gateway afresh when
// it runs.
void Demo::enterGameCenter() {
    ADManager* m = ADManager::_instance.get();
    if (!m) return;
    // One callback for the whole process, reused by every request.
    static const ADManager::Callback success([] {
        if (ADManager* g = ADManager::_instance.get()) g->world().log().info("获得奖励");
    });
    m->enterTarnGameCenter(success);
}

void Demo::hide() {
    if (auto* o = menu.get()) o->setActive(false);
}
void Demo::show() {
    if (auto* o = menu.get()) o->setActive(true);
}

void GameManager::say(const char* s) {
    if (auto* t = infoText.get()) t->text = s;
}
void GameManager::OnResumeGame() { say("RESUME GAME"); }
void GameManager::OnPauseGame() { say("GAME PAUSED"); }
// Any count from 1 up reads as success; 0 and negative values give the failure text.
void GameManager::OnPreloadAd(int loaded) { say(loaded >= 1 ? "SDK PRELOADED AD" : "SDK COULDN'T PRELOAD AD"); }
