// The catalogue of one locale, built from one localisation document: entries keyed by `StableId` holding the plain
// text, the message pieces, the rich-content nodes and their presentation summary, and the month-year format.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game-data/localization/localized_message_types.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::localization {

using kelvane_game_data::localization::LocalizedArgumentKind;
using kelvane_game_data::localization::LocalizedMessagePiece;
using kelvane_game_data::stable_id::StableId;

enum class LocalizedRichNodeKind : std::uint8_t { Cell = 0, Inline = 1, Image = 2, LineBreak = 3 };

// One text run or one element of an entry's content. Text-run nodes carry only `text`, `parent` and `kind`.
struct LocalizedRichNode {
    std::string text;
    std::optional<std::string> image;
    std::optional<std::string> link;
    std::optional<std::string> font_name;
    std::optional<float> width;
    std::optional<float> height;
    std::optional<float> font_size;
    std::optional<std::array<float, 2>> padding;
    std::optional<std::array<float, 4>> source_rect;
    std::optional<std::array<std::int16_t, 2>> shadow_offset;
    std::optional<std::uint8_t> shadow_alpha;
    std::optional<std::array<std::uint8_t, 4>> color;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool paragraph = false;
    // Index in `rich_nodes` of the enclosing element's node; absent directly inside the entry.
    std::optional<std::uint32_t> parent;
    LocalizedRichNodeKind kind = LocalizedRichNodeKind::Inline;

    friend bool operator==(const LocalizedRichNode&, const LocalizedRichNode&) = default;
};

// The presentation summary of an entry's rich nodes.
struct LocalizedTextStyle {
    std::optional<std::string> font_name;
    std::optional<std::string> cell_image;
    std::optional<float> font_size;
    std::array<float, 2> cell_image_offset{};
    std::array<float, 2> cell_image_size{};
    std::optional<std::array<float, 2>> text_offset;
    std::optional<std::array<std::int16_t, 2>> shadow_offset;
    std::optional<std::uint8_t> shadow_alpha;
    std::optional<std::array<std::uint8_t, 4>> color;
    bool bold = false;

    friend bool operator==(const LocalizedTextStyle&, const LocalizedTextStyle&) = default;
};

struct LocalizedEntry {
    // The "_locID" value, trimmed, letter case kept.
    std::string source_key;
    std::string text;
    std::vector<LocalizedMessagePiece> message_pieces;
    std::vector<LocalizedRichNode> rich_nodes;
    LocalizedTextStyle style;
    // `stable_id_from_source_key` of `source_key`.
    StableId key;

    friend bool operator==(const LocalizedEntry&, const LocalizedEntry&) = default;
};

struct MonthYearFormatPiece {
    struct Literal {
        std::string text;
        friend bool operator==(const Literal&, const Literal&) = default;
    };
    struct Month {
        friend bool operator==(const Month&, const Month&) = default;
    };
    struct Year {
        friend bool operator==(const Year&, const Year&) = default;
    };

    std::variant<Literal, Month, Year> value;

    friend bool operator==(const MonthYearFormatPiece&, const MonthYearFormatPiece&) = default;
};

// One locale's catalogue (an engine asset; not modified after loading).
struct LocalizationAsset {
    std::string locale;
    // Ascending by `key` in `StableId` order, keys unique; lookups binary-search it.
    std::vector<LocalizedEntry> entries;
    std::vector<MonthYearFormatPiece> month_year_format;

    friend bool operator==(const LocalizationAsset&, const LocalizationAsset&) = default;
};

}  // namespace kelvane_game_assets::localization
