// The shared material storage buffer: created once at start-up, under its fixed id, as zeroed records.
#include "game-assets/material/material_storage_buffer.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/asset/asset_plugin.hpp"
#include "engine/log/log.hpp"
#include "game-assets/material/material_asset_plugin.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"

namespace {

using namespace kelvane_game_assets::material;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;

TEST(MaterialStorageBuffer, StartUpStoresOneZeroedBufferUnderTheFixedId) {
    TestInstallation installation;
    AssetTestApp app(installation);
    engine::init_asset<engine::ShaderStorageBuffer>(app.app());
    app.app().add_plugins(MaterialAssetPlugin{});
    app.update(2);
    const auto& buffers = app.world().resource<engine::Assets<engine::ShaderStorageBuffer>>();
    ASSERT_EQ(buffers.size(), 1u);
    const engine::ShaderStorageBuffer* buffer = buffers.get(kMaterialStorageBufferId);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->data.size(), 13'312u);
    EXPECT_TRUE(std::all_of(buffer->data.begin(), buffer->data.end(), [](std::byte b) { return b == std::byte{0}; }));
    EXPECT_FALSE(buffer->label.has_value());
    EXPECT_FALSE(buffer->mapped_at_creation);
    EXPECT_EQ(buffer->usage,
              engine::BufferUsages::Storage | engine::BufferUsages::CopyDst | engine::BufferUsages::CopySrc);
    EXPECT_EQ(buffer->asset_usage, engine::RenderAssetUsages::Default);
}

TEST(MaterialStorageBuffer, WithoutTheBufferCollectionNoBufferIsMade) {
    engine::log::CaptureSink logs;
    TestInstallation installation;
    AssetTestApp app(installation);
    app.app().add_plugins(MaterialAssetPlugin{});
    app.update(2);
    EXPECT_FALSE(app.world().contains_resource<engine::Assets<engine::ShaderStorageBuffer>>());
    EXPECT_TRUE(logs.contains("system skipped because a parameter is unavailable"));
}

}  // namespace
