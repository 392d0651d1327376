/*
 * Encodes and decodes text with one shared exclusive-or pass, offered through a class and through
 * two free functions.
 */
#include "storage/simpleEncode.h"

namespace {

std::string scramble(std::string text) {
    for (char& c : text) {
        // 0x41 becomes 0x5E, and 0x5E becomes 0x41 again; the unsigned cast keeps bytes above 0x7F
        // from being sign-extended.
        c = static_cast<char>(static_cast<unsigned char>(c) ^ simpleEncode::kScrambleByte);
    }
    return text;
}

} // namespace

std::string simpleEncode::SimEncode(const std::string& text) const {
    return scramble(text);
}

std::string simpleEncode::SimDecode(const std::string& text) const {
    return scramble(text);
}

std::string simple_encode(const std::string& text) {
    return simpleEncode().SimEncode(text);
}

std::string simple_decode(const std::string& text) {
    return simpleEncode().SimDecode(text);
}
