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

bool same(const LoadState& a, const LoadState& b) {
    return a.kind == b.kind && a.error == b.error;
}

bool pending(const LoadState& s) {
    return s.kind != LoadStateKind::Loaded && s.kind != LoadStateKind::Failed;
}

void remove_from(std::unordered_map<AssetPath, std::vector<UntypedAssetId>>& index, const AssetPath& path,
                 const UntypedAssetId& id) {
    auto it = index.find(path);
    if (it == index.end())
        return;
    std::erase(it->second, id);
    if (it->second.empty())
        index.erase(it);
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
    if (path)
        (path->label() ? labels_[path->without_label()] : files_[*path]).push_back(id);
    record.path = std::move(path);
    return record;
}

const std::vector<UntypedAssetId>& AssetInfos::files_at(const AssetPath& path) const {
    static const std::vector<UntypedAssetId> none;
    auto it = files_.find(path);
    return it == files_.end() ? none : it->second;
}

const std::vector<UntypedAssetId>& AssetInfos::labels_at(const AssetPath& path) const {
    static const std::vector<UntypedAssetId> none;
    auto it = labels_.find(path);
    return it == labels_.end() ? none : it->second;
}

std::vector<UntypedAssetId> AssetInfos::readers_of(const AssetPath& path) const {
    auto it = readers_.find(path);
    if (it == readers_.end())
        return {};
    return std::vector<UntypedAssetId>(it->second.begin(), it->second.end());
}

void AssetInfos::count(AssetRecord& dependant, std::uint32_t place, const LoadState& own, const LoadState& recursive,
                       int sign) {
    auto apply = [&](const LoadState& state, std::set<std::uint32_t>& failed, std::uint32_t& waiting) {
        if (state.kind == LoadStateKind::Failed) {
            if (sign > 0)
                failed.insert(place);
            else
                failed.erase(place);
        } else if (pending(state)) {
            waiting = static_cast<std::uint32_t>(static_cast<int>(waiting) + sign);
        }
    };
    apply(own, dependant.failed_direct, dependant.pending_direct);
    apply(recursive, dependant.failed_below, dependant.pending_below);
}

void AssetInfos::set_load(AssetRecord& record, LoadState state) {
    for (const auto& [id, place] : record.dependants)
        if (AssetRecord* dependant = find(id)) {
            count(*dependant, place, record.load, record.recursive, -1);
            count(*dependant, place, state, record.recursive, 1);
        }
    record.load = std::move(state);
}

void AssetInfos::set_recursive(AssetRecord& record, LoadState state) {
    for (const auto& [id, place] : record.dependants)
        if (AssetRecord* dependant = find(id)) {
            count(*dependant, place, record.load, record.recursive, -1);
            count(*dependant, place, record.load, state, 1);
        }
    record.recursive = std::move(state);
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
    record.failed_direct.clear();
    record.failed_below.clear();
    record.pending_direct = record.pending_below = 0;
    std::unordered_set<UntypedAssetId> seen;
    for (UntypedHandle& h : handles) {
        // An asset that asks for itself would keep itself alive forever.
        if (h.id() == record.id) {
            released.push_back(std::move(h));
            continue;
        }
        AssetRecord* dependency = find(h.id());
        // Assets the server does not know (added by code) are always there.
        if (dependency && seen.insert(h.id()).second) {
            auto place = static_cast<std::uint32_t>(record.dependency_ids.size());
            record.dependency_ids.push_back(h.id());
            dependency->dependants[record.id] = place;
            count(record, place, dependency->load, dependency->recursive, 1);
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

void AssetInfos::erase(const UntypedAssetId& id, std::vector<UntypedHandle>& released) {
    AssetRecord* record = find(id);
    if (!record)
        return;
    if (record->path) {
        if (record->path->label())
            remove_from(labels_, record->path->without_label(), id);
        else
            remove_from(files_, *record->path, id);
    }
    // Dependants hold this record alive, so there are none but around a cycle being let go.
    for (const auto& [dependant_id, place] : record->dependants)
        if (AssetRecord* dependant = find(dependant_id))
            count(*dependant, place, record->load, record->recursive, -1);
    record->dependants.clear();
    set_loader_dependencies(*record, {});
    set_dependencies(*record, {}, released);
    released.push_back(std::move(record->file_hold));
    records_.erase(id);
}

void AssetInfos::recompute(AssetRecord& record) {
    if (record.load.kind != LoadStateKind::Loaded) {
        record.dependencies = record.load;
        set_recursive(record, record.load);
        return;
    }
    auto from_counts = [&](const std::set<std::uint32_t>& failed, std::uint32_t waiting, bool below) {
        if (!failed.empty()) {
            const AssetRecord* first = find(record.dependency_ids[*failed.begin()]);
            return first ? (below ? first->recursive : first->load) : state_of(LoadStateKind::Failed);
        }
        return state_of(waiting > 0 ? LoadStateKind::Loading : LoadStateKind::Loaded);
    };
    record.dependencies = from_counts(record.failed_direct, record.pending_direct, false);
    LoadState below = from_counts(record.failed_below, record.pending_below, true);
    if (!same(below, record.recursive))
        set_recursive(record, std::move(below));
}

void AssetInfos::propagate(const std::vector<UntypedAssetId>& changed, std::vector<UntypedAssetId>& became_loaded) {
    // Everything above a change is settled again from Loading, so that a failure kept up only by a cycle clears
    // once its cause does; a cycle whose members have all loaded, with nothing below it pending or failed, is
    // Loaded, and a failure below it still reaches every member.
    // One record nothing depends on (a new request, most often) settles by itself.
    if (changed.size() == 1) {
        AssetRecord* record = find(changed.front());
        if (!record)
            return;
        if (record->dependants.empty()) {
            bool was_loaded = record->recursive.kind == LoadStateKind::Loaded;
            recompute(*record);
            if (!was_loaded && record->recursive.kind == LoadStateKind::Loaded)
                became_loaded.push_back(record->id);
            return;
        }
    }
    std::vector<UntypedAssetId> region;
    std::unordered_map<UntypedAssetId, LoadState> before;
    for (const UntypedAssetId& id : changed)
        if (AssetRecord* record = find(id); record && before.emplace(id, record->recursive).second)
            region.push_back(id);
    for (std::size_t i = 0; i < region.size(); ++i)
        for (const auto& [dependant, place] : find(region[i])->dependants)
            if (AssetRecord* record = find(dependant); record && before.emplace(dependant, record->recursive).second)
                region.push_back(dependant);
    for (const UntypedAssetId& id : region) {
        AssetRecord& record = *find(id);
        if (record.recursive.kind != LoadStateKind::Loading)
            set_recursive(record, state_of(LoadStateKind::Loading));
    }

    std::deque<UntypedAssetId> queue(region.begin(), region.end());
    std::unordered_set<UntypedAssetId> queued(region.begin(), region.end());
    std::vector<UntypedAssetId> settled;
    // Within the region states only move from Loading to Loaded or Failed, so this ends; the bound is a guard.
    std::size_t budget = 8 * (region.size() + records_.size()) + 64;
    const auto enqueue_dependants = [&](const AssetRecord& record) {
        for (const auto& [dependant, place] : record.dependants)
            if (queued.insert(dependant).second)
                queue.push_back(dependant);
    };
    bool exhausted = false;
    while (!exhausted) {
        while (!queue.empty()) {
            if (budget-- == 0) {
                log::warn(kLogTarget, "asset dependency states did not settle", {{"records", records_.size()}});
                exhausted = true;
                break;
            }
            UntypedAssetId id = queue.front();
            queue.pop_front();
            queued.erase(id);
            AssetRecord* record = find(id);
            if (!record)
                continue;
            LoadState previous = record->recursive;
            recompute(*record);
            if (same(previous, record->recursive))
                continue;
            if (record->recursive.kind == LoadStateKind::Loaded)
                settled.push_back(id);
            enqueue_dependants(*record);
        }
        // Counts alone leave the members of a cycle waiting on each other for ever.
        const std::vector<UntypedAssetId> cycles =
            exhausted ? std::vector<UntypedAssetId>() : settle_loaded_cycles(region);
        if (cycles.empty())
            break;
        for (const UntypedAssetId& id : cycles) {
            settled.push_back(id);
            enqueue_dependants(*find(id));
        }
    }
    for (const UntypedAssetId& id : settled) {
        const AssetRecord* record = find(id);
        const auto was = before.find(id);
        const bool was_loaded = was != before.end() && was->second.kind == LoadStateKind::Loaded;
        if (record && record->recursive.kind == LoadStateKind::Loaded && !was_loaded)
            became_loaded.push_back(id);
    }
}

std::vector<UntypedAssetId> AssetInfos::settle_loaded_cycles(const std::vector<UntypedAssetId>& region) {
    // A record still waiting although its direct dependencies have loaded can only be waiting on a cycle. The walk
    // from such records stops at records that are complete and at records that keep everything above them waiting:
    // not loaded themselves, failed below, or with a direct dependency still loading.
    const auto waits_on_others = [](const AssetRecord& record) {
        return record.load.kind == LoadStateKind::Loaded && record.recursive.kind == LoadStateKind::Loading &&
               record.pending_direct == 0 && record.failed_direct.empty();
    };
    std::vector<UntypedAssetId> reached;
    std::unordered_set<UntypedAssetId> seen;
    for (const UntypedAssetId& id : region) {
        const AssetRecord* record = find(id);
        if (record && waits_on_others(*record) && seen.insert(id).second)
            reached.push_back(id);
    }
    if (reached.empty())
        return {};
    std::unordered_set<UntypedAssetId> blocked;
    std::vector<UntypedAssetId> stack;
    for (std::size_t i = 0; i < reached.size(); ++i) {
        const AssetRecord& record = *find(reached[i]);
        if (record.recursive.kind == LoadStateKind::Loaded)
            continue;
        if (!waits_on_others(record)) {
            blocked.insert(record.id);
            stack.push_back(record.id);
            continue;
        }
        for (const UntypedAssetId& dependency : record.dependency_ids)
            if (find(dependency) && seen.insert(dependency).second)
                reached.push_back(dependency);
    }
    while (!stack.empty()) {
        const UntypedAssetId id = stack.back();
        stack.pop_back();
        for (const auto& [dependant, place] : find(id)->dependants)
            if (seen.contains(dependant) && blocked.insert(dependant).second)
                stack.push_back(dependant);
    }
    std::vector<UntypedAssetId> completed;
    for (const UntypedAssetId& id : reached) {
        AssetRecord& record = *find(id);
        if (blocked.contains(id) || record.recursive.kind != LoadStateKind::Loading)
            continue;
        set_recursive(record, state_of(LoadStateKind::Loaded));
        completed.push_back(id);
    }
    return completed;
}

}  // namespace engine::detail
