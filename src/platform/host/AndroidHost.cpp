#ifdef __ANDROID__

#include "platform/host/AndroidHost.h"

#include <SDL.h>
#include <SDL_system.h>
#include <jni.h>

#include <algorithm>
#include <atomic>

namespace ls {

namespace {

std::atomic<AndroidHost*> gHost{nullptr};

// "com.studio.game.MainActivity" → "com/studio/game/MainActivity", as FindClass wants it.
std::string jniClassName(std::string name) {
    std::replace(name.begin(), name.end(), '.', '/');
    return name;
}

JNIEnv* env() { return static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv()); }

// The activity's own class loader finds application classes from any thread SDL attached.
jclass findClass(JNIEnv* e, const std::string& className) {
    jobject activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!activity) return nullptr;
    jclass activityClass = e->GetObjectClass(activity);
    jmethodID getLoader = e->GetMethodID(activityClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = e->CallObjectMethod(activity, getLoader);
    jclass loaderClass = e->FindClass("java/lang/ClassLoader");
    jmethodID loadClass = e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    jstring name = e->NewStringUTF(className.c_str());
    auto cls = static_cast<jclass>(e->CallObjectMethod(loader, loadClass, name));
    if (e->ExceptionCheck()) {
        e->ExceptionClear();
        cls = nullptr;
    }
    e->DeleteLocalRef(name);
    e->DeleteLocalRef(loaderClass);
    e->DeleteLocalRef(loader);
    e->DeleteLocalRef(activityClass);
    e->DeleteLocalRef(activity);
    return cls;
}

void clearException(JNIEnv* e) {
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        e->ExceptionClear();
    }
}

}  // namespace

AndroidHost::AndroidHost() { gHost = this; }
AndroidHost::~AndroidHost() { gHost = nullptr; }

void AndroidHost::callStatic(const std::string& className, const std::string& method) {
    JNIEnv* e = env();
    if (!e) return;
    jclass cls = findClass(e, jniClassName(className));
    if (!cls) return;
    if (jmethodID m = e->GetStaticMethodID(cls, method.c_str(), "()V")) e->CallStaticVoidMethod(cls, m);
    clearException(e);
    e->DeleteLocalRef(cls);
}

void AndroidHost::callStatic(const std::string& className, const std::string& method, const std::string& arg) {
    JNIEnv* e = env();
    if (!e) return;
    jclass cls = findClass(e, jniClassName(className));
    if (!cls) return;
    if (jmethodID m = e->GetStaticMethodID(cls, method.c_str(), "(Ljava/lang/String;)V")) {
        jstring s = e->NewStringUTF(arg.c_str());
        e->CallStaticVoidMethod(cls, m, s);
        e->DeleteLocalRef(s);
    }
    clearException(e);
    e->DeleteLocalRef(cls);
}

int AndroidHost::callActivityInt(const std::string& method) {
    JNIEnv* e = env();
    jobject activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!e || !activity) return 0;
    int result = 0;
    jclass cls = e->GetObjectClass(activity);
    if (jmethodID m = e->GetMethodID(cls, method.c_str(), "()I")) result = e->CallIntMethod(activity, m);
    clearException(e);
    e->DeleteLocalRef(cls);
    e->DeleteLocalRef(activity);
    return result;
}

void AndroidHost::openUrl(const std::string& url) {
    // The system would open any scheme (intent:, file:, content:, a dialler); only web pages go.
    if (!isWebAddress(url)) {
        SDL_Log("not opening \"%s\": not a web address", url.c_str());
        return;
    }
    SDL_OpenURL(url.c_str());
}

void AndroidHost::receive(Message m) {
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_.push_back(std::move(m));
}

void AndroidHost::collectIncoming() {
    std::vector<Message> got;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        got.swap(incoming_);
    }
    for (auto& m : got) post(std::move(m));
}

}  // namespace ls

// The activity's way back into the game: GameBridge.sendMessage(object, method, arg).
extern "C" JNIEXPORT void JNICALL Java_org_libsdl_app_GameBridge_sendMessage(JNIEnv* e, jclass, jstring object,
                                                                             jstring method, jstring arg) {
    auto text = [e](jstring s) {
        if (!s) return std::string();
        const char* c = e->GetStringUTFChars(s, nullptr);
        std::string out = c ? c : "";
        if (c) e->ReleaseStringUTFChars(s, c);
        return out;
    };
    if (ls::AndroidHost* host = ls::gHost.load()) host->receive({text(object), text(method), text(arg)});
}

#endif
