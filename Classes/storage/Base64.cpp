/*
 * Converts between raw bytes and Base64 text by way of 24-bit groups, three bytes to four
 * characters. The encoder fills a short last group with "="; the decoder rebuilds the groups
 * through sextet and stops at the first character that has no value, the fill included. The kelo
 * functions only forward to this pair.
 */
#include "storage/Base64.h"

namespace {

// The order must agree with sextet, which computes the same positions by arithmetic.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character, or -1 for any other character.
int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

} // namespace

std::string Base64Encode(const unsigned char* bytes, std::size_t length) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((length + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46 and comes out as "TWFu".
        unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += kAlphabet[group & 63];
    }
    std::size_t rest = length - i;
    if (rest > 0) {
        // Absent bytes count as zero bits: "M" alone gives 19 and 16, hence "TQ==".
        unsigned group = bytes[i] << 16;
        if (rest == 2) {
            group |= bytes[i + 1] << 8;
        }
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Base64Encode(const std::string& text) {
    return Base64Encode(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::string Base64Decode(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    unsigned group = 0;
    int count = 0;
    for (char c : text) {
        int value = sextet(static_cast<unsigned char>(c));
        // Bytes decoded so far are kept and the caller gets no sign of an early stop; a line break
        // ends decoding too.
        if (value < 0) {
            break;
        }
        group = (group << 6) | static_cast<unsigned>(value);
        if (++count == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // k leftover characters carry 6k bits: k - 1 whole bytes.
    if (count >= 2) {
        // Moves the leftover bits to where a full group has them: "TQ" holds 0x4D0, shifted by 12
        // to 0x4D0000, whose top byte is "M".
        group <<= 6 * (4 - count);
        out += static_cast<char>((group >> 16) & 0xFF);
        if (count == 3) {
            out += static_cast<char>((group >> 8) & 0xFF);
        }
    }
    return out;
}

std::string keloSaveData(const unsigned char* bytes, std::size_t length) {
    return Base64Encode(bytes, length);
}

std::string keloParseData(const std::string& text) {
    return Base64Decode(text);
}
