#include "RunFixture.h"

#include "platform/Config.h"
#include "platform/host/DesktopHost.h"

#include <vector>

namespace {

struct Desktop : RunTest {
    ls::DesktopHost* desk = nullptr;
    std::vector<std::string> opened;
    void SetUp() override {
        RunTest::SetUp();
        auto h = std::make_unique<ls::DesktopHost>(w);
        desk = h.get();
        desk->launchBrowser = [this](const std::string& url) { opened.push_back(url); };
        w.setHost(std::move(h));
        host = nullptr;
    }
};

TEST_F(Desktop, OpensOnlyWebAddressesAndPassesThemWhole) {
    w.config().set("moreGamesUrl", "https://example.com/more?a=1&b=2");
    w.config().set("privacyUrl", "file:///etc/passwd");
    desk->callStatic("Activity", "more");
    desk->callStatic("Activity", "yszc");
    desk->openUrl("https://example.com/x; rm -rf ~");
    desk->openUrl("javascript:alert(1)");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/more?a=1&b=2"});
}

TEST_F(Desktop, VideosAreGrantedAndExitQuits) {
    auto& o = obj("ADManager");
    auto& ad = o.addComponent<ADManager>();
    frames(1);
    int paid = 0;
    ad.showVideo([&] { ++paid; }, nullptr);
    frames(1);
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(logged("[AD] rewarded video"));
    EXPECT_FALSE(w.quitRequested());
    ad.exitGame();
    EXPECT_TRUE(w.quitRequested());
}

TEST_F(Desktop, LanguageComesFromTheLocale) {
    EXPECT_EQ(ls::DesktopHost::languageFromLocale("zh_CN.UTF-8"), 1);
    EXPECT_EQ(ls::DesktopHost::languageFromLocale("en_GB.UTF-8"), 0);
    EXPECT_EQ(ls::DesktopHost::languageFromLocale("C"), 0);
    EXPECT_EQ(desk->callActivityInt("getGGtype"), 3);
}

}  // namespace
