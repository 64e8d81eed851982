// The live transport track: segments built between junctions and stations, the pieces each segment is made of,
// their built profile, and the circuits, stations and vehicles of the transport system.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/ecs/entity.hpp"

namespace kelvane_zoo_state::transport_tours {

using TrackDefinitionId = std::array<std::uint8_t, 16>;

// Component of a segment entity, which is also its piece 0.
struct TrackSegment {
    engine::Entity start;  // a station or a junction
    engine::Entity end;    // a junction
    std::vector<glm::vec3> points;
    TrackDefinitionId definition_id{};
    std::uint8_t attribute_a = 0;  // segment attributes that records copy unchanged
    std::uint8_t attribute_b = 0;
};

// Component of every piece entity.
struct TransportTrackConstructionPiece {
    std::optional<engine::Entity> segment;
    std::uint16_t index = 0;  // position along the segment; 0 for the segment entity itself
};

// Component of every piece: the built profile.
struct TrackProfile {
    TrackDefinitionId definition_id{};
    std::int16_t value = 0;
    std::uint8_t flags = 0;

    friend bool operator==(const TrackProfile&, const TrackProfile&) = default;
};

// Component of a segment: the circuit it belongs to.
struct CircuitMember {
    engine::Entity circuit;
};

// Component of a junction entity.
struct TransportTrackJunction {
    std::uint64_t value = 0;
};

struct TransportStation {};
struct TransportCircuit {};
struct TransportVehicle {};

}  // namespace kelvane_zoo_state::transport_tours
