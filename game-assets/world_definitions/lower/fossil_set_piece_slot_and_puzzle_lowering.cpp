#include "game-assets/world_definitions/lower/fossil_set_piece_slot_and_puzzle_lowering.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "game-assets/text_numbers/standard_number_syntax.hpp"
#include "game-assets/world_definitions/lower/single_candidate_name.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::stable_id_from_source_key;
using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

constexpr std::array<std::string_view, 16> kTransformFields = {"m00", "m01", "m02", "m03", "m10", "m11", "m12", "m13",
                                                               "m20", "m21", "m22", "m23", "m30", "m31", "m32", "m33"};

// A puzzle piece's "entityScale" (1 when absent) as permille: finite and above zero, times 1000 rounded half away
// from zero in single precision and clamped to 1..65535.
std::optional<std::uint16_t> puzzle_piece_scale_permille(const OrderedSourceElement& piece) {
    const auto text = find_source_attribute_value(piece, "entityScale");
    const auto scale = text ? text_numbers::parse_standard_f32(*text) : std::optional<float>(1.0F);
    if (!scale || !std::isfinite(*scale) || !(*scale > 0.0F))
        return std::nullopt;
    const float permille = std::round(*scale * 1000.0F);
    return static_cast<std::uint16_t>(std::clamp(permille, 1.0F, 65535.0F));
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_fossil_set(const SourceDefinition& definition,
                                                                  LoweredDefinitionFragment& fragment) {
    constexpr std::array<std::string_view, 2> kUnlock = {"completionUnlock", "unlock"};
    FossilSetDefinition set;
    set.piece_ids = collect_source_stable_id_list(find_inherited_source_property(definition, "pieces"));
    set.id = stable_id_from_source_key(definition.key);
    set.species_id = read_typed_field_stable_id(definition, single_name("species"));
    set.completion_unlock_id = read_typed_field_stable_id(definition, kUnlock);
    fragment.fossil_sets.push_back(std::move(set));
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_fossil_piece(const SourceDefinition& definition,
                                                                    LoweredDefinitionFragment& fragment) {
    constexpr std::array<std::string_view, 2> kSet = {"set", "fossilSet"};
    constexpr std::array<std::string_view, 2> kWeight = {"discoveryWeight", "weight"};
    FossilPieceDefinition piece;
    piece.id = stable_id_from_source_key(definition.key);
    piece.set_id = read_typed_field_stable_id(definition, kSet);
    piece.model_id = read_typed_field_stable_id(definition, single_name("model"));
    piece.slot_id = read_typed_field_stable_id(definition, single_name("slot"));
    const auto weight = read_required_typed_field_u16(definition, kWeight);
    if (!weight)
        return tl::unexpected(weight.error());
    const auto scale = read_typed_field_u16_or(definition, single_name("scalePermille"), 1000);
    if (!scale)
        return tl::unexpected(scale.error());
    piece.discovery_weight = *weight;
    piece.scale_permille = *scale;
    fragment.fossil_pieces.push_back(piece);
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_fossil_slot(const SourceDefinition& definition,
                                                                   LoweredDefinitionFragment& fragment) {
    FossilSlotDefinition slot;
    slot.id = stable_id_from_source_key(definition.key);
    for (std::size_t i = 0; i < kTransformFields.size(); ++i) {
        const auto value = read_required_typed_field_f32(definition, single_name(kTransformFields[i]));
        if (!value)
            return tl::unexpected(value.error());
        slot.transform[i] = *value;
    }
    const auto tolerance_cm = read_required_typed_field_u16(definition, single_name("toleranceCm"));
    if (!tolerance_cm)
        return tl::unexpected(tolerance_cm.error());
    const auto tolerance_degrees = read_required_typed_field_u16(definition, single_name("toleranceDegrees"));
    if (!tolerance_degrees)
        return tl::unexpected(tolerance_degrees.error());
    slot.tolerance_cm = *tolerance_cm;
    slot.tolerance_degrees = *tolerance_degrees;
    fragment.fossil_slots.push_back(slot);
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_fossil_puzzle(const OrderedSourceDocument& document,
                                                                     const OrderedSourceElement& root,
                                                                     LoweredDefinitionFragment& fragment) {
    const auto animal = find_source_attribute_value(root, "animal");
    if (!animal)
        return tl::unexpected(new_source_element_error(document, root, "FAPuzzle is missing its animal identity"));
    const std::string animal_text(*animal);
    FossilSetDefinition set;
    set.id = stable_id_from_name("fossil-sets/" + animal_text);
    set.species_id = stable_id_from_name("species/" + animal_text);

    const auto pieces_element =
        std::find_if(root.child_elements().begin(), root.child_elements().end(),
                     [](const OrderedSourceElement& child) { return normalize_source_key(child.name) == "pieces"; });
    std::vector<FossilPieceDefinition> pieces;
    if (pieces_element != root.child_elements().end()) {
        for (const auto& element : pieces_element->child_elements()) {
            const auto node = find_source_attribute_value(element, "node");
            if (!node)
                return tl::unexpected(
                    new_source_element_error(document, element, "FAPuzzlePiece is missing its target node"));
            const auto texture = find_source_attribute_value(element, "texture");
            if (!texture)
                return tl::unexpected(
                    new_source_element_error(document, element, "FAPuzzlePiece is missing its texture"));
            const auto scale = puzzle_piece_scale_permille(element);
            if (!scale)
                return tl::unexpected(
                    new_source_element_error(document, element, "FAPuzzlePiece has an invalid entityScale"));
            const std::string node_path = animal_text + "/" + std::string(*node);
            FossilPieceDefinition piece;
            piece.id = stable_id_from_name("fossil-pieces/" + node_path);
            piece.set_id = set.id;
            piece.model_id = stable_id_from_name("puzzles/" + animal_text + "/" + std::string(*texture));
            piece.slot_id = stable_id_from_name("fossil-slots/" + node_path);
            piece.discovery_weight = 1;
            piece.scale_permille = *scale;
            set.piece_ids.push_back(piece.id);
            pieces.push_back(piece);
        }
    }
    fragment.fossil_pieces.insert(fragment.fossil_pieces.end(), pieces.begin(), pieces.end());
    fragment.fossil_sets.push_back(std::move(set));
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
