// Settings that are not scene data (host activity class, web addresses, region, desktop ad display,
// developer shortcuts): assets/config/settings.json, then a user file, then command-line flags.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace ls {

class Config {
public:
    std::string get(const std::string& key, const std::string& fallback = "") const;
    int getInt(const std::string& key, int fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    void set(const std::string& key, std::string value) {
        values_[key] = std::move(value);
        kinds_.erase(key);
    }
    enum class Kind { Text, Number, Flag };
    /// What the file gave for `key` (values set in code count as texts).
    Kind kind(const std::string& key) const;
    /// Reads a flat JSON object of texts, numbers and flags; later files override earlier ones.
    /// Returns false and an error naming the file (and the place) when the file cannot be read or
    /// is not such an object. With `problems`, members of another type (lists, objects) are named
    /// there and skipped instead.
    bool loadFile(const std::string& path, std::string& error, std::vector<std::string>* problems = nullptr);
    /// The same for text already read; `path` names it in messages.
    bool loadText(const std::string& text, const std::string& path, std::string& error, std::vector<std::string>* problems = nullptr);
    /// Takes every value of `other`, over what is here.
    void merge(const Config& other);
    void erase(const std::string& key);
    const std::map<std::string, std::string>& values() const { return values_; }

    static constexpr std::size_t kMaxFileBytes = 1 << 20;

private:
    std::map<std::string, std::string> values_;
    std::map<std::string, Kind> kinds_;
};

}  // namespace ls
