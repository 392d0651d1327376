#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

/// The text with one of its numbers replaced by an extreme value (past the int and float ranges,
/// a text, a list), chosen by a hash of the bytes; the text as it is when it holds no number.
///
/// Byte mutations rarely turn a field's number into one past the int range, so a read that trusts
/// a number's range or type would stay hidden for minutes; run the reader on the variant too and
/// every number field of a shipped file meets each extreme within seconds. A number is a run of
/// digits, signs, points and exponents not glued to a name ("wav01", "item_2" are left alone);
/// numbers inside JSON strings count, since the game reads many of its numbers from texts.
std::string numberVariant(const std::uint8_t* data, std::size_t size);

} // namespace fuzzing
