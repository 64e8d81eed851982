// A headless application whose default asset source is a synthetic installation, as start-up registers it: the
// source builder before the engine's asset plugin and the source itself as a world resource.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/tests/asset_source/installation_test_support.hpp"
#include "testing/harness/headless_app.hpp"

namespace game_assets_test {

class AssetTestApp {
public:
    explicit AssetTestApp(TestInstallation& installation) {
        auto registration = installation.registration();
        engine::register_asset_source(harness_.app(), engine::AssetSourceId(), std::move(registration.builder));
        harness_.app().add_plugins(engine::AssetPlugin());
        harness_.app().insert_resource(std::move(registration.source));
    }

    engine::App& app() { return harness_.app(); }
    engine::World& world() { return harness_.world(); }
    const kelvane_game_assets::asset_source::InstallationAssetSource& source() {
        return world().resource<kelvane_game_assets::asset_source::InstallationAssetSource>();
    }
    void update(std::uint32_t count = 1) { harness_.update(count); }
    // Loads finish on the I/O pool; the wait is bounded by time, not by a count of updates.
    bool run_until(const std::function<bool(engine::World&)>& done) { return harness_.run_until(done); }

private:
    kelvane_testing::harness::HeadlessApp harness_;
};

}  // namespace game_assets_test
