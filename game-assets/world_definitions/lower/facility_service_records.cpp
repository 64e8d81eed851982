#include "game-assets/world_definitions/lower/facility_service_records.hpp"

#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

template <std::size_t N>
using Names = std::array<std::string_view, N>;

tl::expected<FacilityServiceKind, WorldDefinitionLoweringError> parse_facility_service_kind(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, FacilityServiceKind>, 10> kKinds = {{
        {"food", FacilityServiceKind::Food},
        {"drink", FacilityServiceKind::Drink},
        {"toilet", FacilityServiceKind::Toilet},
        {"gift", FacilityServiceKind::Gift},
        {"education", FacilityServiceKind::Education},
        {"adoption", FacilityServiceKind::Adoption},
        {"transport", FacilityServiceKind::Transport},
        {"maintenance", FacilityServiceKind::Maintenance},
        {"show", FacilityServiceKind::Show},
        {"laboratory", FacilityServiceKind::Laboratory},
    }};
    const std::string word = normalize_source_key(text);
    for (const auto& [name, kind] : kKinds)
        if (word == name)
            return kind;
    return tl::unexpected(
        new_world_definition_document_error_from_string(fmt::format("unknown {} {}", "service kind", word)));
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_facility_service_record(const SourceDefinition& definition,
                                                                               LoweredDefinitionFragment& fragment) {
    static constexpr Names<3> kObject = {"object", "entity", "definition"};
    static constexpr Names<3> kService = {"service", "serviceType", "facilityType"};
    static constexpr Names<2> kCapacity = {"capacity", "maxGuests"};
    static constexpr Names<2> kTicks = {"serviceTicks", "useDurationTicks"};
    static constexpr Names<2> kFee = {"fee", "servicePrice"};
    static constexpr Names<2> kStaffing = {"staffing", "requiredStaff"};
    static constexpr Names<1> kInventory = {"inventoryCapacity"};
    static constexpr Names<1> kUnits = {"inventoryUnitsPerService"};
    static constexpr Names<1> kRestock = {"inventoryRestockPerZooDay"};

    FacilityServiceRecord record;
    record.id = stable_id_from_source_key(definition.key);
    record.secondary_id = read_typed_field_stable_id(definition, kObject);

    const auto service_text = find_inherited_source_property(definition, kService);
    if (!service_text)
        return tl::unexpected(new_source_element_error(definition.document(), definition.element(),
                                                       "missing required typed field service"));
    const auto service = parse_facility_service_kind(*service_text);
    if (!service)
        return tl::unexpected(service.error());
    record.service_kind = *service;

    const auto capacity = read_typed_field_u16_or(definition, kCapacity, 0);
    if (!capacity)
        return tl::unexpected(capacity.error());
    record.capacity = *capacity;
    if (const auto ticks_text = find_inherited_source_property(definition, kTicks)) {
        const auto ticks = parse_typed_field_u32(*ticks_text, definition.document(), definition.element(), kTicks[0]);
        if (!ticks)
            return tl::unexpected(ticks.error());
        record.service_ticks = *ticks;
    }
    const auto fee = read_price_cents(definition, kFee);
    if (!fee)
        return tl::unexpected(fee.error());
    if (*fee < std::numeric_limits<std::int32_t>::min() || *fee > std::numeric_limits<std::int32_t>::max())
        return tl::unexpected(
            new_source_element_error(definition.document(), definition.element(), "money value exceeds stored cents"));
    record.fee_cents = static_cast<std::int32_t>(*fee);

    const auto staffing_text = find_inherited_source_property(definition, kStaffing);
    const auto staffing = parse_staff_kind(staffing_text.value_or("none"));
    if (!staffing)
        return tl::unexpected(staffing.error());
    record.required_staff_kind = static_cast<StaffRoleKind>(*staffing);

    for (const auto& [names, field] :
         {std::pair{std::span<const std::string_view>(kInventory), &record.inventory_capacity},
          std::pair{std::span<const std::string_view>(kUnits), &record.inventory_units_per_service},
          std::pair{std::span<const std::string_view>(kRestock), &record.inventory_restock_per_zoo_day}}) {
        const auto value = read_typed_field_u16_or(definition, names, 0);
        if (!value)
            return tl::unexpected(value.error());
        *field = *value;
    }
    record.service_enabled = true;
    fragment.facilities.push_back(record);
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
