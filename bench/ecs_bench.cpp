// Hot paths of the entity-component-system core, each at 10k and 1M entities beside a hand-written baseline doing
// the same work in the same run: query iteration (with and without change ticks), filtered queries, random gets,
// adding and removing a component, creating and destroying entities (directly and through commands), despawning
// beside many observers, running a schedule of empty systems, message throughput and removal readers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/app/schedule.hpp"
#include "engine/ecs/ecs.hpp"

namespace {

struct Position {
    float x = 0, y = 0, z = 0;
};
struct Velocity {
    float x = 1, y = 2, z = 3;
};
struct Marker {};
struct Tag {};
struct Ping {
    std::uint64_t value = 0;
};
struct Poke {};

constexpr float kDt = 1.0f / 60.0f;

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10'000)->Arg(1'000'000);
}
std::size_t count_of(const benchmark::State& state) {
    return static_cast<std::size_t>(state.range(0));
}
void per_entity(benchmark::State& state, std::size_t n) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

// A world of n entities with Position and Velocity, built once per size.
engine::World& populated_world(std::size_t n) {
    static std::vector<std::pair<std::size_t, std::unique_ptr<engine::World>>> worlds;
    for (auto& [size, world] : worlds)
        if (size == n)
            return *world;
    auto world = std::make_unique<engine::World>();
    for (std::size_t i = 0; i < n; ++i)
        world->spawn(Position{}, Velocity{});
    worlds.emplace_back(n, std::move(world));
    return *worlds.back().second;
}

// The entities of a world in a fixed random order.
std::vector<engine::Entity> shuffled_entities(engine::World& world) {
    std::vector<engine::Entity> out;
    engine::WorldQuery<engine::Entity> all(world);
    all.get().for_each([&](engine::Entity e) { out.push_back(e); });
    std::shuffle(out.begin(), out.end(), std::mt19937(7));
    return out;
}

// ---- iteration ---------------------------------------------------------------------------------------------------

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

// The same writes without marking, so no change tick is stored.
void integrate_untracked_for_each(engine::Query<engine::Mut<Position>, const Velocity&> q) {
    q.for_each([](engine::Mut<Position> p, const Velocity& v) {
        Position& w = p.bypass_change_detection();
        w.x += v.x * kDt;
        w.y += v.y * kDt;
        w.z += v.z * kDt;
    });
}

void integrate_untracked_range_for(engine::Query<engine::Mut<Position>, const Velocity&> q) {
    for (auto [p, v] : q) {
        Position& w = p.bypass_change_detection();
        w.x += v.x * kDt;
        w.y += v.y * kDt;
        w.z += v.z * kDt;
    }
}

template <auto F>
void BM_Query(benchmark::State& state) {
    const std::size_t n = count_of(state);
    auto& world = populated_world(n);
    auto system = engine::into_system(F);
    for (auto _ : state)
        system->run(world);
    per_entity(state, n);
}
BENCHMARK(BM_Query<integrate_for_each>)->Name("BM_QueryForEach")->Apply(sizes);
BENCHMARK(BM_Query<integrate_range_for>)->Name("BM_QueryRangeFor")->Apply(sizes);
BENCHMARK(BM_Query<integrate_untracked_for_each>)->Name("BM_QueryForEachUntracked")->Apply(sizes);
BENCHMARK(BM_Query<integrate_untracked_range_for>)->Name("BM_QueryRangeForUntracked")->Apply(sizes);

// Plain arrays doing the query's work; the tracked variant stores a change tick per written position.
template <bool kTicks>
void BM_PlainArrays(benchmark::State& state) {
    const std::size_t n = count_of(state);
    std::vector<Position> positions(n);
    std::vector<Velocity> velocities(n);
    std::vector<engine::Tick> changed(n, 0);
    engine::Tick tick = 1;
    for (auto _ : state) {
        ++tick;
        Position* p = positions.data();
        const Velocity* v = velocities.data();
        engine::Tick* c = changed.data();
        for (std::size_t i = 0; i < n; ++i) {
            p[i].x += v[i].x * kDt;
            p[i].y += v[i].y * kDt;
            p[i].z += v[i].z * kDt;
            if constexpr (kTicks)
                c[i] = tick;
        }
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(c);
        benchmark::ClobberMemory();
    }
    per_entity(state, n);
}
BENCHMARK(BM_PlainArrays<true>)->Name("BM_PlainArrays")->Apply(sizes);
BENCHMARK(BM_PlainArrays<false>)->Name("BM_PlainArraysUntracked")->Apply(sizes);

// Filtered queries over a world of eight archetypes (three optional marker components): With/Without select half
// of the entities; Changed<Position> finds the 1% written since the reader last ran.
template <int>
struct Flag {};

struct FilteredWorld {
    engine::World world;
    std::vector<engine::Entity> entities;
};
FilteredWorld& filtered_world(std::size_t n) {
    static std::vector<std::pair<std::size_t, std::unique_ptr<FilteredWorld>>> worlds;
    for (auto& [size, world] : worlds)
        if (size == n)
            return *world;
    auto fw = std::make_unique<FilteredWorld>();
    for (std::size_t i = 0; i < n; ++i) {
        engine::Entity e = fw->world.spawn(Position{}, Velocity{});
        if (i & 1)
            fw->world.insert(e, Flag<0>{});
        if (i & 2)
            fw->world.insert(e, Flag<1>{});
        if (i & 4)
            fw->world.insert(e, Flag<2>{});
        fw->entities.push_back(e);
    }
    worlds.emplace_back(n, std::move(fw));
    return *worlds.back().second;
}

void BM_QueryWithWithout(benchmark::State& state) {
    const std::size_t n = count_of(state);
    auto& fw = filtered_world(n);
    float sum = 0;
    auto system = engine::into_system(
        [&sum](engine::Query<const Position&, const Velocity&, engine::With<Flag<0>>, engine::Without<Flag<1>>> q) {
            float local = 0;  // a register, as in the plain loop
            q.for_each([&](const Position& p, const Velocity& v) { local += p.x + v.y; });
            sum += local;
        });
    for (auto _ : state)
        system->run(fw.world);
    benchmark::DoNotOptimize(sum);
    per_entity(state, n);
}
BENCHMARK(BM_QueryWithWithout)->Apply(sizes);

void BM_QueryChanged(benchmark::State& state) {
    const std::size_t n = count_of(state);
    auto& fw = filtered_world(n);
    std::size_t seen = 0;
    auto system = engine::into_system([&seen](engine::Query<engine::Entity, engine::Changed<Position>> q) {
        q.for_each([&](engine::Entity) { ++seen; });
    });
    system->run(fw.world);
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < n / 100; ++i) {
            fw.world.get_mut<Position>(fw.entities[next]).write().x += 1;
            next = (next + 97) % n;
        }
        state.ResumeTiming();
        system->run(fw.world);
    }
    benchmark::DoNotOptimize(seen);
    per_entity(state, n);
}
BENCHMARK(BM_QueryChanged)->Apply(sizes);

// The plain counterpart of both: a flag byte per entity instead of archetypes, a changed tick per entity.
void BM_PlainFiltered(benchmark::State& state) {
    const std::size_t n = count_of(state);
    std::vector<Position> positions(n);
    std::vector<Velocity> velocities(n);
    std::vector<std::uint8_t> flags(n);
    for (std::size_t i = 0; i < n; ++i)
        flags[i] = static_cast<std::uint8_t>(i & 7);
    float sum = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i)
            if ((flags[i] & 3) == 1)
                sum += positions[i].x + velocities[i].y;
        benchmark::DoNotOptimize(sum);
    }
    per_entity(state, n);
}
BENCHMARK(BM_PlainFiltered)->Apply(sizes);

// ---- random access -----------------------------------------------------------------------------------------------

void BM_QueryGet(benchmark::State& state) {
    const std::size_t n = count_of(state);
    auto& world = populated_world(n);
    const auto order = shuffled_entities(world);
    float sum = 0;
    auto system = engine::into_system([&](engine::Query<const Position&, const Velocity&> q) {
        float local = 0;  // a register, as in the plain loop
        for (engine::Entity e : order)
            if (auto item = q.get(e))
                local += std::get<0>(*item).x + std::get<1>(*item).y;
        sum += local;
    });
    for (auto _ : state)
        system->run(world);
    benchmark::DoNotOptimize(sum);
    per_entity(state, n);
}
BENCHMARK(BM_QueryGet)->Apply(sizes);

void BM_WorldGet(benchmark::State& state) {
    const std::size_t n = count_of(state);
    auto& world = populated_world(n);
    const auto order = shuffled_entities(world);
    float sum = 0;
    for (auto _ : state) {
        for (engine::Entity e : order)
            if (const Position* p = world.get<Position>(e))
                if (const Velocity* v = world.get<Velocity>(e))
                    sum += p->x + v->y;
        benchmark::DoNotOptimize(sum);
    }
    per_entity(state, n);
}
BENCHMARK(BM_WorldGet)->Apply(sizes);

// Random reads of two arrays through a generation-checked index, as an id lookup needs.
void BM_PlainGet(benchmark::State& state) {
    const std::size_t n = count_of(state);
    std::vector<Position> positions(n);
    std::vector<Velocity> velocities(n);
    std::vector<std::uint32_t> generation(n, 0);
    std::vector<std::uint32_t> row(n);
    for (std::size_t i = 0; i < n; ++i)
        row[i] = static_cast<std::uint32_t>(i);
    std::vector<engine::Entity> order;
    for (std::size_t i = 0; i < n; ++i)
        order.push_back(engine::Entity{static_cast<std::uint32_t>(i), 0});
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    float sum = 0;
    for (auto _ : state) {
        for (engine::Entity e : order)
            if (generation[e.index] == e.generation) {
                std::uint32_t r = row[e.index];
                sum += positions[r].x + velocities[r].y;
            }
        benchmark::DoNotOptimize(sum);
    }
    per_entity(state, n);
}
BENCHMARK(BM_PlainGet)->Apply(sizes);

// ---- structural changes ------------------------------------------------------------------------------------------

// A hand-written two-table store for the baselines: entities in dense tables (positions, velocities, ids) with
// swap-remove, a location per id, ids recycled with a generation. Table 1 holds the entities with the marker.
class PlainStore {
public:
    struct Table {
        std::vector<Position> positions;
        std::vector<Velocity> velocities;
        std::vector<std::uint32_t> ids;
    };
    struct Slot {
        std::uint32_t generation = 0;
        std::uint32_t table = 0;
        std::uint32_t row = 0;
    };

    engine::Entity create(Position p, Velocity v) {
        std::uint32_t id;
        if (!free_.empty()) {
            id = free_.back();
            free_.pop_back();
        } else {
            id = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back(Slot{});
        }
        push(tables_[0], id, p, v);
        slots_[id].table = 0;
        slots_[id].row = static_cast<std::uint32_t>(tables_[0].ids.size() - 1);
        return engine::Entity{id, slots_[id].generation};
    }
    void destroy(engine::Entity e) {
        if (e.index >= slots_.size() || slots_[e.index].generation != e.generation)
            return;
        Slot& s = slots_[e.index];
        erase(tables_[s.table], s.row);
        ++s.generation;
        free_.push_back(e.index);
    }
    // Moves the entity to the other table, as adding or removing the marker does.
    void move(engine::Entity e, std::uint32_t to) {
        Slot& s = slots_[e.index];
        if (s.generation != e.generation || s.table == to)
            return;
        Table& src = tables_[s.table];
        Table& dst = tables_[to];
        push(dst, e.index, src.positions[s.row], src.velocities[s.row]);
        erase(src, s.row);
        s.table = to;
        s.row = static_cast<std::uint32_t>(dst.ids.size() - 1);
    }

private:
    static void push(Table& t, std::uint32_t id, Position p, Velocity v) {
        t.positions.push_back(p);
        t.velocities.push_back(v);
        t.ids.push_back(id);
    }
    void erase(Table& t, std::uint32_t row) {
        std::uint32_t last = static_cast<std::uint32_t>(t.ids.size() - 1);
        if (row != last) {
            t.positions[row] = t.positions[last];
            t.velocities[row] = t.velocities[last];
            t.ids[row] = t.ids[last];
            slots_[t.ids[row]].row = row;
        }
        t.positions.pop_back();
        t.velocities.pop_back();
        t.ids.pop_back();
    }

    Table tables_[2];
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

// Every frame of the churn benchmarks ends as the application's frame does: trackers cleared, removal buffers
// swapped.
void end_frame(engine::World& world) {
    world.clear_trackers();
    world.update_removed_components();
}

void BM_AddRemoveWorld(benchmark::State& state) {
    const std::size_t n = count_of(state);
    engine::World world;
    std::vector<engine::Entity> entities;
    for (std::size_t i = 0; i < n; ++i)
        entities.push_back(world.spawn(Position{}, Velocity{}));
    const auto frame = [&] {
        for (engine::Entity e : entities)
            world.insert(e, Marker{});
        for (engine::Entity e : entities)
            world.remove<Marker>(e);
        end_frame(world);
    };
    frame();  // untimed: storage reaches its steady size
    for (auto _ : state)
        frame();
    per_entity(state, n);
}
BENCHMARK(BM_AddRemoveWorld)->Apply(sizes);

void BM_AddRemoveCommands(benchmark::State& state) {
    const std::size_t n = count_of(state);
    engine::World world;
    engine::CommandQueue queue;
    std::vector<engine::Entity> entities;
    for (std::size_t i = 0; i < n; ++i)
        entities.push_back(world.spawn(Position{}, Velocity{}));
    const auto frame = [&] {
        engine::Commands commands(world, queue);
        for (engine::Entity e : entities)
            commands.entity(e).insert(Marker{});
        engine::Commands::apply_queue(queue, world);
        for (engine::Entity e : entities)
            commands.entity(e).remove<Marker>();
        engine::Commands::apply_queue(queue, world);
        end_frame(world);
    };
    frame();  // untimed: storage and the queue reach their steady size
    for (auto _ : state)
        frame();
    per_entity(state, n);
}
BENCHMARK(BM_AddRemoveCommands)->Apply(sizes);

void BM_AddRemovePlain(benchmark::State& state) {
    const std::size_t n = count_of(state);
    PlainStore store;
    std::vector<engine::Entity> entities;
    for (std::size_t i = 0; i < n; ++i)
        entities.push_back(store.create(Position{}, Velocity{}));
    const auto frame = [&] {
        for (engine::Entity e : entities)
            store.move(e, 1);
        for (engine::Entity e : entities)
            store.move(e, 0);
        benchmark::ClobberMemory();
    };
    frame();  // untimed, as for the engine
    for (auto _ : state)
        frame();
    per_entity(state, n);
}
BENCHMARK(BM_AddRemovePlain)->Apply(sizes);

void BM_CreateDestroyWorld(benchmark::State& state) {
    const std::size_t n = count_of(state);
    engine::World world;
    std::vector<engine::Entity> live;
    live.reserve(n);
    const auto frame = [&] {
        for (std::size_t i = 0; i < n; ++i)
            live.push_back(world.spawn(Position{}, Velocity{}));
        for (engine::Entity e : live)
            world.despawn(e);
        live.clear();
        end_frame(world);
    };
    frame();  // untimed: storage reaches its steady size
    for (auto _ : state)
        frame();
    per_entity(state, n);
}
BENCHMARK(BM_CreateDestroyWorld)->Apply(sizes);

void BM_CreateDestroyCommands(benchmark::State& state) {
    const std::size_t n = count_of(state);
    engine::World world;
    engine::CommandQueue queue;
    std::vector<engine::Entity> live;
    live.reserve(n);
    const auto frame = [&] {
        engine::Commands commands(world, queue);
        for (std::size_t i = 0; i < n; ++i)
            live.push_back(commands.spawn(Position{}, Velocity{}).id());
        engine::Commands::apply_queue(queue, world);
        for (engine::Entity e : live)
            commands.entity(e).despawn();
        engine::Commands::apply_queue(queue, world);
        live.clear();
        end_frame(world);
    };
    frame();  // untimed: storage and the queue reach their steady size
    for (auto _ : state)
        frame();
    per_entity(state, n);
}
BENCHMARK(BM_CreateDestroyCommands)->Apply(sizes);

void BM_CreateDestroyPlain(benchmark::State& state) {
    const std::size_t n = count_of(state);
    PlainStore store;
    std::vector<engine::Entity> live;
    live.reserve(n);
    const auto frame = [&] {
        for (std::size_t i = 0; i < n; ++i)
            live.push_back(store.create(Position{}, Velocity{}));
        for (engine::Entity e : live)
            store.destroy(e);
        live.clear();
        benchmark::ClobberMemory();
    };
    frame();  // untimed, as for the engine
    for (auto _ : state)
        frame();
    per_entity(state, n);
}
BENCHMARK(BM_CreateDestroyPlain)->Apply(sizes);

// Despawning 10k entities while the world holds a number of observers (half global, half watching other
// entities), none of them for the despawned ones.
void BM_DespawnWithObservers(benchmark::State& state) {
    const auto observers = static_cast<std::size_t>(state.range(0));
    constexpr std::size_t kChurn = 10'000;
    engine::World world;
    for (std::size_t i = 0; i < observers; ++i) {
        if (i % 2 == 0) {
            engine::add_observer<Poke>(world, [](engine::On<Poke>) {});
        } else {
            engine::Entity watched = world.spawn(Tag{});
            engine::observe<Poke>(world, watched, [](engine::On<Poke>) {});
        }
    }
    std::vector<engine::Entity> live;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kChurn; ++i)
            live.push_back(world.spawn(Position{}, Velocity{}));
        for (engine::Entity e : live)
            world.despawn(e);
        live.clear();
        end_frame(world);
    }
    per_entity(state, kChurn);
}
BENCHMARK(BM_DespawnWithObservers)->Arg(0)->Arg(1000);

// ---- schedules ---------------------------------------------------------------------------------------------------

struct BenchSchedule {};

void BM_ScheduleEmptySystems(benchmark::State& state) {
    constexpr std::size_t kSystems = 100;
    engine::World world;
    engine::Schedule schedule(engine::make_schedule_label<BenchSchedule>("bench"));
    for (std::size_t i = 0; i < kSystems; ++i)
        schedule.add_systems(engine::systems([] {}));
    schedule.initialize(world);
    for (auto _ : state)
        schedule.run(world);
    per_entity(state, kSystems);
}
BENCHMARK(BM_ScheduleEmptySystems);

// The same number of indirect calls of empty functions.
void BM_PlainEmptyCalls(benchmark::State& state) {
    constexpr std::size_t kSystems = 100;
    std::vector<std::unique_ptr<std::function<void()>>> calls;
    for (std::size_t i = 0; i < kSystems; ++i)
        calls.push_back(std::make_unique<std::function<void()>>([] {}));
    for (auto _ : state) {
        for (auto& call : calls)
            (*call)();
        benchmark::ClobberMemory();
    }
    per_entity(state, kSystems);
}
BENCHMARK(BM_PlainEmptyCalls);

// ---- messages ----------------------------------------------------------------------------------------------------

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
