#include "game-assets/world_definitions/lower/transportation_and_tour_definition_source_lowering.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/entity_data_shared_attributes.hpp"
#include "game-assets/world_definitions/lower/expando_support_columns.hpp"
#include "game-assets/world_definitions/lower/single_candidate_name.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::stable_id_from_source_key;
using source_document::OrderedSourceElement;

const OrderedSourceElement* first_child_named(const OrderedSourceElement& element, std::string_view name) {
    for (const OrderedSourceElement& child : element.child_elements())
        if (source_names_match_loosely(child.name, name))
            return &child;
    return nullptr;
}

class SeatReader {
public:
    SeatReader(const SourceDefinition& definition) : definition_(definition) {}

    tl::expected<VehicleSeatDefinition, WorldDefinitionLoweringError> read(const OrderedSourceElement& seat,
                                                                           std::size_t index) const {
        VehicleSeatDefinition lowered;
        const OrderedSourceElement* view_limit = first_child_named(seat, "ViewLimit");
        if (view_limit == nullptr)
            return fail("vehicle seat is missing ViewLimit");
        if (auto bands = read_emote_bands(seat, lowered); !bands)
            return tl::unexpected(bands.error());
        if (auto states = read_animation_states(seat, lowered); !states)
            return tl::unexpected(states.error());
        if (index > 0xFFFF)
            return fail("vehicle seat index exceeds u16");
        lowered.seat_index = static_cast<std::uint16_t>(index);
        lowered.id = stable_id_from_source_key(fmt::format("{}:seat:{}", definition_.key, index));
        lowered.vehicle = stable_id_from_source_key(definition_.key);
        const auto back_facing = read_child_field_bool(seat, single_name("isBackFacing"), false);
        if (!back_facing)
            return tl::unexpected(back_facing.error());
        lowered.is_back_facing = *back_facing;
        const std::pair<std::string_view, std::int16_t*> limits[] = {
            {"LeftForward", &lowered.view_limit_left_forward},
            {"LeftBack", &lowered.view_limit_left_back},
            {"RightForward", &lowered.view_limit_right_forward},
            {"RightBack", &lowered.view_limit_right_back}};
        for (const auto& [name, value] : limits) {
            const auto read = read_required_child_field_i16(*view_limit, single_name(name));
            if (!read)
                return tl::unexpected(read.error());
            *value = *read;
        }
        return lowered;
    }

private:
    tl::unexpected<WorldDefinitionLoweringError> fail(std::string message) const {
        return tl::unexpected(
            new_source_element_error_from_string(definition_.document(), definition_.element(), std::move(message)));
    }

    tl::expected<void, WorldDefinitionLoweringError> read_emote_bands(const OrderedSourceElement& seat,
                                                                      VehicleSeatDefinition& lowered) const {
        const OrderedSourceElement* sets = first_child_named(seat, "emoteSets");
        if (sets == nullptr)
            return fail("vehicle seat is missing emoteSets");
        for (const OrderedSourceElement& band : sets->child_elements()) {
            const auto min = read_required_child_field_f32(band, single_name("min"));
            if (!min)
                return tl::unexpected(min.error());
            const auto max = read_required_child_field_f32(band, single_name("max"));
            if (!max)
                return tl::unexpected(max.error());
            lowered.emote_score_bands.push_back(
                VehicleSeatEmoteBand{stable_id_from_source_key(band.name.view()), *min, *max});
        }
        if (lowered.emote_score_bands.empty())
            return fail("vehicle seat has no authored emote score bands");
        return {};
    }

    tl::expected<void, WorldDefinitionLoweringError> read_animation_states(const OrderedSourceElement& seat,
                                                                           VehicleSeatDefinition& lowered) const {
        constexpr std::array<std::string_view, 4> kAngles = {"LeftForward", "LeftBack", "RightForward", "RightBack"};
        const OrderedSourceElement* states = first_child_named(seat, "animStates");
        if (states == nullptr)
            return fail("vehicle seat is missing animStates");
        for (const OrderedSourceElement& state : states->child_elements()) {
            if (!source_names_match_loosely(state.name, "state"))
                continue;
            const auto name = read_required_child_field_text(state, single_name("StateName"));
            if (!name)
                return tl::unexpected(name.error());
            VehicleSeatAnimationState lowered_state{std::string(*name), {}, 0};
            for (std::size_t angle = 0; angle < kAngles.size(); ++angle) {
                const auto text = find_source_attribute_value(state, kAngles[angle]);
                if (!text)
                    continue;
                const auto value = source_document::parse_source_i16(*text);
                if (!value)
                    return fail(fmt::format("invalid vehicle seat angle {}: {}", kAngles[angle], *text));
                lowered_state.angles[angle] = *value;
                lowered_state.present |= static_cast<std::uint8_t>(1U << angle);
            }
            lowered.animation_states.push_back(std::move(lowered_state));
        }
        if (lowered.animation_states.empty())
            return fail("vehicle seat has no authored animation states");
        return {};
    }

    const SourceDefinition& definition_;
};

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_transport_vehicle_seats(const SourceDefinition& definition,
                                                                               LoweredDefinitionFragment& fragment) {
    const auto vehicle_data = collect_source_elements_across_types(definition, "FAAIVehicleData");
    if (vehicle_data.empty())
        return {};
    const SeatReader reader(definition);
    std::size_t index = 0;
    for (const OrderedSourceElement& seat : vehicle_data.front()->child_elements()) {
        if (!source_names_match_loosely(seat.name, "seat"))
            continue;
        auto lowered = reader.read(seat, index);
        if (!lowered)
            return tl::unexpected(std::move(lowered.error()));
        fragment.vehicle_seats.push_back(std::move(*lowered));
        ++index;
    }
    return {};
}

namespace {

using source_document::OrderedSourceDocument;

constexpr std::string_view kEntityData = "TQAIEntityDataShared";
constexpr std::string_view kRopeDocument = "entities/transportation/track/ai/testropeobj.xml";
// Degrees to radians as the f32 product the records keep.
constexpr float kRadiansPerDegree = 0.017453292F;

WorldDefinitionLoweringError definition_error(const SourceDefinition& definition, std::string message) {
    return new_source_element_error_from_string(definition.document(), definition.element(), std::move(message));
}

// A finite number greater than zero.
std::optional<float> parse_positive_f32(std::optional<std::string_view> text) {
    if (!text)
        return std::nullopt;
    const auto value = source_document::parse_source_f32(*text);
    if (!value || !std::isfinite(*value) || !(*value > 0.0F))
        return std::nullopt;
    return value;
}

// "abstract" on the definition's own element, normalized to "1" or "true".
bool is_abstract_transport_definition(const SourceDefinition& definition) {
    const auto abstract = find_source_attribute_value(definition.element(), "abstract");
    if (!abstract)
        return false;
    const std::string word = normalize_source_key(*abstract);
    return word == "1" || word == "true";
}

std::optional<std::string_view> entity_data_attribute(const SourceDefinition& definition, std::string_view name) {
    return find_source_attribute_across_types(definition, kEntityData, name);
}

// The dollars of the definition's economy component "cost" in stored cents; 0 without one.
tl::expected<std::int32_t, WorldDefinitionLoweringError> read_economy_cost_cents(const SourceDefinition& definition,
                                                                                 std::string_view invalid_message) {
    const OrderedSourceElement* economy = find_economy_component_cost(definition.element());
    if (economy == nullptr)
        return 0;
    const auto dollars = source_document::parse_source_f64(find_source_attribute_value(*economy, "cost").value_or(""));
    if (!dollars)
        return tl::unexpected(definition_error(definition, std::string(invalid_message)));
    return dollars_to_stored_cents(*dollars, definition.document(), definition.element());
}

tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_max_slope_permille(const SourceDefinition& definition) {
    const auto text = entity_data_attribute(definition, "f_MaximumSlope");
    if (!text)
        return 0;
    const auto slope = source_document::parse_source_f64(*text);
    if (!slope || !std::isfinite(*slope) || *slope < 0.0)
        return tl::unexpected(definition_error(definition, "invalid authored maximum transport-track slope"));
    const double permille = std::round(*slope * 1000.0);
    if (permille > 65535.0)
        return tl::unexpected(
            definition_error(definition, "authored maximum transport-track slope exceeds stored permille"));
    return static_cast<std::uint16_t>(permille);
}

tl::expected<std::array<TransportOffset, 4>, WorldDefinitionLoweringError> read_connection_offsets(
    const SourceDefinition& definition) {
    constexpr std::array<std::string_view, 4> kNames = {"p_EntryCardinal", "p_ExitCardinal", "p_EntryDiagonal",
                                                        "p_ExitDiagonal"};
    std::array<TransportOffset, 4> offsets{};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        const auto offset = read_transport_offset(definition, kNames[i]);
        if (!offset)
            return tl::unexpected(offset.error());
        offsets[i] = *offset;
    }
    return offsets;
}

// A positive number of an element's attribute, or the message.
tl::expected<float, WorldDefinitionLoweringError> positive_attribute(const OrderedSourceElement& element,
                                                                     std::string_view name,
                                                                     const OrderedSourceDocument& document,
                                                                     const OrderedSourceElement& root,
                                                                     std::string message) {
    if (const auto value = parse_positive_f32(find_source_attribute_value(element, name)))
        return *value;
    return tl::unexpected(new_source_element_error_from_string(document, root, std::move(message)));
}

tl::expected<SkyTrackDefinition, WorldDefinitionLoweringError> read_sky_track(
    const SourceDefinition& definition, const ModelSceneTable& model_scene_table) {
    const OrderedSourceDocument& document = definition.document();
    const OrderedSourceElement& root = definition.element();
    const auto expandos = collect_source_elements_across_types(definition, "FAExpandoComponent");
    if (expandos.empty())
        return tl::unexpected(definition_error(definition, "sky tower has no authored FAExpandoComponent"));
    const OrderedSourceElement& expando = *expandos.front();
    const OrderedSourceElement* rope = nullptr;
    if (const auto rope_definition = find_source_document_by_path(*definition.index, kRopeDocument))
        rope = find_inherited_source_element(*rope_definition, "TQRopeComponent");
    if (rope == nullptr)
        return tl::unexpected(definition_error(definition, "sky track has no authored TQRopeComponent record"));

    SkyTrackDefinition sky;
    constexpr std::array<std::string_view, 3> kTopPieces = {"TopPiece2", "TopPiece1", "TopPiece3"};
    for (std::size_t i = 0; i < kTopPieces.size(); ++i) {
        auto column = lower_expando_column(definition, kTopPieces[i], model_scene_table);
        if (!column)
            return tl::unexpected(std::move(column.error()));
        sky.columns[i] = *column;
    }
    const auto height = positive_attribute(expando, "height", document, root, "invalid sky-tower height");
    if (!height)
        return tl::unexpected(height.error());
    const auto min_height = read_sky_tower_min_height(document, root, expando);
    if (!min_height)
        return tl::unexpected(min_height.error());
    const auto texture = find_source_attribute_value(*rope, "textureName");
    if (!texture)
        return tl::unexpected(definition_error(definition, "sky-track rope has no textureName"));
    sky.tower_height = *height;
    sky.tower_min_height = *min_height;
    sky.rope_texture_id = kelvane_game_data::stable_id::stable_id_from_source_key(*texture);
    const std::array<std::pair<std::string_view, float*>, 4> kRopeValues = {{
        {"lineRadius", &sky.rope_line_radius},
        {"droopDist", &sky.rope_droop_distance},
        {"droopDistMaxLen", &sky.rope_droop_distance_max_length},
        {"pointsPerMeter", &sky.rope_points_per_meter},
    }};
    for (const auto& [name, out] : kRopeValues) {
        const auto value = read_sky_track_rope_value(*rope, document, root, name);
        if (!value)
            return tl::unexpected(value.error());
        *out = *value;
    }
    const auto connect =
        parse_positive_f32(find_source_attribute_across_types(definition, "FAPlacementData", "maxDistanceToConnect"));
    if (!connect)
        return tl::unexpected(definition_error(definition, "sky track has no valid maxDistanceToConnect"));
    sky.max_distance_to_connect = *connect;
    const auto clearance = read_sky_track_rope_clearance(definition);
    if (!clearance)
        return tl::unexpected(clearance.error());
    sky.rope_clearance = *clearance;
    return sky;
}

// The catalogue entry of a track that the fragment does not offer yet.
tl::expected<CatalogueEntry, WorldDefinitionLoweringError> track_catalogue_entry(const SourceDefinition& definition,
                                                                                 const DefinitionId& track_id) {
    const OrderedSourceElement* button = find_inherited_source_element(definition, "UIToggleButton");
    const OrderedSourceElement* image = button ? find_source_descendant_element(*button, "default") : nullptr;
    const auto image_name = image ? find_source_attribute_value(*image, "image") : std::nullopt;
    if (!image_name)
        return tl::unexpected(definition_error(definition, "authored transport track has no catalogue icon"));
    CatalogueEntry entry;
    entry.id = kelvane_game_data::stable_id::stable_id_from_source_key(
        fmt::format("catalogue/transport/{}", definition.document().path));
    entry.subject_definition_id = track_id;
    entry.icon_id = kelvane_game_data::stable_id::stable_id_from_source_key(*image_name);
    const std::vector<std::string> types = collect_inherited_declared_types(definition);
    if (types.empty()) {
        entry.type_ids = {track_id};
    } else {
        for (const std::string& type : types)
            entry.type_ids.push_back(kelvane_game_data::stable_id::stable_id_from_source_key(type));
    }
    // The most derived type is the entry's kind.
    entry.kind_id = entry.type_ids.back();
    entry.attributes = merge_entity_data_shared_attributes(definition);
    entry.ui_sort = read_definition_ui_sort_order(definition);
    entry.type_name = source_binding_key_name(definition);
    entry.entry_kind = 3;
    entry.category = CatalogueCategory::Transport;
    return entry;
}

}  // namespace

tl::expected<TransportationMode, WorldDefinitionLoweringError> read_transportation_mode(
    const SourceDefinition& definition) {
    const auto text = entity_data_attribute(definition, "s_TransportationMode");
    if (!text)
        return tl::unexpected(definition_error(definition, "transport binder has no authored transportation mode"));
    const std::string word = normalize_source_key(*text);
    if (word == "ground")
        return TransportationMode::Ground;
    if (word == "sky")
        return TransportationMode::Sky;
    return tl::unexpected(
        definition_error(definition, fmt::format("unsupported authored transportation mode \"{}\"", word)));
}

tl::expected<TransportOffset, WorldDefinitionLoweringError> read_transport_offset(const SourceDefinition& definition,
                                                                                  std::string_view name) {
    const auto text = entity_data_attribute(definition, name);
    if (!text)
        return tl::unexpected(definition_error(definition, fmt::format("missing authored transport offset {}", name)));
    const auto offset = parse_source_f32_triplet(*text);
    if (!offset)
        return tl::unexpected(offset.error());
    for (const float component : *offset)
        if (!std::isfinite(component))
            return tl::unexpected(
                definition_error(definition, fmt::format("authored transport offset {} is not finite", name)));
    return *offset;
}

tl::expected<std::array<std::int16_t, 2>, WorldDefinitionLoweringError> read_transport_passenger_offset(
    const SourceDefinition& definition, std::string_view name) {
    const auto text = entity_data_attribute(definition, name);
    if (!text)
        return tl::unexpected(definition_error(definition, fmt::format("missing authored transport offset {}", name)));
    const auto metres = parse_source_f32_triplet(*text);
    if (!metres)
        return tl::unexpected(metres.error());
    std::array<std::int16_t, 2> centimetres{};
    for (std::size_t i = 0; i < centimetres.size(); ++i) {
        const auto converted = metres_to_stored_centimetres((*metres)[i], definition.document(), definition.element());
        if (!converted)
            return tl::unexpected(converted.error());
        if (*converted < INT16_MIN || *converted > INT16_MAX)
            return tl::unexpected(definition_error(
                definition, fmt::format("authored transport offset {} exceeds i16 centimetres", name)));
        centimetres[i] = static_cast<std::int16_t>(*converted);
    }
    return centimetres;
}

tl::expected<float, WorldDefinitionLoweringError> read_sky_track_rope_value(const OrderedSourceElement& rope,
                                                                            const OrderedSourceDocument& document,
                                                                            const OrderedSourceElement& root,
                                                                            std::string_view attribute_name) {
    return positive_attribute(rope, attribute_name, document, root,
                              fmt::format("invalid sky-track rope {}", attribute_name));
}

tl::expected<float, WorldDefinitionLoweringError> read_sky_tower_min_height(const OrderedSourceDocument& document,
                                                                            const OrderedSourceElement& root,
                                                                            const OrderedSourceElement& expando) {
    return positive_attribute(expando, "minHeight", document, root, "invalid sky-tower minHeight");
}

tl::expected<float, WorldDefinitionLoweringError> read_sky_track_rope_clearance(const SourceDefinition& definition) {
    for (const OrderedSourceElement* sky_track :
         collect_all_source_elements_across_types(definition, "FATransportSkyTrack")) {
        const auto text = find_source_attribute_value(*sky_track, "ropeClearance");
        if (!text)
            continue;
        if (const auto clearance = parse_positive_f32(text))
            return *clearance;
        break;
    }
    return tl::unexpected(definition_error(definition, "sky track has no valid ropeClearance"));
}

tl::expected<GroundTrackTexture, WorldDefinitionLoweringError> lower_ground_track_texture(
    const OrderedSourceElement& element, const SourceDefinition& definition) {
    const auto fail = [&](std::string_view message) {
        return tl::unexpected(definition_error(definition, std::string(message)));
    };
    const auto attribute = [&](std::string_view name) { return find_source_attribute_value(element, name); };
    GroundTrackTexture texture;
    const auto piece_type = source_document::parse_source_u8(attribute("pieceType").value_or(""));
    if (!piece_type)
        return fail("ground-track texture data has no pieceType");
    const auto appearance = source_document::parse_source_u8(attribute("appearance").value_or(""));
    if (!appearance)
        return fail("ground-track texture data has no appearance");
    const auto decal = attribute("groundDecalTexture");
    if (!decal)
        return fail("ground-track texture data has no groundDecalTexture");
    texture.piece_type = *piece_type;
    texture.appearance = *appearance;
    texture.ground_decal_texture_id = kelvane_game_data::stable_id::stable_id_from_source_key(*decal);
    if (const auto size_text = attribute("groundDecalSize")) {
        const auto size = parse_source_float_pair(*size_text);
        if (!size)
            return tl::unexpected(size.error());
        texture.ground_decal_size = *size;
    }
    for (const float component : texture.ground_decal_size)
        if (!std::isfinite(component) || !(component > 0.0F))
            return fail("ground-track decal size is not positive and finite");
    if (const auto offset_text = attribute("groundDecalOffset")) {
        const auto offset = parse_source_float_pair(*offset_text);
        if (!offset)
            return tl::unexpected(offset.error());
        texture.ground_decal_offset = *offset;
    }
    if (const auto rotation_text = attribute("groundDecalRotation")) {
        const auto degrees = source_document::parse_source_f32(*rotation_text);
        if (!degrees)
            return fail("invalid ground-track decal rotation");
        texture.ground_decal_rotation_radians = *degrees * kRadiansPerDegree;
    }
    const auto elevated = attribute("elevatedPathTexture");
    if (!elevated)
        return fail("ground-track texture data has no elevatedPathTexture");
    texture.elevated_path_texture_id = kelvane_game_data::stable_id::stable_id_from_source_key(*elevated);
    if (const auto rotation_text = attribute("elevatedPathRot")) {
        const auto degrees = source_document::parse_source_f32(*rotation_text);
        if (!degrees)
            return fail("invalid ground-track elevated-path rotation");
        texture.elevated_path_rotation_radians = *degrees * kRadiansPerDegree;
    }
    return texture;
}

tl::expected<void, WorldDefinitionLoweringError> lower_transport_track(const SourceDefinition& definition,
                                                                       const ModelSceneTable& model_scene_table,
                                                                       LoweredDefinitionFragment& fragment) {
    if (is_abstract_transport_definition(definition) ||
        find_inherited_source_element(definition, "UIToggleButton") == nullptr)
        return {};
    TransportTrackDefinition track;
    const auto mode = read_transportation_mode(definition);
    if (!mode)
        return tl::unexpected(mode.error());
    const auto slope = read_max_slope_permille(definition);
    if (!slope)
        return tl::unexpected(slope.error());
    const auto cost = read_economy_cost_cents(definition, "invalid authored transport-track cost");
    if (!cost)
        return tl::unexpected(cost.error());
    track.mode = *mode;
    track.max_slope_permille = *slope;
    track.cost_cents = *cost;
    if (*mode == TransportationMode::Ground) {
        for (const OrderedSourceElement* element :
             collect_all_source_elements_across_types(definition, "FATransportGroundTrackTextureData")) {
            auto texture = lower_ground_track_texture(*element, definition);
            if (!texture)
                return tl::unexpected(std::move(texture.error()));
            track.ground_textures.push_back(*texture);
        }
        const auto offsets = read_connection_offsets(definition);
        if (!offsets)
            return tl::unexpected(offsets.error());
        track.entry_cardinal_offset = (*offsets)[0];
        track.exit_cardinal_offset = (*offsets)[1];
        track.entry_diagonal_offset = (*offsets)[2];
        track.exit_diagonal_offset = (*offsets)[3];
    } else {
        auto sky = read_sky_track(definition, model_scene_table);
        if (!sky)
            return tl::unexpected(std::move(sky.error()));
        track.sky = std::move(*sky);
    }
    track.id = kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
    track.object_definition_id = track.id;

    const bool offered = std::any_of(fragment.catalogue.begin(), fragment.catalogue.end(),
                                     [&](const CatalogueEntry& e) { return e.subject_definition_id == track.id; });
    std::optional<CatalogueEntry> entry;
    if (!offered) {
        auto built = track_catalogue_entry(definition, track.id);
        if (!built)
            return tl::unexpected(std::move(built.error()));
        entry = std::move(*built);
    }
    fragment.tracks.push_back(std::move(track));
    if (entry)
        fragment.catalogue.push_back(std::move(*entry));
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> sum_station_queue_capacity(const OrderedSourceElement& queue,
                                                                            const SourceDefinition& definition,
                                                                            std::uint32_t& total) {
    for (const OrderedSourceElement& slot : queue.child_elements()) {
        if (!source_names_match_loosely(slot.name, "TQGEntityContainerSlot"))
            continue;
        const auto text = find_source_attribute_value(slot, "capacity");
        if (!text)
            continue;
        const auto capacity = source_document::parse_source_u16(*text);
        if (!capacity)
            return tl::unexpected(
                definition_error(definition, fmt::format("invalid station queue capacity \"{}\"", *text)));
        total += *capacity;
        if (total > 65535)
            return tl::unexpected(definition_error(definition, "station queue capacity exceeds u16"));
    }
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_transport_station(const SourceDefinition& definition,
                                                                         LoweredDefinitionFragment& fragment) {
    if (is_abstract_transport_definition(definition) ||
        find_inherited_source_element_with_attribute(definition, "event", "msg", "FA_SETPLACEMENTOBJECT") == nullptr)
        return {};
    std::uint32_t capacity = 0;
    for (const OrderedSourceElement* queue : collect_all_source_elements_across_types(definition, "queue"))
        if (auto summed = sum_station_queue_capacity(*queue, definition, capacity); !summed)
            return summed;
    if (capacity == 0)
        return tl::unexpected(definition_error(definition, "transport station has no authored queue capacity"));
    TransportStationDefinition station;
    station.queue_capacity = static_cast<std::uint16_t>(capacity);
    const auto mode = read_transportation_mode(definition);
    if (!mode)
        return tl::unexpected(mode.error());
    station.mode = *mode;
    if (*mode == TransportationMode::Ground) {
        const auto offsets = read_connection_offsets(definition);
        if (!offsets)
            return tl::unexpected(offsets.error());
        station.cardinal_offsets = TransportOffsetPair{(*offsets)[0], (*offsets)[1]};
        station.diagonal_offsets = TransportOffsetPair{(*offsets)[2], (*offsets)[3]};
    }
    station.id = kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
    station.object_definition_id = station.id;
    const auto enter_a = read_transport_passenger_offset(definition, "p_PassengerEnterA");
    if (!enter_a)
        return tl::unexpected(enter_a.error());
    const auto enter_b = read_transport_passenger_offset(definition, "p_PassengerEnterB");
    if (!enter_b)
        return tl::unexpected(enter_b.error());
    station.passenger_enter_a_cm = *enter_a;
    station.passenger_enter_b_cm = *enter_b;
    fragment.stations.push_back(std::move(station));
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_transport_vehicle(const SourceDefinition& definition,
                                                                         LoweredDefinitionFragment& fragment) {
    if (is_abstract_transport_definition(definition) ||
        find_inherited_source_element(definition, "UIToggleButton") == nullptr)
        return {};
    const std::size_t seats = collect_all_source_elements_across_types(definition, "seat").size();
    if (seats > 65535)
        return tl::unexpected(definition_error(definition, "authored transport vehicle seat count exceeds u16"));
    if (seats == 0)
        return tl::unexpected(definition_error(definition, "transport vehicle has no authored passenger seats"));
    const auto speed = parse_positive_f32(entity_data_attribute(definition, "f_BaseSpeed"));
    if (!speed)
        return tl::unexpected(definition_error(definition, "transport vehicle has no valid authored base speed"));
    const auto cost = read_economy_cost_cents(definition, "invalid authored transport vehicle cost");
    if (!cost)
        return tl::unexpected(cost.error());
    TransportVehicleDefinition vehicle;
    vehicle.id = kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
    vehicle.object_definition_id = vehicle.id;
    const auto mode = read_transportation_mode(definition);
    if (!mode)
        return tl::unexpected(mode.error());
    vehicle.cost_cents = *cost;
    vehicle.base_speed = *speed;
    vehicle.seat_count = static_cast<std::uint16_t>(seats);
    vehicle.mode = *mode;
    fragment.vehicles.push_back(vehicle);
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_tour_view(const SourceDefinition& definition,
                                                                 LoweredDefinitionFragment& fragment) {
    constexpr std::array<std::string_view, 2> kSubject = {"subject", "object"};
    constexpr std::array<std::string_view, 1> kRadius = {"radiusCm"};
    constexpr std::array<std::string_view, 2> kScore = {"baseScore", "score"};
    constexpr std::array<std::string_view, 1> kDwell = {"dwellTicks"};
    constexpr std::array<std::string_view, 1> kOcclusion = {"occlusionRequired"};
    TourViewDefinition view;
    view.id = kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
    view.subject_id = read_typed_field_stable_id(definition, kSubject);
    const auto radius = read_required_typed_field_u32(definition, kRadius);
    if (!radius)
        return tl::unexpected(radius.error());
    const auto score = read_required_typed_field_i16(definition, kScore);
    if (!score)
        return tl::unexpected(score.error());
    const auto dwell = read_required_typed_field_u32(definition, kDwell);
    if (!dwell)
        return tl::unexpected(dwell.error());
    const auto occlusion = read_typed_field_bool(definition, kOcclusion, true);
    if (!occlusion)
        return tl::unexpected(occlusion.error());
    view.radius_cm = *radius;
    view.base_score = *score;
    view.dwell_ticks = *dwell;
    view.occlusion_required = *occlusion;
    fragment.tour_views.push_back(view);
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
