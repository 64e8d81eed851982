// The end of one typed load through the real asset server: whether it loaded, or the failure's detail.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"

namespace game_assets_test {

struct AssetLoadOutcome {
    bool loaded = false;
    // The failure's detail (for a loader's failure: "loader {name} failed: {message}"), else empty.
    std::string error;
    engine::AssetLoadError::Kind kind = engine::AssetLoadError::Kind::LoaderFailed;
};

// Loads `path` as a T and waits, by time, until the load has ended.
template <class T>
AssetLoadOutcome load_outcome(AssetTestApp& app, std::string_view path) {
    const auto& server = app.world().resource<engine::AssetServer>();
    const auto handle = server.load<T>(path);
    const bool ended =
        app.run_until([&](engine::World&) { return !server.load_state(handle.id().untyped()).is_loading(); });
    EXPECT_TRUE(ended) << path;
    AssetLoadOutcome outcome;
    const engine::LoadState state = server.load_state(handle.id().untyped());
    outcome.loaded = state.is_loaded();
    if (state.is_failed()) {
        outcome.error = state.error->detail;
        outcome.kind = state.error->kind;
    }
    return outcome;
}

}  // namespace game_assets_test
