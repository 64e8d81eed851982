// Transform propagation over 100,000 entities in trees four levels deep: a frame where nothing moved (the cost
// of finding that out) and a frame where 1% of the roots moved (their subtrees are rewritten).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "engine/app/plugins.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/transform_plugin.hpp"

namespace {

constexpr std::size_t kEntities = 100'000;
constexpr std::size_t kBranching = 4;
// Levels below the root; with the root, four levels of 1 + 4 + 16 + 64 = 85 entities.
constexpr std::size_t kLevelsBelowRoot = 3;

struct Forest {
    engine::App app;
    std::vector<engine::Entity> roots;
};

void grow(engine::World& world, engine::Entity parent, std::size_t levels, std::size_t& spawned) {
    if (levels == 0)
        return;
    for (std::size_t i = 0; i < kBranching; ++i) {
        const float offset = static_cast<float>(i) + 1.0f;
        engine::Entity child = world.spawn(engine::Transform::from_xyz(offset, 0.5f, -offset), engine::ChildOf(parent));
        ++spawned;
        grow(world, child, levels - 1, spawned);
    }
}

// Built once and settled by a first frame, so each benchmark starts from the steady state.
Forest& forest() {
    static Forest* f = [] {
        auto* forest = new Forest;
        forest->app.add_plugins(engine::MinimalPlugins{}).add_plugins(engine::TransformPlugin{});
        engine::World& world = forest->app.world();
        std::size_t spawned = 0;
        while (spawned < kEntities) {
            const float x = static_cast<float>(forest->roots.size());
            engine::Entity root = world.spawn(engine::Transform::from_xyz(x, 0.0f, 0.0f));
            ++spawned;
            forest->roots.push_back(root);
            grow(world, root, kLevelsBelowRoot, spawned);
        }
        forest->app.update();
        return forest;
    }();
    return *f;
}

void BM_PropagationNothingChanged(benchmark::State& state) {
    Forest& f = forest();
    for (auto _ : state)
        f.app.update();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEntities));
}
BENCHMARK(BM_PropagationNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_PropagationOnePercentOfRootsMoved(benchmark::State& state) {
    Forest& f = forest();
    engine::World& world = f.app.world();
    const std::size_t moved = f.roots.size() / 100;
    std::size_t next = 0;
    float step = 0.0f;
    for (auto _ : state) {
        step += 0.25f;
        for (std::size_t i = 0; i < moved; ++i) {
            engine::Entity root = f.roots[next];
            next = (next + 1) % f.roots.size();
            world.get_mut<engine::Transform>(root).write().translation.y = step;
        }
        f.app.update();
    }
    state.counters["roots_moved"] = static_cast<double>(moved);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEntities));
}
BENCHMARK(BM_PropagationOnePercentOfRootsMoved)->Unit(benchmark::kMicrosecond);

}  // namespace
