// Settings that are not scene data (host activity class, web addresses, region, desktop ad display,
// developer shortcuts): assets/config/settings.json, then a user file, then command-line flags.
#pragma once

#include <map>
#include <string>

namespace ls {

class Config {
public:
    std::string get(const std::string& key, const std::string& fallback = "") const;
    int getInt(const std::string& key, int fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    void set(const std::string& key, std::string value) { values_[key] = std::move(value); }
    /// Reads a flat JSON object of texts, numbers and flags; later files override earlier ones.
    /// Returns false and an error naming the file and place when the file is not valid.
    bool loadFile(const std::string& path, std::string& error);
    const std::map<std::string, std::string>& values() const { return values_; }

private:
    std::map<std::string, std::string> values_;
};

}  // namespace ls
