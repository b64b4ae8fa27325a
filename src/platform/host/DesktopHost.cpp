/*
 * Turns host calls, chosen by method name, into log lines, overlay text, browser launches or a
 * quit request, then posts the replies the settings list for that method. A call with a text joins
 * the same path unless it is a toast. Opening a page finishes later: a failed launch just sets a
 * shared flag, possibly from another thread, and collectIncoming turns that flag into a toast on
 * the game thread.
 */
#include "platform/host/DesktopHost.h"

#include "platform/Config.h"
#include "platform/World.h"
#include "platform/render/Graphics.h"

#include <cstdlib>
#include <sstream>
#include <spawn.h>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ls {

namespace {

// Starts xdg-open directly (no shell), so nothing in the address is ever interpreted. xdg-open
// ends with a failure status when there is no browser to hand the address to.
void spawnBrowser(const std::string& url, std::function<void()> failed) {
#ifdef __EMSCRIPTEN__
    // A page starts no programs; the web host opens a tab instead.
    (void)url;
    if (failed) failed();
#else
    // argv takes non-const char pointers, so the program name needs a writable copy that lives
    // until the spawn returns.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // A nonzero result means no child exists, so there is nothing to reap and the failure is
    // reported on the calling thread.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        if (failed) failed();
        return;
    }
    // Some fallbacks keep xdg-open until the browser closes: reap it aside, never on the game thread.
    std::thread([pid, failed = std::move(failed)] {
        int status = 0;
        // Death by a signal counts as failure just like a nonzero exit status.
        if (waitpid(pid, &status, 0) == pid && (!WIFEXITED(status) || WEXITSTATUS(status) != 0) && failed) failed();
    }).detach();
#endif
}

}  // namespace

DesktopHost::DesktopHost(World& world) : launchBrowser(spawnBrowser), world_(world) {}

// Only the prefix matters: "zh_CN.UTF-8" and "zh-TW" give 1, "en_US" and "C" give 0.
int DesktopHost::languageFromLocale(const std::string& locale) { return locale.rfind("zh", 0) == 0 ? 1 : 0; }

void DesktopHost::showAd(const std::string& kind) {
    const std::string line = "[AD] " + kind + " (placeholder)";
    world_.log().info(line);
    if (world_.config().get("desktopAds", "log") == "overlay") world_.graphics().showOverlay(line, kAdSeconds);
}

void DesktopHost::callStatic(const std::string&, const std::string& method) {
    auto& config = world_.config();
    if (method == "showBanner" || method == "showInsert") {
        showAd(method == "showBanner" ? "banner" : "interstitial");
    } else if (method == "showVideo") {
        showAd("rewarded video");
    } else if (method == "yszc") {
        openUrl(config.get("privacyUrl"));
    } else if (method == "more") {
        openUrl(config.get("moreGamesUrl"));
    } else if (method == "enterTarnGameCenter") {
        openUrl(config.get("storeUrl"));
    } else if (method == "exitGame") {
        world_.requestQuit();
    } else if (config.get(std::string(kRepliesKeyPrefix) + method).empty()) {
        world_.log().once(LogLevel::Info, "desktop-host:" + method, "desktop host: no " + method);
    }
    // Handled methods get here too, so a placeholder such as showVideo can still be answered from
    // the settings.
    reply(method);
}

void DesktopHost::reply(const std::string& method) {
    const std::string receiver = world_.config().get(kReceiverKey);
    std::istringstream replies(world_.config().get(std::string(kRepliesKeyPrefix) + method));
    // Splits on whitespace, so "a b" posts a, then b, each with an empty argument; an empty
    // setting posts nothing.
    for (std::string message; replies >> message;)
        if (!receiver.empty()) post({receiver, message, ""});
}

void DesktopHost::callStatic(const std::string& className, const std::string& method, const std::string& arg) {
    if (method == "androidToast") {
        toast(arg);
        return;
    }
    // The text is dropped from here on; the method name alone decides.
    callStatic(className, method);
}

int DesktopHost::callActivityInt(const std::string& method) {
    if (method == "getLanguageType") {
        // The player's choice in the settings file ("language": "zh", "en", or a locale name) wins.
        if (std::string chosen = world_.config().get("language"); !chosen.empty()) return languageFromLocale(chosen);
        // The first non-empty variable decides, even if a later one differs: LC_ALL=en_US with
        // LANG=zh_CN gives 0.
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if (const char* v = std::getenv(var); v && *v) return languageFromLocale(v);
        return 0;
    }
    if (method == "getGGtype") return 3;
    if (method == kUtcDay) return utcDayNow();
    return 0;
}

void DesktopHost::toast(const std::string& text) {
    world_.log().info("toast: " + text);
    world_.graphics().showOverlay(text, kToastSeconds);
}

void DesktopHost::openUrl(const std::string& url) {
    if (!isWebAddress(url)) {
        world_.log().warning("not opening \"" + url + "\": not a web address");
        toast(world_.config().get(kNoBrowserKey, kNoBrowserToast));
        return;
    }
    world_.log().info("opening " + url);
    if (!launchBrowser) {
        toast(world_.config().get(kNoBrowserKey, kNoBrowserToast));
        return;
    }
    // The reaper thread can outlive this host, so it holds the flag weakly and a late failure is
    // then dropped.
    std::weak_ptr<std::atomic<bool>> flag = browserFailed_;
    launchBrowser(url, [flag] {
        if (auto f = flag.lock()) f->store(true);
    });
}

void DesktopHost::collectIncoming() {
    // Reading and clearing in one step announces a failure once; several since the last call share
    // one toast.
    if (browserFailed_->exchange(false)) {
        world_.log().warning("no browser could open the page");
        toast(world_.config().get(kNoBrowserKey, kNoBrowserToast));
    }
}

}  // namespace ls
