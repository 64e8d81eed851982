#include "engine/asset/asset_plugin.hpp"

#include <fmt/format.h>

#include "engine/asset/asset_server_shared.hpp"
#include "engine/asset/folder_source.hpp"

namespace engine {

namespace {

void apply_asset_server_updates(World& world) {
    AssetServer server = world.resource<AssetServer>();
    server.apply_updates(world);
}

}  // namespace

void AssetPlugin::build(App& app) {
    auto& builders = app.world().init_resource<AssetSourceBuilders>();
    builders.closed = true;
    if (!builders.find(AssetSourceId()))
        builders.insert(AssetSourceId(), folder_asset_source(settings_.file_path));
    bool watch = settings_.watch_for_changes_override.value_or(false);
    app.insert_resource(AssetServer(detail::AssetServerShared::create(builders, watch)));
    app.add_message<UntypedAssetLoadFailedEvent>();
    app.configure_sets(PreUpdate, sets(AssetSet::ApplyLoads, AssetSet::SendEvents).chain());
    app.add_systems(PreUpdate, system(apply_asset_server_updates).in_set(AssetSet::ApplyLoads));
}

void register_asset_source(App& app, AssetSourceId id, AssetSourceBuilder builder) {
    auto& builders = app.world().init_resource<AssetSourceBuilders>();
    if (builders.closed)
        fatal(fmt::format("asset source {} was registered after the asset plugin was added; register sources first",
                          id.is_default() ? std::string("default") : id.name()));
    builders.insert(std::move(id), std::move(builder));
}

}  // namespace engine
