// A problem found while reading scene, prefab or build-list files: where it is and what it is.
#pragma once

#include <string>

namespace ls {

/// A loading problem: "file:line: message" plus the path inside the file.
struct SceneProblem {
    std::string file;
    int line = 0;
    std::string path;     // e.g. "Canvas/Hud/coinsText.components[1].text"
    std::string message;
    std::string toString() const {
        std::string out = file + ":" + std::to_string(line) + ": " + message;
        if (!path.empty()) out += " (at " + path + ")";
        return out;
    }
};

}  // namespace ls
