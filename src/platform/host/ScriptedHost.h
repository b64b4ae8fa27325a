// A host for tests and scenarios: records every call, answers integer calls from a table, and
// sends messages to scene objects on demand.
#pragma once

#include "platform/host/HostBridge.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ls {

class ScriptedHost : public HostBridge {
public:
    struct Call {
        std::string className;
        std::string method;
        std::string arg;
        bool hasArg = false;
    };
    /// Answers of callActivityInt by method name (unknown methods answer 0).
    std::map<std::string, int> answers;
    /// Every call in order (static and activity calls alike).
    std::vector<Call> calls;
    /// Called with the text of every "androidToast" (a run that draws shows it as the desktop does).
    std::function<void(const std::string&)> onToast;

    void callStatic(const std::string& className, const std::string& method) override;
    void callStatic(const std::string& className, const std::string& method, const std::string& arg) override;
    int callActivityInt(const std::string& method) override;
    /// Recorded as a call of "openUrl" with the address as its argument.
    void openUrl(const std::string& url) override;
    /// Method names of the calls made since the last time this was asked.
    std::vector<std::string> takeCallNames();

private:
    size_t taken_ = 0;
};

}  // namespace ls
