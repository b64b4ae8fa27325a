// The gateway to the host application (the Android activity on phones): static calls by method
// name with no argument or one text, integer-returning activity calls, and messages from the host
// delivered to a named scene object on the game thread.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ls {

class HostBridge {
public:
    virtual ~HostBridge() = default;
    /// Calls a static method of the host class `className` by name, with no argument or one text.
    virtual void callStatic(const std::string& className, const std::string& method) = 0;
    virtual void callStatic(const std::string& className, const std::string& method, const std::string& arg) = 0;
    /// Calls an integer-returning method of the current activity (0 when there is none).
    /// Every host answers kUtcDay itself: the day today, in whole days since 1970-01-01 UTC, from
    /// the system clock (asked through the host so that a recording keeps the answer).
    virtual int callActivityInt(const std::string& method) = 0;
    static constexpr const char* kUtcDay = "getUtcDay";
    static int utcDayNow();
    /// Opens a web address in the system browser (never through a shell). Hosts without a browser
    /// ignore it.
    virtual void openUrl(const std::string& url) { (void)url; }
    /// Messages from the host waiting for delivery; the world delivers them at the start of a frame
    /// by sending `message(arg)` to the scene object named `object`.
    struct Message {
        std::string object;
        std::string method;
        std::string arg;
    };
    void post(Message m) { inbox_.push_back(std::move(m)); }
    std::vector<Message> takeMessages() { return std::exchange(inbox_, {}); }
    /// Moves messages that arrived on another thread into the inbox (called before delivery).
    virtual void collectIncoming() {}

protected:
    std::vector<Message> inbox_;
};

/// True for an address a browser may be given: http or https, no spaces or control characters.
/// Every host checks addresses with it before it opens one.
bool isWebAddress(const std::string& url);

}  // namespace ls
