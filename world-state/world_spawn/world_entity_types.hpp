// Identity and membership of the entities of a loaded world: the world root, the root each world entity belongs
// to, the stable id saved zoos and scripts refer to entities by, and the definition an entity was made from.
#pragma once

#include <array>
#include <cstdint>

#include "engine/ecs/entity.hpp"

namespace kelvane_world_state::world_spawn {

// Component of world entities: the entity's stable identity.
struct PersistentId {
    std::uint64_t value = 0;

    friend bool operator==(const PersistentId&, const PersistentId&) = default;
};

// Component of every entity of a loaded world: the world root it belongs to.
struct WorldMember {
    engine::Entity root;

    friend bool operator==(const WorldMember&, const WorldMember&) = default;
};

// Marker component of the root entity of a loaded world.
struct WorldRoot {};

// Component of the world root naming the chosen world. Least form: the world spawn pipeline gives it the requested
// world, start, session mode and profile.
struct SelectedWorldIdentity {};

// Component of world objects and staff: the 128-bit id of the definition the entity was made from.
struct DefinitionId {
    std::array<std::uint8_t, 16> id{};

    friend bool operator==(const DefinitionId&, const DefinitionId&) = default;
};

}  // namespace kelvane_world_state::world_spawn
