#include "platform/host/WebStorage.h"

#include <emscripten.h>

// 0 kept, 1 the browser's quota is used up, 2 any other failure (or no storage at all).
// clang-format off
EM_ASYNC_JS(int, ls_web_keep_files, (), {
    if (!Module.lsKeepFiles) return 0;
    return await Module.lsKeepFiles();
});
// clang-format on

namespace ls {

BrowserStorage keepInBrowserStorage() {
    switch (ls_web_keep_files()) {
    case 0: return BrowserStorage::Kept;
    case 1: return BrowserStorage::Full;
    default: return BrowserStorage::Failed;
    }
}

}  // namespace ls
