#include "zoo-state/transport_tours/transport_track_queries.hpp"

#include <algorithm>

namespace kelvane_zoo_state::transport_tours {
namespace {

// The world root of `entity` when it is a junction, station or circuit respectively; none otherwise.
std::optional<engine::Entity> junction_root(TransportTrackQueries& q, engine::Entity e) {
    if (auto junction = q.junctions().get(e))
        return std::get<1>(*junction).root;
    return std::nullopt;
}
std::optional<engine::Entity> station_root(TransportTrackQueries& q, engine::Entity e) {
    if (auto station = q.stations().get(e))
        return station->get().root;
    return std::nullopt;
}
std::optional<engine::Entity> circuit_root(TransportTrackQueries& q, engine::Entity e) {
    if (auto circuit = q.circuits().get(e))
        return circuit->get().root;
    return std::nullopt;
}

// The segment a piece belongs to, or the first segment ending at a junction.
std::optional<engine::Entity> segment_of(TransportTrackQueries& q, engine::Entity e) {
    if (auto piece = q.pieces().get(e); piece && std::get<2>(*piece).segment)
        return std::get<2>(*piece).segment;
    if (!q.junctions().contains(e))
        return std::nullopt;
    std::optional<engine::Entity> found;
    for (auto [segment, track, circuit, world] : q.segments())
        if (!found && track.end == e)
            found = segment;
    return found;
}

bool same_points(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i].x == b[i].x && a[i].y == b[i].y && a[i].z == b[i].z))
            return false;
    return true;
}

}  // namespace

std::optional<TransportTrackRecord> resolve_transport_track_of_entity(TransportTrackQueries& queries,
                                                                      engine::Entity entity) {
    const auto segment_entity = segment_of(queries, entity);
    if (!segment_entity)
        return std::nullopt;
    const engine::Entity s = *segment_entity;
    auto segment = queries.segments().get(s);
    if (!segment)
        return std::nullopt;
    const TrackSegment& track = std::get<1>(*segment);
    const engine::Entity circuit = std::get<2>(*segment).circuit;
    const engine::Entity root = std::get<3>(*segment).root;

    const engine::Entity end = track.end;
    if (junction_root(queries, end) != root || circuit_root(queries, circuit) != root)
        return std::nullopt;

    // Only the free tip of a track resolves: no other segment may touch its end junction.
    // The start must be a station, or a junction where another segment of the same circuit ends.
    bool end_shared = false;
    bool start_reached = false;
    for (auto [other, other_track, other_circuit, other_world] : queries.segments()) {
        if (other == s)
            continue;
        if (other_track.start == end || other_track.end == end)
            end_shared = true;
        if (other_track.end == track.start && other_circuit.circuit == circuit)
            start_reached = true;
    }
    if (end_shared)
        return std::nullopt;
    const bool start_ok =
        station_root(queries, track.start) == root || (junction_root(queries, track.start) == root && start_reached);
    if (!start_ok)
        return std::nullopt;

    auto head = queries.pieces().get(s);
    if (!head)
        return std::nullopt;
    const TrackProfile profile = std::get<3>(*head);
    if (profile.definition_id != track.definition_id)
        return std::nullopt;

    struct Piece {
        engine::Entity entity;
        std::uint64_t id;
        std::uint16_t index;
        TrackProfile profile;
        engine::Entity root;
    };
    std::vector<Piece> pieces;
    for (auto [e, id, piece, piece_profile, world] : queries.pieces())
        if (piece.segment == s)
            pieces.push_back(Piece{e, id.value, piece.index, piece_profile, world.root});
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.index < b.index; });
    if (pieces.empty() || pieces.size() + 1 != track.points.size() || pieces.front().entity != s)
        return std::nullopt;
    for (std::size_t k = 0; k < pieces.size(); ++k)
        if (pieces[k].index != k || !(pieces[k].profile == profile) || pieces[k].root != root)
            return std::nullopt;

    TransportTrackRecord record;
    record.end_junction = std::get<0>(*queries.junctions().get(end)).value;
    for (const Piece& piece : pieces) {
        record.pieces.push_back(piece.entity);
        record.piece_ids.push_back(piece.id);
    }
    record.circuit = circuit;
    record.start = track.start;
    record.points = track.points;
    record.definition_id = track.definition_id;
    record.profile_value = profile.value;
    record.live = 1;
    record.profile_flags = profile.flags;
    record.record_kind = kTransportTrackRecordKind;
    record.attribute_a = track.attribute_a;
    record.attribute_b = track.attribute_b;
    return record;
}

std::optional<TrackDefinitionId> transport_track_definition_id_of_entity(TransportTrackQueries& queries,
                                                                         engine::Entity entity) {
    if (auto record = resolve_transport_track_of_entity(queries, entity))
        return record->definition_id;
    return std::nullopt;
}

bool transport_track_matches_record(TransportTrackQueries& queries, const TransportTrackRecord& record) {
    if (record.piece_ids.empty())
        return false;
    std::optional<engine::Entity> first;
    for (auto [e, id, piece, profile, world] : queries.pieces())
        if (!first && id.value == record.piece_ids.front())
            first = e;
    if (!first)
        return false;
    const auto live = resolve_transport_track_of_entity(queries, *first);
    if (!live)
        return false;
    return live->piece_ids == record.piece_ids && live->end_junction == record.end_junction &&
           live->definition_id == record.definition_id && live->profile_flags == record.profile_flags &&
           live->profile_value == record.profile_value && live->circuit == record.circuit &&
           live->start == record.start && live->attribute_a == record.attribute_a &&
           live->attribute_b == record.attribute_b && same_points(live->points, record.points);
}

bool entity_is_part_of_transport_track(TransportTrackQueries& queries, engine::Entity entity) {
    if (queries.transport_entities().contains(entity))
        return true;
    for (auto [segment, track, circuit, world] : queries.segments())
        if (track.start == entity || track.end == entity)
            return true;
    return false;
}

std::optional<std::int64_t> transport_track_destroy_amount_cents(TransportTrackQueries& queries, engine::Entity entity,
                                                                 const TransportTrackDefinitions& definitions) {
    const auto record = resolve_transport_track_of_entity(queries, entity);
    if (!record)
        return std::nullopt;
    const auto object_id = definitions.track_definition_object(record->definition_id);
    if (!object_id)
        return std::nullopt;
    const auto object = definitions.find_object_definition(*object_id);
    if (!object || (object->flags & kObjectDefinitionRefundableFlag) == 0)
        return std::nullopt;
    const auto amount = economy::authored_destroy_transaction_amount_cents(object->transactions, object->price_cents);
    if (!amount)
        return std::nullopt;
    std::int64_t total = 0;
    if (__builtin_mul_overflow(*amount, static_cast<std::int64_t>(record->piece_ids.size()), &total))
        return std::nullopt;
    return total;
}

}  // namespace kelvane_zoo_state::transport_tours
