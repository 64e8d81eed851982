// Guest types: the classic guest binder (settings spread over the binder's elements and those of its declared
// types) and the authored guest definition (the program's own vocabulary as typed fields and child elements), both
// lowered into one guest record.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends the guest record, or nothing for an abstract or unique guest binder.
tl::expected<void, WorldDefinitionLoweringError> lower_guest_definition(const SourceDefinition& definition,
                                                                        LoweredDefinitionFragment& fragment);

// The factor with 16 fractional bits, 1 to 4294967295; "f_PreferredAnimalViewFactor must be finite and positive"
// or "f_PreferredAnimalViewFactor exceeds stored Q16" at the element.
tl::expected<std::uint32_t, WorldDefinitionLoweringError> preferred_animal_view_factor_q16(
    double factor, const source_document::OrderedSourceDocument& document,
    const source_document::OrderedSourceElement& element);

// One donation-policy value: the attribute on the first entity-data element across the declared types that carries
// it, else the inherited property; nothing when neither exists; "invalid guest donation policy" unless it parses to
// a finite number above zero.
tl::expected<std::optional<float>, WorldDefinitionLoweringError> read_donation_policy_value(
    const SourceDefinition& definition, std::string_view name);
// The policy when the threshold, the preferred-animal factor and the sensor radius are all given; a missing value
// stops the reading, so the later ones are not read.
tl::expected<std::optional<GuestDonationPolicy>, WorldDefinitionLoweringError> read_guest_donation_policy(
    const SourceDefinition& definition);

// The need as a state variable with 16 fractional bits: the first state variable across the declared types whose
// "Name" loosely matches, its adjustment from the first unnamed need-adjusts element that carries the need; nothing
// without such a state variable. "{need} has no supported fixed initial Value", "invalid {need}: {text}" and
// "{need} exceeds signed Q16" at the definition.
tl::expected<std::optional<GuestStateVariable>, WorldDefinitionLoweringError> read_fixed_state_variable(
    const SourceDefinition& definition, std::string_view need_name);

// The stable id of the path's archive key, "." and ".." resolved.
kelvane_game_data::stable_id::StableId stable_id_of_source_path(std::string_view path);

// What a concrete guest binder lacks, blamed on the element.
WorldDefinitionLoweringError new_missing_collision_radius_error(const source_document::OrderedSourceDocument& document,
                                                                const source_document::OrderedSourceElement& element);
WorldDefinitionLoweringError new_missing_departure_points_error(const source_document::OrderedSourceDocument& document,
                                                                const source_document::OrderedSourceElement& element);
WorldDefinitionLoweringError new_missing_initial_cash_error(const source_document::OrderedSourceDocument& document,
                                                            const source_document::OrderedSourceElement& element);
WorldDefinitionLoweringError new_missing_preferred_animal_view_factor_error(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& element);
WorldDefinitionLoweringError new_missing_slow_locomotion_speed_error(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& element);

}  // namespace kelvane_game_assets::world_definitions::lower
