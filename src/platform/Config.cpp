/*
 * Keeps settings as strings, with a separate record of the JSON type each one came from. loadFile
 * checks and reads a file, then hands the text to loadText, which parses it and writes its members
 * over those already held. Keys the new text lacks keep their values, so the order of loads and
 * merges decides which source wins. The typed getters convert on each call.
 */
#include "platform/Config.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace ls {

std::string Config::get(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

int Config::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    try {
        size_t used = 0;
        int v = std::stoi(it->second, &used);
        // The whole text must be a number: "12abc" uses 2 of 5 characters and gives the fallback.
        // Text with no number, or one too large for int, makes stoi throw and ends the same way.
        return used == it->second.size() ? v : fallback;
    } catch (...) {
        return fallback;
    }
}

bool Config::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // A key that is present never gives the fallback: "True" or "on" reads as false.
    return it->second == "true" || it->second == "1" || it->second == "yes";
}

Config::Kind Config::kind(const std::string& key) const {
    auto it = kinds_.find(key);
    // set() erases the kind, so a value set in code is reported as Text.
    return it == kinds_.end() ? Kind::Text : it->second;
}

void Config::merge(const Config& other) {
    for (auto& [k, v] : other.values_) {
        values_[k] = v;
        // Copied with the value, so a Number here becomes Text when other holds a value set in
        // code.
        kinds_[k] = other.kind(k);
    }
}

void Config::erase(const std::string& key) {
    values_.erase(key);
    kinds_.erase(key);
}

bool Config::loadFile(const std::string& path, std::string& error, std::vector<std::string>* problems) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    // A missing file is let through, so that the failed open below reports it.
    if (ec && st.type() != fs::file_type::not_found) {
        error = path + ": cannot be read (" + ec.message() + ")";
        return false;
    }
    if (st.type() == fs::file_type::directory) {
        error = path + ": is a directory, not a settings file";
        return false;
    }
    if (st.type() != fs::file_type::regular && st.type() != fs::file_type::not_found) {
        error = path + ": is not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read (" + std::strerror(errno ? errno : ENOENT) + ")";
        return false;
    }
    std::string text;
    {
        char buf[8192];
        // The last block is usually short, which fails the read but leaves gcount above zero. A
        // file of 10000 bytes arrives as 8192 and then 1808.
        while (in.read(buf, sizeof buf) || in.gcount() > 0) {
            text.append(buf, size_t(in.gcount()));
            // Checked after each block, so an oversized file is dropped early instead of being
            // read whole.
            if (text.size() > kMaxFileBytes) {
                error = path + ": is larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
                return false;
            }
        }
        if (in.bad()) {
            error = path + ": cannot be read (" + std::strerror(errno ? errno : EIO) + ")";
            return false;
        }
    }
    return loadText(text, path, error, problems);
}

bool Config::loadText(const std::string& text, const std::string& path, std::string& error, std::vector<std::string>* problems) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        error = path + ": is empty";
        return false;
    }
    // Catches a UTF-16 byte order mark, and UTF-16 without one: "{" is then stored as 7B 00 or 00
    // 7B.
    if (text.size() >= 2 && ((unsigned char)text[0] == 0xff || (unsigned char)text[0] == 0xfe || text[0] == '\0' || text[1] == '\0')) {
        error = path + ": is not UTF-8 text (UTF-16?)";
        return false;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Out-of-range numbers (1e400) are reported by the parser as another kind of error.
        error = path + ": is not valid JSON: " + e.what();
        return false;
    }
    if (!j.is_object()) {
        error = path + ": the settings must be one JSON object";
        return false;
    }
    for (auto& [k, v] : j.items()) {
        if (v.is_string()) {
            values_[k] = v.get<std::string>();
            kinds_[k] = Kind::Text;
        } else if (v.is_boolean()) {
            values_[k] = v.get<bool>() ? "true" : "false";
            kinds_[k] = Kind::Flag;
        } else if (v.is_number_integer()) {
            // Unsigned values are converted separately, so those above the long long range keep
            // their digits.
            values_[k] = v.is_number_unsigned() ? std::to_string(v.get<unsigned long long>()) : std::to_string(v.get<long long>());
            kinds_[k] = Kind::Number;
        } else if (v.is_number()) {
            // Stored as JSON text, so 2.0 becomes "2.0" and getInt gives its fallback for it.
            values_[k] = v.dump();
            kinds_[k] = Kind::Number;
        } else {
            std::string what = path + ": \"" + k + "\" must be a text, a number or a flag";
            if (!problems) {
                error = what;
                return false;
            }
            problems->push_back(what + "; it is ignored");
        }
    }
    return true;
}

}  // namespace ls
