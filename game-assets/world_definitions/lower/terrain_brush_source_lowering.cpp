#include "game-assets/world_definitions/lower/terrain_brush_source_lowering.hpp"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

constexpr std::array<std::string_view, 2> kStrength = {"strengthPermille", "strength"};
constexpr std::array<std::string_view, 2> kOperation = {"operation", "brushType"};

constexpr std::array<std::pair<std::string_view, BrushOperation>, 7> kOperations = {{
    {"raise", BrushOperation::Raise},
    {"lower", BrushOperation::Lower},
    {"flatten", BrushOperation::Flatten},
    {"smooth", BrushOperation::Smooth},
    {"paintbiome", BrushOperation::PaintBiome},
    {"addwater", BrushOperation::AddWater},
    {"removewater", BrushOperation::RemoveWater},
}};
constexpr std::array<std::pair<std::string_view, BrushFalloff>, 3> kFalloffs = {{
    {"constant", BrushFalloff::Constant},
    {"linear", BrushFalloff::Linear},
    {"smooth", BrushFalloff::Smooth},
}};

// The value of the normalized word, or "unknown {kind words} {word}" with the placeholder path.
template <class T, std::size_t N>
tl::expected<T, WorldDefinitionLoweringError> parse_word(std::string_view text,
                                                         const std::array<std::pair<std::string_view, T>, N>& words,
                                                         std::string_view kind_words) {
    const std::string word = normalize_source_key(text);
    for (const auto& [name, value] : words)
        if (name == word)
            return value;
    return tl::unexpected(
        new_world_definition_document_error_from_string(fmt::format("unknown {} {}", kind_words, word)));
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_brush_definition(const SourceDefinition& definition,
                                                                        LoweredDefinitionFragment& fragment) {
    BrushDefinition brush;
    brush.id = kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
    const auto radius = read_typed_field_u16_pair(definition, "minimumRadiusCm", "maximumRadiusCm", 0);
    if (!radius)
        return tl::unexpected(radius.error());
    const auto strength = read_required_typed_field_u16(definition, kStrength);
    if (!strength)
        return tl::unexpected(strength.error());
    const auto falloff = parse_word(find_inherited_source_property(definition, "falloff").value_or("linear"), kFalloffs,
                                    "brush falloff");
    if (!falloff)
        return tl::unexpected(falloff.error());
    const auto operation_text = read_required_typed_field_text(definition, kOperation);
    if (!operation_text)
        return tl::unexpected(operation_text.error());
    const auto operation = parse_word(*operation_text, kOperations, "brush operation");
    if (!operation)
        return tl::unexpected(operation.error());
    brush.minimum_radius_cm = (*radius)[0];
    brush.maximum_radius_cm = (*radius)[1];
    brush.strength_permille = *strength;
    brush.falloff = *falloff;
    brush.operation = *operation;
    fragment.brushes.push_back(brush);
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
