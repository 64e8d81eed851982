#include "zoo-state/topology/fence_terrain_fitting_diagnostic_types.hpp"

#include <string>

#include <fmt/format.h>

#include "engine/log/log.hpp"

namespace kelvane_zoo_state::topology {
namespace {

using kelvane_world_state::world_spawn::PersistentId;
using kelvane_world_state::world_spawn::WorldMember;

constexpr std::string_view kProductionFitCompleted = "production fit completed";
constexpr std::string_view kOmissionsNote =
    "other fence IDs, owners outside current world and missing fitter query membership excluded; None sample means "
    "endpoint not reached; skipped-gate samples are observation only; sampler rejection substage unavailable";

// The slot of a tracked persistent id.
std::optional<std::uint32_t> tracked_slot(std::uint64_t persistent_id) {
    switch (persistent_id) {
        case 3:
            return 0;
        case 5:
            return 1;
        case 7:
            return 2;
        case 9:
            return 3;
        default:
            return std::nullopt;
    }
}

std::optional<FenceTerrainFittingLifetime> current_lifetime(FenceTerrainFittingDiagnostics& diagnostics,
                                                            const FenceTerrainFittingHistory& history) {
    if (!history.enabled)
        return std::nullopt;
    auto root = diagnostics.get<0>().single();
    if (!root)
        return std::nullopt;
    return FenceTerrainFittingLifetime{history.journey_step, history.journey_world_loads, *root};
}

// ---- debug forms of the logged values -------------------------------------------------------------------------

template <class T, class F>
std::string debug_optional(const std::optional<T>& value, F&& form) {
    return value ? fmt::format("Some({})", form(*value)) : std::string("None");
}

std::string debug_entity(engine::Entity e) {
    return fmt::format("{}", e);
}

std::string debug_lifetime(const FenceTerrainFittingLifetime& l) {
    return fmt::format("({}, {}, {})", l.journey_step, l.journey_world_loads, debug_entity(l.world_root));
}

std::string debug_transform(const engine::Transform& t) {
    return fmt::format("Transform {{ translation: [{}, {}, {}], rotation: [{}, {}, {}, {}], scale: [{}, {}, {}] }}",
                       t.translation.x, t.translation.y, t.translation.z, t.rotation.x, t.rotation.y, t.rotation.z,
                       t.rotation.w, t.scale.x, t.scale.y, t.scale.z);
}

std::string debug_coord(const terrain::TerrainGridCoord& c) {
    return fmt::format("({}, {})", c.x, c.z);
}

std::string debug_asset_id(const engine::AssetId<terrain::TerrainAsset>& id) {
    if (const engine::AssetIndex* index = id.index())
        return fmt::format("Index {{ index: {}, generation: {} }}", index->index, index->generation);
    return fmt::format("Uuid({})", engine::to_string(id.value()));
}

std::string debug_sample(const FenceTerrainEndpointSample& s) {
    return fmt::format(
        "FenceTerrainEndpointSample {{ world_xz: [{}, {}], index_origin: [{}, {}], index_span_m: {}, chunk_entity: {}, "
        "chunk_root: {}, chunk_coord: {}, source_coord: {}, terrain_asset: {}, edited_overlay_available: {}, "
        "height_m: {}, availability: \"{}\" }}",
        s.world_xz[0], s.world_xz[1], s.index_origin[0], s.index_origin[1], s.index_span_m,
        debug_optional(s.chunk_entity, debug_entity), debug_optional(s.chunk_root, debug_entity),
        debug_optional(s.chunk_coord, debug_coord), debug_optional(s.source_coord, debug_coord),
        debug_optional(s.terrain_asset, debug_asset_id), s.edited_overlay_available,
        debug_optional(s.height_m, [](float h) { return fmt::format("{}", h); }), s.availability);
}

std::string_view child_query_result_name(FenceFittingChildQueryResult r) {
    switch (r) {
        case FenceFittingChildQueryResult::Success:
            return "Ok";
        case FenceFittingChildQueryResult::QueryDoesNotMatch:
            return "Err(QueryDoesNotMatch)";
        case FenceFittingChildQueryResult::NoSuchEntity:
            return "Err(NoSuchEntity)";
        case FenceFittingChildQueryResult::AliasedMutability:
            return "Err(AliasedMutability)";
    }
    return "Ok";
}

template <class T, class F>
std::string debug_pair(const std::array<T, 2>& pair, F&& form) {
    return fmt::format("[{}, {}]", form(pair[0]), form(pair[1]));
}

std::string debug_attempt(const FenceTerrainFittingAttempt& a) {
    const auto node = [](const FenceEndpointNode& n) { return fmt::format("({}, {}, {})", n[0], n[1], n[2]); };
    const auto skew_entity = [](const std::optional<engine::Entity>& e) { return debug_optional(e, debug_entity); };
    const auto skew = [](const std::optional<engine::Transform>& t) { return debug_optional(t, debug_transform); };
    const auto sample = [](const std::optional<FenceTerrainEndpointSample>& s) {
        return debug_optional(s, debug_sample);
    };
    return fmt::format(
        "FenceTerrainFittingAttempt {{ slot: {}, persistent_id: {}, root: {}, entity: {}, endpoints: {}, "
        "skew_entities: {}, triggers: [{}, {}, {}, {}], horizontal_length_m: {}, owner_before: {}, owner_after: {}, "
        "skew_before: {}, skew_after: {}, samples: {}, child_query_result: {}, outcome: \"{}\" }}",
        a.slot, a.persistent_id, debug_entity(a.root), debug_entity(a.entity), debug_pair(a.endpoints, node),
        debug_pair(a.skew_entities, skew_entity), a.triggers.terrain_changed, a.triggers.endpoint_cells_changed,
        a.triggers.skew_presentation_changed, a.triggers.topology_grid_changed, a.horizontal_length_m,
        debug_transform(a.owner_before), debug_transform(a.owner_after), debug_pair(a.skew_before, skew),
        debug_pair(a.skew_after, skew), debug_pair(a.samples, sample),
        debug_optional(a.child_query_result, [](auto r) { return std::string(child_query_result_name(r)); }),
        a.outcome);
}

// The asset path the server records for a sample's terrain asset; none for a fixed id or an unknown asset.
std::optional<std::string> terrain_path(FenceTerrainFittingDiagnostics& diagnostics,
                                        const std::optional<FenceTerrainEndpointSample>& sample) {
    const auto& server = diagnostics.get<4>();
    if (!sample || !sample->terrain_asset || sample->terrain_asset->index() == nullptr || !server)
        return std::nullopt;
    const auto path = server->get_path(sample->terrain_asset->untyped());
    if (!path)
        return std::nullopt;
    return path->to_string();
}

void emit_transition(FenceTerrainFittingDiagnostics& diagnostics, const FenceTerrainFittingHistory& history,
                     const FenceTerrainFittingSlot& slot, const FenceTerrainFittingAttempt& attempt,
                     std::optional<std::uint32_t> frame, bool first_membership, bool first_attempt,
                     bool newly_observed_sampleable) {
    if (!engine::log::enabled(kFenceFittingDiagnosticsTarget, engine::log::Level::Info))
        return;
    const auto quoted = [](const std::string& path) { return fmt::format("\"{}\"", path); };
    const std::string terrain_paths =
        fmt::format("[{}, {}]", debug_optional(terrain_path(diagnostics, attempt.samples[0]), quoted),
                    debug_optional(terrain_path(diagnostics, attempt.samples[1]), quoted));
    const auto same_world = [&](const std::optional<FenceTerrainEndpointSample>& sample) -> std::string {
        if (!sample)
            return "None";
        if (!sample->chunk_root)
            return "Some(None)";
        return fmt::format("Some(Some({}))", *sample->chunk_root == attempt.root);
    };
    const std::string same_world_chunks =
        fmt::format("[{}, {}]", same_world(attempt.samples[0]), same_world(attempt.samples[1]));
    const std::string frame_text = debug_optional(frame, [](std::uint32_t f) { return fmt::format("{}", f); });
    const std::optional<std::uint64_t> journey =
        history.lifetime ? std::optional(history.lifetime->journey_step) : std::nullopt;
    const std::string journey_text = debug_optional(journey, [](std::uint64_t j) { return fmt::format("{}", j); });
    const std::string observation = debug_attempt(attempt);
    const FenceFittingTriggers& t = attempt.triggers;
    engine::log::info(kFenceFittingDiagnosticsTarget, "sampled imported fence fitting transition; no entrance identity",
                      {{"frame", frame_text},
                       {"journey", journey_text},
                       {"first_membership", first_membership},
                       {"first_attempt", first_attempt},
                       {"newly_observed_sampleable", newly_observed_sampleable},
                       {"terrain_changed", t.terrain_changed},
                       {"endpoint_cells_changed", t.endpoint_cells_changed},
                       {"skew_presentation_changed", t.skew_presentation_changed},
                       {"topology_grid_changed", t.topology_grid_changed},
                       {"production_gate_skipped", !t.any()},
                       {"production_fit_completed", attempt.outcome == kProductionFitCompleted},
                       {"observation", observation},
                       {"terrain_paths", terrain_paths},
                       {"same_world_chunks", same_world_chunks},
                       {"omitted_observations", slot.omitted_observations},
                       {"transition_limit", kFenceFittingTransitionLimit},
                       {"omissions", kOmissionsNote}});
}

bool both_sampled(const FenceTerrainFittingAttempt& attempt) {
    return attempt.samples[0] && attempt.samples[0]->height_m && attempt.samples[1] && attempt.samples[1]->height_m;
}

}  // namespace

void discard_fence_fitting_history_on_lifetime_change(FenceTerrainFittingDiagnostics& diagnostics) {
    auto& history = diagnostics.get<3>();
    if (!history)
        return;
    const auto current = current_lifetime(diagnostics, *history);
    if (current == history->lifetime)
        return;

    FenceTerrainFittingHistory& h = history.write();
    if (engine::log::enabled(kFenceFittingDiagnosticsTarget, engine::log::Level::Info)) {
        const std::string previous = debug_optional(h.lifetime, debug_lifetime);
        const std::string next = debug_optional(current, debug_lifetime);
        const std::string omitted =
            fmt::format("[{}, {}, {}, {}]", h.slots[0].omitted_observations, h.slots[1].omitted_observations,
                        h.slots[2].omitted_observations, h.slots[3].omitted_observations);
        engine::log::info(kFenceFittingDiagnosticsTarget,
                          "fence fitting observation lifetime changed; history discarded",
                          {{"previous", previous}, {"current", next}, {"omitted", omitted}});
    }
    h.slots = {};
    h.lifetime = current;
}

bool fence_fitting_diagnostics_tracks(FenceTerrainFittingDiagnostics& diagnostics, engine::Entity fence) {
    const auto& history = diagnostics.get<3>();
    if (!history || !history->lifetime)
        return false;
    const auto item = diagnostics.get<1>().get(fence);
    if (!item)
        return false;
    const auto& [id, member] = *item;
    return tracked_slot(id.value) && member.root == history->lifetime->world_root;
}

std::optional<FenceTerrainFittingAttempt> begin_fence_fitting_attempt(
    FenceTerrainFittingDiagnostics& diagnostics, engine::Entity fence,
    const std::array<FenceEndpointNode, 2>& endpoints,
    const std::array<std::optional<engine::Entity>, 2>& skew_entities, FenceFittingTriggers triggers,
    float horizontal_length_m, const engine::Transform& owner,
    const std::array<std::optional<engine::Transform>, 2>& skew) {
    if (!fence_fitting_diagnostics_tracks(diagnostics, fence))
        return std::nullopt;
    const auto item = diagnostics.get<1>().get(fence);
    const auto& [id, member] = *item;
    FenceTerrainFittingAttempt attempt;
    attempt.slot = *tracked_slot(id.value);
    attempt.persistent_id = id.value;
    attempt.root = member.root;
    attempt.entity = fence;
    attempt.endpoints = endpoints;
    attempt.skew_entities = skew_entities;
    attempt.triggers = triggers;
    attempt.horizontal_length_m = horizontal_length_m;
    attempt.owner_before = owner;
    attempt.owner_after = owner;
    attempt.skew_before = skew;
    attempt.skew_after = skew;
    return attempt;
}

void classify_fence_endpoint_terrain_sample(FenceTerrainFittingDiagnostics& diagnostics,
                                            FenceTerrainFittingAttempt& attempt, std::size_t endpoint, float world_x,
                                            float world_z, const terrain::TerrainIndex& index,
                                            std::optional<engine::Entity> chunk_entity,
                                            const terrain::TerrainChunk* chunk,
                                            const terrain::EditedTerrainSamples* edited, bool sampler_called,
                                            bool sample_present, float height_m) {
    if (endpoint > 1)
        return;
    FenceTerrainEndpointSample sample;
    sample.world_xz = {world_x, world_z};
    sample.index_origin = {index.origin_x, index.origin_z};
    sample.index_span_m = index.span_m;
    sample.chunk_entity = chunk_entity;
    if (chunk_entity)
        if (auto member = diagnostics.get<2>().get(*chunk_entity))
            sample.chunk_root = member->get().root;
    if (chunk != nullptr) {
        sample.chunk_coord = chunk->chunk_coord;
        sample.source_coord = chunk->source_coord;
        sample.terrain_asset = chunk->terrain_asset.id();
        sample.edited_overlay_available = edited != nullptr;
    }
    if (sample_present)
        sample.height_m = height_m;
    if (!chunk_entity)
        sample.availability = "spatial lookup unavailable";
    else if (chunk == nullptr)
        sample.availability = "indexed chunk unavailable";
    else if (!sampler_called)
        sample.availability = "terrain asset unavailable";
    else if (!sample_present)
        sample.availability = "canonical sampler returned none";
    else
        sample.availability = "sample available";
    attempt.samples[endpoint] = sample;
}

void record_fence_fitting_transition(FenceTerrainFittingDiagnostics& diagnostics,
                                     std::optional<FenceTerrainFittingAttempt> attempt, std::string_view outcome,
                                     const engine::Transform& owner_after,
                                     const std::array<std::optional<engine::Transform>, 2>& skew_after,
                                     std::optional<std::uint32_t> frame) {
    auto& history = diagnostics.get<3>();
    if (!history || !attempt || attempt->slot > 3)
        return;
    attempt->outcome = outcome;
    attempt->owner_after = owner_after;
    attempt->skew_after = skew_after;
    FenceTerrainFittingHistory& h = history.write();
    FenceTerrainFittingSlot& slot = h.slots[attempt->slot];

    const auto& last = slot.last_attempt;
    const bool first_membership = !last || last->entity != attempt->entity || last->root != attempt->root ||
                                  last->endpoints != attempt->endpoints;
    if (first_membership)
        slot.attempt_seen = false;
    const bool any_trigger = attempt->triggers.any();
    const bool first_attempt = any_trigger && !slot.attempt_seen;
    slot.attempt_seen = slot.attempt_seen || any_trigger;
    const bool newly_observed_sampleable = both_sampled(*attempt) && !(last && both_sampled(*last));
    const bool unchanged = last && *last == *attempt;

    if (unchanged || slot.transition_count >= kFenceFittingTransitionLimit) {
        if (slot.omitted_observations != UINT64_MAX)
            ++slot.omitted_observations;
        slot.last_attempt = std::move(attempt);
        return;
    }
    emit_transition(diagnostics, h, slot, *attempt, frame, first_membership, first_attempt, newly_observed_sampleable);
    if (++slot.transition_count == kFenceFittingTransitionLimit)
        engine::log::info(kFenceFittingDiagnosticsTarget,
                          "fence fitting transition limit reached; subsequent records omitted until lifetime reset",
                          {{"root", debug_entity(attempt->root)}, {"persistent_id", attempt->persistent_id}});
    slot.last_attempt = std::move(attempt);
}

}  // namespace kelvane_zoo_state::topology
