// Fuzzing the saves store opening a mutated database file: whatever the bytes, opening reads or
// sets the file aside, writes go somewhere, and nothing crashes.
#include "platform/Log.h"
#include "platform/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    namespace fs = std::filesystem;
    static const fs::path dir = fs::temp_directory_path() / ("ls-fuzz-store-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const std::string path = (dir / "settings.db").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    ls::Log log;
    log.setPrintLevel(ls::LogLevel::Off);
    ls::SettingsStore::OpenOptions options;
    options.busyTimeoutMs = 10;
    options.processWaitSeconds = 0;
    {
        auto store = ls::SettingsStore::open(path, log, options);
        for (auto& [k, v] : store->values()) (void)(k.size() + std::size_t(v));
        store->SetInt("TotalCoins", 1);
        store->DeleteAll();
        store->SetInt("coins", 2);
    }
    fs::remove_all(dir, ec);
    return 0;
}
