/*
 * Carries ad requests to the host as static calls by method name and routes the host's answers
 * back to the callback or receiver stored with the request. awake() settles the region, and
 * start() then asks for the ad type, which decides whether ads are requested and how far apart
 * interstitials must be. update() runs the clocks for banners, interstitials and delayed
 * callbacks. The handle classes at the top check that a receiver or owner still lives before it is
 * called, since an answer may come long after the request.
 */
#include "host/ADManager.h"

#include "host/ADCallback.h"
#include "i18n/Texts.h"
#include "platform/Config.h"
#include "platform/World.h"
#include "platform/host/HostBridge.h"
#include "platform/ui/Widgets.h"

#include <cmath>
#include <string>

ls::Ref<ADManager> ADManager::_instance;

ADCallbackRef::ADCallbackRef(ADCallback* r) : raw_(r) {
    if (!r) return;
    life_ = r->lifetime();
    // A receiver that is also a component gets a second check through its component handle,
    // because a component can count as destroyed while its C++ object, and so its lifetime token,
    // still exists.
    if (auto* c = dynamic_cast<ls::Component*>(r)) {
        component_ = c;
        isComponent_ = true;
    }
}

ADCallback* ADCallbackRef::get() const {
    // The raw pointer is handed out only after these checks. Don't keep the result across frames;
    // ask again each time.
    if (!raw_ || life_.expired()) return nullptr;
    if (isComponent_ && !ls::isAlive(component_)) return nullptr;
    return raw_;
}

// An unbound callback needs only to be set; a bound one also needs a living owner. Callers that
// must tell "never set" from "owner gone" use isSet() instead.
ADAction::operator bool() const { return fn_ && (!bound_ || ls::isAlive(owner_)); }

void ADAction::operator()() const {
    if (*this) fn_();
}

LS_REGISTER_COMPONENT(ADManager, ls::Behaviour)

void ADManager::reflect(ls::TypeBuilder<ADManager>& t) {
    t.field("cleanData", &ADManager::cleanData)
        .field("calssl", &ADManager::calssl)
        .field("hasInsert_Seconds", &ADManager::hasInsert_Seconds)
        .field("hasInsert_Seconds_time", &ADManager::hasInsert_Seconds_time)
        .field("ggtype", &ADManager::ggtype)
        .field("startAdtime", &ADManager::startAdtime)
        .field("Locale_area", &ADManager::Locale_area)
        .field("isGuoNei", &ADManager::isGuoNei)
        .staticField("_instance", &ADManager::_instance)
        .field("insertTimeCount", &ADManager::insertTimeCount)
        .field("insertTimeLimit", &ADManager::insertTimeLimit)
        .field("logoimg", &ADManager::logoimg)
        .field("bannertimejg", &ADManager::bannertimejg)
        .field("bjgcount", &ADManager::bjgcount)
        .field("inserttime", &ADManager::inserttime)
        .field("insertcount", &ADManager::insertcount)
        .field("insertobj", &ADManager::insertobj)
        .field("banerobj", &ADManager::banerobj)
        .field("videoobj", &ADManager::videoobj)
        .field("entergameCenter", &ADManager::entergameCenter)
        .field("timet", &ADManager::timet)
        .field("ADIndex", &ADManager::ADIndex)
        .field("lianxfailedtime", &ADManager::lianxfailedtime)
        .op("showBanner", &ADManager::showBanner)
        .op("showInsert", &ADManager::showInsert)
        .op("androidToast", &ADManager::androidToast)
        .op("yizc", &ADManager::yizc)
        .op("more", &ADManager::more)
        .op("exitGame", &ADManager::exitGame)
        .op("logo", &ADManager::logo)
        .op("onVideoShow", &ADManager::onVideoShow)
        .op("onVideoComplete", &ADManager::onVideoComplete)
        .op("onVideoFailed", &ADManager::onVideoFailed)
        .op("onVideoClose", &ADManager::onVideoClose)
        .op("enterTarnGameCenterSucccess", &ADManager::enterTarnGameCenterSucccess)
        .op("keldaExitGame", &ADManager::keldaExitGame);
}

void ADManager::awake() {
    auto& log = world().log();
    log.info("==ADManager Awake==");
    if (!_instance)
        _instance = this;
    else
        world().destroy(object());
    object().setPersistent(true);
    // The build's region is a setting when one is given; the scene's value otherwise.
    const std::string region = world().config().get("region");
    // Any other value, including none, keeps the area set in the scene. isGuoNei is derived from
    // it just below, so it must be computed after these lines.
    if (region == "CN") Locale_area = CN;
    if (region == "EN") Locale_area = EN;
    isGuoNei = Locale_area == CN;
    // The setting is only a fallback: a class name already given in the scene wins.
    if (calssl.empty()) calssl = world().config().get("hostActivityClass");
}

void ADManager::start() {
    world().log().info("==ADManager Start==");
    // This has to come before the limits and before showBanner() below, as both depend on the
    // type. A type other than 1, 2 or 3 keeps the limit the field already had.
    ggtype = getGGType();
    if (ggtype == 1)
        insertTimeLimit = 60;
    else if (ggtype == 2)
        insertTimeLimit = 20;
    else if (ggtype == 3)
        insertTimeLimit = 1;

    ls::Object* canvas = object().findChild("Canvas");
    ls::Object* adTest = canvas ? canvas->findChild("ADTest") : nullptr;
    logoimg = canvas ? canvas->findChild("Image") : nullptr;
    if (adTest) {
        insertobj = adTest->findChild("InsertTest");
        banerobj = adTest->findChild("bannerTest");
        videoobj = adTest->findChild("videoTest");
        entergameCenter = adTest->findChild("gameCenterDialog");
    }
    if (auto* banner = banerobj.get()) {
        // The banner placeholder sits on the bottom edge: its centre half its own height up.
        float h = 0;
        if (auto* rt = banner->getComponent<ls::RectTransform>()) h = rt->sizeDelta.y;
        // Only the height changes: a banner 100 units high gets its centre at y = 50, and x and z
        // stay as they were.
        ls::vec3 p = banner->transform().position();
        banner->transform().setPosition({p.x, h / 2, p.z});
    }
    if (auto* l = logoimg.get()) {
        if (isGuoNei) {
            l->setActive(true);
            // The logo stays up for 2.5 seconds, then logo() hides it.
            invoke("logo", 2.5f);
        } else {
            l->setActive(false);
        }
    }
    showBanner();
}

void ADManager::update() {
    // Real seconds: the policy's clocks run on while the game is paused.
    const float dt = world().time().unscaledDeltaTime;
    // This counts down to the next permitted interstitial and may end slightly below zero, which
    // showInsert() treats as ready.
    if (insertTimeCount > 0) insertTimeCount -= dt;
    bjgcount += dt;
    if (bjgcount >= bannertimejg) {
        bjgcount = 0;
        showBanner();
    }
    // Outside the CN area, interstitials can also repeat on a timer. Each one still goes through
    // showInsert(), so its minimum gap applies here as well.
    if (!isGuoNei && hasInsert_Seconds) {
        insertcount += dt;
        if (insertcount >= inserttime) {
            insertcount = 0;
            showInsert();
        }
    }
    // Only the calls pending at the start of this frame take part; a callback may add new ones.
    const size_t pending = times.size();
    // Due callbacks are copied out and run after the list is tidied, because one of them may call
    // setTimeOut(), and growing the list while it is being walked would invalidate it.
    std::vector<Callback> due;
    for (size_t k = 0; k < pending; ++k) {
        times[k].second -= dt;
        if (times[k].second <= 0) due.push_back(times[k].first);
    }
    size_t kept = 0;
    for (size_t k = 0; k < times.size(); ++k)
        if (k >= pending || times[k].second > 0) times[kept++] = std::move(times[k]);
    times.resize(kept);
    // A callback whose owner died during the wait tests false and is dropped; its entry has
    // already left the list.
    for (auto& cb : due)
        if (cb) cb();
}

void ADManager::onDestroy() {
    // Only the registered copy clears the shared handle, so destroying a duplicate leaves the real
    // one reachable.
    if (_instance.get() == this) _instance.reset();
}

void ADManager::callHost(const std::string& method) { world().host().callStatic(calssl, method); }

void ADManager::showBanner() {
    if (ggtype == 0) {
        world().log().info("==ggtype=0=");
        return;
    }
    world().log().info("==showBanner==");
    callHost("showBanner");
}

void ADManager::showInsert() {
    auto& log = world().log();
    if (ggtype == 0) {
        log.info("==ggtype == 0==");
        return;
    }
    // The gap is counted from the last accepted request. With a limit of 20, a request 15 seconds
    // later is refused with about 5 left, and one after the full 20 goes through.
    if (insertTimeCount > 0) {
        log.info("==插屏间隔未到==" + std::to_string(insertTimeCount));
        return;
    }
    // The gap starts when the request is sent, whether or not the host ends up showing anything.
    insertTimeCount = float(insertTimeLimit);
    log.info("==showInsert==");
    callHost("showInsert");
}

ls::Routine ADManager::showInsertDelay(float time) {
    co_await ls::waitReal(time);
    // Through the gateway, not `this`: a routine started elsewhere may outlive this copy.
    if (auto* m = _instance.get()) m->showInsert();
}

void ADManager::requestInsertDelay() {
    // The routine runs on the registered instance, so the 0.8-second wait does not depend on the
    // screen that asked for it.
    if (auto* m = _instance.get()) m->startRoutine(m->showInsertDelay(0.8f));
}

void ADManager::showVideo(Callback action1, Callback falsecb_) {
    // Both callbacks are stored before the type is checked, because type 0 calls onVideoComplete()
    // right here and grants the reward with no video. Callers must be ready for the reward to
    // arrive before this returns.
    action = std::move(action1);
    falsecb = std::move(falsecb_);
    if (ggtype == 0) {
        onVideoComplete();
        return;
    }
    world().log().info("==showVideo==");
    callHost("showVideo");
}

void ADManager::showVideo(ADCallback* adc, int index) {
    // onVideoComplete() prefers a set callback to the receiver, so one left from an earlier
    // request would take this request's reward if it were not cleared.
    action = nullptr;
    world().log().info("==showVideo==");
    ADIndex = index;
    adcallback = ADCallbackRef(adc);
    if (ggtype == 0) {
        world().log().info("==ggtype=0=");
        onVideoComplete();
        return;
    }
    callHost("showVideo");
}

int ADManager::getGGType() {
    ggtype = world().host().callActivityInt("getGGtype");
    // Outside the CN area the host's answer is replaced by 3, which gives start() a limit of 1
    // second and means ads are never off there. The region must therefore be settled before this
    // runs.
    if (!isGuoNei) ggtype = 3;
    world().log().info("==ggtype==" + std::to_string(ggtype));
    return ggtype;
}

void ADManager::androidToast(std::string str) { world().host().callStatic(calssl, "androidToast", str); }

void ADManager::enterTarnGameCenter(Callback succcb) {
    // One slot only: a new request replaces a callback still waiting from the last one.
    evgcsuccb = std::move(succcb);
    callHost("enterTarnGameCenter");
}

void ADManager::yizc() {
    world().log().info("==yszc==");
    callHost("yszc");
}

void ADManager::more() {
    world().log().info("==more==");
    callHost("more");
}

void ADManager::exitGame() {
    // The interstitial may be refused by type or gap, but the host is asked to exit either way.
    showInsert();
    callHost("exitGame");
}

void ADManager::reigstExitCb(Callback ecb) { exitcb = std::move(ecb); }

// The time is in real seconds. Zero or less does not run the callback at once; it runs in the next
// update(). Equal times run in the order they were added.
void ADManager::setTimeOut(Callback acb, float time) { times.emplace_back(std::move(acb), time); }

void ADManager::logo() {
    if (auto* l = logoimg.get()) l->setActive(false);
}

void ADManager::onVideoShow() {
    world().log().info("==onVideoShow==");
    // The receiver gets back the index it passed to showVideo(), so one receiver can tell several
    // kinds of reward apart.
    if (auto* r = adcallback.get()) r->onVideoShow(ADIndex);
    androidToast(say(Say::WatchWholeVideo));
}

void ADManager::onVideoComplete() {
    if (!world().find("ADManager")) {
        world().log().info("ADManager");
        return;
    }
    world().log().info("==onVideoComplete==");
    // A reward callback whose owner has gone is skipped; it still stands in for the receiver.
    if (action.isSet())
        action();
    else if (auto* r = adcallback.get())
        r->onVideoComplete(ADIndex);
    // The toast is shown even when the callback was skipped or no receiver was left.
    androidToast(say(Say::RewardReceived));
}

void ADManager::onVideoFailed() {
    world().log().info("==onVideoFailed==");
    if (auto* r = adcallback.get()) r->onVideoFailed(ADIndex);
    // The test covers both an unset callback and one whose owner has gone, so the toast still
    // follows in either case.
    if (falsecb) falsecb();
    androidToast(say(Say::NoAdsNow));
}

void ADManager::onVideoClose() {
    world().log().info("==onVideoClose==");
    if (auto* r = adcallback.get()) r->onVideoClose(ADIndex);
    if (falsecb) falsecb();
    androidToast(say(Say::VideoNotFinished));
}

void ADManager::enterTarnGameCenterSucccess() {
    if (evgcsuccb) evgcsuccb();
}

void ADManager::keldaExitGame() {
    world().log().info("==keldaExitGame==");
    // The callback stays stored after it runs, so another exit event calls it again.
    if (exitcb) exitcb();
}
