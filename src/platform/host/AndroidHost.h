// The host of the phone build: calls into the Android activity through JNI (static methods of the
// activity class by name, integer methods of the current activity), and messages the activity sends
// back from its own thread, queued until the game thread delivers them. Android builds only.
#pragma once

#ifdef __ANDROID__

#include "platform/host/HostBridge.h"

#include <mutex>
#include <string>
#include <vector>

namespace ls {

class AndroidHost : public HostBridge {
public:
    AndroidHost();
    ~AndroidHost() override;

    void callStatic(const std::string& className, const std::string& method) override;
    void callStatic(const std::string& className, const std::string& method, const std::string& arg) override;
    int callActivityInt(const std::string& method) override;
    void openUrl(const std::string& url) override;
    void collectIncoming() override;

    /// Called from the activity's thread (the native method UnitySendMessage-style entry).
    void receive(Message m);

private:
    std::mutex mutex_;
    std::vector<Message> incoming_;
};

}  // namespace ls

#endif
