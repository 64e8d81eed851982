// The load context: what a running load may do besides reading its own bytes. It reads other paths (which become
// loader dependencies: a change to them reloads this asset), starts deferred loads of other assets (which become
// dependencies), loads other assets directly on this thread, and adds labelled sub-assets ("path#label"). A context
// belongs to one load on one task thread; loads may be nested (sub-asset scopes and direct loads).
//
//     tl::expected<Scene, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
//                                                         engine::LoadContext& ctx) const override {
//         Scene scene;
//         scene.texture = ctx.load<Image>("textures/rock.png");                   // deferred, a dependency
//         auto keys = ctx.read_asset_bytes("models/rock.keys");                   // recorded, read now
//         scene.mesh = ctx.add_labeled_asset<Mesh>("Mesh0", Mesh{...});          // "models/rock.scene#Mesh0"
//         return scene;
//     }
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/asset_path.hpp"
#include "engine/asset/handle.hpp"
#include "engine/asset/load_state.hpp"
#include "engine/asset/loaded_asset.hpp"
#include "engine/asset/reader.hpp"

namespace engine {

namespace detail {
class AssetServerShared;
}

class LoadContext {
public:
    LoadContext(LoadContext&&) noexcept;
    LoadContext& operator=(LoadContext&&) noexcept;
    LoadContext(const LoadContext&) = delete;
    LoadContext& operator=(const LoadContext&) = delete;
    ~LoadContext();

    // The path being loaded, without label.
    const AssetPath& path() const { return path_; }

    // All bytes at another path (source-root relative, optionally with "source://"). The path is recorded as a
    // loader dependency even when the read fails, so that its later appearance reloads this asset.
    tl::expected<std::vector<std::byte>, AssetReaderError> read_asset_bytes(std::string_view path);
    tl::expected<std::vector<std::byte>, AssetReaderError> read_asset_bytes(const AssetPath& path);

    // Starts (or joins) the load of another asset and makes it a dependency of this one; it stays loaded while
    // this asset is stored, even when the returned handle is dropped.
    template <class T>
    Handle<T> load(std::string_view path) {
        return *load_dependency(type_id<T>(), path).template typed<T>();
    }
    template <class T>
    Handle<T> load(const AssetPath& path) {
        return *load_dependency(type_id<T>(), path).template typed<T>();
    }

    // Makes the asset a strong handle holds a dependency of this one, as `load` would; a weak handle adds none.
    void add_dependency(const UntypedHandle& handle);

    // Loads another asset now, on this thread, and returns it without storing it. Its path and every path it read
    // become loader dependencies of this asset, also when it fails. Its labelled sub-assets belong to this file
    // ("<this path>#<label>") and are stored only if the result is added as a labelled sub-asset here. Direct
    // loads nest at most 32 deep.
    template <class T>
    tl::expected<LoadedAsset<T>, AssetLoadError> load_direct(std::string_view path) {
        auto loaded = load_direct_erased(type_id<T>(), path);
        if (!loaded)
            return tl::unexpected(std::move(loaded.error()));
        auto& [value, parts] = *loaded;
        return LoadedAsset<T>(std::move(static_cast<detail::TypedAsset<T>&>(*value).value), std::move(parts));
    }

    // Adds a sub-asset stored as "<path>#<label>" when this load succeeds; returns its strong handle. An empty
    // label fails the load.
    template <class T>
    Handle<T> add_labeled_asset(std::string label, T value) {
        return add_loaded_labeled_asset(std::move(label), LoadedAsset<T>(std::move(value)));
    }
    // The same for a value made in a nested context (with its own dependencies) or loaded directly. Its own
    // labelled sub-assets are added too, under the labels they have.
    template <class T>
    Handle<T> add_loaded_labeled_asset(std::string label, LoadedAsset<T> asset) {
        UntypedHandle handle =
            add_labeled_erased(std::move(label), std::make_unique<detail::TypedAsset<T>>(std::move(asset.value_)),
                               std::move(asset.parts_));
        return handle.is_strong() ? *handle.typed<T>() : Handle<T>();
    }

    // A nested context for building one labelled sub-asset; what it records belongs to that sub-asset.
    LoadContext begin_labeled_asset() const;
    // Ends a nested context with its value.
    template <class T>
    LoadedAsset<T> finish(T value) && {
        return LoadedAsset<T>(std::move(value), std::move(parts_));
    }
    // Builds a labelled sub-asset with `build(LoadContext&) -> T` in a nested context and adds it.
    template <class T, class F>
    Handle<T> labeled_asset_scope(std::string label, F&& build) {
        LoadContext nested = begin_labeled_asset();
        T value = std::forward<F>(build)(nested);
        return add_loaded_labeled_asset(std::move(label), std::move(nested).finish(std::move(value)));
    }

    bool has_labeled_asset(std::string_view label) const;

private:
    friend class detail::AssetServerShared;

    // The first error that fails the load whatever the loader returns; shared by a context and its nested
    // sub-asset contexts.
    using SharedError = std::shared_ptr<std::optional<AssetLoadError>>;

    LoadContext(std::shared_ptr<detail::AssetServerShared> server, AssetPath path, AssetPath label_root,
                std::vector<AssetPath> direct_chain, SharedError error);

    UntypedHandle load_dependency(TypeId type, std::string_view path);
    UntypedHandle load_dependency(TypeId type, const AssetPath& path);
    tl::expected<std::pair<std::unique_ptr<detail::ErasedAsset>, detail::LoadedParts>, AssetLoadError>
    load_direct_erased(TypeId type, std::string_view path);
    UntypedHandle add_labeled_erased(std::string label, std::unique_ptr<detail::ErasedAsset> value,
                                     detail::LoadedParts parts);

    std::shared_ptr<detail::AssetServerShared> server_;
    AssetPath path_;
    // The file this load's sub-assets belong to: its own, or for a direct load the file of the load it runs in.
    AssetPath label_root_;
    detail::LoadedParts parts_;
    // The paths of the direct loads this one runs inside, outermost first.
    std::vector<AssetPath> direct_chain_;
    SharedError error_;
};

}  // namespace engine
