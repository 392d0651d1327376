#pragma once

#include <string>

/// Byte scrambler of the analytics entries: every byte is combined by exclusive-or with
/// kScrambleByte, so encoding and decoding are the same operation and keep the length.
class simpleEncode {
public:
    /// Never change this value: texts scrambled by one build must unscramble in every later
    /// one. 0x1F (an ASCII control character) is chosen because it never occurs in JSON
    /// documents or in UTF-8 text, so no stored text ever scrambles to a zero byte, which the
    /// user-defaults reader would take as the end of the text.
    static constexpr unsigned char kScrambleByte = 0x1F;

    std::string SimEncode(const std::string& text) const;
    std::string SimDecode(const std::string& text) const;
};

std::string simple_encode(const std::string& text);
std::string simple_decode(const std::string& text);
