// Loading 10,000 small assets from the memory source: the time from the requests to the last stored asset
// (throughput), and the main-thread time per frame that the asset systems spend storing results and sending their
// events.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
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
    engine::register_asset_loader(*app, SmallLoader());
    app->init_resource<AssetFrameTimes>();
    app->add_systems(engine::PreUpdate, engine::system(start_asset_timer).before(engine::AssetSet::ApplyLoads));
    app->add_systems(engine::PreUpdate, engine::system(stop_asset_timer).after(engine::AssetSet::SendEvents));
    app->finish();
    app->update();
    app->world().resource<AssetFrameTimes>().frame_us.clear();
    return app;
}

void BM_Load10kSmallAssetsFromMemory(benchmark::State& state) {
    engine::MemoryAssetSource memory;
    std::vector<std::string> paths;
    for (int i = 0; i < kAssets; ++i) {
        paths.push_back("small/" + std::to_string(i) + ".bin");
        memory.insert(paths.back(), std::string(64, static_cast<char>('a' + i % 26)));
    }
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

}  // namespace
