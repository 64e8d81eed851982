// Biomes: the biome definition documents (terrain and cliff materials, detail objects scattered per detail level and
// surface, foliage, overview-map colours, climate and automatic-placement variations), the biome object documents that
// add weighted choices to the ranges of a biome's variations, the primary-biome list of an object, the distances of
// the terrain's detail-object element, and the labelled scene path under which a model reference is known. Errors
// name the document read. Pure; any task.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Trimmed, backslashes as slashes, ASCII capitals lowered, as an archive lookup key, followed by "#Scene".
std::string scene_path_of_model_name(std::string_view model_name);

// Appends the biome to `biomes`; nothing on an error.
tl::expected<void, WorldDefinitionLoweringError> lower_biome_definition(const SourceDefinition& definition,
                                                                        LoweredDefinitionFragment& fragment);

// Appends a layer at `level` for every surface child of the level element that has a choice. Errors name
// `document` and blame `root`.
tl::expected<void, WorldDefinitionLoweringError> lower_biome_detail_surfaces(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& root,
    std::vector<BiomeDetailLayer>& layers, const source_document::OrderedSourceElement& level_element,
    BiomeDetailLevel level);

// One variation of a biome: its kind from the ASCII-lower-cased name ("foliage-mix", "foliage-mix-terrain", "water")
// and its ranges from the element's children "Range0", "Range1" ... (each with a byte "threshold" and choices whose
// element names are the objects placed, "nothing" for none, and whose "weight" is a positive u32), in range order.
// The range numbers must be unique and contiguous from 0. Errors name `document` and blame `root`.
tl::expected<BiomeAutomaticPlacementVariation, WorldDefinitionLoweringError> next_biome_automatic_placement_variation(
    std::string_view name, const source_document::OrderedSourceElement& element,
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& root);

// One entry of an object's biome list: the biome's id and whether it is primary.
struct PrimaryBiomeEntry {
    bool primary = false;
    DefinitionId biome_id{};

    friend bool operator==(const PrimaryBiomeEntry&, const PrimaryBiomeEntry&) = default;
};

// Each child element of the biome data element, in order: the stable id of its name in normal key form and its
// "primary" word ("1", "yes", "true" primary; "0", "no", "false" or absent not). Another word fails with "invalid
// authored primary biome boolean {word}", naming the document and blaming its root. Empty without an element.
tl::expected<std::vector<PrimaryBiomeEntry>, WorldDefinitionLoweringError> read_primary_biome_entries(
    const source_document::OrderedSourceElement* biome_data, const source_document::OrderedSourceDocument& document);

// The attribute of exactly that name, in metres, as whole centimetres from 1 to 65535 (a trailing "f" or "F" is
// dropped; "inf", "infinity" and "nan" are numbers). Errors name the terrain document and blame the element:
// "TQTerrain DetailObjects has no {name}", "... {name} is not numeric", "... {name} is outside the supported range".
tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_terrain_detail_distance_cm(
    const source_document::OrderedSourceElement& element, const source_document::OrderedSourceDocument& document,
    std::string_view attribute_name);

// Adds the weighted choices of every "TQGBiomeObjects" document, in list order, to the ranges of its base biome
// (named by the third component of its path, biomes/autoplacement/<biome>/...). Nothing new is created; the first
// error ends it, choices added before it stay.
tl::expected<void, WorldDefinitionLoweringError> apply_biome_object_documents(
    std::span<const source_document::OrderedSourceDocument* const> documents, std::vector<BiomeDefinition>& biomes);

// "TQGBiomeObjects range {name} threshold is not a byte", blaming the range element.
WorldDefinitionLoweringError new_biome_range_threshold_error(const source_document::OrderedSourceDocument& document,
                                                             const source_document::OrderedSourceElement& range);

}  // namespace kelvane_game_assets::world_definitions::lower
