#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"

#include <charconv>
#include <string>

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

constexpr std::string_view kBlanks = " \t\n\f\r";
constexpr std::string_view kIdListSeparators = " \t\n\v\f\r,;";
constexpr std::string_view kFlagSeparators = " \t\n\f\r,;|";

// The non-empty pieces of the text between any of the separators.
std::vector<std::string_view> split_items(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> items;
    std::size_t pos = 0;
    while ((pos = text.find_first_not_of(separators, pos)) != std::string_view::npos) {
        const std::size_t end = std::min(text.find_first_of(separators, pos), text.size());
        items.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return items;
}

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// An optional "+" and one or more decimal digits fitting u16, and nothing else.
std::optional<std::uint16_t> plus_decimal_u16(std::string_view text) {
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint16_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

template <std::size_t N>
tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_word(
    std::string_view text, std::string_view label,
    const std::array<std::pair<std::string_view, std::uint8_t>, N>& table) {
    const std::string word = normalize_source_key(text);
    for (const auto& [name, value] : table)
        if (word == name)
            return value;
    return tl::unexpected(new_world_definition_document_error_from_string(fmt::format("unknown {} {}", label, word)));
}

}  // namespace

tl::expected<float, WorldDefinitionLoweringError> parse_labelled_source_f32(std::string_view text,
                                                                            std::string_view label) {
    if (const auto value = source_document::parse_source_f32(text))
        return *value;
    return tl::unexpected(new_world_definition_document_error_from_string(fmt::format("invalid {}: {}", label, text)));
}

tl::expected<std::array<std::uint16_t, 3>, WorldDefinitionLoweringError> parse_source_rgb_color(std::string_view text) {
    const std::vector<std::string_view> items = split_items(text, kBlanks);
    const auto invalid = [&] {
        return tl::unexpected(
            new_world_definition_document_error_from_string(fmt::format("invalid RGB color {}", text)));
    };
    if (items.size() != 3)
        return invalid();
    std::array<std::uint16_t, 3> color{};
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto channel = source_document::parse_source_i32(items[i]);
        if (!channel || *channel < 0)
            return invalid();
        if (*channel > 255)
            return tl::unexpected(
                new_world_definition_document_error_from_string(fmt::format("RGB channel exceeds 255: {}", *channel)));
        color[i] = static_cast<std::uint16_t>(*channel * 257);
    }
    return color;
}

std::optional<std::vector<float>> collect_source_f32_list(std::string_view text) {
    std::vector<float> values;
    for (std::string_view item : split_items(text, kBlanks)) {
        const auto value = source_document::parse_source_f32(item);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

tl::expected<std::array<float, 3>, WorldDefinitionLoweringError> parse_source_f32_triplet(std::string_view text) {
    const std::vector<std::string_view> items = split_items(text, kBlanks);
    std::array<float, 3> values{};
    bool valid = items.size() == values.size();
    for (std::size_t i = 0; valid && i < items.size(); ++i) {
        const auto value = source_document::parse_source_f32(items[i]);
        valid = value.has_value();
        if (valid)
            values[i] = *value;
    }
    if (!valid)
        return tl::unexpected(
            new_world_definition_document_error_from_string(fmt::format("invalid float triplet {}", text)));
    return values;
}

std::optional<std::pair<std::uint16_t, std::string_view>> parse_source_word_number_suffix(std::string_view letters,
                                                                                          std::string_view name,
                                                                                          std::string_view value) {
    if (name.empty() || letters.find(ascii_lower(name.front())) == std::string_view::npos)
        return std::nullopt;
    std::size_t digits = 0;
    while (digits < name.size() &&
           ((name[digits] >= 'a' && name[digits] <= 'z') || (name[digits] >= 'A' && name[digits] <= 'Z')))
        ++digits;
    const auto number = plus_decimal_u16(name.substr(digits));
    if (!number)
        return std::nullopt;
    return std::pair{*number, value};
}

std::optional<std::uint16_t> parse_letter_prefixed_u16(std::string_view name, char letter) {
    if (name.empty() || ascii_lower(name.front()) != ascii_lower(letter))
        return std::nullopt;
    return plus_decimal_u16(name.substr(1));
}

std::vector<kelvane_game_data::stable_id::StableId> collect_source_stable_id_list(
    std::optional<std::string_view> text) {
    std::vector<kelvane_game_data::stable_id::StableId> ids;
    if (!text)
        return ids;
    for (std::string_view item : split_items(*text, kIdListSeparators))
        ids.push_back(kelvane_game_data::stable_id::stable_id_from_source_key(item));
    return ids;
}

tl::expected<std::uint64_t, WorldDefinitionLoweringError> parse_source_flag_list(std::optional<std::string_view> text,
                                                                                 SourceFlagBit bit_of) {
    std::uint64_t bits = 0;
    if (!text)
        return bits;
    for (std::string_view item : split_items(*text, kFlagSeparators)) {
        const auto bit = bit_of(normalize_source_key(item));
        if (!bit)
            return tl::unexpected(
                new_world_definition_document_error_from_string(fmt::format("unknown flag {}", item)));
        bits |= *bit;
    }
    return bits;
}

tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_staff_kind(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 10> kKinds = {{
        {"none", 0},
        {"keeper", 1},
        {"maintenance", 2},
        {"educator", 3},
        {"veterinarian", 4},
        {"entertainer", 5},
        {"trainer", 6},
        {"presenter", 7},
        {"paleontologist", 8},
        {"recovery", 9},
    }};
    return parse_word(text, "staff kind", kKinds);
}

tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_guest_rarity(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 3> kRarities = {{
        {"common", 0},
        {"uncommon", 1},
        {"rare", 2},
    }};
    return parse_word(text, "guest rarity", kRarities);
}

tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_guest_memory_replacement(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 2> kReplacements = {{
        {"oldest", 0},
        {"lowestabsolutevalue", 1},
    }};
    return parse_word(text, "memory replacement", kReplacements);
}

tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_guest_need(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 10> kNeeds = {{
        {"hunger", 0},
        {"thirst", 1},
        {"dessert", 2},
        {"gift", 3},
        {"rest", 4},
        {"energy", 4},
        {"bathroom", 5},
        {"restroom", 5},
        {"social", 6},
        {"amusement", 7},
    }};
    return parse_word(text, "guest need", kNeeds);
}

tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_staff_job(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 13> kJobs = {{
        {"feed", 0},
        {"refillwater", 1},
        {"cleanhabitat", 2},
        {"emptybin", 3},
        {"sweeplitter", 4},
        {"repair", 5},
        {"treat", 6},
        {"educate", 7},
        {"entertain", 8},
        {"tranquilize", 9},
        {"capture", 10},
        {"maintaintank", 11},
        {"operateshow", 12},
    }};
    return parse_word(text, "staff job", kJobs);
}

tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_object_kind(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 20> kKinds = {{
        {"scenery", 0},     {"shelter", 1},    {"food", 2},     {"water", 3},    {"enrichment", 4},
        {"donationbox", 5}, {"bin", 6},        {"bench", 7},    {"facility", 8}, {"fence", 9},
        {"gate", 10},       {"path", 11},      {"staff", 12},   {"guest", 13},   {"animal", 14},
        {"tank", 15},       {"showstage", 16}, {"station", 17}, {"vehicle", 18}, {"laboratory", 19},
    }};
    return parse_word(text, "object kind", kKinds);
}

}  // namespace kelvane_game_assets::world_definitions::lower
