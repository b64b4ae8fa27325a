// In a browser page the files under the home folder live in memory and are copied to the
// browser's own storage (IndexedDB) by the page (web/main.js). The saves store asks for that copy
// after each transaction, so "saved" means the browser has it.
#pragma once

namespace ls {

enum class BrowserStorage { Kept, Full, Failed };

/// Copies the page's files to the browser's storage and waits for the answer.
BrowserStorage keepInBrowserStorage();

}  // namespace ls
