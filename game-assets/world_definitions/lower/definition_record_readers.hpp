// Readers that turn a group of classic elements into typed records for world-definition loading and lowering:
// ground-track texture data of transport track pieces, weighted texture replacement groups, the entry names of
// "table" elements, and the entity types an open gate lets through.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/authored_binder_type_references.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using kelvane_game_data::stable_id::StableId;

// One texture entry of a ground transport track piece. Rotations are in radians.
struct GroundTrackTextureData {
    std::uint8_t piece_type = 0;
    std::uint8_t appearance = 0;
    StableId ground_decal_texture;
    std::array<float, 2> ground_decal_size{};
    std::array<float, 2> ground_decal_offset{};
    float ground_decal_rotation = 0.0F;
    StableId elevated_path_texture;
    float elevated_path_rotation = 0.0F;

    friend bool operator==(const GroundTrackTextureData&, const GroundTrackTextureData&) = default;
};

// One record per "FATransportGroundTrackTextureData" element, in the given order, or the first error; errors name
// the definition's document and blame the definition's element.
tl::expected<std::vector<GroundTrackTextureData>, WorldDefinitionLoweringError> read_ground_track_texture_data(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& definition,
    std::span<const source_document::OrderedSourceElement* const> elements);

// One group per child element loosely named "group", in document order. Never fails.
std::vector<TextureReplacementGroup> read_texture_replacement_groups(
    const source_document::OrderedSourceElement& element);

// The next usable "item" child of a group at or after `cursor` (base layer, with "material" and "image"); `cursor`
// is left after it. Nothing when the group holds no further usable item.
std::optional<TextureReplacementItem> next_texture_replacement_item(
    source_document::SourceChildElements::Iterator& cursor, source_document::SourceChildElements::Iterator end);

// The names of the child elements of every child named "table" (ASCII case ignored), in document order.
std::vector<std::string> collect_table_entry_names(const source_document::OrderedSourceElement& element);

// Adds (document key, GateOpenPassage, type name) for every type entry of a "TQGCollisionData" element anywhere in
// the subtree whose first "attr" attribute loosely equals "b_Open" and whose "score" is exactly zero.
void collect_gate_open_passage_types(std::string_view document_key,
                                     const source_document::OrderedSourceElement& element,
                                     std::set<AuthoredBinderTypeReference>& references);

}  // namespace kelvane_game_assets::world_definitions::lower
