// The asset server: the world resource through which assets are loaded. A load returns a strong handle at once (its
// caller pays one short lock and a queue push) and runs later on the I/O pool; the loads that have finished by a frame
// are stored into Assets<T> on the main thread in PreUpdate, in the order they were requested. Loading a path that is
// already loading or loaded returns the same handle (per asset type: one path may be loaded as two types by two
// loaders). Copies share one server. Every method may be called from any thread unless it says otherwise.
//
//     void request(engine::Res<engine::AssetServer> server, engine::ResMut<Level> level) {
//         level.write().ground = server->load<Terrain>("maps/zoo/terrain.dat");
//     }
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset/asset_events.hpp"
#include "engine/asset/asset_path.hpp"
#include "engine/asset/asset_source.hpp"
#include "engine/asset/handle.hpp"
#include "engine/asset/load_state.hpp"
#include "engine/asset/loaded_asset.hpp"

namespace engine {

class World;

namespace detail {
class AssetServerShared;
class ErasedAssetLoader;
struct LoadRequest;

// What the server does with one asset type on the main thread, installed by init_asset<T>.
struct AssetTypeOps {
    TypeId type = 0;
    std::string name;
    std::shared_ptr<AssetHandleProvider> provider;
    void (*insert)(World&, const UntypedAssetId&, std::unique_ptr<ErasedAsset>) = nullptr;
    void (*send)(World&, const UntypedAssetId&, AssetEventKind) = nullptr;
    void (*failed)(World&, const UntypedAssetId&, const AssetLoadError&) = nullptr;
    // The last strong handle went: Unused, then the value's removal (Removed).
    void (*remove_dropped)(World&, const UntypedAssetId&) = nullptr;
};
}  // namespace detail

// A loader as the server knows it; `registered` is false while it is only preregistered.
struct AssetLoaderInfo {
    std::string name;
    std::string asset_type_name;
    std::vector<std::string> extensions;
    bool registered = false;

    friend bool operator==(const AssetLoaderInfo&, const AssetLoaderInfo&) = default;
};

class AssetServer {
public:
    explicit AssetServer(std::shared_ptr<detail::AssetServerShared> shared) : shared_(std::move(shared)) {}

    // Loads `path` as a T. A malformed path, an unknown source or a missing loader still give a handle, whose load
    // state becomes Failed. A path that failed before is loaded again. For "file#label" the file is loaded (by the
    // load of it already known, else by the one asset type whose loaders claim its extension) and the handle is
    // that of its sub-asset.
    template <class T>
    Handle<T> load(std::string_view path) const {
        return typed<T>(load_text(type_id<T>(), path, nullptr, nullptr));
    }
    template <class T>
    Handle<T> load(const AssetPath& path) const {
        return typed<T>(load_path(type_id<T>(), path, nullptr, nullptr));
    }

    // Loads with the loader's default settings changed by `configure`. S must be the chosen loader's settings type,
    // else the load fails. A path already loading or loaded keeps the settings it was loaded with.
    template <class T, class S>
    Handle<T> load_with_settings(std::string_view path, std::function<void(S&)> configure) const {
        return typed<T>(load_text(type_id<T>(), path, settings_request<S>(std::move(configure)), nullptr));
    }

    // Loads and holds `guard` until the load this request started has ended (loaded, failed or cancelled because
    // its handles went); when the request starts no load (already loading or loaded) the guard is let go at once.
    template <class T>
    Handle<T> load_acquire(std::string_view path, std::shared_ptr<void> guard) const {
        return typed<T>(load_text(type_id<T>(), path, nullptr, std::move(guard)));
    }

    // Loads every asset of the file at `path` (the label is ignored) again with the request it was loaded with;
    // Modified follows on success. Paths the server has not loaded are ignored.
    void reload(std::string_view path) const;
    void reload(const AssetPath& path) const;

    // The states of an asset; NotLoaded (or none) for an id the server does not know.
    LoadState load_state(const UntypedAssetId& id) const;
    LoadState dependency_load_state(const UntypedAssetId& id) const;
    LoadState recursive_dependency_load_state(const UntypedAssetId& id) const;
    std::optional<LoadStates> load_states(const UntypedAssetId& id) const;
    bool is_loaded(const UntypedAssetId& id) const { return load_state(id).is_loaded(); }
    // Loaded itself, and every asset below it too.
    bool is_loaded_with_dependencies(const UntypedAssetId& id) const;

    // A strong handle to the asset the server holds for `path` as a T, without starting a load.
    template <class T>
    std::optional<Handle<T>> get_handle(const AssetPath& path) const {
        auto handle = get_path_handle(type_id<T>(), path);
        if (!handle)
            return std::nullopt;
        return handle->template typed<T>();
    }
    // A strong handle to a known id, or none.
    std::optional<UntypedHandle> get_id_handle(const UntypedAssetId& id) const;
    std::optional<AssetPath> get_path(const UntypedAssetId& id) const;

    // The reader of a registered source, or nullptr.
    std::shared_ptr<const AssetReader> source(const AssetSourceId& id) const;
    bool watches_for_changes() const;

    // The loaders and reservations in the order each was first registered or preregistered.
    std::vector<AssetLoaderInfo> loaders() const;

    // ---- set-up (main thread, while the application is built; see asset_plugin.hpp) ----
    void register_asset_type(detail::AssetTypeOps ops) const;
    void register_loader(std::shared_ptr<const detail::ErasedAssetLoader> loader) const;
    void preregister_loader(std::string name, TypeId asset_type, std::string asset_type_name,
                            std::vector<std::string> extensions) const;

    // Main thread, from the asset plugin's PreUpdate system: handles source changes and dropped handles, and
    // stores the finished loads.
    void apply_updates(World& world) const;

private:
    using Request = std::shared_ptr<detail::LoadRequest>;

    template <class T>
    static Handle<T> typed(const UntypedHandle& handle) {
        return *handle.typed<T>();
    }

    template <class S>
    static Request settings_request(std::function<void(S&)> configure) {
        return make_request(type_id<S>(), type_name<S>(),
                            [f = std::move(configure)](std::any& settings) { f(std::any_cast<S&>(settings)); });
    }
    static Request make_request(TypeId settings_type, std::string_view settings_type_name,
                                std::function<void(std::any&)> configure);

    UntypedHandle load_text(TypeId type, std::string_view path, Request request, std::shared_ptr<void> guard) const;
    UntypedHandle load_path(TypeId type, const AssetPath& path, Request request, std::shared_ptr<void> guard) const;
    std::optional<UntypedHandle> get_path_handle(TypeId type, const AssetPath& path) const;

    std::shared_ptr<detail::AssetServerShared> shared_;
};

}  // namespace engine
