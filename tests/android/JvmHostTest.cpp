// The Android host against a real JVM: the test starts a JVM, loads a stand-in for the game's
// activity (tests/android/java) and the bridge class of the Android project, and checks that every
// host call reaches Java with its name and arguments and that every message Java sends back, from
// threads of its own, reaches the game on the game's thread.
#include "common/GameStatics.h"
#include "host/ADManager.h"
#include "i18n/LanguageManager.h"
#include "platform/Config.h"
#include "platform/World.h"
#include "platform/host/AndroidHost.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the Android host against a JVM living in the test process. A single Jvm object, shared by
// the fixture's tests, holds the JNI environment and the activity; the fixture builds a new world
// and host before each test and gives the host lambdas that lead back to that object. Calls go out
// through the host at once and are read back from the activity's record with takeCalls. Messages
// sent from Java threads wait until a frame, or collectIncoming, picks them up. The last two tests
// need no JVM.
constexpr const char* kActivityClass = "com.lanesplitter.game.GameActivity";

// One JVM per process (JNI allows no second one); made when the first test needs it.
struct Jvm {
    JavaVM* vm = nullptr;
    // A JNIEnv is valid only on the thread it belongs to, here the one that created the JVM, so
    // the helpers below must be called from the test's own thread.
    JNIEnv* env = nullptr;
    jclass activityClass = nullptr;
    jobject activity = nullptr;
    // Empty while the JVM is usable. SetUp checks it first, because activityClass and activity
    // stay null after a failed start.
    std::string error;

    Jvm() {
        // Has to live until JNI_CreateJavaVM returns, since the option holds only a pointer into
        // this string.
        std::string classPath = std::string("-Djava.class.path=") + LS_JVM_CLASSES;
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr},  // leave the process's signals alone
                                  {const_cast<char*>("-Xss2m"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = jint(std::size(options));
        args.options = options;
        // An option the JVM does not know makes its creation fail instead of being skipped
        // silently.
        args.ignoreUnrecognized = JNI_FALSE;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            error = "JNI_CreateJavaVM failed";
            return;
        }
        if (!ls::AndroidHost::registerNatives(env, "com/lanesplitter/game/GameBridge")) error = "com.lanesplitter.game.GameBridge is not on the class path";
        jclass cls = env->FindClass("com/lanesplitter/game/GameActivity");
        if (!cls) {
            // A failed FindClass leaves a Java exception pending, and hardly any JNI call is
            // allowed until it is cleared.
            env->ExceptionClear();
            error = "the stand-in activity is not on the class path";
            return;
        }
        // Global references stay valid across JNI calls and threads until they are deleted. These
        // last as long as the process, like the JVM itself.
        activityClass = static_cast<jclass>(env->NewGlobalRef(cls));
        jmethodID init = env->GetMethodID(cls, "<init>", "()V");
        jobject a = env->NewObject(cls, init);
        activity = env->NewGlobalRef(a);
        env->DeleteLocalRef(a);
        env->DeleteLocalRef(cls);
    }
    // The object is built on the first call and kept even if the start failed, so a failure is not
    // tried again: each later test of the fixture reports the same error.
    static Jvm& get() {
        static Jvm jvm;
        return jvm;
    }

    // The fields are static in Java and outlive a test, which is why SetUp puts the ones used here
    // back to 0.
    void setInt(const char* field, int v) {
        env->SetStaticIntField(activityClass, env->GetStaticFieldID(activityClass, field, "I"), v);
    }
    // Fetches the recorded calls as one text with a newline between entries and splits it. For
    // "a\nb" the first round takes "a" and moves to index 2, the second finds no newline, takes
    // "b" and stops.
    std::vector<std::string> takeCalls() {
        jmethodID m = env->GetStaticMethodID(activityClass, "takeCalls", "()Ljava/lang/String;");
        auto s = static_cast<jstring>(env->CallStaticObjectMethod(activityClass, m));
        // The length counts UTF-16 units, so a character outside the basic plane takes two.
        // Copying the units avoids JNI's modified UTF-8, which writes such a character differently
        // from the expected strings.
        std::u16string text(size_t(env->GetStringLength(s)), u'\0');
        env->GetStringRegion(s, 0, jsize(text.size()), reinterpret_cast<jchar*>(text.data()));
        env->DeleteLocalRef(s);
        std::vector<std::string> out;
        std::string all = ls::AndroidHost::toUtf8(text);
        // Without the test for empty text, no recorded calls would come out as one empty entry.
        for (size_t at = 0; !all.empty() && at <= all.size();) {
            size_t nl = all.find('\n', at);
            out.push_back(all.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
            if (nl == std::string::npos) break;
            at = nl + 1;
        }
        return out;
    }
    // Returns a local reference, which the caller deletes. Passing UTF-16 with its length keeps
    // surrogate pairs and embedded zeros intact.
    jstring string(const std::string& s) {
        std::u16string u = ls::AndroidHost::toUtf16(s);
        return env->NewString(reinterpret_cast<const jchar*>(u.data()), jsize(u.size()));
    }
    /// GameActivity.replyFromOtherThreads(methods): each from a new Java thread.
    void replyFromOtherThreads(const std::vector<std::string>& methods) {
        jclass stringClass = env->FindClass("java/lang/String");
        jobjectArray arr = env->NewObjectArray(jsize(methods.size()), stringClass, nullptr);
        for (size_t k = 0; k < methods.size(); ++k) {
            jstring s = string(methods[k]);
            env->SetObjectArrayElement(arr, jsize(k), s);
            // The array keeps the string alive; dropping the local reference here stops one piling
            // up per method.
            env->DeleteLocalRef(s);
        }
        jmethodID m = env->GetStaticMethodID(activityClass, "replyFromOtherThreads", "([Ljava/lang/String;)V");
        // Callers run a frame right after this and expect the messages, so the Java method must
        // not return before its threads have delivered them.
        env->CallStaticVoidMethod(activityClass, m, arr);
        env->DeleteLocalRef(arr);
        env->DeleteLocalRef(stringClass);
    }
};

struct JvmHost : ::testing::Test {
    Jvm& jvm = Jvm::get();
    std::unique_ptr<ls::World> world;
    // Owned by the world once setHost has taken it, so it dangles after TearDown resets the world.
    ls::AndroidHost* host = nullptr;

    void SetUp() override {
        ASSERT_TRUE(jvm.error.empty()) << jvm.error;
        resetGameStatics();
        world = std::make_unique<ls::World>();
        world->config().set("hostActivityClass", kActivityClass);
        Jvm* j = &jvm;
        // The second lambda makes a new local reference per call, so deleting that one leaves the
        // shared global reference alone. The third member, which opens web addresses, is not
        // needed by these tests.
        auto h = std::make_unique<ls::AndroidHost>(ls::JavaSide{
            [j] { return static_cast<void*>(j->env); },
            [j] { return static_cast<void*>(j->env->NewLocalRef(j->activity)); },
            nullptr});
        host = h.get();
        world->setHost(std::move(h));
        jvm.setInt("ggType", 0);
        jvm.setInt("languageCode", 0);
        // Throws away what earlier tests left in the record, so each test compares against its own
        // calls only.
        jvm.takeCalls();
    }
    void TearDown() override {
        world.reset();
        resetGameStatics();
        // The environment is shared, so an exception left pending here would upset the JNI calls
        // of the next test.
        EXPECT_FALSE(jvm.env->ExceptionCheck()) << "no Java exception is left pending";
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) world->frame(1.0f / 60);
    }
    // The object is inactive while the component is added, so the region is already set when
    // activation starts the gateway. The frame afterwards lets its start-up finish before the test
    // looks at it.
    ADManager& gateway(gnhw region) {
        auto& o = world->createObject("ADManager");
        o.setActive(false);
        auto& a = o.addComponent<ADManager>();
        a.Locale_area = region;
        o.setActive(true);
        frames(1);
        return a;
    }
};

TEST_F(JvmHost, EveryStaticCallReachesTheActivityClassByName) {
    for (const char* m : {"showBanner", "showInsert", "showVideo", "yszc", "more", "exitGame", "enterTarnGameCenter"})
        host->callStatic(kActivityClass, m);
    host->callStatic(kActivityClass, "androidToast", "成功获得奖励 🏍");
    EXPECT_EQ(jvm.takeCalls(), (std::vector<std::string>{"showBanner", "showInsert", "showVideo", "yszc", "more",
                                                          "exitGame", "enterTarnGameCenter",
                                                          "androidToast(成功获得奖励 🏍) 9"}))
        << "the toast arrives whole: six characters, a space and a pair of surrogates";
}

TEST_F(JvmHost, TheGatewayAndTheSwitcherAskTheActivity) {
    // Both values must be in place before the components exist, because they ask for them while
    // starting.
    jvm.setInt("ggType", 2);
    jvm.setInt("languageCode", 1);
    auto& a = gateway(CN);
    EXPECT_EQ(a.ggtype, 2);
    EXPECT_EQ(a.insertTimeLimit, 20);
    auto& lo = world->createObject("LanguageManager");
    auto& lm = lo.addComponent<LanguageManager>();
    EXPECT_EQ(lm.languagType, 1);
    EXPECT_EQ(LanguageManager::getLanguageType(), 1);
    a.showInsert();
    a.yizc();
    a.more();
    a.androidToast("暂时无广告");
    a.exitGame();
    // The banner comes from the gateway's own start, not from a call in this test. The language is
    // asked for once, although it is read twice above.
    EXPECT_EQ(jvm.takeCalls(), (std::vector<std::string>{"getGGtype", "showBanner", "getLanguageType", "showInsert",
                                                          "yszc", "more", "androidToast(暂时无广告) 5", "exitGame"}))
        << "exitGame's interstitial falls within the 20 s interval";
}

TEST_F(JvmHost, MessagesFromJavaThreadsReachTheGameOnItsThread) {
    jvm.setInt("ggType", 1);
    auto& a = gateway(CN);
    const std::thread::id game = std::this_thread::get_id();
    std::vector<std::string> got;
    // Each callback ands its own check in, so a single call on a wrong thread keeps this false to
    // the end.
    bool onGameThread = true;
    a.showVideo([&] { got.push_back("reward"), onGameThread = onGameThread && std::this_thread::get_id() == game; },
                [&] { got.push_back("no reward"), onGameThread = onGameThread && std::this_thread::get_id() == game; });
    // Drops the calls made by the start-up and by showVideo, leaving only the toasts that the
    // replies cause.
    jvm.takeCalls();
    jvm.replyFromOtherThreads({"onVideoShow", "onVideoComplete"});
    EXPECT_TRUE(got.empty()) << "nothing runs on the Java threads";
    frames(1);
    EXPECT_EQ(got, std::vector<std::string>{"reward"});
    jvm.replyFromOtherThreads({"onVideoFailed", "onVideoClose"});
    frames(1);
    // Failure and close each run the second callback, without another showVideo: the callbacks
    // stay registered after the reward.
    EXPECT_EQ(got, (std::vector<std::string>{"reward", "no reward", "no reward"}));
    EXPECT_TRUE(onGameThread);
    EXPECT_EQ(jvm.takeCalls(), (std::vector<std::string>{"androidToast(观看完整视频可获得奖励) 11", "androidToast(成功获得奖励) 6",
                                                          "androidToast(暂时无广告) 5",
                                                          "androidToast(未观看完整视频无法获得奖励) 13"}));

    int opened = 0, exits = 0;
    a.enterTarnGameCenter([&] { ++opened; });
    a.reigstExitCb([&] { ++exits; });
    // The three c's belong to the message name and must match on both sides.
    jvm.replyFromOtherThreads({"enterTarnGameCenterSucccess", "keldaExitGame"});
    frames(1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(exits, 1);
}

TEST_F(JvmHost, ATextArgumentComesBackWhole) {
    jclass cls = jvm.activityClass;
    jmethodID m = jvm.env->GetStaticMethodID(cls, "replyWithText", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    jstring o = jvm.string("Canvas"), op = jvm.string("show"), arg = jvm.string("车道 🏍 ok");
    jvm.env->CallStaticVoidMethod(cls, m, o, op, arg);
    for (jstring s : {o, op, arg}) jvm.env->DeleteLocalRef(s);
    // Collected and taken by hand, with no frame in between, so the message can be inspected
    // before the world hands it on.
    host->collectIncoming();
    auto messages = host->takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].object, "Canvas");
    EXPECT_EQ(messages[0].method, "show");
    EXPECT_EQ(messages[0].arg, "车道 🏍 ok");
}

// Covers an unknown class, an unknown method, a signature that does not fit and a method that
// throws. An int call that fails gives 0, and the single entry at the end shows that none of the
// failed calls was recorded.
TEST_F(JvmHost, MissingOrFailingJavaMethodsAreContained) {
    host->callStatic("com.lanesplitter.game.NoSuchActivity", "showBanner");
    host->callStatic(kActivityClass, "noSuchMethod");
    host->callStatic(kActivityClass, "showBanner", "an argument it does not take");
    host->callStatic(kActivityClass, "broken");
    EXPECT_EQ(host->callActivityInt("noSuchMethod"), 0);
    EXPECT_EQ(host->callActivityInt("brokenInt"), 0);
    EXPECT_FALSE(jvm.env->ExceptionCheck());
    host->callStatic(kActivityClass, "showBanner");
    EXPECT_EQ(jvm.takeCalls(), std::vector<std::string>{"showBanner"}) << "the bridge still works afterwards";
}

TEST(AndroidBrowser, OnlyWebAddressesReachTheSystem) {
    std::vector<std::string> opened;
    // With no environment and no activity, openUrl has to decide by the address alone. Only the
    // http and https entries may reach the callback.
    ls::AndroidHost host(ls::JavaSide{nullptr, nullptr, [&](const std::string& url) { opened.push_back(url); }});
    for (const char* url : {"https://lanesplitter.example/privacy", "intent://scan/#Intent;scheme=zxing;end",
                            "file:///sdcard/x", "tel:123", "http://example.com/a?b=1"})
        host.openUrl(url);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://lanesplitter.example/privacy", "http://example.com/a?b=1"}));
}

TEST(JavaText, ConvertsBetweenUtf8AndUtf16) {
    struct Case { std::string utf8; std::u16string utf16; };
    // The motorcycle is U+1F3CD: less 0x10000 that leaves 0xF3CD, whose upper bits 0x3C give D83C
    // and whose lower ten bits 0x3CD give DFCD.
    const Case cases[] = {
        {"", u""}, {"PAUSE", u"PAUSE"}, {"暂停", u"暂停"}, {"🏍", u"\xD83C\xDFCD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ls::AndroidHost::toUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(ls::AndroidHost::toUtf8(c.utf16), c.utf8) << c.utf8;
    }
    // The explicit length carries the zero byte into the string; a plain literal would end after
    // "a".
    EXPECT_EQ(ls::AndroidHost::toUtf16(std::string("a\0b", 3)), (std::u16string{u'a', u'\0', u'b'}));
    // Broken input becomes U+FFFD, never a crash or a lost character after it.
    EXPECT_EQ(ls::AndroidHost::toUtf16("\xFF" "x"), u"\xFFFDx");
    // A three-byte sequence cut short after two bytes gives one replacement per byte, whereas the
    // overlong pair below gives one for both.
    EXPECT_EQ(ls::AndroidHost::toUtf16("\xE6\x9A"), u"\xFFFD\xFFFD");
    EXPECT_EQ(ls::AndroidHost::toUtf16("\xC0\xAF"), u"\xFFFD") << "an overlong form";
    EXPECT_EQ(ls::AndroidHost::toUtf8(std::u16string{char16_t(0xD800), u'x'}), "\xEF\xBF\xBDx") << "a lone surrogate";
}

}  // namespace
