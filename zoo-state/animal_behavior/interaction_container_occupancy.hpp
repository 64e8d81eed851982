// Which occupant has claimed which numbered slot of which interaction container, and which container each occupant
// has actually entered. Behaviour actions claim, enter and release slots; task selection and fossil handling read it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/ecs/entity.hpp"

namespace kelvane_zoo_state::animal_behavior {

struct InteractionContainerClaim {
    engine::Entity occupant;
    std::uint64_t slot_index = 0;

    bool operator==(const InteractionContainerClaim&) const = default;
};

// Resource. An occupant holds at most one claim in the whole index; a container is a key of `claims` only while its
// list is non-empty; an occupant's `entered` container held one of its claims when it was recorded.
struct InteractionContainerOccupancy {
    std::unordered_map<engine::Entity, std::vector<InteractionContainerClaim>> claims;  // in the order made
    std::unordered_map<engine::Entity, engine::Entity> entered;                         // occupant -> container
};

// One authored slot of a container, as the caller reads it from the container's interaction data. Slots sharing an
// id form one group; a queue slot waits in front of the object, the others are places at it.
struct InteractionContainerSlotDefinition {
    std::array<std::uint8_t, 16> slot_id{};
    std::uint8_t queue = 0;  // 1 for a queue slot
    std::uint8_t capacity = 0;
};

struct InteractionContainerOccupantClaim {
    engine::Entity container;
    engine::Entity occupant;
    std::uint64_t slot_index = 0;

    bool operator==(const InteractionContainerOccupantClaim&) const = default;
};

struct InteractionContainerClaimLocation {
    engine::Entity container;
    std::uint64_t slot_index = 0;

    bool operator==(const InteractionContainerClaimLocation&) const = default;
};

// The slot index of the occupant's claim in the container, or none.
std::optional<std::uint64_t> interaction_container_claim_slot(const InteractionContainerOccupancy& occupancy,
                                                              engine::Entity container, engine::Entity occupant);

std::size_t interaction_container_slot_occupant_count(const InteractionContainerOccupancy& occupancy,
                                                      engine::Entity container, std::uint64_t slot_index);

// The occupants holding the slot, in claim order.
std::vector<engine::Entity> iter_interaction_container_occupants_in_slot(const InteractionContainerOccupancy& occupancy,
                                                                         engine::Entity container,
                                                                         std::uint64_t slot_index);

// Every claim on the container, in claim order; empty when it has none. Valid until the index changes.
std::span<const InteractionContainerClaim> iter_interaction_container_occupants(
    const InteractionContainerOccupancy& occupancy, engine::Entity container);

// The same claims, each together with the container.
std::vector<InteractionContainerOccupantClaim> iter_interaction_container_occupant_claims(
    const InteractionContainerOccupancy& occupancy, engine::Entity container);

// True when the occupant's recorded entry names exactly this container.
bool occupant_holds_container(const InteractionContainerOccupancy& occupancy, engine::Entity container,
                              engine::Entity occupant);

// Where the occupant's claim is, found by scanning every container; none when it holds no claim.
std::optional<InteractionContainerClaimLocation> find_entity_in_keyed_lists(
    const InteractionContainerOccupancy& occupancy, engine::Entity occupant);

// Whether an occupant queued on `slot_index` may move on: it must be at the head of that queue slot, and a place
// slot with the queue's slot id must have room.
bool interaction_container_has_free_sibling_slot(const InteractionContainerOccupancy& occupancy,
                                                 engine::Entity container, engine::Entity occupant,
                                                 std::uint64_t slot_index,
                                                 std::span<const InteractionContainerSlotDefinition> slots);

// Claims the slot for the occupant, giving up any claim and entry it held elsewhere. Returns true when the occupant
// holds the slot afterwards, false (with no change) when the slot is full.
bool claim_interaction_container_slot(InteractionContainerOccupancy& occupancy, engine::Entity container,
                                      engine::Entity occupant, std::uint64_t slot_index, std::uint8_t capacity);

// Records that the occupant entered the container; does nothing unless it holds a claim there.
void record_interaction_container_entry(InteractionContainerOccupancy& occupancy, engine::Entity container,
                                        engine::Entity occupant);

// Removes the occupant's claims and entry from the whole index.
void release_interaction_container_claims(InteractionContainerOccupancy& occupancy, engine::Entity occupant);

}  // namespace kelvane_zoo_state::animal_behavior
