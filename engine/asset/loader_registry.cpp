#include "engine/asset/loader_registry.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/ecs/world.hpp"
#include "engine/log/log.hpp"

namespace engine::detail {

namespace {
constexpr std::string_view kLogTarget = "engine::asset";
}

std::vector<WaitingLoad> LoaderRegistry::add(std::shared_ptr<const ErasedAssetLoader> loader) {
    if (auto it = by_name_.find(loader->name()); it != by_name_.end() && !slots_[it->second]->loader) {
        LoaderSlot& slot = *slots_[it->second];
        if (slot.asset_type != loader->asset_type())
            fatal(fmt::format("asset loader {} was preregistered for asset type {} but produces another type",
                              loader->name(), slot.asset_type_name));
        slot.loader = std::move(loader);
        return std::exchange(slot.waiting, {});
    }
    auto slot = std::make_unique<LoaderSlot>();
    slot->name = loader->name();
    slot->asset_type = loader->asset_type();
    slot->asset_type_name = loader->asset_type_name();
    slot->extensions = loader->extensions();
    slot->loader = std::move(loader);
    slots_.push_back(std::move(slot));
    index(slots_.size() - 1, false);
    return {};
}

void LoaderRegistry::reserve(std::string name, TypeId asset_type, std::string asset_type_name,
                             std::vector<std::string> extensions) {
    auto slot = std::make_unique<LoaderSlot>();
    slot->name = std::move(name);
    slot->asset_type = asset_type;
    slot->asset_type_name = std::move(asset_type_name);
    slot->extensions = std::move(extensions);
    slots_.push_back(std::move(slot));
    index(slots_.size() - 1, true);
}

void LoaderRegistry::index(std::size_t i, bool reservation) {
    LoaderSlot& slot = *slots_[i];
    std::vector<std::string_view> duplicated;
    for (const std::string& extension : slot.extensions) {
        auto [it, inserted] = by_type_and_extension_.insert_or_assign({slot.asset_type, extension}, i);
        if (!inserted)
            duplicated.push_back(extension);
        std::vector<TypeId>& types = types_by_extension_[extension];
        if (std::find(types.begin(), types.end(), slot.asset_type) == types.end())
            types.push_back(slot.asset_type);
    }
    by_name_[slot.name] = i;
    if (!duplicated.empty())
        log::warn(kLogTarget, reservation ? "duplicate preregistered asset loader" : "duplicate asset loader",
                  {{"loader", slot.name},
                   {"asset_type", slot.asset_type_name},
                   {"extensions", fmt::format("{}", fmt::join(duplicated, ", "))}});
}

namespace {

std::vector<std::string_view> extensions_of(const AssetPath& path) {
    std::string_view name = path.file_name();
    std::vector<std::string_view> out;
    for (std::size_t dot = name.find('.', 1); dot != std::string_view::npos; dot = name.find('.', dot + 1))
        out.push_back(name.substr(dot + 1));
    if (out.empty())
        out.emplace_back();
    return out;
}

}  // namespace

LoaderSlot* LoaderRegistry::find(TypeId type, const AssetPath& path) {
    for (std::string_view extension : extensions_of(path)) {
        auto it = by_type_and_extension_.find(std::pair<TypeId, std::string>(type, std::string(extension)));
        if (it != by_type_and_extension_.end())
            return slots_[it->second].get();
    }
    return nullptr;
}

std::vector<TypeId> LoaderRegistry::types_claiming(const AssetPath& path) const {
    for (std::string_view extension : extensions_of(path))
        if (auto it = types_by_extension_.find(std::string(extension)); it != types_by_extension_.end())
            return it->second;
    return {};
}

bool LoaderRegistry::claims_extension(const AssetPath& path) const {
    return !types_claiming(path).empty();
}

}  // namespace engine::detail
