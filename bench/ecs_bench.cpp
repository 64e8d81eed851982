// Hot paths of the entity-component-system core: query iteration beside the plain loop it replaces,
// spawn/despawn churn, message throughput, and reading removed components beside reading as many messages.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/ecs/ecs.hpp"

namespace {

struct Position {
    float x = 0, y = 0, z = 0;
};
struct Velocity {
    float x = 1, y = 2, z = 3;
};
struct Tag {};
struct Ping {
    std::uint64_t value = 0;
};

constexpr float kDt = 1.0f / 60.0f;
constexpr std::size_t kEntities = 1'000'000;

engine::World& populated_world() {
    static engine::World* world = [] {
        auto* w = new engine::World;
        for (std::size_t i = 0; i < kEntities; ++i)
            w->spawn(Position{}, Velocity{});
        return w;
    }();
    return *world;
}

void integrate_for_each(engine::Query<engine::Mut<Position>, const Velocity&> q) {
    q.for_each([](engine::Mut<Position> p, const Velocity& v) {
        Position& w = p.write();
        w.x += v.x * kDt;
        w.y += v.y * kDt;
        w.z += v.z * kDt;
    });
}

void integrate_range_for(engine::Query<engine::Mut<Position>, const Velocity&> q) {
    for (auto [p, v] : q) {
        Position& w = p.write();
        w.x += v.x * kDt;
        w.y += v.y * kDt;
        w.z += v.z * kDt;
    }
}

void BM_QueryIterationForEach(benchmark::State& state) {
    auto& world = populated_world();
    auto system = engine::into_system(integrate_for_each);
    for (auto _ : state)
        system->run(world);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEntities));
}
BENCHMARK(BM_QueryIterationForEach)->Unit(benchmark::kMillisecond);

void BM_QueryIterationRangeFor(benchmark::State& state) {
    auto& world = populated_world();
    auto system = engine::into_system(integrate_range_for);
    for (auto _ : state)
        system->run(world);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEntities));
}
BENCHMARK(BM_QueryIterationRangeFor)->Unit(benchmark::kMillisecond);

// The same work over plain arrays, recording the change tick of each written position as the query does.
void BM_PlainStructOfArrays(benchmark::State& state) {
    std::vector<Position> positions(kEntities);
    std::vector<Velocity> velocities(kEntities);
    std::vector<engine::Tick> changed(kEntities, 0);
    engine::Tick tick = 1;
    for (auto _ : state) {
        ++tick;
        Position* p = positions.data();
        const Velocity* v = velocities.data();
        engine::Tick* c = changed.data();
        for (std::size_t i = 0; i < kEntities; ++i) {
            p[i].x += v[i].x * kDt;
            p[i].y += v[i].y * kDt;
            p[i].z += v[i].z * kDt;
            c[i] = tick;
        }
        benchmark::DoNotOptimize(p);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEntities));
}
BENCHMARK(BM_PlainStructOfArrays)->Unit(benchmark::kMillisecond);

void BM_SpawnDespawnChurn(benchmark::State& state) {
    engine::World world;
    std::vector<engine::Entity> live;
    live.reserve(10'000);
    for (auto _ : state) {
        for (int i = 0; i < 10'000; ++i)
            live.push_back(world.spawn(Position{}, Velocity{}, Tag{}));
        for (engine::Entity e : live)
            world.despawn(e);
        live.clear();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 10'000));
}
BENCHMARK(BM_SpawnDespawnChurn)->Unit(benchmark::kMillisecond);

void BM_CommandSpawnDespawnChurn(benchmark::State& state) {
    engine::World world;
    engine::CommandQueue queue;
    std::vector<engine::Entity> live;
    for (auto _ : state) {
        engine::Commands commands(world, queue);
        for (int i = 0; i < 10'000; ++i)
            live.push_back(commands.spawn(Position{}, Velocity{}).id());
        engine::Commands::apply_queue(queue, world);
        for (engine::Entity e : live)
            commands.entity(e).despawn();
        engine::Commands::apply_queue(queue, world);
        live.clear();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 10'000));
}
BENCHMARK(BM_CommandSpawnDespawnChurn)->Unit(benchmark::kMillisecond);

void BM_MessageThroughput(benchmark::State& state) {
    engine::Messages<Ping> messages;
    std::uint64_t cursor = 0;
    std::uint64_t sum = 0;
    for (auto _ : state) {
        for (std::uint64_t i = 0; i < 100'000; ++i)
            messages.write(Ping{i});
        for (const Ping& p : engine::MessageRange<Ping>(&messages, &cursor))
            sum += p.value;
        messages.update();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 100'000));
}
BENCHMARK(BM_MessageThroughput)->Unit(benchmark::kMillisecond);

constexpr std::size_t kReads = 100'000;

// A system reading removals of Position, beside one reading as many entity messages; each gets kReads unread
// entries per run. Making the entries (removing components, writing messages) is outside the timing.
void BM_RemovedComponentsReader(benchmark::State& state) {
    engine::World world;
    std::vector<engine::Entity> entities;
    for (std::size_t i = 0; i < kReads; ++i)
        entities.push_back(world.spawn(Position{}));
    std::uint64_t sum = 0;
    auto reader = engine::into_system([&sum](engine::RemovedComponents<Position> removed) {
        for (engine::Entity e : removed.read())
            sum += e.index;
    });
    for (auto _ : state) {
        state.PauseTiming();
        for (engine::Entity e : entities)
            world.remove<Position>(e);
        state.ResumeTiming();
        reader->run(world);
        state.PauseTiming();
        for (engine::Entity e : entities)
            world.insert(e, Position{});
        world.update_removed_components();
        world.update_removed_components();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kReads));
}
BENCHMARK(BM_RemovedComponentsReader)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_MessageReaderBaseline(benchmark::State& state) {
    engine::World world;
    world.insert_resource(engine::Messages<engine::Entity>{});
    std::vector<engine::Entity> entities;
    for (std::size_t i = 0; i < kReads; ++i)
        entities.push_back(world.spawn(Position{}));
    std::uint64_t sum = 0;
    auto reader = engine::into_system([&sum](engine::MessageReader<engine::Entity> messages) {
        for (engine::Entity e : messages.read())
            sum += e.index;
    });
    for (auto _ : state) {
        state.PauseTiming();
        auto& messages = world.resource<engine::Messages<engine::Entity>>();
        for (engine::Entity e : entities)
            messages.write(e);
        state.ResumeTiming();
        reader->run(world);
        state.PauseTiming();
        messages.update();
        messages.update();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kReads));
}
BENCHMARK(BM_MessageReaderBaseline)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
