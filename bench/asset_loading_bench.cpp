// Loading 10,000 small assets from the memory source: the time from the requests to the last stored asset
// (throughput), and the main-thread time per frame that the asset systems spend storing results and sending their
// events. The caller's cost of a request, beside pushing the same records into a plain queue. One asset with 8,000
// dependencies, beside 8,000 assets without a dependant.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/app/plugins.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/asset/memory_source.hpp"

namespace {

constexpr int kAssets = 10'000;

struct Small {
    std::vector<std::byte> bytes;
};

// An asset that asks for "small/<i>.bin" for every i below the number its file holds.
struct Hub {
    std::vector<engine::Handle<Small>> parts;
};

class HubLoader final : public engine::AssetLoader<Hub> {
public:
    std::vector<std::string> extensions() const override { return {"hub"}; }
    tl::expected<Hub, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                     engine::LoadContext& context) const override {
        auto bytes = reader.read_to_end();
        if (!bytes)
            return tl::unexpected(engine::AssetLoaderError{bytes.error().text()});
        int count = std::stoi(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        Hub hub;
        hub.parts.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            hub.parts.push_back(context.load<Small>("small/" + std::to_string(i) + ".bin"));
        return hub;
    }
};

class SmallLoader final : public engine::AssetLoader<Small> {
public:
    std::vector<std::string> extensions() const override { return {"bin"}; }
    tl::expected<Small, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                       engine::LoadContext&) const override {
        auto bytes = reader.read_to_end();
        if (!bytes)
            return tl::unexpected(engine::AssetLoaderError{bytes.error().text()});
        return Small{std::move(*bytes)};
    }
};

// Main-thread time of the asset systems in each frame.
struct AssetFrameTimes {
    std::chrono::steady_clock::time_point start;
    std::vector<double> frame_us;
};

void start_asset_timer(engine::ResMut<AssetFrameTimes> times) {
    times.bypass_change_detection().start = std::chrono::steady_clock::now();
}

void stop_asset_timer(engine::ResMut<AssetFrameTimes> times) {
    AssetFrameTimes& t = times.bypass_change_detection();
    t.frame_us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t.start).count());
}

std::unique_ptr<engine::App> make_app(const engine::MemoryAssetSource& memory) {
    auto app = std::make_unique<engine::App>();
    app->add_plugins(engine::MinimalPlugins());
    engine::register_asset_source(*app, engine::AssetSourceId(), memory.builder());
    app->add_plugins(engine::AssetPlugin());
    engine::init_asset<Small>(*app);
    engine::init_asset<Hub>(*app);
    engine::register_asset_loader(*app, SmallLoader());
    engine::register_asset_loader(*app, HubLoader());
    app->init_resource<AssetFrameTimes>();
    app->add_systems(engine::PreUpdate, engine::system(start_asset_timer).before(engine::AssetSet::ApplyLoads));
    app->add_systems(engine::PreUpdate, engine::system(stop_asset_timer).after(engine::AssetSet::SendEvents));
    app->finish();
    app->update();
    app->world().resource<AssetFrameTimes>().frame_us.clear();
    return app;
}

std::vector<std::string> small_paths(int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back("small/" + std::to_string(i) + ".bin");
    return paths;
}

engine::MemoryAssetSource small_files(const std::vector<std::string>& paths) {
    engine::MemoryAssetSource memory;
    for (std::size_t i = 0; i < paths.size(); ++i)
        memory.insert(paths[i], std::string(64, static_cast<char>('a' + i % 26)));
    return memory;
}

void BM_Load10kSmallAssetsFromMemory(benchmark::State& state) {
    std::vector<std::string> paths = small_paths(kAssets);
    engine::MemoryAssetSource memory = small_files(paths);
    std::vector<double> frame_us;
    std::size_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<engine::App> app = make_app(memory);
        std::vector<engine::Handle<Small>> handles;
        handles.reserve(kAssets);
        state.ResumeTiming();

        const engine::AssetServer& server = app->world().resource<engine::AssetServer>();
        for (const std::string& path : paths)
            handles.push_back(server.load<Small>(path));
        while (app->world().resource<engine::Assets<Small>>().size() < kAssets)
            app->update();

        state.PauseTiming();
        auto& times = app->world().resource<AssetFrameTimes>().frame_us;
        frames += times.size();
        frame_us.insert(frame_us.end(), times.begin(), times.end());
        handles.clear();
        app.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kAssets);
    double total_us = 0;
    for (double us : frame_us)
        total_us += us;
    state.counters["frames_per_load"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["asset_frame_mean_us"] = frame_us.empty() ? 0 : total_us / static_cast<double>(frame_us.size());
    state.counters["asset_frame_max_us"] = frame_us.empty() ? 0 : *std::max_element(frame_us.begin(), frame_us.end());
    state.counters["asset_us_per_asset"] = total_us / (static_cast<double>(state.iterations()) * kAssets);
}
BENCHMARK(BM_Load10kSmallAssetsFromMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// The caller's side of one frame's 10,000 requests of new paths: what a system asking for them pays.
void BM_RequestsPerFrame_NewPaths(benchmark::State& state) {
    std::vector<std::string> paths = small_paths(kAssets);
    engine::MemoryAssetSource memory = small_files(paths);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<engine::App> app = make_app(memory);
        std::vector<engine::Handle<Small>> handles;
        handles.reserve(kAssets);
        const engine::AssetServer& server = app->world().resource<engine::AssetServer>();
        state.ResumeTiming();
        for (const std::string& path : paths)
            handles.push_back(server.load<Small>(path));
        state.PauseTiming();
        handles.clear();
        app.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kAssets);
}
BENCHMARK(BM_RequestsPerFrame_NewPaths)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same 10,000 requests of paths that are loading or loaded already (a system asking every frame).
void BM_RequestsPerFrame_KnownPaths(benchmark::State& state) {
    std::vector<std::string> paths = small_paths(kAssets);
    engine::MemoryAssetSource memory = small_files(paths);
    std::unique_ptr<engine::App> app = make_app(memory);
    const engine::AssetServer& server = app->world().resource<engine::AssetServer>();
    std::vector<engine::Handle<Small>> kept;
    for (const std::string& path : paths)
        kept.push_back(server.load<Small>(path));
    std::vector<engine::Handle<Small>> handles;
    handles.reserve(kAssets);
    for (auto _ : state) {
        for (const std::string& path : paths)
            handles.push_back(server.load<Small>(path));
        state.PauseTiming();
        handles.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kAssets);
}
BENCHMARK(BM_RequestsPerFrame_KnownPaths)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Baseline: the same records (parsed path, type, order number, a shared handle) pushed into a plain queue under a
// lock, as a request is at least.
void BM_RequestsPerFrame_BaselineQueuePush(benchmark::State& state) {
    struct Record {
        engine::AssetPath path;
        engine::TypeId type;
        std::uint64_t sequence;
        std::shared_ptr<const int> handle;
    };
    std::vector<std::string> paths = small_paths(kAssets);
    std::mutex mutex;
    std::vector<Record> queue;
    std::vector<std::shared_ptr<const int>> handles;
    handles.reserve(kAssets);
    std::uint64_t sequence = 0;
    for (auto _ : state) {
        for (const std::string& text : paths) {
            auto path = engine::AssetPath::parse(text);
            auto handle = std::make_shared<const int>(0);
            {
                std::lock_guard lock(mutex);
                queue.push_back(Record{std::move(*path), engine::type_id<Small>(), sequence++, handle});
            }
            handles.push_back(std::move(handle));
        }
        state.PauseTiming();
        queue.clear();
        handles.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kAssets);
}
BENCHMARK(BM_RequestsPerFrame_BaselineQueuePush)->Unit(benchmark::kMicrosecond)->UseRealTime();

constexpr int kDependencies = 8'000;

// Time until the asset with its 8,000 dependencies is loaded with them, and the asset systems' main-thread time.
void run_until(benchmark::State& state, const engine::MemoryAssetSource& memory,
               const std::function<bool(engine::App&)>& request_and_done) {
    double main_us = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<engine::App> app = make_app(memory);
        state.ResumeTiming();
        while (!request_and_done(*app))
            app->update();
        state.PauseTiming();
        for (double us : app->world().resource<AssetFrameTimes>().frame_us)
            main_us += us;
        app.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kDependencies);
    state.counters["asset_main_thread_ms"] = main_us / 1000.0 / static_cast<double>(state.iterations());
}

void BM_OneAssetWith8000Dependencies(benchmark::State& state) {
    engine::MemoryAssetSource memory = small_files(small_paths(kDependencies));
    memory.insert("all.hub", std::to_string(kDependencies));
    engine::Handle<Hub> hub;
    run_until(state, memory, [&](engine::App& app) {
        const engine::AssetServer& server = app.world().resource<engine::AssetServer>();
        if (!hub.is_strong())
            hub = server.load<Hub>("all.hub");
        if (!server.is_loaded_with_dependencies(hub.id()))
            return false;
        hub = engine::Handle<Hub>();
        return true;
    });
}
BENCHMARK(BM_OneAssetWith8000Dependencies)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same 8,000 loads without a dependant.
void BM_8000AssetsWithoutDependant(benchmark::State& state) {
    std::vector<std::string> paths = small_paths(kDependencies);
    engine::MemoryAssetSource memory = small_files(paths);
    std::vector<engine::Handle<Small>> handles;
    run_until(state, memory, [&](engine::App& app) {
        const engine::AssetServer& server = app.world().resource<engine::AssetServer>();
        if (handles.empty())
            for (const std::string& path : paths)
                handles.push_back(server.load<Small>(path));
        if (app.world().resource<engine::Assets<Small>>().size() < kDependencies)
            return false;
        handles.clear();
        return true;
    });
}
BENCHMARK(BM_8000AssetsWithoutDependant)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
