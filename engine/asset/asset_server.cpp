#include "engine/asset/asset_server.hpp"

#include "engine/asset/asset_server_shared.hpp"

namespace engine {

AssetServer::Request AssetServer::make_request(TypeId settings_type, std::string_view settings_type_name,
                                               std::function<void(std::any&)> configure) {
    auto request = std::make_shared<detail::LoadRequest>();
    request->configure_settings = std::move(configure);
    request->settings_type = settings_type;
    request->settings_type_name = std::string(settings_type_name);
    return request;
}

UntypedHandle AssetServer::load_text(TypeId type, std::string_view path, Request request,
                                     std::shared_ptr<void> guard) const {
    return shared_->load(type, path, std::move(request), std::move(guard));
}

UntypedHandle AssetServer::load_path(TypeId type, const AssetPath& path, Request request,
                                     std::shared_ptr<void> guard) const {
    return shared_->load(type, path, std::move(request), std::move(guard));
}

void AssetServer::reload(std::string_view path) const {
    if (auto parsed = AssetPath::parse(path))
        shared_->reload(*parsed);
}

void AssetServer::reload(const AssetPath& path) const {
    shared_->reload(path);
}

std::optional<LoadStates> AssetServer::load_states(const UntypedAssetId& id) const {
    return shared_->load_states(id);
}

LoadState AssetServer::load_state(const UntypedAssetId& id) const {
    auto states = load_states(id);
    return states ? states->load : LoadState{};
}

LoadState AssetServer::dependency_load_state(const UntypedAssetId& id) const {
    auto states = load_states(id);
    return states ? states->dependencies : LoadState{};
}

LoadState AssetServer::recursive_dependency_load_state(const UntypedAssetId& id) const {
    auto states = load_states(id);
    return states ? states->recursive_dependencies : LoadState{};
}

bool AssetServer::is_loaded_with_dependencies(const UntypedAssetId& id) const {
    auto states = load_states(id);
    return states && states->load.is_loaded() && states->recursive_dependencies.is_loaded();
}

std::optional<UntypedHandle> AssetServer::get_path_handle(TypeId type, const AssetPath& path) const {
    return shared_->get_path_handle(type, path);
}

std::optional<UntypedHandle> AssetServer::get_id_handle(const UntypedAssetId& id) const {
    return shared_->get_id_handle(id);
}

std::optional<AssetPath> AssetServer::get_path(const UntypedAssetId& id) const {
    return shared_->get_path(id);
}

std::shared_ptr<const AssetReader> AssetServer::source(const AssetSourceId& id) const {
    return shared_->reader(id);
}

bool AssetServer::watches_for_changes() const {
    return shared_->watching();
}

std::vector<AssetLoaderInfo> AssetServer::loaders() const {
    return shared_->loaders();
}

void AssetServer::register_asset_type(detail::AssetTypeOps ops) const {
    shared_->register_type(std::move(ops));
}

void AssetServer::register_loader(std::shared_ptr<const detail::ErasedAssetLoader> loader) const {
    shared_->register_loader(std::move(loader));
}

void AssetServer::preregister_loader(std::string name, TypeId asset_type, std::string asset_type_name,
                                     std::vector<std::string> extensions) const {
    shared_->preregister_loader(std::move(name), asset_type, std::move(asset_type_name), std::move(extensions));
}

void AssetServer::apply_updates(World& world) const {
    shared_->apply(world);
}

}  // namespace engine
