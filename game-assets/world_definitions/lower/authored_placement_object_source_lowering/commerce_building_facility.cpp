#include "game-assets/world_definitions/lower/authored_placement_object_source_lowering/commerce_building_facility.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::stable_id_from_name;

bool is_service_binder(const DefinitionId& id) {
    static const std::array<DefinitionId, 8> kServiceBinders = {
        stable_id_from_name("use_cart"),       stable_id_from_name("use_stand"),
        stable_id_from_name("use_giftshop"),   stable_id_from_name("use_photobooth"),
        stable_id_from_name("use_restaurant"), stable_id_from_name("use_ride"),
        stable_id_from_name("use_skytower"),   stable_id_from_name("use_kiosk")};
    return std::find(kServiceBinders.begin(), kServiceBinders.end(), id) != kServiceBinders.end();
}

bool is_commerce_building(const SourceDefinition& definition) {
    const auto flag = find_source_attribute_across_types(definition, "TQAIEntityDataShared", "b_CommerceBuilding");
    if (!flag)
        return false;
    const std::string word = normalize_source_key(*flag);
    return word == "1" || word == "yes" || word == "true";
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_commerce_building_facility(
    const SourceDefinition& definition, std::span<const InteractionSlotRecord> slots,
    std::span<const AuthoredTransaction> transactions, LoweredDefinitionFragment& fragment) {
    if (!is_commerce_building(definition))
        return {};
    const DefinitionId buy_item = stable_id_from_name("buy_item");
    const auto sale = std::find_if(transactions.begin(), transactions.end(),
                                   [&](const AuthoredTransaction& t) { return t.transaction_id == buy_item; });
    if (sale == transactions.end())
        return {};
    const auto error = [&](std::string message) {
        return tl::unexpected(
            new_source_element_error_from_string(definition.document(), definition.element(), std::move(message)));
    };

    FacilityServiceKind kind;
    if (sale->category_id == stable_id_from_name("concessions_food_drink"))
        kind = FacilityServiceKind::Food;
    else if (sale->category_id == stable_id_from_name("concessions_gifts"))
        kind = FacilityServiceKind::Gift;
    else
        return error(fmt::format("commerce building sells through unmapped transaction category {}",
                                 kelvane_game_data::stable_id::stable_id_to_hex(sale->category_id)));

    std::vector<DefinitionId> service_binders;
    for (const InteractionSlotRecord& slot : slots)
        if (!slot.queue && slot.capacity != 0 && is_service_binder(slot.binder_id))
            service_binders.push_back(slot.binder_id);
    std::sort(service_binders.begin(), service_binders.end());
    service_binders.erase(std::unique(service_binders.begin(), service_binders.end()), service_binders.end());
    if (service_binders.size() > 1)
        return error(
            "commerce building has more than one distinct guest service container; the relevant service capacity is "
            "ambiguous");
    std::uint32_t capacity = 0;
    if (!service_binders.empty())
        for (const InteractionSlotRecord& slot : slots)
            if (!slot.queue && slot.binder_id == service_binders.front())
                capacity = std::min<std::uint32_t>(capacity + slot.capacity, 65535);

    float price = sale->cost;
    if (!sale->cost_choices.empty()) {
        if (sale->cost_index >= sale->cost_choices.size())
            return error("commerce sale price index is absent from the authored cost choices");
        price = sale->cost_choices[static_cast<std::size_t>(sale->cost_index)];
    }
    const auto fee = dollars_to_stored_cents(static_cast<double>(price), definition.document(), definition.element());
    if (!fee)
        return tl::unexpected(fee.error());

    FacilityServiceRecord record;
    record.id = stable_id_from_source_key(fmt::format("facility/{}", definition.key));
    record.secondary_id = stable_id_from_source_key(definition.key);
    record.fee_cents = *fee;
    record.capacity = static_cast<std::uint16_t>(capacity);
    record.service_kind = kind;
    record.required_staff_kind = StaffRoleKind::None;
    record.service_enabled = false;
    fragment.facilities.push_back(record);
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
