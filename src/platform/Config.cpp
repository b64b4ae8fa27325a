#include "platform/Config.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace ls {

std::string Config::get(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

int Config::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    try {
        return std::stoi(it->second);
    } catch (...) {
        return fallback;
    }
}

bool Config::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    return it->second == "true" || it->second == "1" || it->second == "yes";
}

bool Config::loadFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        error = path + ": " + e.what();
        return false;
    }
    if (!j.is_object()) {
        error = path + ": the settings must be one JSON object";
        return false;
    }
    for (auto& [k, v] : j.items()) {
        if (v.is_string())
            values_[k] = v.get<std::string>();
        else if (v.is_boolean())
            values_[k] = v.get<bool>() ? "true" : "false";
        else if (v.is_number_integer())
            values_[k] = std::to_string(v.get<long long>());
        else if (v.is_number())
            values_[k] = v.dump();
        else {
            error = path + ": \"" + k + "\" must be a text, a number or a flag";
            return false;
        }
    }
    return true;
}

}  // namespace ls
