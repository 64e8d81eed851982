#include "game-assets/world_definitions/world_definition_iteration_and_derived_lookups.hpp"

#include <algorithm>

namespace kelvane_game_assets::world_definitions {

WorldDefinitionRecordRange<7> for_each_guest_definition(const BorrowedWorldDefinitions& view) {
    return WorldDefinitionRecordRange<7>(view);
}
WorldDefinitionRecordRange<16> for_each_tranquilizer_definition(const BorrowedWorldDefinitions& view) {
    return WorldDefinitionRecordRange<16>(view);
}
WorldDefinitionRecordRange<18> for_each_catalogue_entry(const BorrowedWorldDefinitions& view) {
    return WorldDefinitionRecordRange<18>(view);
}
WorldDefinitionRecordRange<20> for_each_research_definition(const BorrowedWorldDefinitions& view) {
    return WorldDefinitionRecordRange<20>(view);
}
WorldDefinitionRecordRange<37> for_each_tour_view_definition(const BorrowedWorldDefinitions& view) {
    return WorldDefinitionRecordRange<37>(view);
}

UnlocksTargetingDefinition for_each_unlock_targeting_definition(const BorrowedWorldDefinitions& view,
                                                                const DefinitionId& target) {
    const auto entry = view.unlock_target_index->find(target);
    if (entry == view.unlock_target_index->end())
        return UnlocksTargetingDefinition(view, {});
    return UnlocksTargetingDefinition(view, entry->second);
}

const VehicleSeatDefinition* find_vehicle_seat_by_vehicle_and_index(const BorrowedWorldDefinitions& view,
                                                                    const DefinitionId& vehicle,
                                                                    std::uint16_t seat_index) {
    for (const VehicleSeatDefinition& seat : WorldDefinitionRecordRange<36>(view))
        if (seat.vehicle == vehicle && seat.seat_index == seat_index)
            return &seat;
    return nullptr;
}

const ShowStageDefinition* find_show_stage_definition_by_secondary_id(const BorrowedWorldDefinitions& view,
                                                                      const DefinitionId& id) {
    for (const ShowStageDefinition& stage : WorldDefinitionRecordRange<27>(view))
        if (stage.object_definition_id == id)
            return &stage;
    return nullptr;
}

const FenceDefinition* resolve_canonical_fence_definition(const BorrowedWorldDefinitions& view,
                                                          const DefinitionId& id) {
    const FenceDefinition* fence = find_fence_definition(view, id);
    if (fence == nullptr || fence->canonical_fence == id)
        return fence;
    const FenceDefinition* canonical = find_fence_definition(view, fence->canonical_fence);
    return canonical != nullptr ? canonical : fence;
}

std::optional<std::span<const StaffRequestControllerDefinition>> find_staff_request_controller_entries(
    const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    const auto entry = view.record_index->find(
        WorldDefinitionIndexKey{static_cast<std::uint8_t>(WorldDefinitionRecordKind::StaffRequestControllers), id});
    if (entry == view.record_index->end()) {
        if (view.documents_incomplete)
            return std::nullopt;
        return std::span<const StaffRequestControllerDefinition>();
    }
    const WorldDefinitionAsset* document = view.documents->get(entry->second);
    if (document == nullptr)
        return std::nullopt;
    const auto& controllers = document->staff_request_controllers;
    const auto by_id = [](const StaffRequestControllerDefinition& record, const DefinitionId& key) {
        return record.id < key;
    };
    const auto lower = std::lower_bound(controllers.begin(), controllers.end(), id, by_id);
    const auto upper = std::upper_bound(
        lower, controllers.end(), id,
        [](const DefinitionId& key, const StaffRequestControllerDefinition& record) { return key < record.id; });
    return std::span<const StaffRequestControllerDefinition>(lower, upper);
}

}  // namespace kelvane_game_assets::world_definitions
