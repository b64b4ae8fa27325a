/*
 * Appends each call to one list and performs none of them, except that toast texts are also passed
 * to onToast when it is set.
 */
#include "platform/host/ScriptedHost.h"

namespace ls {

void ScriptedHost::callStatic(const std::string& className, const std::string& method) {
    calls.push_back({className, method, "", false});
}

void ScriptedHost::callStatic(const std::string& className, const std::string& method, const std::string& arg) {
    calls.push_back({className, method, arg, true});
    if (method == "androidToast" && onToast) onToast(arg);
}

int ScriptedHost::callActivityInt(const std::string& method) {
    calls.push_back({"activity", method, "", false});
    auto it = answers.find(method);
    return it == answers.end() ? 0 : it->second;
}

void ScriptedHost::openUrl(const std::string& url) { calls.push_back({"browser", "openUrl", url, true}); }

// The cursor taken_ moves on while the list stays whole: with 3 names taken and 2 calls since,
// just those 2 come back.
std::vector<std::string> ScriptedHost::takeCallNames() {
    std::vector<std::string> out;
    for (; taken_ < calls.size(); ++taken_) out.push_back(calls[taken_].method);
    return out;
}

}  // namespace ls
