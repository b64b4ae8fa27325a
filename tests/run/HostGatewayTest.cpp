/*
 * Tests ADManager, the game's gateway to the phone's ads and services, against a fake host.
 * Requests leave as recorded calls that the tests count; answers come back as messages posted to
 * the object named ADManager and delivered with the next frame. The region and the host's answer
 * together settle the ad type, which in turn sets the interval between interstitials and whether
 * ads are shown at all. Both must therefore be in place before the gateway starts.
 */
#include "RunFixture.h"

#include "host/ADCallback.h"

#include <vector>

namespace {

// Writes each callback down as text with the number it was given, so one comparison checks the
// kind, the order and the number handed to showVideo.
struct Receiver : ADCallback {
    std::vector<std::string> got;
    void onVideoComplete(int i) override { got.push_back("complete " + std::to_string(i)); }
    void onVideoFailed(int i) override { got.push_back("failed " + std::to_string(i)); }
    void onVideoClose(int i) override { got.push_back("close " + std::to_string(i)); }
    void onVideoShow(int i) override { got.push_back("show " + std::to_string(i)); }
};

struct HostGateway : RunTest {
    ADManager* ad = nullptr;

    // The object is built inactive and switched on only after the region and the host's answer are
    // set, since the gateway reads both as it starts. The children carry the paths under which the
    // logo and test panels are looked up.
    ADManager& gateway(gnhw region, int hostAnswer) {
        host->answers["getGGtype"] = hostAnswer;
        w.config().set("hostActivityClass", "com.studio.lanesplitter.MainActivity");
        auto& o = obj("ADManager", nullptr, false);
        auto& canvas = obj("Canvas", &o);
        obj("Image", &canvas);
        auto& test = obj("ADTest", &canvas);
        for (const char* n : {"InsertTest", "bannerTest", "videoTest", "gameCenterDialog"}) obj(n, &test);
        ad = &o.addComponent<ADManager>();
        ad->Locale_area = region;
        o.setActive(true);
        frames(1);
        return *ad;
    }
    // Collected from the recorded calls, so clearing those also clears the toasts.
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        for (auto& c : host->calls)
            if (c.method == "androidToast") out.push_back(c.arg);
        return out;
    }
};

TEST_F(HostGateway, OutsideChinaTheAdTypeIsThreeWhateverTheHostSays) {
    auto& a = gateway(EN, 1);
    EXPECT_EQ(a.ggtype, 3);
    EXPECT_EQ(a.insertTimeLimit, 1);
    EXPECT_FALSE(a.isGuoNei);
    EXPECT_EQ(ADManager::_instance.get(), &a);
    EXPECT_TRUE(a.object().persistent());
    EXPECT_EQ(hostCalls("showBanner"), 1);
    EXPECT_EQ(host->calls.back().className, "com.studio.lanesplitter.MainActivity");
    EXPECT_FALSE(w.findPath("ADManager/Canvas/Image")->activeSelf()) << "no logo outside China";

    a.showInsert();
    seconds(1.1f);
    a.showInsert();
    EXPECT_EQ(hostCalls("showInsert"), 2) << "one second apart is enough with type 3";
    // Only about 1.1 s have passed so far. The next 60 s therefore contain the banner times 15,
    // 30, 45 and 60 s, which makes four, and the one-minute mark once.
    host->calls.clear();
    seconds(60);
    EXPECT_EQ(hostCalls("showInsert"), 1) << "one automatic interstitial a minute";
    EXPECT_EQ(hostCalls("showBanner"), 4) << "the banner is asked for again every 15 s";
}

TEST_F(HostGateway, ChinaWithTypeZeroShowsNoAdsAndPaysVideosAtOnce) {
    auto& a = gateway(CN, 0);
    EXPECT_EQ(a.ggtype, 0);
    EXPECT_TRUE(a.isGuoNei);
    int paid = 0, failed = 0;
    a.showVideo([&] { ++paid; }, [&] { ++failed; });
    // No frame has run since the request, so the reward must have been paid inside the call
    // itself.
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(toasts(), std::vector<std::string>{"成功获得奖励"});
    a.showInsert();
    a.showBanner();
    // Long enough for several 15 s banner periods and the one-minute interstitial, so timers that
    // still ran would show up in the counts.
    seconds(90);
    EXPECT_EQ(hostCalls("showInsert"), 0);
    EXPECT_EQ(hostCalls("showBanner"), 0);
    EXPECT_EQ(hostCalls("showVideo"), 0);
    EXPECT_TRUE(logged("==ggtype == 0=="));
}

TEST_F(HostGateway, AnInterstitialWithinTheIntervalIsDroppedNotQueued) {
    auto& a = gateway(CN, 1);
    EXPECT_EQ(a.insertTimeLimit, 60);
    EXPECT_TRUE(w.findPath("ADManager/Canvas/Image")->activeSelf()) << "the logo shows in China";
    seconds(2.6f);
    EXPECT_FALSE(w.findPath("ADManager/Canvas/Image")->activeSelf());

    // The first request goes through 2.6 s after the start, so the 60 s interval counts from the
    // last interstitial and not from the start.
    a.showInsert();
    EXPECT_EQ(hostCalls("showInsert"), 1);
    seconds(30);
    const auto mark = w.log().written();
    a.showInsert();
    EXPECT_EQ(hostCalls("showInsert"), 1);
    bool sawSecondsLeft = false;
    // Looks only at lines written since the mark that begin with this text; the number right after
    // it is the wait left, 60 - 30 = 30 s, give or take half a second.
    for (auto* line : w.log().since(mark))
        if (line->text.rfind("==插屏间隔未到==", 0) == 0) {
            const float left = std::stof(line->text.substr(std::string("==插屏间隔未到==").size()));
            sawSecondsLeft = left > 29.5f && left < 30.5f;
        }
    EXPECT_TRUE(sawSecondsLeft) << "the log names the seconds left";
    seconds(31);
    // Now 61 s after the first one. The count goes to 2 and not 3, which shows that the refused
    // request was not kept for later.
    a.showInsert();
    EXPECT_EQ(hostCalls("showInsert"), 2);
    EXPECT_EQ(hostCalls("showInsert"), 2) << "no automatic interstitial in China";
}

TEST_F(HostGateway, TheDelayedInterstitialRunsInRealTimeWhilePaused) {
    gateway(EN, 3);
    auto& caller = obj("Scripts").addComponent<GameDesign>();  // pausing asks for one
    seconds(2);
    // Drops the calls made during start-up, so whatever is counted from here on comes from the
    // pause.
    host->calls.clear();
    caller.PauseGame();
    EXPECT_EQ(w.time().timeScale, 0);
    // Game time stands still, but this still advances real time. The delay ends between 0.7 and
    // 0.9 s after the pause.
    seconds(0.7f);
    EXPECT_EQ(hostCalls("showInsert"), 0);
    seconds(0.2f);
    EXPECT_EQ(hostCalls("showInsert"), 1);
}

TEST_F(HostGateway, AFailedVideoReachesBothReceiversWhenBothWereRegistered) {
    auto& a = gateway(EN, 3);
    int paid = 0, failed = 0;
    // Handed over by address, so it has to outlive every message posted below.
    Receiver r;
    a.showVideo([&] { ++paid; }, [&] { ++failed; });
    // The second request registers the receiver and drops the first one's reward callback, but
    // keeps its failure callback. That is why a failure reaches both sides, a completed video
    // reaches only the receiver, and a close calls the failure callback again.
    a.showVideo(&r, 7);
    EXPECT_EQ(hostCalls("showVideo"), 2);
    host->post({"ADManager", "onVideoFailed", ""});
    frames(1);
    EXPECT_EQ(r.got, std::vector<std::string>{"failed 7"});
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(toasts().back(), "暂时无广告");

    host->post({"ADManager", "onVideoComplete", ""});
    frames(1);
    EXPECT_EQ(paid, 0) << "the second request cleared the reward callback";
    EXPECT_EQ(r.got.back(), "complete 7");
    EXPECT_EQ(toasts().back(), "成功获得奖励");

    host->post({"ADManager", "onVideoClose", ""});
    frames(1);
    EXPECT_EQ(failed, 2) << "the failure callback is kept after use";
    EXPECT_EQ(toasts().back(), "未观看完整视频无法获得奖励");
}

// The later gateway goes away together with its whole object within one frame, and the shared
// instance keeps pointing to the first.
TEST_F(HostGateway, ASecondGatewayRemovesItselfAndTheFirstStays) {
    auto& a = gateway(EN, 3);
    auto& other = obj("ADManager2");
    other.addComponent<ADManager>();
    frames(1);
    EXPECT_EQ(ADManager::_instance.get(), &a);
    EXPECT_EQ(w.find("ADManager2"), nullptr);
}

TEST_F(HostGateway, HostMessagesAndDelayedCalls) {
    auto& a = gateway(EN, 3);
    int exits = 0, opened = 0, timed = 0;
    a.reigstExitCb([&] { ++exits; });
    a.enterTarnGameCenter([&] { ++opened; });
    a.setTimeOut([&] { ++timed; }, 1.0f);
    EXPECT_EQ(hostCalls("enterTarnGameCenter"), 1);
    host->post({"ADManager", "keldaExitGame", ""});
    // The method name has to match the gateway's own spelling letter for letter, or the message
    // finds no handler.
    host->post({"ADManager", "enterTarnGameCenterSucccess", ""});
    // Stops game time to show that host messages still arrive and that the one-second call still
    // fires, between 0.9 and 1.1 s.
    w.time().timeScale = 0;
    seconds(0.9f);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(logged("==keldaExitGame=="));
    EXPECT_EQ(timed, 0);
    seconds(0.2f);
    EXPECT_EQ(timed, 1) << "delayed calls run in real time, once";
    seconds(2);
    EXPECT_EQ(timed, 1);

    // The method and the host call it makes are spelt differently: yizc here, yszc on the host.
    a.yizc();
    a.more();
    a.exitGame();
    EXPECT_EQ(hostCalls("yszc"), 1);
    EXPECT_EQ(hostCalls("more"), 1);
    EXPECT_EQ(hostCalls("exitGame"), 1);
}

}  // namespace

namespace {

TEST_F(HostGateway, TheRegionSettingOverridesTheScene) {
    // The setting must be stored before the gateway starts. As China, the host's answer of 2 is
    // then used as it is, with an interval of 20 s, where the scene's own region would have forced
    // type 3.
    w.config().set("region", "CN");
    auto& a = gateway(EN, 2);
    EXPECT_TRUE(a.isGuoNei);
    EXPECT_EQ(a.ggtype, 2);
    EXPECT_EQ(a.insertTimeLimit, 20);
}

}  // namespace
