#include "game-assets/world_definitions/lower/maintenance_definition_lowering.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using kelvane_game_data::stable_id::stable_id_from_source_key;

namespace {

using source_document::OrderedSourceElement;

template <std::size_t N>
using Names = std::array<std::string_view, N>;

tl::expected<MaintenanceEffect, WorldDefinitionLoweringError> lower_maintenance_effect(
    const OrderedSourceElement& element) {
    static constexpr Names<1> kService = {"service"};
    static constexpr std::array<std::pair<std::string_view, std::uint16_t MaintenanceEffect::*>, 3> kAmounts = {{
        {"conditionLossPermille", &MaintenanceEffect::condition_loss_permille},
        {"containedWasteUnits", &MaintenanceEffect::contained_waste_units},
        {"looseLitterUnits", &MaintenanceEffect::loose_litter_units},
    }};
    MaintenanceEffect effect;
    effect.service_id = read_child_field_stable_id(element, kService).value_or(DefinitionId{});
    for (const auto& [name, field] : kAmounts) {
        const auto amount = read_child_field_u16(element, std::span(&name, 1), 0);
        if (!amount)
            return tl::unexpected(amount.error());
        effect.*field = *amount;
    }
    return effect;
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_maintenance_definition(const SourceDefinition& definition,
                                                                              LoweredDefinitionFragment& fragment) {
    static constexpr Names<2> kEffects = {"serviceEffect", "maintenanceEffect"};
    static constexpr Names<2> kObject = {"object", "entity"};
    static constexpr Names<2> kInitialCondition = {"initialConditionPermille", "initialCondition"};
    static constexpr Names<2> kDeterioration = {"deteriorationPerZooDayPermille", "dailyDeterioration"};
    static constexpr Names<2> kRepairBelow = {"repairBelowPermille", "repairThreshold"};
    static constexpr Names<2> kWasteCapacity = {"wasteCapacityUnits", "wasteCapacity"};
    static constexpr Names<2> kEmptyAt = {"emptyAtUnits", "emptyThreshold"};
    static constexpr Names<2> kLitter = {"litterDefinition", "litter"};
    static constexpr Names<3> kLitterOffset = {"litterOffsetX", "litterOffsetY", "litterOffsetZ"};

    MaintenanceDefinition record;
    for (const OrderedSourceElement* element : collect_inherited_source_elements(definition, kEffects)) {
        auto effect = lower_maintenance_effect(*element);
        if (!effect)
            return tl::unexpected(std::move(effect.error()));
        record.effects.push_back(*effect);
    }
    record.id = stable_id_from_source_key(definition.key);
    record.secondary_id = read_typed_field_stable_id(definition, kObject);

    const std::array<std::pair<std::span<const std::string_view>, std::uint16_t*>, 5> amounts = {{
        {kInitialCondition, &record.initial_condition_permille},
        {kDeterioration, &record.deterioration_per_zoo_day_permille},
        {kRepairBelow, &record.repair_below_permille},
        {kWasteCapacity, &record.waste_capacity_units},
        {kEmptyAt, &record.empty_at_units},
    }};
    for (const auto& [names, field] : amounts) {
        const auto amount = read_typed_field_u16_or(definition, names, *field);
        if (!amount)
            return tl::unexpected(amount.error());
        *field = *amount;
    }

    const auto litter = find_inherited_source_property(definition, kLitter);
    if (litter && !kelvane_fpk::text::trim_white_space(*litter).empty())
        record.litter_definition_id = stable_id_from_source_key(*litter);
    for (std::size_t axis = 0; axis < kLitterOffset.size(); ++axis) {
        const auto offset = read_typed_field_i16(definition, std::span(&kLitterOffset[axis], 1));
        if (!offset)
            return tl::unexpected(offset.error());
        record.litter_offset[axis] = *offset;
    }
    fragment.maintenance_definitions.push_back(std::move(record));
    return {};
}

tl::expected<CleanlinessPolicy, WorldDefinitionLoweringError> lower_cleanliness_policy(
    const SourceDefinition& definition) {
    static constexpr Names<3> kWeights = {"conditionWeight", "wasteWeight", "litterWeight"};
    static constexpr Names<1> kLitterReference = {"litterReferenceUnits"};
    CleanlinessPolicy policy;
    std::uint16_t* const weights[] = {&policy.condition_weight, &policy.waste_weight, &policy.litter_weight};
    for (std::size_t i = 0; i < kWeights.size(); ++i) {
        const auto weight = read_required_typed_field_u16(definition, std::span(&kWeights[i], 1));
        if (!weight)
            return tl::unexpected(weight.error());
        *weights[i] = *weight;
    }
    const auto reference = read_required_typed_field_u32(definition, kLitterReference);
    if (!reference)
        return tl::unexpected(reference.error());
    policy.litter_reference_units = *reference;
    return policy;
}

}  // namespace kelvane_game_assets::world_definitions::lower
