#include "game-assets/world_definitions/lower/child_field_readers.hpp"

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

struct ChildField {
    std::string_view name;
    std::string_view text;
};

std::optional<ChildField> find_child_field(const source_document::OrderedSourceElement& element,
                                           std::span<const std::string_view> candidates) {
    for (std::string_view candidate : candidates) {
        if (const auto value = find_source_attribute_value(element, candidate))
            return ChildField{candidate, *value};
    }
    return std::nullopt;
}

}  // namespace

tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_child_field_u16(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    std::uint16_t default_value) {
    const auto field = find_child_field(element, candidates);
    if (!field)
        return default_value;
    if (const auto value = source_document::parse_source_u16(field->text))
        return *value;
    return tl::unexpected(
        new_world_definition_document_error(fmt::format("invalid child field {}: {}", field->name, field->text)));
}

std::optional<kelvane_game_data::stable_id::StableId> read_child_field_stable_id(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates) {
    const auto field = find_child_field(element, candidates);
    if (!field || kelvane_fpk::text::trim_white_space(field->text).empty())
        return std::nullopt;
    return kelvane_game_data::stable_id::stable_id_from_source_key(field->text);
}

}  // namespace kelvane_game_assets::world_definitions::lower
