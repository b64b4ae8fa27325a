// Reading a saves database some other way than the store's own connection: the rows a damaged
// file still gives up, the values of a file the store cannot open for writing, and the name a
// damaged file is set aside under.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <string>

namespace ls::store {

using Values = std::map<std::string, std::int32_t>;

bool inRange(sqlite3_int64 v);
/// Anything at all at `path`, a dangling link too.
bool present(const std::string& path);
/// A regular file or nothing (`followLinks`: what a link leads to decides).
bool regularOrAbsent(const std::string& path, bool followLinks);

/// A read-only connection; `immutable` reads the file as it lies, taking no locks (only safe when
/// nobody may be writing and no WAL holds commits). Null if it cannot be opened.
sqlite3* openForReading(const std::string& path, bool immutable);
/// Every row it can from the key and value columns of a table called settings: a forward scan up
/// to the first unreadable page, then a backward scan for the rows beyond it.
void salvageRows(sqlite3* db, Values& out);
/// The values through a plain read-only connection, or (with `mayReadAsItLies`, when no WAL
/// holds commits beyond the main file) the file as it lies.
bool readAside(const std::string& path, bool mayReadAsItLies, Values& out);
/// PATH.damaged, or PATH.damaged.N for the first N that neither it nor its -wal uses.
std::string asideName(const std::string& path);

}  // namespace ls::store
