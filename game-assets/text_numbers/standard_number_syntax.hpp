// Numbers written in the usual decimal syntax, as the localisation and sound documents store their attribute
// values: no surrounding blanks, no digit grouping. Unparseable texts give none; callers decide what that means.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvane_game_assets::text_numbers {

// Whether the short word "inf" names infinity; some readers accept only the spelled-out "infinity".
enum class ShortInfinityWord : std::uint8_t { Accepted, Refused };

// An optional sign, digits with an optional fraction and exponent (".5" and "5." included), or the words "inf",
// "infinity" and "nan" in any letter case. Values beyond the float range become infinities, tiny ones zero. Pure.
std::optional<float> parse_standard_f32(std::string_view text,
                                        ShortInfinityWord short_infinity = ShortInfinityWord::Accepted);

// The same syntax read as a double.
std::optional<double> parse_standard_f64(std::string_view text,
                                         ShortInfinityWord short_infinity = ShortInfinityWord::Accepted);

// An optional "+" or "-" and decimal digits within the signed 16-bit range. Pure.
std::optional<std::int16_t> parse_standard_i16(std::string_view text);

// An optional "+" and decimal digits within 0 to 255. Pure.
std::optional<std::uint8_t> parse_standard_u8(std::string_view text);

}  // namespace kelvane_game_assets::text_numbers
