// Shared answers about the live transport track: the record of the removable segment an entity belongs to (to
// rebuild it on undo and redo), whether a stored record still matches the world, whether an entity belongs to the
// transport system, and what removing a segment pays back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/ecs/entity.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "world-state/world_spawn/world_entity_types.hpp"
#include "zoo-state/economy/authored_transaction_amount.hpp"
#include "zoo-state/transport_tours/transport_track_types.hpp"

namespace kelvane_zoo_state::transport_tours {

using kelvane_world_state::world_spawn::PersistentId;
using kelvane_world_state::world_spawn::WorldMember;

// System parameter; reads only.
struct TransportTrackQueries
    : engine::ParamBundle<
          engine::Query<engine::Entity, const PersistentId&, const TransportTrackConstructionPiece&,
                        const TrackProfile&, const WorldMember&>,
          engine::Query<engine::Entity, const TrackSegment&, const CircuitMember&, const WorldMember&>,
          engine::Query<const TransportTrackJunction&, const WorldMember&>,
          engine::Query<const WorldMember&, engine::With<TransportStation>>,
          engine::Query<const WorldMember&, engine::With<TransportCircuit>>,
          engine::Query<engine::Entity, engine::Or<engine::With<TrackProfile>, engine::With<TransportTrackJunction>,
                                                   engine::With<TransportVehicle>, engine::With<TransportCircuit>>>> {
    using ParamBundle::ParamBundle;

    auto& pieces() { return get<0>(); }
    auto& segments() { return get<1>(); }
    auto& junctions() { return get<2>(); }
    auto& stations() { return get<3>(); }
    auto& circuits() { return get<4>(); }
    auto& transport_entities() { return get<5>(); }
};

inline constexpr std::uint8_t kTransportTrackRecordKind = 4;

// Everything needed to rebuild one segment; kept in construction edit records.
struct TransportTrackRecord {
    std::optional<std::uint64_t> end_junction;  // the end junction's TransportTrackJunction value
    std::vector<engine::Entity> pieces;         // by index
    std::vector<std::uint64_t> piece_ids;       // their persistent ids, same order
    engine::Entity circuit;
    engine::Entity start;
    std::vector<glm::vec3> points;
    TrackDefinitionId definition_id{};
    std::uint64_t reserved_a = 0;  // left at 0 here, not compared
    std::uint64_t reserved_b = 0;
    std::int16_t profile_value = 0;
    std::uint8_t live = 0;
    std::uint8_t profile_flags = 0;
    std::uint8_t record_kind = kTransportTrackRecordKind;
    std::uint8_t attribute_a = 0;
    std::uint8_t attribute_b = 0;
};

// What the refund reads of the world definitions; the world-definition side implements it over the active set.
class TransportTrackDefinitions {
public:
    virtual ~TransportTrackDefinitions() = default;

    struct ObjectDefinitionRefund {
        std::int64_t price_cents = 0;
        std::span<const economy::AuthoredTransaction> transactions;
        std::uint8_t flags = 0;
    };

    // The id of the object definition that prices a track definition; none when no track definition has the id.
    virtual std::optional<TrackDefinitionId> track_definition_object(const TrackDefinitionId& track) const = 0;
    virtual std::optional<ObjectDefinitionRefund> find_object_definition(const TrackDefinitionId& object) const = 0;
};

// Object definition flag that allows a removal to pay anything back.
inline constexpr std::uint8_t kObjectDefinitionRefundableFlag = 4;

// The record of the segment `entity` belongs to (as a piece, or as the end junction of a segment), when that
// segment is the free, well-formed tip of its circuit; none otherwise.
std::optional<TransportTrackRecord> resolve_transport_track_of_entity(TransportTrackQueries& queries,
                                                                      engine::Entity entity);

std::optional<TrackDefinitionId> transport_track_definition_id_of_entity(TransportTrackQueries& queries,
                                                                         engine::Entity entity);

// Whether the live segment found through the record's first piece resolves to a record equal to it (pieces, the
// reserved fields, `live` and `record_kind` aside).
bool transport_track_matches_record(TransportTrackQueries& queries, const TransportTrackRecord& record);

// True for transport entities (track pieces, junctions, vehicles, circuits) and for stations or junctions that a
// segment starts or ends at.
bool entity_is_part_of_transport_track(TransportTrackQueries& queries, engine::Entity entity);

// The refund for removing the segment `entity` belongs to: the authored destroy amount of the object definition
// that prices its track, once per piece. None when the segment does not resolve, a definition is missing, the
// object is not refundable, the amount is undefined or the product overflows.
std::optional<std::int64_t> transport_track_destroy_amount_cents(TransportTrackQueries& queries, engine::Entity entity,
                                                                 const TransportTrackDefinitions& definitions);

}  // namespace kelvane_zoo_state::transport_tours
