#include "zoo-state/topology/fence_terrain_fitting_diagnostic_types.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/asset/asset_plugin.hpp"
#include "testing/harness/headless_app.hpp"
#include "testing/logging/log_capture.hpp"

namespace kelvane_zoo_state::topology {
namespace {

using kelvane_world_state::world_spawn::PersistentId;
using kelvane_world_state::world_spawn::SelectedWorldIdentity;
using kelvane_world_state::world_spawn::WorldMember;
using kelvane_world_state::world_spawn::WorldRoot;

constexpr std::string_view kLifetimeMessage = "fence fitting observation lifetime changed; history discarded";
constexpr std::string_view kTransitionMessage = "sampled imported fence fitting transition; no entrance identity";
constexpr std::string_view kLimitMessage =
    "fence fitting transition limit reached; subsequent records omitted until lifetime reset";

// What a test asks the recorder to do in the next update, through the parameter a fitter system would get.
struct Script {
    std::function<void(FenceTerrainFittingDiagnostics&)> run;
};
struct HistoryChanged {
    bool changed = false;
};

void run_script(FenceTerrainFittingDiagnostics diagnostics, engine::ResMut<Script> script) {
    if (script->run)
        script->run(diagnostics);
}
void observe_history(engine::OptRes<FenceTerrainFittingHistory> history, engine::ResMut<HistoryChanged> seen) {
    seen.write().changed = history && history.is_changed();
}

class FenceTerrainFittingDiagnosticsTest : public ::testing::Test {
protected:
    FenceTerrainFittingDiagnosticsTest() {
        h.app().add_plugins(engine::AssetPlugin{});
        engine::init_asset<terrain::TerrainAsset>(h.app());
        h.world().insert_resource(Script{});
        h.world().insert_resource(HistoryChanged{});
        h.app().add_systems(engine::Update, engine::systems(run_script, observe_history).chain());
        root = h.world().spawn(WorldRoot{}, SelectedWorldIdentity{});
        FenceTerrainFittingHistory history;
        history.enabled = true;
        history.journey_step = 4;
        history.journey_world_loads = 1;
        h.world().insert_resource(history);
        h.update();  // the observer's first run sees everything as changed
    }

    engine::Entity fence(std::uint64_t id, engine::Entity in_root) {
        return h.world().spawn(PersistentId{id}, WorldMember{in_root}, FenceEdge{});
    }
    engine::Entity fence(std::uint64_t id) { return fence(id, root); }

    void run(std::function<void(FenceTerrainFittingDiagnostics&)> script) {
        h.world().resource_mut<Script>().write().run = std::move(script);
        h.update();
        h.world().resource_mut<Script>().write().run = nullptr;
    }

    const FenceTerrainFittingHistory& history() { return h.world().resource<FenceTerrainFittingHistory>(); }
    FenceTerrainFittingHistory& edit_history() { return h.world().resource_mut<FenceTerrainFittingHistory>().write(); }
    bool history_changed() { return h.world().resource<HistoryChanged>().changed; }

    // One run of the fitter over one fence: lifetime refresh, begin, both endpoints sampled at (x, 0) and (x, 1)
    // outside any chunk, then filing.
    void fit(engine::Entity f, float horizontal_length = 2.0f, FenceFittingTriggers triggers = {true}) {
        run([&](FenceTerrainFittingDiagnostics& d) {
            discard_fence_fitting_history_on_lifetime_change(d);
            auto attempt = begin_fence_fitting_attempt(d, f, {}, {}, triggers, horizontal_length, {}, {});
            if (attempt) {
                for (std::size_t end = 0; end < 2; ++end)
                    classify_fence_endpoint_terrain_sample(d, *attempt, end, 0.0f, float(end), index, std::nullopt,
                                                           nullptr, nullptr, false, false, 0.0f);
            }
            record_fence_fitting_transition(d, attempt, "production fit completed", {}, {}, 7);
        });
    }

    kelvane_testing::harness::HeadlessApp h;
    engine::Entity root;
    terrain::TerrainIndex index;
};

TEST_F(FenceTerrainFittingDiagnosticsTest, TrackedFencesAreTheFourIdsOfTheCurrentWorld) {
    const engine::Entity other_root = h.world().spawn();
    struct Case {
        std::string name;
        engine::Entity fence;
        std::optional<std::uint32_t> slot;
    };
    const Case cases[] = {
        {"id 3", fence(3), 0},
        {"id 5", fence(5), 1},
        {"id 7", fence(7), 2},
        {"id 9", fence(9), 3},
        {"id 4", fence(4), std::nullopt},
        {"id 3 of another world", fence(3, other_root), std::nullopt},
        {"not a fence", h.world().spawn(PersistentId{3}, WorldMember{root}), std::nullopt},
    };
    run([](FenceTerrainFittingDiagnostics& d) { discard_fence_fitting_history_on_lifetime_change(d); });
    for (const Case& c : cases) {
        run([&](FenceTerrainFittingDiagnostics& d) {
            EXPECT_EQ(fence_fitting_diagnostics_tracks(d, c.fence), c.slot.has_value()) << c.name;
            const auto attempt = begin_fence_fitting_attempt(d, c.fence, {}, {}, {}, 1.0f, {}, {});
            ASSERT_EQ(attempt.has_value(), c.slot.has_value()) << c.name;
            if (attempt) {
                EXPECT_EQ(attempt->slot, *c.slot);
                EXPECT_EQ(attempt->root, root);
                EXPECT_EQ(attempt->outcome, "not finished");
                EXPECT_FALSE(attempt->samples[0]);
            }
        });
        EXPECT_FALSE(history_changed()) << c.name << ": beginning an attempt does not modify the history";
    }
}

TEST_F(FenceTerrainFittingDiagnosticsTest, LifetimeNeedsExactlyOneWorldRootAndEnabledHistory) {
    kelvane_testing::logging::LogCapture log;
    const engine::Entity f = fence(3);
    fit(f);
    ASSERT_TRUE(history().lifetime);
    EXPECT_EQ(*history().lifetime, (FenceTerrainFittingLifetime{4, 1, root}));
    EXPECT_EQ(log.count(kLifetimeMessage, "previous", "None"), 1U);
    EXPECT_TRUE(history().slots[0].last_attempt);

    // A second root: no lifetime; the held one is discarded and nothing is tracked.
    const engine::Entity second = h.world().spawn(WorldRoot{}, SelectedWorldIdentity{});
    fit(f);
    EXPECT_FALSE(history().lifetime);
    EXPECT_FALSE(history().slots[0].last_attempt);
    EXPECT_EQ(log.count(kLifetimeMessage, "current", "None"), 1U);
    EXPECT_TRUE(history_changed());

    // Unchanged (still no lifetime): no event, the history is left unmarked.
    fit(f);
    EXPECT_EQ(log.count(kLifetimeMessage), 2U);
    EXPECT_FALSE(history_changed());

    h.world().despawn(second);
    fit(f);
    EXPECT_TRUE(history().lifetime);
    EXPECT_TRUE(history().slots[0].last_attempt);

    edit_history().enabled = false;
    fit(f);
    EXPECT_FALSE(history().lifetime);
    EXPECT_EQ(log.count(kLifetimeMessage), 4U);
}

TEST_F(FenceTerrainFittingDiagnosticsTest, RepeatedAttemptsAreCountedNotLogged) {
    kelvane_testing::logging::LogCapture log;
    const engine::Entity f = fence(5);
    for (int frame = 0; frame < 4; ++frame)
        fit(f);
    EXPECT_EQ(log.count(kTransitionMessage), 1U);
    EXPECT_EQ(history().slots[1].omitted_observations, 3U);
    EXPECT_EQ(history().slots[1].transition_count, 1U);
    EXPECT_EQ(log.count(kTransitionMessage, "first_membership", "true"), 1U);
    EXPECT_EQ(log.count(kTransitionMessage, "first_attempt", "true"), 1U);
    EXPECT_EQ(log.count(kTransitionMessage, "production_fit_completed", "true"), 1U);
    EXPECT_EQ(log.count(kTransitionMessage, "frame", "Some(7)"), 1U);
    EXPECT_EQ(log.count(kTransitionMessage, "journey", "Some(4)"), 1U);
    // Both endpoints lay outside every chunk: undecided, and no terrain path.
    EXPECT_EQ(log.count(kTransitionMessage, "same_world_chunks", "[Some(None), Some(None)]"), 1U);
    EXPECT_EQ(log.count(kTransitionMessage, "terrain_paths", "[None, None]"), 1U);
    EXPECT_EQ(log.count(kTransitionMessage, "newly_observed_sampleable", "false"), 1U);
}

TEST_F(FenceTerrainFittingDiagnosticsTest, AtMostSixteenTransitionsPerLifetime) {
    kelvane_testing::logging::LogCapture log;
    const engine::Entity f = fence(7);
    for (int frame = 0; frame < 20; ++frame)
        fit(f, 1.0f + float(frame));
    EXPECT_EQ(log.count(kTransitionMessage), 16U);
    EXPECT_EQ(log.count(kLimitMessage, "persistent_id", "7"), 1U);
    EXPECT_EQ(history().slots[2].transition_count, 16U);
    EXPECT_EQ(history().slots[2].omitted_observations, 4U);
    // Only the first filing of the membership is its first membership and first attempt.
    EXPECT_EQ(log.count(kTransitionMessage, "first_membership", "true"), 1U);
    EXPECT_EQ(log.count(kTransitionMessage, "first_attempt", "true"), 1U);

    // A new journey step is a new lifetime: counting starts again.
    edit_history().journey_step = 5;
    fit(f, 100.0f);
    EXPECT_EQ(log.count(kLifetimeMessage, "omitted", "[0, 0, 4, 0]"), 1U);
    EXPECT_EQ(log.count(kTransitionMessage), 17U);
    EXPECT_EQ(history().slots[2].transition_count, 1U);
    EXPECT_EQ(history().slots[2].omitted_observations, 0U);
}

TEST_F(FenceTerrainFittingDiagnosticsTest, NotANumberNeverComparesUnchanged) {
    kelvane_testing::logging::LogCapture log;
    const engine::Entity f = fence(9);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int frame = 0; frame < 3; ++frame)
        fit(f, nan);
    EXPECT_EQ(log.count(kTransitionMessage), 3U);
    EXPECT_EQ(history().slots[3].omitted_observations, 0U);
}

TEST_F(FenceTerrainFittingDiagnosticsTest, GateSkippedWhenNoTriggerIsSet) {
    kelvane_testing::logging::LogCapture log;
    const engine::Entity f = fence(3);
    fit(f, 2.0f, FenceFittingTriggers{});
    fit(f, 3.0f, FenceFittingTriggers{false, false, false, true});
    fit(f, 4.0f, FenceFittingTriggers{true});
    EXPECT_EQ(log.count(kTransitionMessage, "production_gate_skipped", "true"), 1U);
    // The first attempt with a trigger is the second filing; the third has been seen already.
    const auto events = log.events();
    std::vector<std::string> first_attempts;
    for (const auto& e : events)
        if (e.message == kTransitionMessage)
            first_attempts.push_back(*e.field("first_attempt"));
    EXPECT_EQ(first_attempts, (std::vector<std::string>{"false", "true", "false"}));
}

TEST_F(FenceTerrainFittingDiagnosticsTest, EndpointSampleAvailability) {
    const engine::Entity chunk_entity = h.world().spawn(terrain::TerrainChunk{}, WorldMember{root});
    const engine::Entity foreign_root = h.world().spawn();
    const engine::Entity foreign_chunk = h.world().spawn(terrain::TerrainChunk{}, WorldMember{foreign_root});
    const engine::Entity gone_chunk = h.world().spawn(terrain::TerrainChunk{}, WorldMember{root});
    h.world().despawn(gone_chunk);
    terrain::TerrainChunk chunk;
    chunk.chunk_coord = {2, -3};
    chunk.source_coord = {2, 2};
    chunk.terrain_asset =
        engine::Handle<terrain::TerrainAsset>::weak(engine::AssetId<terrain::TerrainAsset>(engine::AssetIndex{5, 1}));
    const terrain::EditedTerrainSamples edited;
    index.origin_x = -8.0f;
    index.origin_z = 4.0f;
    index.span_m = 16.0f;

    struct Case {
        std::string name;
        std::optional<engine::Entity> chunk_entity;
        const terrain::TerrainChunk* chunk;
        const terrain::EditedTerrainSamples* edited;
        bool called, present;
        std::string_view availability;
        std::optional<engine::Entity> root;
    };
    const Case cases[] = {
        {"no chunk at the position", std::nullopt, nullptr, nullptr, false, false, "spatial lookup unavailable",
         std::nullopt},
        {"no chunk component", chunk_entity, nullptr, nullptr, false, false, "indexed chunk unavailable", root},
        {"asset not loaded", chunk_entity, &chunk, nullptr, false, false, "terrain asset unavailable", root},
        {"sampler gave none", chunk_entity, &chunk, &edited, true, false, "canonical sampler returned none", root},
        {"sample", foreign_chunk, &chunk, &edited, true, true, "sample available", foreign_root},
        {"chunk entity gone", gone_chunk, &chunk, nullptr, true, true, "sample available", std::nullopt},
    };
    for (const Case& c : cases) {
        run([&](FenceTerrainFittingDiagnostics& d) {
            FenceTerrainFittingAttempt attempt;
            classify_fence_endpoint_terrain_sample(d, attempt, 1, 3.0f, -4.0f, index, c.chunk_entity, c.chunk, c.edited,
                                                   c.called, c.present, 12.5f);
            EXPECT_FALSE(attempt.samples[0]) << c.name;
            ASSERT_TRUE(attempt.samples[1]) << c.name;
            const FenceTerrainEndpointSample& s = *attempt.samples[1];
            EXPECT_EQ(s.availability, c.availability) << c.name;
            EXPECT_EQ(s.world_xz, (std::array<float, 2>{3.0f, -4.0f})) << c.name;
            EXPECT_EQ(s.index_origin, (std::array<float, 2>{-8.0f, 4.0f})) << c.name;
            EXPECT_EQ(s.index_span_m, 16.0f) << c.name;
            EXPECT_EQ(s.chunk_entity, c.chunk_entity) << c.name;
            EXPECT_EQ(s.chunk_root, c.root) << c.name;
            EXPECT_EQ(s.chunk_coord.has_value(), c.chunk != nullptr) << c.name;
            EXPECT_EQ(s.terrain_asset.has_value(), c.chunk != nullptr) << c.name;
            EXPECT_EQ(s.edited_overlay_available, c.edited != nullptr && c.chunk != nullptr) << c.name;
            EXPECT_EQ(s.height_m, c.present ? std::optional(12.5f) : std::nullopt) << c.name;
        });
    }
}

TEST_F(FenceTerrainFittingDiagnosticsTest, TransitionNamesTerrainPathsAndChunkWorlds) {
    kelvane_testing::logging::LogCapture log;
    const auto& server = h.world().resource<engine::AssetServer>();
    const auto terrain = server.load<terrain::TerrainAsset>("terrain/zoo.dat");
    terrain::TerrainChunk chunk;
    chunk.terrain_asset = terrain;
    terrain::TerrainChunk fixed;
    fixed.terrain_asset =
        engine::Handle<terrain::TerrainAsset>::weak(engine::AssetId<terrain::TerrainAsset>::uuid(1, 2));
    const engine::Entity own_chunk = h.world().spawn(terrain::TerrainChunk{}, WorldMember{root});
    const engine::Entity foreign_chunk = h.world().spawn(terrain::TerrainChunk{}, WorldMember{h.world().spawn()});
    const engine::Entity f = fence(3);

    run([&](FenceTerrainFittingDiagnostics& d) {
        discard_fence_fitting_history_on_lifetime_change(d);
        auto attempt = begin_fence_fitting_attempt(d, f, {}, {}, {true}, 1.0f, {}, {});
        ASSERT_TRUE(attempt);
        classify_fence_endpoint_terrain_sample(d, *attempt, 0, 0, 0, index, own_chunk, &chunk, nullptr, true, true,
                                               1.0f);
        classify_fence_endpoint_terrain_sample(d, *attempt, 1, 0, 0, index, foreign_chunk, &fixed, nullptr, true, true,
                                               2.0f);
        record_fence_fitting_transition(d, attempt, "fit rejected", {}, {}, std::nullopt);
    });
    EXPECT_EQ(log.count(kTransitionMessage, "terrain_paths", "[Some(\"terrain/zoo.dat\"), None]"), 1U);
    EXPECT_EQ(log.count(kTransitionMessage, "same_world_chunks", "[Some(Some(true)), Some(Some(false))]"), 1U);
    EXPECT_EQ(log.count(kTransitionMessage, "newly_observed_sampleable", "true"), 1U);
    EXPECT_EQ(log.count(kTransitionMessage, "production_fit_completed", "false"), 1U);
    EXPECT_EQ(log.count(kTransitionMessage, "frame", "None"), 1U);
    EXPECT_EQ(history().slots[0].last_attempt->outcome, "fit rejected");
}

TEST_F(FenceTerrainFittingDiagnosticsTest, WithoutTheHistoryNothingHappens) {
    kelvane_testing::logging::LogCapture log;
    const engine::Entity f = fence(3);
    fit(f);
    h.world().remove_resource<FenceTerrainFittingHistory>();
    log.clear();
    run([&](FenceTerrainFittingDiagnostics& d) {
        discard_fence_fitting_history_on_lifetime_change(d);
        EXPECT_FALSE(fence_fitting_diagnostics_tracks(d, f));
        EXPECT_FALSE(begin_fence_fitting_attempt(d, f, {}, {}, {true}, 1.0f, {}, {}));
        FenceTerrainFittingAttempt attempt;
        attempt.entity = f;
        record_fence_fitting_transition(d, attempt, "production fit completed", {}, {}, 1);
    });
    EXPECT_TRUE(log.events().empty());
}

}  // namespace
}  // namespace kelvane_zoo_state::topology
