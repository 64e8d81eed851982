#include "zoo-state/animal_behavior/interaction_container_occupancy.hpp"

#include <algorithm>

namespace kelvane_zoo_state::animal_behavior {
namespace {

const std::vector<InteractionContainerClaim>* claims_of(const InteractionContainerOccupancy& occupancy,
                                                        engine::Entity container) {
    const auto it = occupancy.claims.find(container);
    return it == occupancy.claims.end() ? nullptr : &it->second;
}

std::size_t count_on_slot(const std::vector<InteractionContainerClaim>* list, std::uint64_t slot_index) {
    if (!list)
        return 0;
    return static_cast<std::size_t>(std::count_if(
        list->begin(), list->end(), [&](const InteractionContainerClaim& c) { return c.slot_index == slot_index; }));
}

}  // namespace

std::optional<std::uint64_t> interaction_container_claim_slot(const InteractionContainerOccupancy& occupancy,
                                                              engine::Entity container, engine::Entity occupant) {
    const auto* list = claims_of(occupancy, container);
    if (!list)
        return std::nullopt;
    for (const InteractionContainerClaim& claim : *list) {
        if (claim.occupant == occupant)
            return claim.slot_index;
    }
    return std::nullopt;
}

std::size_t interaction_container_slot_occupant_count(const InteractionContainerOccupancy& occupancy,
                                                      engine::Entity container, std::uint64_t slot_index) {
    return count_on_slot(claims_of(occupancy, container), slot_index);
}

std::vector<engine::Entity> iter_interaction_container_occupants_in_slot(const InteractionContainerOccupancy& occupancy,
                                                                         engine::Entity container,
                                                                         std::uint64_t slot_index) {
    std::vector<engine::Entity> occupants;
    if (const auto* list = claims_of(occupancy, container)) {
        for (const InteractionContainerClaim& claim : *list) {
            if (claim.slot_index == slot_index)
                occupants.push_back(claim.occupant);
        }
    }
    return occupants;
}

std::span<const InteractionContainerClaim> iter_interaction_container_occupants(
    const InteractionContainerOccupancy& occupancy, engine::Entity container) {
    const auto* list = claims_of(occupancy, container);
    return list ? std::span<const InteractionContainerClaim>(*list) : std::span<const InteractionContainerClaim>();
}

std::vector<InteractionContainerOccupantClaim> iter_interaction_container_occupant_claims(
    const InteractionContainerOccupancy& occupancy, engine::Entity container) {
    std::vector<InteractionContainerOccupantClaim> claims;
    for (const InteractionContainerClaim& claim : iter_interaction_container_occupants(occupancy, container))
        claims.push_back({container, claim.occupant, claim.slot_index});
    return claims;
}

bool occupant_holds_container(const InteractionContainerOccupancy& occupancy, engine::Entity container,
                              engine::Entity occupant) {
    const auto it = occupancy.entered.find(occupant);
    return it != occupancy.entered.end() && it->second == container;
}

std::optional<InteractionContainerClaimLocation> find_entity_in_keyed_lists(
    const InteractionContainerOccupancy& occupancy, engine::Entity occupant) {
    for (const auto& [container, list] : occupancy.claims) {
        for (const InteractionContainerClaim& claim : list) {
            if (claim.occupant == occupant)
                return InteractionContainerClaimLocation{container, claim.slot_index};
        }
    }
    return std::nullopt;
}

bool interaction_container_has_free_sibling_slot(const InteractionContainerOccupancy& occupancy,
                                                 engine::Entity container, engine::Entity occupant,
                                                 std::uint64_t slot_index,
                                                 std::span<const InteractionContainerSlotDefinition> slots) {
    if (slot_index >= slots.size() || slots[slot_index].queue != 1 || occupancy.claims.empty())
        return false;
    const auto* list = claims_of(occupancy, container);
    if (!list)
        return false;
    // Only the head of the queue may move on.
    const auto head = std::find_if(list->begin(), list->end(),
                                   [&](const InteractionContainerClaim& c) { return c.slot_index == slot_index; });
    if (head == list->end() || head->occupant != occupant)
        return false;
    const auto& group = slots[slot_index].slot_id;
    for (std::size_t j = 0; j < slots.size(); ++j) {
        if (slots[j].queue == 0 && slots[j].slot_id == group && count_on_slot(list, j) < slots[j].capacity)
            return true;
    }
    return false;
}

bool claim_interaction_container_slot(InteractionContainerOccupancy& occupancy, engine::Entity container,
                                      engine::Entity occupant, std::uint64_t slot_index, std::uint8_t capacity) {
    if (interaction_container_claim_slot(occupancy, container, occupant) == slot_index)
        return true;
    if (interaction_container_slot_occupant_count(occupancy, container, slot_index) >= capacity)
        return false;
    release_interaction_container_claims(occupancy, occupant);
    occupancy.claims[container].push_back({occupant, slot_index});
    return true;
}

void record_interaction_container_entry(InteractionContainerOccupancy& occupancy, engine::Entity container,
                                        engine::Entity occupant) {
    if (interaction_container_claim_slot(occupancy, container, occupant))
        occupancy.entered[occupant] = container;
}

void release_interaction_container_claims(InteractionContainerOccupancy& occupancy, engine::Entity occupant) {
    occupancy.entered.erase(occupant);
    for (auto it = occupancy.claims.begin(); it != occupancy.claims.end();) {
        std::erase_if(it->second, [&](const InteractionContainerClaim& c) { return c.occupant == occupant; });
        if (it->second.empty())
            it = occupancy.claims.erase(it);
        else
            ++it;
    }
}

}  // namespace kelvane_zoo_state::animal_behavior
