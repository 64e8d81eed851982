#include "game-assets/world_definitions/lower/transportation_and_tour_definition_source_lowering.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/single_candidate_name.hpp"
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

}  // namespace kelvane_game_assets::world_definitions::lower
