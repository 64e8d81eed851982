// Verification-only record of how the fence terrain fitter treats four tracked fences of the loaded zoo (persistent
// ids 3, 5, 7 and 9): the last attempt per fence, the endpoint samples it took, and bounded transition logs per
// observation lifetime. Without the history resource (ordinary play) every operation returns at once. The recorder
// only observes: nothing here changes what the fitter computes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/asset/asset_id.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/transform/transform.hpp"
#include "world-state/world_spawn/world_entity_types.hpp"
#include "zoo-state/terrain/terrain_chunk_types.hpp"
#include "zoo-state/topology/topology_graph_types.hpp"

namespace kelvane_zoo_state::topology {

inline constexpr std::string_view kFenceFittingDiagnosticsTarget = "kelvane_verification";
inline constexpr std::uint8_t kFenceFittingTransitionLimit = 16;

// The observation lifetime the slots' contents belong to.
struct FenceTerrainFittingLifetime {
    std::uint64_t journey_step = 0;
    std::uint32_t journey_world_loads = 0;
    engine::Entity world_root;

    friend bool operator==(const FenceTerrainFittingLifetime&, const FenceTerrainFittingLifetime&) = default;
};

// The kind of entity query error the fitter met while reaching a fence's children.
enum class FenceFittingChildQueryResult : std::uint8_t {
    Success,
    QueryDoesNotMatch,
    NoSuchEntity,
    AliasedMutability,
};

struct FenceTerrainEndpointSample {
    std::array<float, 2> world_xz{};
    std::array<float, 2> index_origin{};  // the TerrainIndex origin (x, z) used for the lookup
    float index_span_m = 0.0f;
    std::optional<engine::Entity> chunk_entity;
    std::optional<engine::Entity> chunk_root;
    std::optional<terrain::TerrainGridCoord> chunk_coord;
    std::optional<terrain::TerrainGridCoord> source_coord;
    std::optional<engine::AssetId<terrain::TerrainAsset>> terrain_asset;
    bool edited_overlay_available = false;
    std::optional<float> height_m;  // present exactly when the sampler returned a sample
    std::string_view availability;

    friend bool operator==(const FenceTerrainEndpointSample&, const FenceTerrainEndpointSample&) = default;
};

// A fence end node in topology-grid coordinates.
using FenceEndpointNode = std::array<std::int32_t, 3>;

struct FenceFittingTriggers {
    bool terrain_changed = false;
    bool endpoint_cells_changed = false;
    bool skew_presentation_changed = false;
    bool topology_grid_changed = false;

    bool any() const {
        return terrain_changed || endpoint_cells_changed || skew_presentation_changed || topology_grid_changed;
    }
    friend bool operator==(const FenceFittingTriggers&, const FenceFittingTriggers&) = default;
};

struct FenceTerrainFittingAttempt {
    std::uint32_t slot = 0;  // 0 to 3
    std::uint64_t persistent_id = 0;
    engine::Entity root;
    engine::Entity entity;
    std::array<FenceEndpointNode, 2> endpoints{};
    std::array<std::optional<engine::Entity>, 2> skew_entities;
    FenceFittingTriggers triggers;
    float horizontal_length_m = 0.0f;
    engine::Transform owner_before;
    engine::Transform owner_after;
    std::array<std::optional<engine::Transform>, 2> skew_before;
    std::array<std::optional<engine::Transform>, 2> skew_after;
    std::array<std::optional<FenceTerrainEndpointSample>, 2> samples;
    std::optional<FenceFittingChildQueryResult> child_query_result;
    std::string_view outcome = "not finished";  // static text

    // Floats compare by value (a NaN never equals), texts by content.
    friend bool operator==(const FenceTerrainFittingAttempt&, const FenceTerrainFittingAttempt&) = default;
};

struct FenceTerrainFittingSlot {
    std::optional<FenceTerrainFittingAttempt> last_attempt;
    std::uint64_t omitted_observations = 0;  // saturating
    bool attempt_seen = false;
    std::uint8_t transition_count = 0;  // stops at 16
};

// Resource installed (in this default state) by the verification harness, which writes `enabled` and the journey
// numbers every frame.
struct FenceTerrainFittingHistory {
    std::array<FenceTerrainFittingSlot, 4> slots{};
    bool enabled = false;
    std::uint64_t journey_step = 0;
    std::uint32_t journey_world_loads = 0;
    std::optional<FenceTerrainFittingLifetime> lifetime;
};

// One endpoint report of the fitter; its fields belong to the fitter that writes them.
struct FenceEndpointFittingReport {};

// Resource: the endpoint reports the fitter appends and the verification diagnostics read.
struct FenceEndpointFittingReports {
    std::vector<FenceEndpointFittingReport> reports;
};

// System parameter through which the fitter reaches the recorder.
struct FenceTerrainFittingDiagnostics
    : engine::ParamBundle<
          engine::Query<engine::Entity, engine::With<kelvane_world_state::world_spawn::WorldRoot>,
                        engine::With<kelvane_world_state::world_spawn::SelectedWorldIdentity>>,
          engine::Query<const kelvane_world_state::world_spawn::PersistentId&,
                        const kelvane_world_state::world_spawn::WorldMember&, engine::With<FenceEdge>>,
          engine::Query<const kelvane_world_state::world_spawn::WorldMember&, engine::With<terrain::TerrainChunk>>,
          engine::OptResMut<FenceTerrainFittingHistory>, engine::OptRes<engine::AssetServer>> {
    using ParamBundle::ParamBundle;
};

// Refreshes the lifetime; when it changed, logs the change with the slots' omission counters and empties the slots.
void discard_fence_fitting_history_on_lifetime_change(FenceTerrainFittingDiagnostics& diagnostics);

// Whether the fence is one of the tracked four in the current lifetime's world.
bool fence_fitting_diagnostics_tracks(FenceTerrainFittingDiagnostics& diagnostics, engine::Entity fence);

// The begun record of a tracked fence (outcome "not finished", no samples); none otherwise. The history is not
// modified.
std::optional<FenceTerrainFittingAttempt> begin_fence_fitting_attempt(
    FenceTerrainFittingDiagnostics& diagnostics, engine::Entity fence,
    const std::array<FenceEndpointNode, 2>& endpoints,
    const std::array<std::optional<engine::Entity>, 2>& skew_entities, FenceFittingTriggers triggers,
    float horizontal_length_m, const engine::Transform& owner,
    const std::array<std::optional<engine::Transform>, 2>& skew);

// Writes what the fitter found under endpoint `endpoint` (0 or 1) into the attempt.
void classify_fence_endpoint_terrain_sample(FenceTerrainFittingDiagnostics& diagnostics,
                                            FenceTerrainFittingAttempt& attempt, std::size_t endpoint, float world_x,
                                            float world_z, const terrain::TerrainIndex& index,
                                            std::optional<engine::Entity> chunk_entity,
                                            const terrain::TerrainChunk* chunk,
                                            const terrain::EditedTerrainSamples* edited, bool sampler_called,
                                            bool sample_present, float height_m);

// Files the finished attempt into its slot: a transition is logged (at most 16 per fence and lifetime) unless the
// attempt equals the slot's last one; otherwise only the slot's omission counter grows.
void record_fence_fitting_transition(FenceTerrainFittingDiagnostics& diagnostics,
                                     std::optional<FenceTerrainFittingAttempt> attempt, std::string_view outcome,
                                     const engine::Transform& owner_after,
                                     const std::array<std::optional<engine::Transform>, 2>& skew_after,
                                     std::optional<std::uint32_t> frame);

}  // namespace kelvane_zoo_state::topology
