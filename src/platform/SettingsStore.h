// The durable key-value store of the player's progress: 32-bit integers under case-sensitive keys.
// Every write is committed before it returns; reads come from memory.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ls {

class Log;

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) const;
    virtual void SetInt(const std::string& key, std::int32_t value);
    virtual void DeleteAll();
    virtual bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    const std::map<std::string, std::int32_t>& values() const { return values_; }

    /// A store that lives only in memory (tests).
    static std::unique_ptr<SettingsStore> inMemory();
    /// A store in an SQLite file. A file that is not a valid store is moved aside with a warning
    /// naming the new path, and the store starts empty. Folders are created as needed.
    static std::unique_ptr<SettingsStore> open(const std::string& path, Log& log);
    /// $XDG_DATA_HOME/lanesplitter/settings.db (or ~/.local/share/…).
    static std::string defaultPath();

protected:
    std::map<std::string, std::int32_t> values_;
};

}  // namespace ls
