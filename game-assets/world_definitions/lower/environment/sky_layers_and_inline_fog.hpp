// The sky and the inline fog of an environment definition: classic sky layers (plain model layers, colour-
// interpolated layers, the sun on its path of nodes), skirt models around the horizon, the reference to a separate
// fog document or an inline programme of fog distances and colours, and the fog key used when no fog document is
// named. The classic documents write each series as letter-numbered attributes ('m0', 't0', 'n0', 's0', 'c0',
// 'd0') spread over sibling elements that share the numbers. Errors raised here blame the environment definition.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using SourceElementList = std::span<const source_document::OrderedSourceElement* const>;

// An attribute whose name `parse_source_word_number_suffix` accepts for one of the letters: its number and value.
struct IndexedSourceAttribute {
    std::uint16_t number = 0;
    std::string_view value;
};
// The next indexed attribute of `rest` (document order), which is left after it; others are passed over.
std::optional<IndexedSourceAttribute> next_indexed_source_attribute(
    std::span<const source_document::SourceAttribute>& rest, std::string_view letters);

// The attributes of an element indexed by one letter, looked up by number: the first attribute of a number wins.
// Built once, so matching the series of sibling elements stays linear however many keys a document writes.
class IndexedSourceAttributes {
public:
    IndexedSourceAttributes(const source_document::OrderedSourceElement& element, std::string_view letter);
    std::optional<std::string_view> find(std::uint16_t number) const;

private:
    std::unordered_map<std::uint16_t, std::string_view> values_;
};

// The layers of each "skylayers" element (or of the sky-layer document its "file" names), layer indices counted
// per container.
tl::expected<std::vector<SkyLayerModel>, WorldDefinitionLoweringError> lower_sky_layer_models(
    const SourceDefinition& definition, SourceElementList sky_layers);

// One skirt record per 's'-numbered attribute of each "skirtModels" element.
std::vector<SkyLayerModel> lower_skirt_models(SourceElementList skirt_models);

// The light-rig key of the first "fog" element's "file", when one has it.
std::optional<DefinitionId> find_external_fog_reference(SourceElementList fogs);

// The keys of every inline fog programme; a "fog" element with a "file" is only a reference.
tl::expected<std::vector<FogKey>, WorldDefinitionLoweringError> lower_inline_fog_programme(
    const SourceDefinition& definition, SourceElementList fogs);

// The fog key named after the environment document when it names no fog document: its file stem without a
// "_small" or "_medium" quality suffix and an "env1" prefix ("default" when that leaves nothing or "noskirt").
DefinitionId environment_fallback_fog_key(std::string_view document_path);

}  // namespace kelvane_game_assets::world_definitions::lower
