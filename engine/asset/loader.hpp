// Asset loaders: turn the bytes of a path into an asset value. A loader claims a list of extensions for one asset
// type and has a settings type (NoSettings by default). The server picks the loader by the asked asset type and the
// path's extension, and calls `load` on a thread of the I/O pool, possibly for several paths at once: a loader keeps
// no mutable state. Writing one is described in engine/README.md ("Writing a loader").
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/load_context.hpp"
#include "engine/asset/reader.hpp"

namespace engine {

struct NoSettings {};

// A loader's failure; the server reports its message as the load's error.
struct AssetLoaderError {
    std::string message;
};

template <class A, class S = NoSettings>
class AssetLoader {
public:
    using Asset = A;
    using Settings = S;

    virtual ~AssetLoader() = default;
    // The extensions claimed, without dot, matched exactly (letter case included).
    virtual std::vector<std::string> extensions() const = 0;
    virtual tl::expected<A, AssetLoaderError> load(Reader& reader, const S& settings, LoadContext& context) const = 0;
};

// An asset type that names the handles it holds as dependencies: when its loader succeeds, each strong handle the
// asset visits becomes a dependency of the load (weak ones add none).
//
//     struct Material {
//         std::vector<std::optional<engine::Handle<Material>>> layers;
//         void visit_dependencies(const std::function<void(const engine::UntypedHandle&)>& visit) const {
//             for (const auto& layer : layers)
//                 if (layer) visit(layer->untyped());
//         }
//     };
template <class A>
concept AssetWithDependencies = requires(const A& asset, const std::function<void(const UntypedHandle&)>& visit) {
    asset.visit_dependencies(visit);
};

template <class L>
concept AssetLoaderType =
    std::is_base_of_v<AssetLoader<typename L::Asset, typename L::Settings>, L> && std::is_move_constructible_v<L> &&
    std::is_default_constructible_v<typename L::Settings> && std::is_copy_constructible_v<typename L::Settings>;

namespace detail {

// A loader with its types erased, as the server holds it.
class ErasedAssetLoader {
public:
    virtual ~ErasedAssetLoader() = default;
    // The loader type's full name; a preregistration is matched to its loader by it.
    virtual const std::string& name() const = 0;
    virtual TypeId asset_type() const = 0;
    virtual std::string_view asset_type_name() const = 0;
    virtual const std::vector<std::string>& extensions() const = 0;
    virtual TypeId settings_type() const = 0;
    virtual std::string_view settings_type_name() const = 0;
    virtual std::any default_settings() const = 0;
    // `settings` holds the loader's settings type.
    virtual tl::expected<std::unique_ptr<ErasedAsset>, AssetLoaderError> load(Reader& reader, const std::any& settings,
                                                                              LoadContext& context) const = 0;
};

template <AssetLoaderType L>
class ErasedLoaderImpl final : public ErasedAssetLoader {
public:
    using A = typename L::Asset;
    using S = typename L::Settings;

    explicit ErasedLoaderImpl(L loader)
        : loader_(std::move(loader)), name_(type_name<L>()), extensions_(loader_.extensions()) {}

    const std::string& name() const override { return name_; }
    TypeId asset_type() const override { return type_id<A>(); }
    std::string_view asset_type_name() const override { return type_name<A>(); }
    const std::vector<std::string>& extensions() const override { return extensions_; }
    TypeId settings_type() const override { return type_id<S>(); }
    std::string_view settings_type_name() const override { return type_name<S>(); }
    std::any default_settings() const override { return std::any(S{}); }
    tl::expected<std::unique_ptr<ErasedAsset>, AssetLoaderError> load(Reader& reader, const std::any& settings,
                                                                      LoadContext& context) const override {
        auto asset = loader_.load(reader, std::any_cast<const S&>(settings), context);
        if (!asset)
            return tl::unexpected(std::move(asset.error()));
        if constexpr (AssetWithDependencies<A>)
            asset->visit_dependencies([&context](const UntypedHandle& handle) { context.add_dependency(handle); });
        return std::make_unique<TypedAsset<A>>(std::move(*asset));
    }

private:
    L loader_;
    std::string name_;
    std::vector<std::string> extensions_;
};

}  // namespace detail

}  // namespace engine
