/*
 * Exercises the desktop host through the calls the game makes: opening pages, showing a video,
 * quitting, replying and telling the language. The fixture loads the game's settings, puts a
 * DesktopHost into the test world and replaces its browser launcher with one that only records
 * addresses, so nothing opens on the machine. Replies are queued by the host and read with
 * takeMessages, while toasts are looked up in the log. The address check is also tested on its
 * own, without a world.
 */
#include "RunFixture.h"

#include "platform/Config.h"
#include "platform/host/DesktopHost.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Desktop : RunTest {
    ls::DesktopHost* desk = nullptr;
    std::vector<std::string> opened;
    bool noBrowser = false;
    void SetUp() override {
        RunTest::SetUp();
        // The game's own settings name the receiver of the host's replies and the replies.
        std::string error;
        // The temporary world lives to the end of the statement, long enough to build the path
        // from its asset root.
        ASSERT_TRUE(w.config().loadFile(ls::World().assets().root() + "/config/settings.json", error)) << error;
        auto h = std::make_unique<ls::DesktopHost>(w);
        // Taken before ownership moves to the world below; the pointer is good for as long as the
        // world keeps this host.
        desk = h.get();
        desk->launchBrowser = [this](const std::string& url, std::function<void()> failed) {
            opened.push_back(url);
            // Reports the failure from inside the launch call, as a machine without a browser
            // would.
            if (noBrowser) failed();
        };
        w.setHost(std::move(h));
        // The base fixture's pointer belongs to the host just replaced, so it must not be used any
        // more.
        host = nullptr;
    }
};

TEST_F(Desktop, OpensOnlyWebAddressesAndPassesThemWhole) {
    w.config().set("moreGamesUrl", "https://example.com/more?a=1&b=2");
    w.config().set("privacyUrl", "file:///etc/passwd");
    desk->callStatic("Activity", "more");
    desk->callStatic("Activity", "yszc");
    // Its scheme is fine, but the blanks rule it out. Of the four addresses only the first reaches
    // the launcher, with its query intact.
    desk->openUrl("https://example.com/x; rm -rf ~");
    desk->openUrl("javascript:alert(1)");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/more?a=1&b=2"});
}

TEST_F(Desktop, APageThatCannotBeOpenedSaysSoInAToast) {
    struct Case {
        const char* what;
        std::string url;
        bool noBrowser;
        bool toast;
    };
    const Case cases[] = {
        {"a browser opens it", "https://example.com/share", false, false},
        {"no browser on the machine", "https://example.com/share", true, true},
        {"not a web address", "file:///etc/passwd", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        noBrowser = c.noBrowser;
        // Remembers where the log ends, so a toast from an earlier round is not counted for this
        // one.
        const size_t before = w.log().lines().size();
        desk->openUrl(c.url);
        frames(1);  // failures reported from the browser's side arrive with the next frame
        bool toasted = false;
        for (size_t k = before; k < w.log().lines().size(); ++k)
            toasted = toasted || w.log().lines()[k].text.find(std::string("toast: ") + ls::DesktopHost::kNoBrowserToast) != std::string::npos;
        EXPECT_EQ(toasted, c.toast);
    }
    // The engine knows no language: the game gives it the words in the player's.
    w.config().set(ls::DesktopHost::kNoBrowserKey, "Could not open the browser");
    noBrowser = true;
    desk->openUrl("https://example.com/share");
    frames(1);
    EXPECT_TRUE(logged("toast: Could not open the browser"));
}

TEST_F(Desktop, VideosAreGrantedAndExitQuits) {
    auto& o = obj("ADManager");
    auto& ad = o.addComponent<ADManager>();
    frames(1);
    int paid = 0;
    // The second callback is null, so only the reward can be observed; it is checked after a frame
    // has passed.
    ad.showVideo([&] { ++paid; }, nullptr);
    frames(1);
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(logged("[AD] rewarded video"));
    EXPECT_FALSE(w.quitRequested());
    // Quitting is only a request noted by the world, so the test itself goes on.
    ad.exitGame();
    EXPECT_TRUE(w.quitRequested());
}

TEST_F(Desktop, RepliesAreSettingsPostedInOrderToTheNamedReceiver) {
    w.config().set("hostMessageReceiver", "Gateway");
    // Replies are listed under the name of the call and split at blanks. The double blank yields
    // two replies, not an empty third one.
    w.config().set("desktopHostReplies.more", "pageShown  pageClosed");
    desk->callStatic("Activity", "more");
    desk->callStatic("Activity", "showBanner");  // no replies listed
    auto messages = desk->takeMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].object, "Gateway");
    EXPECT_EQ(messages[0].method, "pageShown");
    EXPECT_EQ(messages[1].method, "pageClosed");

    w.config().set("hostMessageReceiver", "");
    desk->callStatic("Activity", "more");
    // Also shows that takeMessages had emptied the queue, or the two earlier replies would still
    // be here.
    EXPECT_TRUE(desk->takeMessages().empty()) << "no receiver, no replies";
}

TEST_F(Desktop, LanguageComesFromTheLocale) {
    // Chinese locales give 1; English and the plain "C" locale give 0.
    EXPECT_EQ(ls::DesktopHost::languageFromLocale("zh_CN.UTF-8"), 1);
    EXPECT_EQ(ls::DesktopHost::languageFromLocale("en_GB.UTF-8"), 0);
    EXPECT_EQ(ls::DesktopHost::languageFromLocale("C"), 0);
    EXPECT_EQ(desk->callActivityInt("getGGtype"), 3);
}

// Puts an environment variable back as it was when the test leaves.
struct EnvVar {
    std::string name, old;
    bool had = false;
    EnvVar(const char* n, const char* value) : name(n) {
        // The value is copied because a later setenv may invalidate the pointer from getenv. `had`
        // tells an unset variable from one set to an empty text, and a null `value` unsets the
        // variable.
        if (const char* v = std::getenv(n)) old = v, had = true;
        if (value) setenv(n, value, 1); else unsetenv(n);
    }
    ~EnvVar() {
        if (had) setenv(name.c_str(), old.c_str(), 1); else unsetenv(name.c_str());
    }
};

TEST_F(Desktop, ThePlayersLanguageSettingWinsOverTheLocale) {
    // LC_MESSAGES is removed so that the machine's own value cannot decide the result. Chinese in
    // LC_ALL against English in LANG shows which one is read first.
    EnvVar all("LC_ALL", "zh_CN.UTF-8"), messages("LC_MESSAGES", nullptr), lang("LANG", "en_US.UTF-8");
    EXPECT_EQ(desk->callActivityInt("getLanguageType"), 1) << "no setting: LC_ALL first";
    w.config().set("language", "en");
    EXPECT_EQ(desk->callActivityInt("getLanguageType"), 0);
    w.config().set("language", "zh_TW");
    EXPECT_EQ(desk->callActivityInt("getLanguageType"), 1);
    // An empty setting counts as none, so the locale decides again.
    w.config().set("language", "");
    // Destroyed before `all`, so LC_ALL first returns to zh_CN and then to what it was before the
    // test.
    EnvVar noAll("LC_ALL", nullptr);
    EXPECT_EQ(desk->callActivityInt("getLanguageType"), 0) << "then LANG";
}

}  // namespace

namespace {

// The check every host (the Android one too) makes before it opens an address.
TEST(WebAddress, OnlyHttpAndHttpsPagesWithoutBlanksPass) {
    // The whole text has to fit: a leading blank, a line break inside or an empty address fails
    // even where the rest looks like a web page.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://example.com/a?b=1#c", true}, {"http://example.com", true},
        {"intent://scan/#Intent;scheme=zxing;end", false}, {"file:///sdcard/x", false},
        {"content://contacts/people", false}, {"tel:123", false}, {"market://details?id=x", false},
        {"javascript:alert(1)", false}, {"https://a b", false}, {"https://a\nb", false}, {"", false},
        {" https://example.com", false},
    };
    for (auto& [url, ok] : cases) EXPECT_EQ(ls::isWebAddress(url), ok) << url;
}

}  // namespace
