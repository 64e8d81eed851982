#include "engine/asset/asset_infos.hpp"

#include <algorithm>
#include <deque>
#include <tuple>

#include "engine/log/log.hpp"

namespace engine::detail {

namespace {

constexpr std::string_view kLogTarget = "engine::asset";

LoadState state_of(LoadStateKind kind, std::shared_ptr<const AssetLoadError> error = nullptr) {
    return LoadState{kind, std::move(error)};
}

}  // namespace

AssetRecord* AssetInfos::find(const UntypedAssetId& id) {
    auto it = records_.find(id);
    return it == records_.end() ? nullptr : &it->second;
}

const AssetRecord* AssetInfos::find(const UntypedAssetId& id) const {
    auto it = records_.find(id);
    return it == records_.end() ? nullptr : &it->second;
}

AssetRecord& AssetInfos::create(UntypedAssetId id, std::optional<AssetPath> path) {
    AssetRecord& record = records_[id];
    record.id = id;
    if (path) {
        by_path_[PathKey{*path, id.type}] = id;
        if (!path->label())
            files_[*path].push_back(id);
    }
    record.path = std::move(path);
    return record;
}

AssetRecord* AssetInfos::find_path(const AssetPath& path, TypeId type) {
    auto it = by_path_.find(PathKey{path, type});
    return it == by_path_.end() ? nullptr : find(it->second);
}

const std::vector<UntypedAssetId>& AssetInfos::files_at(const AssetPath& path) const {
    static const std::vector<UntypedAssetId> none;
    auto it = files_.find(path);
    return it == files_.end() ? none : it->second;
}

std::vector<UntypedAssetId> AssetInfos::readers_of(const AssetPath& path) const {
    auto it = readers_.find(path);
    if (it == readers_.end())
        return {};
    return std::vector<UntypedAssetId>(it->second.begin(), it->second.end());
}

void AssetInfos::set_dependencies(AssetRecord& record, std::vector<UntypedHandle> handles,
                                  std::vector<UntypedHandle>& released) {
    for (const UntypedAssetId& old : record.dependency_ids)
        if (AssetRecord* dependency = find(old))
            dependency->dependants.erase(record.id);
    for (UntypedHandle& h : record.dependency_handles)
        released.push_back(std::move(h));
    record.dependency_ids.clear();
    record.dependency_handles.clear();
    std::unordered_set<UntypedAssetId> seen;
    for (UntypedHandle& h : handles) {
        // An asset that asks for itself would keep itself alive forever.
        if (h.id() == record.id) {
            released.push_back(std::move(h));
            continue;
        }
        if (seen.insert(h.id()).second) {
            record.dependency_ids.push_back(h.id());
            if (AssetRecord* dependency = find(h.id()))
                dependency->dependants.insert(record.id);
        }
        record.dependency_handles.push_back(std::move(h));
    }
}

void AssetInfos::set_loader_dependencies(AssetRecord& record, std::vector<AssetPath> paths) {
    for (const AssetPath& old : record.loader_dependencies) {
        auto it = readers_.find(old);
        if (it == readers_.end())
            continue;
        it->second.erase(record.id);
        if (it->second.empty())
            readers_.erase(it);
    }
    std::sort(paths.begin(), paths.end(), [](const AssetPath& a, const AssetPath& b) {
        return std::tie(a.source(), a.path()) < std::tie(b.source(), b.path());
    });
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    for (const AssetPath& path : paths)
        readers_[path].insert(record.id);
    record.loader_dependencies = std::move(paths);
}

void AssetInfos::erase(const UntypedAssetId& id, std::vector<UntypedHandle>& released,
                       std::vector<std::shared_ptr<void>>& guards) {
    AssetRecord* record = find(id);
    if (!record)
        return;
    if (record->path) {
        by_path_.erase(PathKey{*record->path, id.type});
        if (!record->path->label()) {
            auto it = files_.find(*record->path);
            if (it != files_.end()) {
                std::erase(it->second, id);
                if (it->second.empty())
                    files_.erase(it);
            }
        }
    }
    set_loader_dependencies(*record, {});
    set_dependencies(*record, {}, released);
    released.push_back(std::move(record->file_hold));
    for (auto& g : record->guards)
        guards.push_back(std::move(g));
    records_.erase(id);
}

void AssetInfos::recompute(AssetRecord& record) const {
    if (record.load.kind != LoadStateKind::Loaded) {
        record.dependencies = record.load;
        record.recursive = record.load;
        return;
    }
    LoadState direct = state_of(LoadStateKind::Loaded);
    LoadState below = state_of(LoadStateKind::Loaded);
    for (const UntypedAssetId& id : record.dependency_ids) {
        const AssetRecord* dependency = find(id);
        if (!dependency)
            continue;
        if (direct.kind != LoadStateKind::Failed) {
            if (dependency->load.kind == LoadStateKind::Failed)
                direct = dependency->load;
            else if (dependency->load.kind != LoadStateKind::Loaded)
                direct = state_of(LoadStateKind::Loading);
        }
        if (below.kind != LoadStateKind::Failed) {
            if (dependency->recursive.kind == LoadStateKind::Failed)
                below = dependency->recursive;
            else if (dependency->recursive.kind != LoadStateKind::Loaded)
                below = state_of(LoadStateKind::Loading);
        }
    }
    record.dependencies = std::move(direct);
    record.recursive = std::move(below);
}

void AssetInfos::propagate(const std::vector<UntypedAssetId>& changed, std::vector<UntypedAssetId>& became_loaded) {
    std::deque<UntypedAssetId> queue;
    std::unordered_set<UntypedAssetId> queued;
    std::unordered_set<UntypedAssetId> seeds(changed.begin(), changed.end());
    for (const UntypedAssetId& id : changed)
        if (queued.insert(id).second)
            queue.push_back(id);
    // States only move towards Loading or Failed around a dependency cycle, so this settles; the bound is a guard.
    std::size_t budget = 8 * (records_.size() + changed.size()) + 64;
    while (!queue.empty()) {
        if (budget-- == 0) {
            log::warn(kLogTarget, "asset dependency states did not settle", {{"records", records_.size()}});
            return;
        }
        UntypedAssetId id = queue.front();
        queue.pop_front();
        queued.erase(id);
        AssetRecord* record = find(id);
        if (!record)
            continue;
        LoadState before = record->recursive;
        recompute(*record);
        bool seed = seeds.erase(id) > 0;
        bool moved = record->recursive.kind != before.kind || record->recursive.error != before.error;
        if (record->recursive.kind == LoadStateKind::Loaded && before.kind != LoadStateKind::Loaded)
            became_loaded.push_back(id);
        if (!seed && !moved)
            continue;
        for (const UntypedAssetId& dependant : record->dependants)
            if (queued.insert(dependant).second)
                queue.push_back(dependant);
    }
}

}  // namespace engine::detail
