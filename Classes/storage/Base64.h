#pragma once

#include <cstddef>
#include <string>

// Standard Base64 (RFC 4648 alphabet, "=" fill, no line breaks) for the user-defaults entries
// of the analytics reporter. Decoded bytes are returned in a std::string, which may hold zero
// bytes.

std::string Base64Encode(const unsigned char* bytes, std::size_t length);
std::string Base64Encode(const std::string& text);

/// Decodes up to the end, the first "=" or the first character outside the alphabet; a last
/// group of 2 or 3 characters gives 1 or 2 bytes, a lone last character gives none.
std::string Base64Decode(const std::string& text);

/// The encoder and decoder under the names the save helpers use.
std::string keloSaveData(const unsigned char* bytes, std::size_t length);
std::string keloParseData(const std::string& text);
