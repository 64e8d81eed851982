// The loose number rule of the classic documents: blanks around the number, one trailing "f" as in a C float
// literal ("0.5f"), apostrophes between digit groups ("1'000") and one decimal comma ("0,5"). Eight widths share
// the rule; each returns nothing (no reason) for a text that is no valid number of its width, and callers attach
// their own messages. Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace kelvane_game_assets::source_document {

// A normalised lexeme: a view of the input in the common case, an owned copy when apostrophes were removed or the
// decimal comma became ".".
class NormalizedSourceNumericLexeme {
public:
    explicit NormalizedSourceNumericLexeme(std::string_view borrowed) : text_(borrowed) {}
    explicit NormalizedSourceNumericLexeme(std::string owned) : text_(std::move(owned)) {}

    std::string_view view() const noexcept {
        if (const auto* borrowed = std::get_if<std::string_view>(&text_))
            return *borrowed;
        return std::get<std::string>(text_);
    }
    bool is_borrowed() const noexcept { return std::holds_alternative<std::string_view>(text_); }

private:
    std::variant<std::string_view, std::string> text_;
};

// Trims Unicode white space, removes one trailing "f"/"F", then checks and rewrites the decimal comma and the
// apostrophe digit groups; nothing when the text is rejected before conversion.
std::optional<NormalizedSourceNumericLexeme> normalize_source_numeric_lexeme(std::string_view text);

std::optional<std::uint8_t> parse_source_u8(std::string_view text);
std::optional<std::uint16_t> parse_source_u16(std::string_view text);
std::optional<std::uint32_t> parse_source_u32(std::string_view text);
std::optional<std::uint64_t> parse_source_u64(std::string_view text);
std::optional<std::int16_t> parse_source_i16(std::string_view text);
std::optional<std::int32_t> parse_source_i32(std::string_view text);
std::optional<std::int64_t> parse_source_i64(std::string_view text);
// Correctly rounded; too large a value becomes an infinity of its sign, too small a value zero or a subnormal;
// "infinity" and "nan" in any case are accepted.
std::optional<float> parse_source_f32(std::string_view text);
std::optional<double> parse_source_f64(std::string_view text);

}  // namespace kelvane_game_assets::source_document
