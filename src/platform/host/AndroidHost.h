// The host of the phone build: calls into the Android activity through JNI (static methods of the
// activity class by name, integer methods of the current activity), and messages the activity sends
// back from its own thread, queued until the game thread delivers them. Built for Android, and on
// desktops with a JDK (LS_WITH_JNI) so the same code runs against a real JVM in the tests.
#pragma once

#if defined(__ANDROID__) || defined(LS_WITH_JNI)

#include "platform/host/HostBridge.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace ls {

/// What the host needs from the Java side. Pointers are JNI's (JNIEnv*, jobject), kept opaque here
/// so that this header does not need jni.h.
struct JavaSide {
    std::function<void*()> env;       // the calling thread's JNIEnv*, or null
    std::function<void*()> activity;  // a new local reference to the current activity, or null
    std::function<void(const std::string&)> openUrl;  // the system browser (may be empty)
};

class AndroidHost : public HostBridge {
public:
    explicit AndroidHost(JavaSide side);
#ifdef __ANDROID__
    /// SDL's JNI environment and activity.
    AndroidHost();
#endif
    ~AndroidHost() override;

    void callStatic(const std::string& className, const std::string& method) override;
    void callStatic(const std::string& className, const std::string& method, const std::string& arg) override;
    int callActivityInt(const std::string& method) override;
    void openUrl(const std::string& url) override;
    void collectIncoming() override;

    /// A message from the activity, from any thread; delivered by the game thread's next frame.
    void receive(Message m);

    /// Binds the native method sendMessage(String, String, String) of the Java class `bridgeClass`
    /// (a JNI class name, "org/example/Bridge": the app names its own) to this program; false when
    /// the class is missing.
    static bool registerNatives(void* env, const char* bridgeClass);
    /// What that native method does: the message goes to the host's inbox. An app that exports the
    /// method under its class's JNI name forwards here (`env` a JNIEnv*, the texts jstrings).
    static void sendMessageFromJava(void* env, void* object, void* method, void* arg);

    /// Text between the game (UTF-8) and Java (UTF-16), whole, including characters outside the
    /// basic plane that JNI's own "UTF" functions would mangle. Invalid UTF-8 becomes U+FFFD.
    static std::u16string toUtf16(const std::string& utf8);
    static std::string toUtf8(const std::u16string& utf16);

private:
    JavaSide side_;
    std::mutex mutex_;
    std::vector<Message> incoming_;
};

}  // namespace ls

#endif
