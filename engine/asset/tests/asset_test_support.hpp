// Test support: a headless App with the asset plugin over a memory source, a text asset whose lines drive its
// loader, a source that holds chosen reads until released, and a recorder of asset messages.
//
// Lines the text loader understands (others are content):
//   dep: b.txt             deferred load of b.txt as Text, kept in `deps`
//   drop-dep: b.txt        deferred load whose handle the loader lets go at once
//   read: x.bin            the bytes of x.bin appended to `content` ("<missing>" when absent)
//   need: x.bin            the bytes of x.bin appended to `content`; the loader fails when they are absent
//   direct: b.txt          b.txt loaded directly; its content appended
//   direct-label: n=b.txt  b.txt loaded directly and added as the labelled sub-asset `n` (with its own sub-assets)
//   label: name=value      a labelled Text sub-asset with content `value`
//   scoped: name=b.txt     a labelled Text sub-asset built in a nested context that depends on b.txt
//   count: name=7          a labelled Count sub-asset
//   path                   the load context's path appended
//   fail: message          the loader fails with `message`
//   throw: message         the loader raises std::runtime_error(`message`)
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/plugins.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/asset/memory_source.hpp"

namespace asset_test {

struct Text {
    std::string content;
    std::vector<engine::Handle<Text>> deps;
};

struct Count {
    int value = 0;
};

// How often a loader ran per path; shared by the loaders of one test.
class RunLog {
public:
    void record(const std::string& path) {
        std::lock_guard lock(mutex_);
        ++runs_[path];
    }
    int runs(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = runs_.find(path);
        return it == runs_.end() ? 0 : it->second;
    }
    int total() const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& [_, r] : runs_)
            n += r;
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, int> runs_;
};

std::string as_text(const std::vector<std::byte>& bytes);

class TextLoader final : public engine::AssetLoader<Text> {
public:
    explicit TextLoader(std::shared_ptr<RunLog> log) : log_(std::move(log)) {}
    std::vector<std::string> extensions() const override { return {"txt", "text"}; }
    tl::expected<Text, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                      engine::LoadContext& context) const override;

private:
    std::shared_ptr<RunLog> log_;
};

// Counts the lines of a text: a second asset type claiming "txt", and the sub-asset type of "count:" lines.
class CountLoader final : public engine::AssetLoader<Count> {
public:
    std::vector<std::string> extensions() const override { return {"txt", "cnt"}; }
    tl::expected<Count, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                       engine::LoadContext& context) const override;
};

struct CaseSettings {
    bool upper = false;
};

// Text with settings: "up" files, upper-cased when asked.
class CaseLoader final : public engine::AssetLoader<Text, CaseSettings> {
public:
    std::vector<std::string> extensions() const override { return {"up"}; }
    tl::expected<Text, engine::AssetLoaderError> load(engine::Reader& reader, const CaseSettings& settings,
                                                      engine::LoadContext& context) const override;
};

// A source over a memory source that holds reads of chosen paths until they are released.
class GatedSource {
public:
    explicit GatedSource(engine::MemoryAssetSource memory);
    ~GatedSource();
    void hold(const std::string& path);
    void release(const std::string& path);
    void release_all();
    // Reads that reached the gate of `path` and wait there.
    int waiting(const std::string& path) const;
    engine::AssetSourceBuilder builder() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The asset messages seen by a system in Update, each with the number of the frame it was seen in.
struct Recorded {
    struct Event {
        engine::AssetEvent<Text> event;
        std::uint64_t frame;
    };
    std::vector<Event> text;
    std::vector<engine::AssetEvent<Count>> count;
    std::vector<engine::AssetLoadFailedEvent<Text>> text_failures;
    std::vector<engine::UntypedAssetLoadFailedEvent> failures;
    std::uint64_t frame = 0;

    // The kinds of Text events for `id`, in order.
    std::vector<engine::AssetEventKind> kinds(engine::AssetId<Text> id) const;
};

struct AppOptions {
    bool watch = false;
    // Whether TextLoader is registered for Text.
    bool text_loader = true;
    // Files in the memory source from the start, as (path, text).
    std::vector<std::pair<std::string, std::string>> files;
    // Extra set-up before the asset plugin (sources) and after the loaders (types, plugins).
    std::function<void(engine::App&)> before_plugin;
    std::function<void(engine::App&)> after_loaders;
};

// A finished App with MinimalPlugins, the asset plugin over `memory` (through a gate), Text and Count with their
// loaders, and the recorder.
class AssetApp {
public:
    explicit AssetApp(AppOptions options = {});
    ~AssetApp();

    engine::App& app() { return app_; }
    engine::World& world() { return app_.world(); }
    const engine::AssetServer& server() { return world().resource<engine::AssetServer>(); }
    engine::Assets<Text>& texts() { return world().resource<engine::Assets<Text>>(); }
    engine::Assets<Count>& counts() { return world().resource<engine::Assets<Count>>(); }
    const Recorded& recorded() { return world().resource<Recorded>(); }

    engine::MemoryAssetSource memory;
    GatedSource gate{memory};
    std::shared_ptr<RunLog> runs = std::make_shared<RunLog>();

    void update(int count = 1);
    // Updates until `done` holds or `timeout` has passed; the loads run on other threads meanwhile.
    bool update_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Updates for `duration`: time for work on other threads that must not change what a test checks next.
    void update_for(std::chrono::milliseconds duration);
    bool until_loaded(const engine::UntypedAssetId& id) {
        return update_until([&] { return server().is_loaded(id); });
    }
    bool until_settled(const engine::UntypedAssetId& id);
    std::string content(const engine::Handle<Text>& handle);

private:
    engine::App app_;
};

}  // namespace asset_test
