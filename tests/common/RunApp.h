// The executable run in-process, as the tests of its command line see it: the exit code and what
// it printed on each stream.
#pragma once

#include "App.h"

#include <sstream>
#include <string>
#include <vector>

namespace ls {

struct AppResult {
    int code;
    std::string out, err;
};

inline AppResult runApp(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = runLanesplitter(args, out, err);
    return {code, out.str(), err.str()};
}

}  // namespace ls
