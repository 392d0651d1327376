#pragma once

#include <string>
#include <vector>

namespace testsupport {

/// Every row of the key-value data base at `path` as "key=value", in key order; empty when the
/// file does not open. Read through its own connection, so it sees what was committed.
std::vector<std::string> storedRows(const std::string& path);

/// From now on the data base at `path` refuses every write under `key` (a trigger aborts it), as
/// a full disk or a kill in the middle would cut a player action short. False when the file
/// does not take the trigger.
bool refuseWritesOf(const std::string& path, const std::string& key);

} // namespace testsupport
