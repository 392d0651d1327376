/*
 * Swaps one number of a text for an extreme value. A single pass collects the byte ranges that
 * stand as numbers, then one hash of the whole input picks both the range and its replacement. No
 * random source or kept state is involved, so the same bytes give the same variant and a saved
 * input replays alike.
 */
#include "NumberVariant.h"

#include <cctype>
#include <vector>

namespace fuzzing {

namespace {

// The long whole numbers lie just past 32-bit signed, 32-bit unsigned and 64-bit signed; 1e39 fits
// a double but not a float, 1e400 fits neither, and 1e-400 is too small for a double.
const char* const kExtremes[] = {"2147483648",
                                 "-2147483649",
                                 "4294967296",
                                 "9223372036854775808",
                                 "-9223372036854775809",
                                 "1e39",
                                 "-1e39",
                                 "1e400",
                                 "-1e400",
                                 "1e-400",
                                 "\"7\"",
                                 "[]",
                                 "{}",
                                 "-1",
                                 "0"};
constexpr std::size_t kExtremeCount = sizeof kExtremes / sizeof kExtremes[0];

bool numberChar(char c) {
    // The cast matters: a plain char above 127 may be negative, which std::isdigit does not
    // accept.
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' ||
           c == 'e' || c == 'E';
}

bool nameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

struct Span {
    std::size_t begin, end;
};

// FNV-1a: any change of the input picks another number and another extreme.
std::uint64_t hashOf(const std::uint8_t* data, std::size_t size) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 1099511628211ull;
    }
    return hash;
}

} // namespace

std::string numberVariant(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<Span> numbers;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Digits count as name characters too, so in "wav01" neither the 0 nor the 1 starts a
        // number.
        const bool starts = (std::isdigit(static_cast<unsigned char>(c)) || c == '-') &&
                            (i == 0 || !nameChar(text[i - 1]));
        if (!starts) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && numberChar(text[end])) {
            ++end;
        }
        bool digit = false;
        for (std::size_t k = i; k < end && !digit; ++k) {
            digit = std::isdigit(static_cast<unsigned char>(text[k])) != 0;
        }
        // A lone "-" has no digit and "12px" runs into a name, so both are dropped.
        if (digit && (end == text.size() || !nameChar(text[end]))) {
            numbers.push_back({i, end});
        }
        // Skips the whole run, kept or not; end is at least i + 1, so the loop always advances.
        i = end;
    }
    if (numbers.empty()) {
        return text;
    }
    const std::uint64_t hash = hashOf(data, size);
    const Span& chosen = numbers[hash % numbers.size()];
    // Dividing first frees this pick from the one above. With 3 numbers and a hash of 100, 100 % 3
    // takes the second number and 33 % 15 the fourth extreme.
    const char* extreme = kExtremes[(hash / numbers.size()) % kExtremeCount];
    return text.substr(0, chosen.begin) + extreme + text.substr(chosen.end);
}

} // namespace fuzzing
