// Transport tours: track kinds (ground tracks with their decal and elevated-path textures and connection offsets,
// sky tracks with their rope and towers, and the catalogue entry of a track), stations with their queues and boarding
// points, vehicles with their speed, price and seats (each seat's view limits, the emotes its score bands trigger
// and its animation states), and tour views. Errors name the definition's document and blame its element, except
// those of the shared text readers. Pure; any task.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends one seat per "seat" child of the binder's first "FAAIVehicleData", in order; nothing without one.
tl::expected<void, WorldDefinitionLoweringError> lower_transport_vehicle_seats(const SourceDefinition& definition,
                                                                               LoweredDefinitionFragment& fragment);

// Appends the track and, unless an entry of the fragment already offers it, its catalogue entry. An abstract track
// ("abstract" of "1" or "true") or one without a "UIToggleButton" gives nothing. A sky track takes its rope from the
// set's "entities/transportation/track/ai/testropeobj.xml".
tl::expected<void, WorldDefinitionLoweringError> lower_transport_track(const SourceDefinition& definition,
                                                                       const ModelSceneTable& model_scene_table,
                                                                       LoweredDefinitionFragment& fragment);
// Appends the station; nothing for an abstract one or one without a "FA_SETPLACEMENTOBJECT" event.
tl::expected<void, WorldDefinitionLoweringError> lower_transport_station(const SourceDefinition& definition,
                                                                         LoweredDefinitionFragment& fragment);
// Appends the vehicle; nothing for an abstract one or one without a "UIToggleButton".
tl::expected<void, WorldDefinitionLoweringError> lower_transport_vehicle(const SourceDefinition& definition,
                                                                         LoweredDefinitionFragment& fragment);
tl::expected<void, WorldDefinitionLoweringError> lower_tour_view(const SourceDefinition& definition,
                                                                 LoweredDefinitionFragment& fragment);

// "s_TransportationMode" of the entity data across types: "ground" or "sky".
tl::expected<TransportationMode, WorldDefinitionLoweringError> read_transportation_mode(
    const SourceDefinition& definition);
// Three finite numbers of the entity data across types.
tl::expected<TransportOffset, WorldDefinitionLoweringError> read_transport_offset(const SourceDefinition& definition,
                                                                                  std::string_view name);
// The first two numbers of a boarding point of the entity data across types, in metres, as i16 centimetres.
tl::expected<std::array<std::int16_t, 2>, WorldDefinitionLoweringError> read_transport_passenger_offset(
    const SourceDefinition& definition, std::string_view name);
// A positive number of the rope element; "invalid sky-track rope {name}" otherwise.
tl::expected<float, WorldDefinitionLoweringError> read_sky_track_rope_value(
    const source_document::OrderedSourceElement& rope, const source_document::OrderedSourceDocument& document,
    const source_document::OrderedSourceElement& root, std::string_view attribute_name);
// The positive "minHeight" of the expando element; "invalid sky-tower minHeight" otherwise.
tl::expected<float, WorldDefinitionLoweringError> read_sky_tower_min_height(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& root,
    const source_document::OrderedSourceElement& expando);
// The first "FATransportSkyTrack" across types with a "ropeClearance" decides; it must be positive.
tl::expected<float, WorldDefinitionLoweringError> read_sky_track_rope_clearance(const SourceDefinition& definition);
// One ground-track texture element.
tl::expected<GroundTrackTexture, WorldDefinitionLoweringError> lower_ground_track_texture(
    const source_document::OrderedSourceElement& element, const SourceDefinition& definition);
// Adds the "capacity" of each container slot of a queue element to the total.
tl::expected<void, WorldDefinitionLoweringError> sum_station_queue_capacity(
    const source_document::OrderedSourceElement& queue, const SourceDefinition& definition, std::uint32_t& total);

}  // namespace kelvane_game_assets::world_definitions::lower
