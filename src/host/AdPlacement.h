// Small components that tie advertising and the host's pages to the interface, all through the
// gateway (ADManager): interstitials on panels, widgets that need ads, privacy-policy and more-games
// buttons, a test panel for every host service, and a status text for an ad kit's notices.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace ls {
class Text;
}

/// On a panel: each activation is counted (for the whole process); past the gateway's `startAdtime`
/// activations, every activation asks for an interstitial (`isdelay`: 0.01 s later).
class InertEnable : public ls::Behaviour {
    LS_COMPONENT(InertEnable)
public:
    bool isdelay = false;
    static int intime;
    void onEnable() override;
    void iv();
};

/// On a widget that needs ads (free coins, videos): hides it 0.01 s after it shows when the ad
/// type is 0.
class ADGGType : public ls::Behaviour {
    LS_COMPONENT(ADGGType)
public:
    void onEnable() override;
    void iv();
};

/// Privacy-policy and more-games buttons.
class Yszc : public ls::Behaviour {
    LS_COMPONENT(Yszc)
public:
    void yszc();
    void more();
};

/// The privacy-policy button of the Chinese region (its operation keeps its historical name).
class YszcScripte : public ls::Behaviour {
    LS_COMPONENT(YszcScripte)
public:
    void start() override;
    void clickMore();
};

/// The more-games button of the Chinese region.
class MoreScript : public ls::Behaviour {
    LS_COMPONENT(MoreScript)
public:
    void start() override;
    void clickMore();
};

/// A test panel with a button for each host service and the count of rewards received ("gooditme").
class Demo : public ls::Behaviour {
    LS_COMPONENT(Demo)
public:
    ls::Ref<ls::Text> goodnum;
    ls::Ref<ls::Object> menu;
    void awake() override;
    void start() override;
    void showInsert();
    void showVideo();
    void showBanner();
    void more();
    void yszc();
    void exitgame();
    void enterGameCenter();
    void hide();
    void show();

private:
    void showCount();
};

/// A status text for an advertising kit's notifications.
class GameManager : public ls::Behaviour {
    LS_COMPONENT(GameManager)
public:
    ls::Ref<ls::Text> infoText;
    void OnResumeGame();
    void OnPauseGame();
    void OnPreloadAd(int loaded);
    void ShowAd() {}
    void ShowRewardedAd() {}
    void PreloadRewardedAd() {}

private:
    void say(const char* s);
};
