// The asset plugin and the registration steps other plugins use: sources (before the plugin), asset types and
// loaders (after it).
//
//     engine::register_asset_source(app, engine::AssetSourceId(), archive_source_builder);  // before the plugin
//     app.add_plugins(engine::AssetPlugin(engine::AssetPluginSettings{.watch_for_changes_override = true}));
//     engine::init_asset<Species>(app);
//     engine::register_asset_loader(app, SpeciesAssetLoader{source});
//     engine::preregister_asset_loader<MaterialAssetLoader>(app, {"tqmat"});  // registered in a finish step
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/asset/asset_events.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/asset_source.hpp"
#include "engine/asset/assets.hpp"
#include "engine/asset/loader.hpp"

namespace engine {

// The asset systems in PreUpdate, in this order. Systems that want this frame's loads run after SendEvents.
enum class AssetSet {
    ApplyLoads,  // source changes, dropped handles, finished loads
    SendEvents,  // each type's queued AssetEvent<T> become messages (also done in Last)
};

struct AssetPluginSettings {
    // The folder of the default source when none was registered before the plugin.
    std::filesystem::path file_path = "assets";
    // Whether the server asks its sources to report changes and reloads what changed; off when not set.
    std::optional<bool> watch_for_changes_override;
};

// Makes the AssetServer resource from the registered sources (the default one being a folder at `file_path` unless
// another was registered) and adds the systems that apply loads. Needs the task pools (MinimalPlugins).
class AssetPlugin final : public Plugin {
public:
    AssetPlugin() = default;
    explicit AssetPlugin(AssetPluginSettings settings) : settings_(std::move(settings)) {}
    void build(App& app) override;

private:
    AssetPluginSettings settings_;
};

// Registers (or replaces) the source `id`, typically the default one. Only before AssetPlugin is added; afterwards
// it stops the program.
void register_asset_source(App& app, AssetSourceId id, AssetSourceBuilder builder);

namespace detail {

template <class T>
void send_asset_events(ResMut<Assets<T>> assets, MessageWriter<AssetEvent<T>> events) {
    for (const AssetEvent<T>& event : assets.bypass_change_detection().take_events())
        events.write(event);
}

template <class T>
AssetTypeOps asset_type_ops(std::shared_ptr<AssetHandleProvider> provider) {
    AssetTypeOps ops;
    ops.type = type_id<T>();
    ops.name = std::string(type_name<T>());
    ops.provider = std::move(provider);
    ops.insert = [](World& world, const UntypedAssetId& id, std::unique_ptr<ErasedAsset> value) {
        world.resource_mut<Assets<T>>().write().insert(*id.typed<T>(),
                                                       std::move(static_cast<TypedAsset<T>&>(*value).value));
    };
    ops.send = [](World& world, const UntypedAssetId& id, AssetEventKind kind) {
        world.resource<Assets<T>>().queue_event(AssetEvent<T>{kind, *id.typed<T>()});
    };
    ops.failed = [](World& world, const UntypedAssetId& id, const AssetLoadError& error) {
        world.write_message(AssetLoadFailedEvent<T>{*id.typed<T>(), error});
    };
    ops.remove_dropped = [](World& world, const UntypedAssetId& id) {
        Mut<Assets<T>> assets = world.resource_mut<Assets<T>>();
        AssetId<T> typed = *id.typed<T>();
        // Only a removed value counts as a change of the store.
        Assets<T>& store = assets->contains(typed) ? assets.write() : assets.bypass_change_detection();
        store.remove_dropped(typed);
    };
    return ops;
}

}  // namespace detail

// Registers asset type T: the Assets<T> resource, the AssetEvent<T> and AssetLoadFailedEvent<T> messages and the
// systems that send its events. Needs AssetPlugin; registering a type twice does nothing.
template <class T>
App& init_asset(App& app) {
    World& world = app.world();
    const AssetServer& server = world.resource<AssetServer>();
    if (world.contains_resource<Assets<T>>())
        return app;
    auto provider = std::make_shared<AssetHandleProvider>(type_id<T>(), std::string(type_name<T>()));
    world.insert_resource(Assets<T>(provider));
    app.add_message<AssetEvent<T>>();
    app.add_message<AssetLoadFailedEvent<T>>();
    server.register_asset_type(detail::asset_type_ops<T>(std::move(provider)));
    app.add_systems(PreUpdate, system(&detail::send_asset_events<T>).in_set(AssetSet::SendEvents));
    app.add_systems(Last, &detail::send_asset_events<T>);
    return app;
}

// Registers a loader (its asset type first, with init_asset). When a loader of the same type was preregistered,
// the loads waiting for it start now.
template <AssetLoaderType L>
App& register_asset_loader(App& app, L loader) {
    app.world().resource<AssetServer>().register_loader(
        std::make_shared<detail::ErasedLoaderImpl<L>>(std::move(loader)));
    return app;
}

// Reserves loader L for `extensions` and its asset type before it can be made (typically in a build step, with
// register_asset_loader in the finish step). Loads that choose it meanwhile wait, then run once it is registered.
template <AssetLoaderType L>
App& preregister_asset_loader(App& app, std::vector<std::string> extensions) {
    using A = typename L::Asset;
    app.world().resource<AssetServer>().preregister_loader(std::string(type_name<L>()), type_id<A>(),
                                                           std::string(type_name<A>()), std::move(extensions));
    return app;
}

}  // namespace engine
