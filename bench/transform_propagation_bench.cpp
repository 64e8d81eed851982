// Transform propagation over 100,000 entities in trees four levels deep: a frame where nothing moved (the cost
// of finding that out) and a frame where 1% of the roots moved (their subtrees are rewritten). The propagation
// system runs alone, beside a hand-written recursive propagation of the same hierarchy over plain arrays that
// finds its seeds by scanning a changed flag per entity.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/app/plugins.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/transform_plugin.hpp"
#include "engine/transform/transform_propagation.hpp"

namespace {

constexpr std::size_t kEntities = 100'000;
constexpr std::size_t kBranching = 4;
// Levels below the root; with the root, four levels of 1 + 4 + 16 + 64 = 85 entities.
constexpr std::size_t kLevelsBelowRoot = 3;

// The hierarchy as plain arrays, indexed in spawn order.
struct PlainForest {
    std::vector<engine::Transform> local;
    std::vector<engine::GlobalTransform> global;
    std::vector<std::vector<std::uint32_t>> children;
    std::vector<std::uint8_t> changed;
    std::vector<std::uint32_t> roots;

    std::uint32_t add(const engine::Transform& t) {
        local.push_back(t);
        global.push_back(engine::GlobalTransform::from(t));
        children.emplace_back();
        changed.push_back(1);
        return static_cast<std::uint32_t>(local.size() - 1);
    }
    void visit(std::uint32_t node, const engine::GlobalTransform& inherited) {
        const engine::GlobalTransform g = inherited.mul_transform(local[node]);
        if (!(global[node] == g))
            global[node] = g;
        for (std::uint32_t child : children[node])
            visit(child, g);
    }
    // Every root is a seed of its own subtree here, as moved roots are in the benchmark.
    void propagate() {
        for (std::size_t i = 0; i < changed.size(); ++i) {
            if (!changed[i])
                continue;
            changed[i] = 0;
            visit(static_cast<std::uint32_t>(i), engine::GlobalTransform{});
        }
    }
};

struct Forest {
    engine::App app;
    std::unique_ptr<engine::System> propagation;
    std::vector<engine::Entity> roots;
    PlainForest plain;
    std::vector<std::uint32_t> plain_roots;
};

void grow(Forest& f, engine::Entity parent, std::uint32_t plain_parent, std::size_t levels, std::size_t& spawned) {
    if (levels == 0)
        return;
    engine::World& world = f.app.world();
    for (std::size_t i = 0; i < kBranching; ++i) {
        const float offset = static_cast<float>(i) + 1.0f;
        const auto t = engine::Transform::from_xyz(offset, 0.5f, -offset);
        engine::Entity child = world.spawn(t, engine::ChildOf(parent));
        std::uint32_t plain_child = f.plain.add(t);
        f.plain.children[plain_parent].push_back(plain_child);
        ++spawned;
        grow(f, child, plain_child, levels - 1, spawned);
    }
}

// Built once and settled by a first propagation, so each benchmark starts from the steady state.
Forest& forest() {
    static Forest* f = [] {
        auto* forest = new Forest;
        forest->app.add_plugins(engine::MinimalPlugins{}).add_plugins(engine::TransformPlugin{});
        engine::World& world = forest->app.world();
        std::size_t spawned = 0;
        while (spawned < kEntities) {
            const auto t = engine::Transform::from_xyz(static_cast<float>(forest->roots.size()), 0.0f, 0.0f);
            forest->roots.push_back(world.spawn(t));
            forest->plain_roots.push_back(forest->plain.add(t));
            ++spawned;
            grow(*forest, forest->roots.back(), forest->plain_roots.back(), kLevelsBelowRoot, spawned);
        }
        world.flush();
        forest->propagation = engine::into_system(engine::propagate_transforms);
        forest->propagation->run(world);
        forest->propagation->apply_deferred(world);
        forest->plain.propagate();
        return forest;
    }();
    return *f;
}

void BM_PropagationNothingChanged(benchmark::State& state) {
    Forest& f = forest();
    engine::World& world = f.app.world();
    for (auto _ : state) {
        f.propagation->run(world);
        f.propagation->apply_deferred(world);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEntities));
}
BENCHMARK(BM_PropagationNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_PlainPropagationNothingChanged(benchmark::State& state) {
    Forest& f = forest();
    for (auto _ : state) {
        f.plain.propagate();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEntities));
}
BENCHMARK(BM_PlainPropagationNothingChanged)->Unit(benchmark::kMicrosecond);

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
        f.propagation->run(world);
        f.propagation->apply_deferred(world);
    }
    state.counters["roots_moved"] = static_cast<double>(moved);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEntities));
}
BENCHMARK(BM_PropagationOnePercentOfRootsMoved)->Unit(benchmark::kMicrosecond);

void BM_PlainPropagationOnePercentOfRootsMoved(benchmark::State& state) {
    Forest& f = forest();
    const std::size_t moved = f.plain_roots.size() / 100;
    std::size_t next = 0;
    float step = 0.0f;
    for (auto _ : state) {
        step += 0.25f;
        for (std::size_t i = 0; i < moved; ++i) {
            std::uint32_t root = f.plain_roots[next];
            next = (next + 1) % f.plain_roots.size();
            f.plain.local[root].translation.y = step;
            f.plain.changed[root] = 1;
        }
        f.plain.propagate();
        benchmark::ClobberMemory();
    }
    state.counters["roots_moved"] = static_cast<double>(moved);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEntities));
}
BENCHMARK(BM_PlainPropagationOnePercentOfRootsMoved)->Unit(benchmark::kMicrosecond);

}  // namespace
