// A headless App for glTF tests: minimal plugins, transforms, the asset plugin over a memory source and the glTF
// plugin (optionally with custom attributes). Loads run on other threads, so waits are bounded by time.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "engine/app/plugins.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/asset/memory_source.hpp"
#include "engine/gltf/gltf_plugin.hpp"
#include "engine/transform/transform_plugin.hpp"

namespace gltf_test {

class GltfApp {
public:
    explicit GltfApp(engine::GltfPlugin plugin = {}, const std::function<void(engine::App&)>& before_finish = nullptr) {
        app_.add_plugins(engine::MinimalPlugins().build());
        engine::register_asset_source(app_, engine::AssetSourceId(), memory.builder());
        app_.add_plugins(engine::AssetPlugin(engine::AssetPluginSettings{}));
        app_.add_plugins(engine::TransformPlugin{});
        app_.add_plugins(std::move(plugin));
        if (before_finish)
            before_finish(app_);
        app_.finish();
    }

    engine::App& app() { return app_; }
    engine::World& world() { return app_.world(); }
    const engine::AssetServer& server() { return world().resource<engine::AssetServer>(); }

    bool update_until(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (done())
                return true;
            app_.update();
        }
        return done();
    }

    // Waits until the load has ended; true when it succeeded.
    template <class T>
    bool finish_load(const engine::Handle<T>& handle) {
        const auto id = handle.untyped().id();
        EXPECT_TRUE(update_until([&] {
            const auto state = server().load_state(id);
            return state.is_loaded() || state.is_failed();
        })) << "the load did not end in time";
        app_.update();  // stores the frame's loads
        return server().load_state(id).is_loaded();
    }

    std::string failure(const engine::UntypedHandle& handle) {
        const auto state = server().load_state(handle.id());
        return state.error ? state.error->message() : std::string();
    }

    engine::MemoryAssetSource memory;

private:
    engine::App app_;
};

}  // namespace gltf_test
