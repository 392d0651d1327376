#pragma once

#include <string>
#include <vector>

namespace testsupport {

/// Every row of the key-value data base at `path` as "key=value", in key order; empty when the
/// file does not open. Read through its own connection, so it sees what was committed.
std::vector<std::string> storedRows(const std::string& path);

} // namespace testsupport
