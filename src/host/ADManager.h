// The game's one gateway to the host activity, and the game's side of the advertising policy:
// the ad type, banner re-requests, the interval between interstitials, the automatic interstitial
// and the rewarded-video callbacks. Lives on the object "ADManager", which survives scene loads;
// its timers run in real time, so they go on while the game is paused.
#pragma once

#include "host/ADCallback.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

/// The sales region of the build.
enum gnhw { EN = 0, CN = 1 };
LS_ENUM(gnhw, {"EN", 0}, {"CN", 1});

class ADManager : public ls::Behaviour {
    LS_COMPONENT(ADManager)
public:
    /// Callbacks are weak handles: bind one to its component, ADManager::Callback(*this, [this] {…}),
    /// and it is skipped once that component is gone.
    using Callback = ADAction;

    std::vector<std::pair<Callback, float>> times;  // pending delayed calls, seconds left (real time)
    bool cleanData = false;
    std::string calssl;               // host activity class of the static calls; from the settings
    bool hasInsert_Seconds = true;    // the automatic interstitial is allowed
    int hasInsert_Seconds_time = 30;
    int ggtype = 0;                   // ad type: 0 none; 1, 2, 3 set the interstitial interval
    int startAdtime = 0;
    gnhw Locale_area = EN;
    bool isGuoNei = false;            // built for the Chinese region

    static ls::Ref<ADManager> _instance;

    Callback action;                  // success callback of the pending rewarded video
    Callback falsecb;                 // failure callback of the pending rewarded video
    float insertTimeCount = 0;        // seconds before another interstitial may show
    int insertTimeLimit = 0;          // seconds between interstitials
    ls::Ref<ls::Object> logoimg;
    float bannertimejg = 15;          // banner request period, seconds
    float bjgcount = 0;
    float inserttime = 60;            // automatic interstitial period, seconds
    float insertcount = 0;
    ls::Ref<ls::Object> insertobj;
    ls::Ref<ls::Object> banerobj;
    ls::Ref<ls::Object> videoobj;
    ls::Ref<ls::Object> entergameCenter;
    Callback acbb;
    float timet = 0;
    Callback evgcsuccb;               // success callback of the game-centre request
    ADCallbackRef adcallback;         // receiver of the pending rewarded video, if asked that way
    int ADIndex = 0;
    Callback exitcb;
    int lianxfailedtime = 0;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void showBanner();
    void showInsert();
    /// Waits `time` seconds of real time, then asks for an interstitial. Run it on the gateway
    /// (requestInsertDelay does), which survives the scene loads that free its callers.
    ls::Routine showInsertDelay(float time);
    void showVideo(Callback action1, Callback falsecb);
    void showVideo(ADCallback* adc, int index);
    int getGGType();
    void androidToast(std::string str);
    void enterTarnGameCenter(Callback succcb);
    void yizc();
    void more();
    void exitGame();
    void reigstExitCb(Callback ecb);
    void setTimeOut(Callback acb, float time);
    void logo();

    // Messages from the host.
    void onVideoShow();
    void onVideoComplete();
    void onVideoFailed();
    void onVideoClose();
    void enterTarnGameCenterSucccess();
    void keldaExitGame();

    /// Asks for an interstitial after 0.8 s of real time, if a gateway exists. The wait runs on the
    /// gateway, so a "home" or "retry" that loads a scene at once still gets its interstitial.
    static void requestInsertDelay();
    static void requestInsertDelay(ls::Behaviour& caller) { (void)caller, requestInsertDelay(); }

private:
    void callHost(const std::string& method);
};
