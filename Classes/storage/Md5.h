#pragma once

#include <string>

/// The MD5 digest of `bytes` as 32 lower-case hex digits. Used where a peer asks for it (the
/// analytics server's check of an upload), never to protect anything.
std::string md5Hex(const std::string& bytes);
