// The parsed form of a localised message: literal text and numbered argument placeholders. Written by the
// localisation document loader and read by the message formatter, so both sides share these types.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace kelvane_game_data::localization {

// What a placeholder takes; an argument fills a placeholder only when their kinds are equal.
enum class LocalizedArgumentKind : std::uint8_t { Text = 0, Integer = 1, Float = 2 };

struct LocalizedMessagePiece {
    // Text written as is; never empty.
    struct Literal {
        std::string text;
        friend bool operator==(const Literal&, const Literal&) = default;
    };
    // A placeholder: `index` counts the placeholders before it in the message (0 to 255).
    struct Argument {
        LocalizedArgumentKind kind = LocalizedArgumentKind::Text;
        std::uint8_t index = 0;
        friend bool operator==(const Argument&, const Argument&) = default;
    };

    std::variant<Literal, Argument> value;

    friend bool operator==(const LocalizedMessagePiece&, const LocalizedMessagePiece&) = default;
};

}  // namespace kelvane_game_data::localization
