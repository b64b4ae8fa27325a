// Fuzzing the settings file reader (the text of a file and the checks of its values).
#include "App.h"

#include "platform/Config.h"
#include "platform/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > ls::Config::kMaxFileBytes) return 0;
    ls::Config c;
    std::string error;
    std::vector<std::string> problems;
    if (c.loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error, &problems)) {
        (void)c.getInt("tiltSensitivity");
        (void)c.getBool("developerShortcuts");
        ls::Log log;
        log.setPrintLevel(ls::LogLevel::Off);
        ls::Config below;
        ls::checkSettings(c, "fuzz.json", below, log);
    }
    return 0;
}
