#include "engine/asset/asset_server_shared.hpp"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/asset/load_context.hpp"
#include "engine/ecs/world.hpp"
#include "engine/log/log.hpp"
#include "engine/tasks/task_pool.hpp"

namespace engine::detail {

namespace {

constexpr std::string_view kLogTarget = "engine::asset";

std::string source_name(const AssetSourceId& id) {
    return id.is_default() ? "default" : id.name();
}

}  // namespace

struct AssetServerShared::Effects {
    std::vector<std::pair<UntypedAssetId, std::unique_ptr<ErasedAsset>>> inserts;
    std::vector<UntypedAssetId> loaded_with_dependencies;
    std::vector<std::pair<UntypedAssetId, std::shared_ptr<const AssetLoadError>>> failures;
    // Let go after the lock, since dropping them reports drops.
    std::vector<UntypedHandle> released;
    std::vector<std::shared_ptr<void>> guards;
    std::vector<LoadResult> discarded;
};

// ---- construction and set-up ---------------------------------------------------------------------------------

AssetServerShared::AssetServerShared(bool watch) : watching_(watch) {}

std::shared_ptr<AssetServerShared> AssetServerShared::create(const AssetSourceBuilders& builders, bool watch) {
    std::shared_ptr<AssetServerShared> shared(new AssetServerShared(watch));
    for (const auto& [id, builder] : builders.builders) {
        std::unique_ptr<AssetReader> reader = builder.reader ? builder.reader() : nullptr;
        if (!reader)
            fatal(fmt::format("asset source {} made no reader", source_name(id)));
        shared->sources_.emplace_back(id, std::move(reader));
        if (watch && builder.watcher) {
            if (auto watcher = builder.watcher(AssetSourceEventSender(id, shared->source_events_)))
                shared->watchers_.push_back(std::move(watcher));
        }
    }
    return shared;
}

void AssetServerShared::register_type(AssetTypeOps ops) {
    std::lock_guard lock(mutex_);
    if (type_index_.contains(ops.type))
        return;
    type_index_[ops.type] = types_.size();
    types_.push_back(std::move(ops));
}

const AssetTypeOps* AssetServerShared::find_type(TypeId type) const {
    auto it = type_index_.find(type);
    return it == type_index_.end() ? nullptr : &types_[it->second];
}

const AssetTypeOps& AssetServerShared::require_type(TypeId type, const AssetPath* path) const {
    const AssetTypeOps* ops = find_type(type);
    if (!ops)
        fatal(fmt::format("cannot load {}: its asset type is not registered (call init_asset first)",
                          path ? path->to_string() : std::string("an asset")));
    return *ops;
}

void AssetServerShared::register_loader(std::shared_ptr<const ErasedAssetLoader> loader) {
    std::lock_guard lock(mutex_);
    if (!find_type(loader->asset_type()))
        fatal(fmt::format("asset loader {} produces {}, which is not a registered asset type (call init_asset first)",
                          loader->name(), loader->asset_type_name()));
    std::shared_ptr<const ErasedAssetLoader> kept = loader;
    for (const WaitingLoad& waiting : loaders_.add(std::move(loader))) {
        AssetRecord* record = infos_.find(waiting.id);
        if (record && record->generation == waiting.generation)
            spawn(*record, kept, waiting.sequence);
    }
}

void AssetServerShared::preregister_loader(std::string name, TypeId asset_type, std::string asset_type_name,
                                           std::vector<std::string> extensions) {
    std::lock_guard lock(mutex_);
    if (!find_type(asset_type))
        fatal(fmt::format("asset loader {} produces {}, which is not a registered asset type (call init_asset first)",
                          name, asset_type_name));
    loaders_.reserve(std::move(name), asset_type, std::move(asset_type_name), std::move(extensions));
}

// ---- requests ------------------------------------------------------------------------------------------------

AssetRecord& AssetServerShared::new_record(TypeId type, std::optional<AssetPath> path) {
    const AssetTypeOps& ops = require_type(type, path ? &*path : nullptr);
    AssetRecord& record = infos_.create(UntypedAssetId{type, ops.provider->reserve()}, std::move(path));
    record.load = record.dependencies = record.recursive = LoadState{LoadStateKind::Loading, nullptr};
    return record;
}

UntypedHandle AssetServerShared::strong_handle(AssetRecord& record) {
    if (auto alive = record.handle.lock())
        return UntypedHandle(std::move(alive));
    auto data = types_[type_index_.at(record.id.type)].provider->make_strong(record.id, record.path);
    record.handle = data;
    return UntypedHandle(std::move(data));
}

UntypedHandle AssetServerShared::load(TypeId type, std::string_view text, std::shared_ptr<const LoadRequest> request,
                                      std::shared_ptr<void> guard) {
    auto path = AssetPath::parse(text);
    if (path)
        return load(type, *path, std::move(request), std::move(guard));
    std::lock_guard lock(mutex_);
    AssetRecord& record = new_record(type, std::nullopt);
    UntypedHandle handle = strong_handle(record);
    fail_later(record,
               AssetLoadError{AssetLoadError::Kind::MalformedPath, std::string(text),
                              fmt::format("malformed asset path: it {}", path.error().reason())},
               std::move(guard));
    return handle;
}

UntypedHandle AssetServerShared::load(TypeId type, const AssetPath& path, std::shared_ptr<const LoadRequest> request,
                                      std::shared_ptr<void> guard) {
    // Declared before the lock: a guard this request does not keep is let go after the lock.
    std::shared_ptr<void> held = std::move(guard);
    std::lock_guard lock(mutex_);
    require_type(type, &path);
    if (path.label())
        return load_labeled(type, path, std::move(request), held);
    if (AssetRecord* record = infos_.find_path(path, type)) {
        UntypedHandle handle = strong_handle(*record);
        if (record->load.kind == LoadStateKind::Failed || record->load.kind == LoadStateKind::NotLoaded) {
            record->request = std::move(request);
            start_load(*record, std::move(held));
        }
        return handle;
    }
    AssetRecord& record = new_record(type, path);
    record.request = std::move(request);
    UntypedHandle handle = strong_handle(record);
    start_load(record, std::move(held));
    return handle;
}

UntypedHandle AssetServerShared::load_labeled(TypeId type, const AssetPath& path,
                                              std::shared_ptr<const LoadRequest> request,
                                              std::shared_ptr<void>& guard) {
    const AssetPath file_path = path.without_label();
    const std::vector<UntypedAssetId>& files = infos_.files_at(file_path);
    AssetRecord* file = files.empty() ? nullptr : infos_.find(files.front());

    AssetRecord* labeled = infos_.find_path(path, type);
    if (labeled) {
        UntypedHandle handle = strong_handle(*labeled);
        if (labeled->load.kind == LoadStateKind::Loaded)
            return handle;
        if (labeled->load.kind == LoadStateKind::Loading) {
            // Made by the file's running load; make sure a failure of that load reaches it.
            if (file && file->load.kind == LoadStateKind::Loading &&
                std::find(file->label_requests.begin(), file->label_requests.end(), labeled->id) ==
                    file->label_requests.end())
                file->label_requests.push_back(labeled->id);
            return handle;
        }
    } else {
        labeled = &new_record(type, path);
    }
    UntypedHandle handle = strong_handle(*labeled);

    if (!file) {
        // The file is loaded by the one asset type whose loaders claim its extension.
        std::vector<TypeId> types = loaders_.types_claiming(file_path.extension());
        if (types.size() != 1) {
            fail_later(*labeled, types.empty() ? no_loader_error(type, path) : ambiguous_loader_error(types, path),
                       std::move(guard));
            return handle;
        }
        file = &new_record(types.front(), file_path);
        file->request = std::move(request);
        start_load(*file, std::move(guard));
    } else if (file->load.kind == LoadStateKind::Failed || file->load.kind == LoadStateKind::NotLoaded) {
        file->request = std::move(request);
        start_load(*file, std::move(guard));
    }
    if (file->load.kind == LoadStateKind::Loading) {
        set_loading(*labeled, nullptr);
        file->label_requests.push_back(labeled->id);
        labeled->file_hold = strong_handle(*file);
    } else {
        // The file is loaded and made no sub-asset of this label and type.
        fail_later(*labeled, missing_label_error(*labeled), nullptr);
    }
    return handle;
}

UntypedHandle AssetServerShared::labeled_handle(TypeId type, const AssetPath& path) {
    std::lock_guard lock(mutex_);
    if (AssetRecord* record = infos_.find_path(path, type))
        return strong_handle(*record);
    return strong_handle(new_record(type, path));
}

void AssetServerShared::reload(const AssetPath& path) {
    std::lock_guard lock(mutex_);
    std::vector<UntypedAssetId> files = infos_.files_at(path.without_label());
    for (const UntypedAssetId& id : files)
        if (AssetRecord* record = infos_.find(id))
            start_load(*record, nullptr);
}

void AssetServerShared::set_loading(AssetRecord& record, std::shared_ptr<void> guard) {
    ++record.generation;
    if (guard)
        record.guards.push_back(std::move(guard));
    if (record.load.kind == LoadStateKind::Loading)
        return;
    record.load = LoadState{LoadStateKind::Loading, nullptr};
    std::vector<UntypedAssetId> ignored;
    infos_.propagate({record.id}, ignored);
}

void AssetServerShared::start_load(AssetRecord& record, std::shared_ptr<void> guard) {
    set_loading(record, std::move(guard));
    std::uint64_t sequence = next_sequence_++;
    LoaderSlot* slot = loaders_.find(record.id.type, record.path->extension());
    if (!slot) {
        push_result(LoadResult{record.id, record.generation, sequence,
                               tl::unexpected(no_loader_error(record.id.type, *record.path))});
    } else if (!slot->loader) {
        slot->waiting.push_back(WaitingLoad{record.id, record.generation, sequence});
    } else {
        spawn(record, slot->loader, sequence);
    }
}

void AssetServerShared::fail_later(AssetRecord& record, AssetLoadError error, std::shared_ptr<void> guard) {
    set_loading(record, std::move(guard));
    push_result(LoadResult{record.id, record.generation, next_sequence_++, tl::unexpected(std::move(error))});
}

void AssetServerShared::spawn(const AssetRecord& record, std::shared_ptr<const ErasedAssetLoader> loader,
                              std::uint64_t sequence) {
    IoTaskPool::get()
        .spawn([weak = weak_from_this(), id = record.id, generation = record.generation, sequence, path = *record.path,
                request = record.request, loader = std::move(loader)] {
            std::shared_ptr<AssetServerShared> self = weak.lock();
            if (!self)
                return;
            auto outcome = self->run_load(path, *loader, request.get(), {});
            self->push_result(LoadResult{id, generation, sequence, std::move(outcome)});
        })
        .detach();
}

void AssetServerShared::push_result(LoadResult result) {
    std::lock_guard lock(results_mutex_);
    results_.push_back(std::move(result));
}

AssetLoadError AssetServerShared::no_loader_error(TypeId type, const AssetPath& path) const {
    std::string_view extension = path.extension();
    if (loaders_.claims_extension(extension)) {
        const AssetTypeOps* ops = find_type(type);
        return AssetLoadError{AssetLoadError::Kind::NoLoader, path.to_string(),
                              fmt::format("no loader for asset type {} with extension \"{}\"",
                                          ops ? ops->name : std::string("?"), extension)};
    }
    return AssetLoadError{AssetLoadError::Kind::NoLoader, path.to_string(),
                          fmt::format("no loader for extension \"{}\"", extension)};
}

AssetLoadError AssetServerShared::ambiguous_loader_error(const std::vector<TypeId>& types,
                                                         const AssetPath& path) const {
    std::string names;
    for (TypeId type : types) {
        if (!names.empty())
            names += ", ";
        const AssetTypeOps* ops = find_type(type);
        names += ops ? ops->name : std::string("?");
    }
    return AssetLoadError{AssetLoadError::Kind::AmbiguousLoader, path.to_string(),
                          fmt::format("loaders of several asset types ({}) claim extension \"{}\"; load the file as "
                                      "one of them before asking for its sub-assets",
                                      names, path.extension())};
}

AssetLoadError AssetServerShared::missing_label_error(const AssetRecord& record) const {
    const AssetTypeOps* ops = find_type(record.id.type);
    return AssetLoadError{AssetLoadError::Kind::MissingLabel, record.path->to_string(),
                          fmt::format("the file has no sub-asset labelled \"{}\" of type {}", *record.path->label(),
                                      ops ? ops->name : std::string("?"))};
}

// ---- queries -------------------------------------------------------------------------------------------------

std::optional<LoadStates> AssetServerShared::load_states(const UntypedAssetId& id) const {
    std::lock_guard lock(mutex_);
    const AssetRecord* record = infos_.find(id);
    if (!record)
        return std::nullopt;
    return LoadStates{record->load, record->dependencies, record->recursive};
}

std::optional<UntypedHandle> AssetServerShared::get_path_handle(TypeId type, const AssetPath& path) {
    std::lock_guard lock(mutex_);
    AssetRecord* record = infos_.find_path(path, type);
    if (!record)
        return std::nullopt;
    return strong_handle(*record);
}

std::optional<UntypedHandle> AssetServerShared::get_id_handle(const UntypedAssetId& id) {
    std::lock_guard lock(mutex_);
    AssetRecord* record = infos_.find(id);
    if (!record)
        return std::nullopt;
    return strong_handle(*record);
}

std::optional<AssetPath> AssetServerShared::get_path(const UntypedAssetId& id) const {
    std::lock_guard lock(mutex_);
    const AssetRecord* record = infos_.find(id);
    if (!record)
        return std::nullopt;
    return record->path;
}

std::shared_ptr<const AssetReader> AssetServerShared::reader(const AssetSourceId& id) const {
    for (const auto& [source, reader] : sources_)
        if (source == id)
            return reader;
    return nullptr;
}

// ---- load tasks ----------------------------------------------------------------------------------------------

tl::expected<LoadOutput, AssetLoadError> AssetServerShared::run_load(const AssetPath& path,
                                                                     const ErasedAssetLoader& loader,
                                                                     const LoadRequest* request,
                                                                     std::vector<AssetPath> direct_chain) {
    auto fail = [&](AssetLoadError::Kind kind, std::string detail) {
        return tl::unexpected(AssetLoadError{kind, path.to_string(), std::move(detail)});
    };
    std::shared_ptr<const AssetReader> source = reader(path.source());
    if (!source)
        return fail(AssetLoadError::Kind::MissingSource,
                    fmt::format("asset source \"{}\" is not registered", source_name(path.source())));
    tl::expected<std::unique_ptr<Reader>, AssetReaderError> stream;
    try {
        stream = source->read(path.path());
    } catch (const std::exception& e) {
        stream = tl::unexpected(AssetReaderError::io(path.path(), fmt::format("the source raised: {}", e.what())));
    }
    if (!stream) {
        if (stream.error().kind == AssetReaderError::Kind::NotFound)
            return fail(AssetLoadError::Kind::NotFound, "the file was not found");
        return fail(AssetLoadError::Kind::ReadFailed,
                    fmt::format("the file could not be read: {}", stream.error().message));
    }
    std::any settings = loader.default_settings();
    if (request && request->configure_settings) {
        if (request->settings_type != loader.settings_type())
            return fail(AssetLoadError::Kind::SettingsMismatch,
                        fmt::format("loader {} takes settings {}, not {}", loader.name(), loader.settings_type_name(),
                                    request->settings_type_name));
        request->configure_settings(settings);
    }
    LoadContext context(shared_from_this(), path.without_label(), std::move(direct_chain),
                        std::make_shared<std::optional<AssetLoadError>>());
    tl::expected<std::unique_ptr<ErasedAsset>, AssetLoaderError> value;
    // A loader reports failures as values; one that raises still fails only its own load.
    try {
        value = loader.load(**stream, settings, context);
    } catch (const std::exception& e) {
        value = tl::unexpected(AssetLoaderError{fmt::format("raised an exception: {}", e.what())});
    } catch (...) {
        value = tl::unexpected(AssetLoaderError{"raised an exception"});
    }
    if (!value)
        return fail(AssetLoadError::Kind::LoaderFailed,
                    fmt::format("loader {} failed: {}", loader.name(), value.error().message));
    if (*context.error_)
        return tl::unexpected(std::move(**context.error_));
    return LoadOutput{std::move(*value), std::move(context.parts_)};
}

tl::expected<std::shared_ptr<const ErasedAssetLoader>, AssetLoadError> AssetServerShared::direct_loader(
    TypeId type, const AssetPath& path) {
    std::lock_guard lock(mutex_);
    require_type(type, &path);
    LoaderSlot* slot = loaders_.find(type, path.extension());
    if (!slot)
        return tl::unexpected(no_loader_error(type, path));
    if (!slot->loader)
        return tl::unexpected(
            AssetLoadError{AssetLoadError::Kind::LoaderNotReady, path.to_string(),
                           fmt::format("loader {} is preregistered but not registered yet", slot->name)});
    return slot->loader;
}

// ---- main thread ---------------------------------------------------------------------------------------------

void AssetServerShared::apply(World& world) {
    handle_source_events();
    handle_drops(world);
    apply_results(world);
    // Results of loads whose handles went meanwhile released what they held.
    handle_drops(world);
}

void AssetServerShared::handle_source_events() {
    std::vector<std::pair<AssetSourceId, AssetSourceEvent>> events;
    {
        std::lock_guard lock(source_events_->mutex);
        events.swap(source_events_->events);
    }
    if (events.empty() || !watching_)
        return;
    std::lock_guard lock(mutex_);
    std::vector<UntypedAssetId> targets;
    std::unordered_set<UntypedAssetId> seen;
    for (const auto& [source, event] : events) {
        auto path = AssetPath::parse(event.path);
        if (!path)
            continue;
        AssetPath changed = path->with_source(source);
        for (const UntypedAssetId& id : infos_.files_at(changed))
            if (seen.insert(id).second)
                targets.push_back(id);
        for (const UntypedAssetId& id : infos_.readers_of(changed))
            if (seen.insert(id).second)
                targets.push_back(id);
    }
    for (const UntypedAssetId& id : targets)
        if (AssetRecord* record = infos_.find(id))
            start_load(*record, nullptr);
}

void AssetServerShared::handle_drops(World& world) {
    for (bool any = true; any;) {
        any = false;
        for (std::size_t t = 0; t < types_.size(); ++t) {
            std::vector<UntypedAssetId> dropped = types_[t].provider->take_dropped();
            if (dropped.empty())
                continue;
            any = true;
            std::vector<UntypedAssetId> removed;
            std::vector<UntypedHandle> released;
            std::vector<std::shared_ptr<void>> guards;
            {
                std::lock_guard lock(mutex_);
                for (const UntypedAssetId& id : dropped) {
                    if (AssetRecord* record = infos_.find(id)) {
                        // A handle made again since the drop keeps the asset.
                        if (!record->handle.expired())
                            continue;
                        infos_.erase(id, released, guards);
                    }
                    removed.push_back(id);
                }
            }
            for (const UntypedAssetId& id : removed)
                types_[t].remove_dropped(world, id);
        }
    }
}

void AssetServerShared::apply_results(World& world) {
    std::vector<LoadResult> results;
    {
        std::lock_guard lock(results_mutex_);
        results.swap(results_);
    }
    if (results.empty())
        return;
    std::sort(results.begin(), results.end(),
              [](const LoadResult& a, const LoadResult& b) { return a.sequence < b.sequence; });
    Effects effects;
    {
        std::lock_guard lock(mutex_);
        std::vector<UntypedAssetId> changed;
        for (LoadResult& result : results)
            apply_result(result, effects, changed);
        infos_.propagate(changed, effects.loaded_with_dependencies);
    }
    for (auto& [id, value] : effects.inserts)
        types_[type_index_.at(id.type)].insert(world, id, std::move(value));
    for (const UntypedAssetId& id : effects.loaded_with_dependencies)
        types_[type_index_.at(id.type)].send(world, id, AssetEventKind::LoadedWithDependencies);
    for (const auto& [id, error] : effects.failures) {
        log::warn(kLogTarget, "asset failed to load", {{"path", error->path}, {"error", error->detail}});
        types_[type_index_.at(id.type)].failed(world, id, *error);
        world.write_message(UntypedAssetLoadFailedEvent{id, *error});
    }
}

void AssetServerShared::fail_record(AssetRecord& record, std::shared_ptr<const AssetLoadError> error,
                                    Effects& effects) {
    record.load = LoadState{LoadStateKind::Failed, error};
    effects.failures.emplace_back(record.id, std::move(error));
    effects.released.push_back(std::move(record.file_hold));
    for (auto& guard : record.guards)
        effects.guards.push_back(std::move(guard));
    record.guards.clear();
}

void AssetServerShared::apply_result(LoadResult& result, Effects& effects, std::vector<UntypedAssetId>& changed) {
    AssetRecord* record = infos_.find(result.id);
    if (!record || record->generation != result.generation) {
        effects.discarded.push_back(std::move(result));
        return;
    }
    changed.push_back(record->id);
    std::vector<UntypedAssetId> requests = std::exchange(record->label_requests, {});
    if (!result.outcome) {
        auto error = std::make_shared<const AssetLoadError>(std::move(result.outcome.error()));
        fail_record(*record, error, effects);
        for (const UntypedAssetId& id : requests) {
            if (AssetRecord* labeled = infos_.find(id)) {
                fail_record(*labeled, error, effects);
                changed.push_back(id);
            }
        }
    } else {
        LoadOutput& output = *result.outcome;
        std::vector<UntypedHandle> held = std::move(output.parts.dependencies);
        std::unordered_set<UntypedAssetId> made;
        for (LabeledAsset& entry : output.parts.labeled) {
            AssetRecord* labeled = infos_.find(entry.handle.id());
            if (!labeled)
                continue;
            infos_.set_dependencies(*labeled, std::move(entry.dependencies), effects.released);
            labeled->load = LoadState{LoadStateKind::Loaded, nullptr};
            effects.released.push_back(std::move(labeled->file_hold));
            effects.inserts.emplace_back(labeled->id, std::move(entry.value));
            changed.push_back(labeled->id);
            made.insert(labeled->id);
            // The file keeps its sub-assets while it is kept.
            held.push_back(std::move(entry.handle));
        }
        infos_.set_dependencies(*record, std::move(held), effects.released);
        infos_.set_loader_dependencies(*record, std::move(output.parts.loader_dependencies));
        record->load = LoadState{LoadStateKind::Loaded, nullptr};
        for (auto& guard : record->guards)
            effects.guards.push_back(std::move(guard));
        record->guards.clear();
        effects.inserts.emplace_back(record->id, std::move(output.value));
        for (const UntypedAssetId& id : requests) {
            AssetRecord* labeled = infos_.find(id);
            if (!labeled || made.contains(id))
                continue;
            fail_record(*labeled, std::make_shared<const AssetLoadError>(missing_label_error(*labeled)), effects);
            changed.push_back(id);
        }
    }
}

}  // namespace engine::detail
