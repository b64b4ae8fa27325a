/*
 * Carries calls between the game's C++ code and an Android activity through JNI. Outgoing calls
 * get the environment and activity from the JavaSide functions, look up a class or method by name,
 * and treat a missing piece as nothing to do. Incoming messages enter through the native
 * sendMessage, are queued by receive() under a mutex, and reach post() only when collectIncoming()
 * runs. The newest host gets the incoming messages, through one process-wide pointer. Strings
 * cross as UTF-16, converted here with U+FFFD in place of malformed input.
 */
#if defined(__ANDROID__) || defined(LS_WITH_JNI)

#include "platform/host/AndroidHost.h"

#ifdef __ANDROID__
#include <SDL.h>
#include <SDL_system.h>
#endif
#include <jni.h>

#include <algorithm>
#include <atomic>

namespace ls {

namespace {

// The host the activity's messages go to (one per process, like the activity).
std::atomic<AndroidHost*> gHost{nullptr};

// "com.studio.game.MainActivity" → "com/studio/game/MainActivity", as FindClass wants it.
std::string jniClassName(std::string name) {
    std::replace(name.begin(), name.end(), '.', '/');
    return name;
}

// JNI forbids most calls while an exception is pending, so each outgoing call ends here; the
// exception is logged first, then dropped.
void clearException(JNIEnv* e) {
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        e->ExceptionClear();
    }
}

// Goes through UTF-16 because NewStringUTF expects Java's modified UTF-8, which encodes characters
// above U+FFFF differently from the standard form.
jstring newString(JNIEnv* e, const std::string& utf8) {
    std::u16string s = AndroidHost::toUtf16(utf8);
    return e->NewString(reinterpret_cast<const jchar*>(s.data()), jsize(s.size()));
}

// A null Java string reads as empty. GetStringRegion copies into our buffer, so there is nothing
// to release afterwards.
std::string stringOf(JNIEnv* e, jstring s) {
    if (!s) return {};
    const jsize n = e->GetStringLength(s);
    std::u16string out(size_t(n), u'\0');
    e->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(out.data()));
    return AndroidHost::toUtf8(out);
}

// The activity's own class loader finds the application's classes from any thread.
jclass findClass(JNIEnv* e, jobject activity, const std::string& className) {
    if (!activity) return nullptr;
    jclass activityClass = e->GetObjectClass(activity);
    jmethodID getLoader = e->GetMethodID(activityClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jclass cls = nullptr;
    if (getLoader) {
        jobject loader = e->CallObjectMethod(activity, getLoader);
        jclass loaderClass = e->FindClass("java/lang/ClassLoader");
        jmethodID loadClass = e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        // ClassLoader.loadClass takes the dotted binary name.
        std::string dotted = className;
        std::replace(dotted.begin(), dotted.end(), '/', '.');
        jstring name = newString(e, dotted);
        if (loader) cls = static_cast<jclass>(e->CallObjectMethod(loader, loadClass, name));
        // A class the loader can't find throws; it is cleared without logging and answered as
        // nullptr, which callers take as nothing to call.
        if (e->ExceptionCheck()) {
            e->ExceptionClear();
            cls = nullptr;
        }
        e->DeleteLocalRef(name);
        e->DeleteLocalRef(loaderClass);
        if (loader) e->DeleteLocalRef(loader);
    }
    // Also covers a failed getClassLoader lookup, which skips the block above with its exception
    // still pending.
    clearException(e);
    e->DeleteLocalRef(activityClass);
    return cls;
}

// Bound to Java by registerNatives(). With no host alive the message is dropped; otherwise the
// strings are copied out here, since the jstring arguments are valid only during this call.
void JNICALL sendMessage(JNIEnv* e, jclass, jstring object, jstring method, jstring arg) {
    if (AndroidHost* host = gHost.load()) host->receive({stringOf(e, object), stringOf(e, method), stringOf(e, arg)});
}

}  // namespace

// A later host takes over the incoming messages from an earlier one.
AndroidHost::AndroidHost(JavaSide side) : side_(std::move(side)) { gHost = this; }

#ifdef __ANDROID__
AndroidHost::AndroidHost()
    : AndroidHost(JavaSide{[] { return SDL_AndroidGetJNIEnv(); }, [] { return SDL_AndroidGetActivity(); },
                           [](const std::string& url) { SDL_OpenURL(url.c_str()); }}) {}
#endif

AndroidHost::~AndroidHost() {
    AndroidHost* self = this;
    // Clears the pointer only if it still names this host, so destroying an older host leaves a
    // newer one connected.
    gHost.compare_exchange_strong(self, nullptr);
}

void AndroidHost::callStatic(const std::string& className, const std::string& method) {
    auto* e = static_cast<JNIEnv*>(side_.env ? side_.env() : nullptr);
    if (!e) return;
    auto activity = static_cast<jobject>(side_.activity ? side_.activity() : nullptr);
    jclass cls = findClass(e, activity, jniClassName(className));
    // The activity comes as a local reference the caller must release; on a native thread that
    // doesn't return to Java, such references would otherwise pile up.
    if (activity) e->DeleteLocalRef(activity);
    if (!cls) return;
    // A missing method leaves a null id and a pending NoSuchMethodError, which clearException()
    // then logs and clears.
    if (jmethodID m = e->GetStaticMethodID(cls, method.c_str(), "()V")) e->CallStaticVoidMethod(cls, m);
    clearException(e);
    e->DeleteLocalRef(cls);
}

void AndroidHost::callStatic(const std::string& className, const std::string& method, const std::string& arg) {
    auto* e = static_cast<JNIEnv*>(side_.env ? side_.env() : nullptr);
    if (!e) return;
    auto activity = static_cast<jobject>(side_.activity ? side_.activity() : nullptr);
    jclass cls = findClass(e, activity, jniClassName(className));
    if (activity) e->DeleteLocalRef(activity);
    if (!cls) return;
    if (jmethodID m = e->GetStaticMethodID(cls, method.c_str(), "(Ljava/lang/String;)V")) {
        jstring s = newString(e, arg);
        e->CallStaticVoidMethod(cls, m, s);
        e->DeleteLocalRef(s);
    }
    clearException(e);
    e->DeleteLocalRef(cls);
}

int AndroidHost::callActivityInt(const std::string& method) {
    // Answered in C++ before any JNI work, so it needs neither an environment nor an activity.
    if (method == kUtcDay) return utcDayNow();
    auto* e = static_cast<JNIEnv*>(side_.env ? side_.env() : nullptr);
    if (!e) return 0;
    auto activity = static_cast<jobject>(side_.activity ? side_.activity() : nullptr);
    // Every failure answers 0, which the caller can't tell from a method that really returned 0.
    if (!activity) return 0;
    int result = 0;
    jclass cls = e->GetObjectClass(activity);
    if (jmethodID m = e->GetMethodID(cls, method.c_str(), "()I")) {
        result = e->CallIntMethod(activity, m);
        if (e->ExceptionCheck()) result = 0;  // a method that threw answered nothing
    }
    clearException(e);
    e->DeleteLocalRef(cls);
    e->DeleteLocalRef(activity);
    return result;
}

void AndroidHost::openUrl(const std::string& url) {
    // The system would open any scheme (intent:, file:, content:, a dialler); only web pages go.
    if (!isWebAddress(url)) {
#ifdef __ANDROID__
        SDL_Log("not opening \"%s\": not a web address", url.c_str());
#endif
        return;
    }
    if (side_.openUrl) side_.openUrl(url);
}

// The lock lets Java call in on a different thread from the one that collects.
void AndroidHost::receive(Message m) {
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_.push_back(std::move(m));
}

void AndroidHost::collectIncoming() {
    std::vector<Message> got;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping keeps the lock short and lets post() run without it, so a handler that leads
        // back to receive() can't deadlock. Messages keep their order; those arriving during the
        // loop wait for the next call.
        got.swap(incoming_);
    }
    for (auto& m : got) post(std::move(m));
}

void AndroidHost::sendMessageFromJava(void* env, void* object, void* method, void* arg) {
    sendMessage(static_cast<JNIEnv*>(env), nullptr, static_cast<jstring>(object), static_cast<jstring>(method),
                static_cast<jstring>(arg));
}

bool AndroidHost::registerNatives(void* env, const char* bridgeClass) {
    auto* e = static_cast<JNIEnv*>(env);
    jclass cls = e->FindClass(bridgeClass);
    if (!cls) {
        // The failed lookup left an exception pending; it must go before returning to code that
        // may use JNI again.
        e->ExceptionClear();
        return false;
    }
    // The name and signature must match the Java declaration exactly: a static native method
    // taking three Strings and returning void.
    JNINativeMethod m{const_cast<char*>("sendMessage"),
                      const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                      reinterpret_cast<void*>(&sendMessage)};
    const bool ok = e->RegisterNatives(cls, &m, 1) == JNI_OK;
    clearException(e);
    e->DeleteLocalRef(cls);
    return ok;
}

std::u16string AndroidHost::toUtf16(const std::string& utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t k = 0; k < n;) {
        unsigned char c = s[k];
        char32_t cp = 0xFFFD;
        // Stays in place unless a whole sequence decodes. A bad byte advances by one, so a cut-off
        // E2 82 gives two U+FFFD.
        size_t len = 1;
        auto cont = [&](size_t at) { return at < n && (s[at] & 0xC0) == 0x80; };
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && cont(k + 1)) {
            cp = char32_t(c & 0x1F) << 6 | (s[k + 1] & 0x3F);
            len = 2;
            // Overlong forms are refused: C0 80 would decode to 0, so it becomes one U+FFFD for
            // both bytes.
            if (cp < 0x80) cp = 0xFFFD;
        } else if ((c & 0xF0) == 0xE0 && cont(k + 1) && cont(k + 2)) {
            cp = char32_t(c & 0x0F) << 12 | char32_t(s[k + 1] & 0x3F) << 6 | (s[k + 2] & 0x3F);
            len = 3;
            // UTF-8 may not encode surrogate halves, so those are replaced along with overlong
            // forms.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        } else if ((c & 0xF8) == 0xF0 && cont(k + 1) && cont(k + 2) && cont(k + 3)) {
            cp = char32_t(c & 0x07) << 18 | char32_t(s[k + 1] & 0x3F) << 12 | char32_t(s[k + 2] & 0x3F) << 6 |
                 (s[k + 3] & 0x3F);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        k += len;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600: the top ten bits give D83D, the low ten DE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

std::string AndroidHost::toUtf8(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t k = 0; k < utf16.size(); ++k) {
        char32_t cp = utf16[k];
        if (cp >= 0xD800 && cp <= 0xDBFF && k + 1 < utf16.size() && utf16[k + 1] >= 0xDC00 && utf16[k + 1] <= 0xDFFF) {
            // Reverses the split in toUtf16(): D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            // The extra step of k skips the low half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[k + 1] - 0xDC00);
            ++k;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone half of a pair
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // For example, U+20AC becomes E2 82 AC.
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace ls

#endif
