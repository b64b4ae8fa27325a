// The ad placement components, and the gateway's waits and callbacks across scene loads.
#include "RunFixture.h"

#include "host/ADCallback.h"
#include "host/AdPlacement.h"
#include "platform/SettingsStore.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The host stands on the far side of the ad gateway: it records the calls made to it and delivers
// posted messages on a later frame. Tests compare the recorded calls with what a panel or button
// should have asked for.
struct Placement : RunTest {
    ADManager& gateway(gnhw region, int adType, int startAdtime = 0) {
        // The ad type is the host's answer to a question the gateway asks, so it has to be in
        // place before the gateway wakes.
        host->answers["getGGtype"] = adType;
        auto& o = obj("ADManager", nullptr, false);
        auto& a = o.addComponent<ADManager>();
        a.Locale_area = region;
        a.startAdtime = startAdtime;
        o.setActive(true);
        frames(1);
        // Calls made while the gateway starts up are dropped, so a test sees only those it causes
        // itself.
        host->calls.clear();
        return a;
    }
    /// An object that wakes with its fields already set, as one loaded from a scene does.
    template <class C>
    C& sleeping(const std::string& name, ls::Object*& out) {
        // The object is handed back still inactive; the caller sets the fields and then activates
        // it.
        out = &obj(name, nullptr, false);
        return out->addComponent<C>();
    }
};

TEST_F(Placement, OnlyActivationsPastStartAdtimeAskForAnInterstitial) {
    // With startAdtime 2 the shared counter must exceed 2 before a panel asks. It reads 1, 2 and 3
    // for the three panels, 4 for the reopened first panel and 5 for the reopened second one. A
    // request dropped by the interval still counts, which is why the log ends at 5.
    gateway(EN, 3, 2);
    std::vector<ls::Object*> panels;
    for (const char* name : {"pausePanel", "completePanel", "failPanel"}) {
        ls::Object* p = nullptr;
        sleeping<InertEnable>(name, p);
        panels.push_back(p);
    }
    panels[0]->setActive(true);
    panels[1]->setActive(true);
    EXPECT_EQ(hostCalls("showInsert"), 0) << "the first two activations ask for nothing";
    panels[2]->setActive(true);
    EXPECT_EQ(InertEnable::intime, 3);
    EXPECT_EQ(hostCalls("showInsert"), 1) << "the third asks";
    panels[0]->setActive(false);
    panels[0]->setActive(true);
    EXPECT_EQ(hostCalls("showInsert"), 1) << "the interval gate (1 s at type 3) still drops one at once";
    // Slightly longer than the 1 s interval, so the next request gets through.
    seconds(1.1f);
    panels[1]->setActive(false);
    panels[1]->setActive(true);
    EXPECT_EQ(hostCalls("showInsert"), 2);
    EXPECT_TRUE(logged("completePanel intime=5"));
}

TEST_F(Placement, ADelayedPanelAsksOneHundredthOfASecondLater) {
    gateway(EN, 3, 0);
    ls::Object* p = nullptr;
    // The flag is set while the panel sleeps, because activation is the moment that decides
    // between asking now and asking later.
    sleeping<InertEnable>("resultsPanel", p).isdelay = true;
    p->setActive(true);
    EXPECT_EQ(hostCalls("showInsert"), 0);
    frames(1);
    EXPECT_EQ(hostCalls("showInsert"), 1);
}

TEST_F(Placement, AdDependentWidgetsHideAfterAHundredthOfASecondAtAdTypeZero) {
    auto& a = gateway(CN, 1);
    for (int adType : {0, 1}) {
        // Written straight into the running gateway, so one gateway serves both ad types.
        a.ggtype = adType;
        ls::Object* button = nullptr;
        sleeping<ADGGType>("freeCoins" + std::to_string(adType), button);
        button->setActive(true);
        // The two steps straddle the delay: 0.005 s is short of 0.01 s, and 0.005 + 0.006 = 0.011
        // s is just past it.
        w.frame(0.005f);
        EXPECT_TRUE(button->activeSelf()) << "still visible at 0.005 s, ad type " << adType;
        w.frame(0.006f);
        EXPECT_EQ(button->activeSelf(), adType != 0) << "ad type " << adType;
    }
}

// The privacy and more-games buttons of a menu in a build of `region`; what clicking them asks.
void regionalButtons(Placement& t, gnhw region) {
    // Unlike the panels above, these buttons are active from the start and hide themselves during
    // the frame that follows.
    t.gateway(region, 1);
    auto& privacy = t.obj("privacy");
    privacy.addComponent<YszcScripte>();
    auto& more = t.obj("more");
    more.addComponent<MoreScript>();
    auto& plain = t.obj("policy");
    auto& always = plain.addComponent<Yszc>();
    t.frames(1);
    EXPECT_EQ(privacy.activeSelf(), region == CN);
    EXPECT_EQ(more.activeSelf(), region == CN);
    EXPECT_TRUE(plain.activeSelf());
    // The click methods are called directly, so they reach the host even in the region where the
    // buttons are hidden. That lets both regions expect the same four calls in the same order.
    privacy.getComponent<YszcScripte>()->clickMore();
    more.getComponent<MoreScript>()->clickMore();
    always.yszc();
    always.more();
    EXPECT_EQ(t.host->takeCallNames(), (std::vector<std::string>{"yszc", "more", "yszc", "more"}))
        << "clickMore of the privacy button opens the privacy page";
}

// In China both buttons stay visible; the next test expects them hidden, while the plain policy
// button stays in both.
TEST_F(Placement, RegionalButtonsStayInChina) { regionalButtons(*this, CN); }
TEST_F(Placement, RegionalButtonsGoElsewhere) { regionalButtons(*this, EN); }

TEST_F(Placement, WithoutAGatewayButtonsStayAndPanelsAskForNothing) {
    auto& privacy = obj("privacy");
    privacy.addComponent<YszcScripte>();
    auto& more = obj("more");
    more.addComponent<MoreScript>();
    auto& coins = obj("freeCoins");
    coins.addComponent<ADGGType>();
    auto& panel = obj("pausePanel");
    panel.addComponent<InertEnable>();
    frames(2);
    EXPECT_TRUE(privacy.activeSelf());
    EXPECT_TRUE(more.activeSelf());
    EXPECT_TRUE(coins.activeSelf());
    // The activation is counted even though no gateway exists to be asked.
    EXPECT_EQ(InertEnable::intime, 1);
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(Placement, TheStatusTextFollowsTheAdKitsNotices) {
    auto& t = text("info");
    auto& o = obj("GameManager");
    auto& g = o.addComponent<GameManager>();
    g.infoText = &t;
    struct Case { std::function<void()> notice; const char* shown; };
    // A preload result above zero reads as success, whatever its size, while zero and negative
    // values read as failure.
    const Case cases[] = {
        {[&] { g.OnPauseGame(); }, "GAME PAUSED"},          {[&] { g.OnResumeGame(); }, "RESUME GAME"},
        {[&] { g.OnPreloadAd(1); }, "SDK PRELOADED AD"},     {[&] { g.OnPreloadAd(5); }, "SDK PRELOADED AD"},
        {[&] { g.OnPreloadAd(0); }, "SDK COULDN'T PRELOAD AD"}, {[&] { g.OnPreloadAd(-1); }, "SDK COULDN'T PRELOAD AD"},
    };
    for (auto& c : cases) {
        c.notice();
        EXPECT_EQ(t.text, c.shown);
    }
    // These three calls leave the text alone, so it still shows the message of the last case.
    g.ShowAd();
    g.ShowRewardedAd();
    g.PreloadRewardedAd();
    EXPECT_EQ(t.text, "SDK COULDN'T PRELOAD AD");
}

TEST_F(Placement, TheTestPanelCountsRewardsAndReachesEveryService) {
    // Stored before the panel wakes, because the panel shows the saved count as soon as it is
    // activated.
    w.store().SetInt("gooditme", 4);
    gateway(CN, 1);
    auto& count = text("goodnum");
    auto& buttons = obj("menu");
    ls::Object* panel = nullptr;
    auto& d = sleeping<Demo>("Demo", panel);
    d.goodnum = &count;
    d.menu = &buttons;
    panel->setActive(true);
    EXPECT_EQ(count.text, "4");
    // The menu is hidden about 2 s after activation and shown again about 2 s later. The extra
    // 0.05 s puts each check safely past its moment.
    seconds(2.05f);
    EXPECT_FALSE(buttons.activeSelf());
    seconds(2.0f);
    EXPECT_TRUE(buttons.activeSelf());

    d.showVideo();
    // The host reports results as messages addressed to the gateway's object by name. They take
    // effect in the next frame, so one must run before the count is read.
    host->post({"ADManager", "onVideoComplete", ""});
    frames(1);
    EXPECT_EQ(w.store().GetInt("gooditme"), 5);
    EXPECT_EQ(count.text, "5");
    EXPECT_TRUE(logged("这里写获得奖励的方法"));

    d.enterGameCenter();
    host->post({"ADManager", "enterTarnGameCenterSucccess", ""});
    frames(1);
    EXPECT_TRUE(logged("获得奖励"));
    host->calls.clear();
    // No time passes between these calls, so the interval that showInsert starts is still running
    // when exitgame is reached.
    d.showInsert();
    d.showBanner();
    d.more();
    d.yszc();
    d.exitgame();
    EXPECT_EQ(host->takeCallNames(),
              (std::vector<std::string>{"showInsert", "showBanner", "more", "yszc", "exitGame"}))
        << "exitGame's own interstitial is dropped by the interval";
}

TEST_F(Placement, ARewardStillCountsWhenTheTestPanelHasGone) {
    gateway(CN, 1);
    auto& count = text("goodnum");
    auto& o = obj("Demo");
    auto& d = o.addComponent<Demo>();
    d.goodnum = &count;
    d.showVideo();
    // The panel goes while the video is still open. The saved count must rise from 0 to 1 all the
    // same, so the reward cannot depend on the panel or its text.
    w.destroy(o);
    frames(1);
    host->post({"ADManager", "onVideoComplete", ""});
    frames(1);
    EXPECT_EQ(w.store().GetInt("gooditme"), 1);
}

// --- the gateway across scene loads --------------------------------------------------------------

// A run's "home" or "retry" button: the scene goes at once, the interstitial 0.8 s later.
void leaveRunBy(Placement& t, const char* button) {
    std::vector<ls::SceneProblem> problems;
    // A failed ASSERT returns from this helper only, which is why the helper returns void. The
    // scene is loaded before the gateway is built.
    ASSERT_TRUE(t.w.scenes().loadNow(2, problems)) << (problems.empty() ? "" : problems[0].toString());  // riding in the scene at index 2
    auto& a = t.gateway(EN, 3);
    t.seconds(2);
    // Only what the button causes is counted from here on.
    t.host->calls.clear();
    auto& design = t.obj("Scripts").addComponent<GameDesign>();
    // The button is pressed in the middle of a frame, as a real click would be, and the scene
    // change is complete once the next frame has run.
    t.duringFrame([&] { design.Buttons(button); });
    t.frames(1);
    // The object that asked for the advert is gone, so the pending wait has to live on something
    // that survives the load.
    EXPECT_EQ(t.w.find("Scripts"), nullptr) << "the scene was replaced";
    // 0.7 s is short of the 0.8 s delay, and the further 0.2 s takes it past.
    t.seconds(0.7f);
    EXPECT_EQ(t.hostCalls("showInsert"), 0);
    t.seconds(0.2f);
    EXPECT_EQ(t.hostCalls("showInsert"), 1);
    // The same gateway must come through the load, not a replacement from the new scene.
    EXPECT_EQ(ADManager::_instance.get(), &a);
}

TEST_F(Placement, HomeStillGetsItsInterstitialAfterTheSceneLoads) { leaveRunBy(*this, "home"); }
TEST_F(Placement, RetryStillGetsItsInterstitialAfterTheSceneLoads) { leaveRunBy(*this, "retry"); }

}  // namespace

// A component that receives video events, as a shop screen would.
class ReceiverComponent : public ls::Behaviour, public ADCallback {
    LS_COMPONENT(ReceiverComponent)
public:
    // Points to a list owned by the test, so the record can still be read after the component has
    // been destroyed.
    std::vector<std::string>* got = nullptr;
    void onVideoComplete(int i) override { got->push_back("complete " + std::to_string(i)); }
    void onVideoFailed(int i) override { got->push_back("failed " + std::to_string(i)); }
    void onVideoClose(int i) override { got->push_back("close " + std::to_string(i)); }
    void onVideoShow(int i) override { got->push_back("show " + std::to_string(i)); }
};

LS_REGISTER_COMPONENT(ReceiverComponent, ls::Behaviour)
void ReceiverComponent::reflect(ls::TypeBuilder<ReceiverComponent>&) {}

namespace {

// A receiver with no world object behind it, so the gateway cannot learn of its end from the
// world.
struct PlainReceiver : ADCallback {
    std::vector<std::string> got;
    void onVideoComplete(int i) override { got.push_back("complete " + std::to_string(i)); }
    void onVideoFailed(int) override {}
    void onVideoClose(int) override {}
    void onVideoShow(int) override {}
};

TEST_F(Placement, AReceiverDestroyedMidVideoIsNotReached) {
    auto& a = gateway(EN, 3);
    std::vector<std::string> got;
    auto& o = obj("BikeShop");
    auto& r = o.addComponent<ReceiverComponent>();
    r.got = &got;
    // The number given here comes back in each callback, hence "show 3".
    a.showVideo(&r, 3);
    host->post({"ADManager", "onVideoShow", ""});
    frames(1);
    EXPECT_EQ(got, std::vector<std::string>{"show 3"});
    w.destroy(o);  // the player left the shop while the video played
    host->post({"ADManager", "onVideoComplete", ""});
    host->post({"ADManager", "onVideoClose", ""});
    frames(2);
    EXPECT_EQ(got, std::vector<std::string>{"show 3"});
    // The message still arrives and is handled by the gateway; only the call to the destroyed
    // receiver is left out.
    EXPECT_TRUE(logged("==onVideoComplete=="));

    auto plain = std::make_unique<PlainReceiver>();
    a.showVideo(plain.get(), 4);
    plain.reset();
    host->post({"ADManager", "onVideoComplete", ""});
    frames(1);  // reaching the freed receiver would be caught by the sanitizers
    // Deleting the receiver must also leave the gateway's reference to it empty.
    EXPECT_FALSE(a.adcallback);
}

TEST_F(Placement, CallbacksBoundToAComponentAreSkippedOnceItIsGone) {
    auto& a = gateway(EN, 3);
    int paid = 0, failed = 0, unbound = 0;
    auto& o = obj("FreeCoins");
    auto& owner = o.addComponent<ReceiverComponent>();
    // Each callback is tied to the component as its owner, so destroying the object cancels both
    // without the test withdrawing them.
    a.showVideo(ADManager::Callback(owner, [&] { ++paid; }), ADManager::Callback(owner, [&] { ++failed; }));
    w.destroy(o);
    host->post({"ADManager", "onVideoComplete", ""});
    host->post({"ADManager", "onVideoFailed", ""});
    frames(1);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(failed, 0);
    // The reward toast comes from the gateway itself, not from the owner's callback. Each matching
    // call adds 1, so a repeated toast would fail the check as well.
    int toasts = 0;
    for (auto& c : host->calls) toasts += c.method == "androidToast" && c.arg == "成功获得奖励";
    EXPECT_EQ(toasts, 1) << "the toast still shows";

    // A bare function has no owner whose end could cancel it. The failure callback may be null
    // when it is not wanted.
    a.showVideo([&] { ++unbound; }, nullptr);
    host->post({"ADManager", "onVideoComplete", ""});
    frames(1);
    EXPECT_EQ(unbound, 1) << "an unbound callback always runs";
}

}  // namespace
