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

bool startable(const AssetRecord& record) {
    return record.load.kind == LoadStateKind::Failed || record.load.kind == LoadStateKind::NotLoaded;
}

void add_label_request(AssetRecord& file, const UntypedAssetId& labeled) {
    if (std::find(file.label_requests.begin(), file.label_requests.end(), labeled) == file.label_requests.end())
        file.label_requests.push_back(labeled);
}

}  // namespace

class AssetServerShared::Locked {
public:
    explicit Locked(AssetServerShared& server) : server_(server), lock_(server.mutex_) { server_.drain_requests(); }
    ~Locked() {
        Garbage garbage = std::exchange(server_.garbage_, {});
        lock_.unlock();
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    AssetServerShared& server_;
    std::unique_lock<std::mutex> lock_;
};

struct AssetServerShared::Effects {
    std::vector<std::pair<UntypedAssetId, std::unique_ptr<ErasedAsset>>> inserts;
    std::vector<UntypedAssetId> loaded_with_dependencies;
    std::vector<std::pair<UntypedAssetId, std::shared_ptr<const AssetLoadError>>> failures;
};

// ---- construction and set-up ---------------------------------------------------------------------------------

AssetServerShared::AssetServerShared(bool watch) : watching_(watch) {}

AssetServerShared::~AssetServerShared() = default;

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
    Locked lock(*this);
    if (type_index_.contains(ops.type))
        return;
    {
        std::lock_guard table(table_mutex_);
        providers_[ops.type] = ops.provider;
    }
    type_index_[ops.type] = types_.size();
    types_.push_back(std::move(ops));
}

const AssetTypeOps* AssetServerShared::find_type(TypeId type) const {
    auto it = type_index_.find(type);
    return it == type_index_.end() ? nullptr : &types_[it->second];
}

void AssetServerShared::register_loader(std::shared_ptr<const ErasedAssetLoader> loader) {
    Locked lock(*this);
    if (!find_type(loader->asset_type()))
        fatal(fmt::format("asset loader {} produces {}, which is not a registered asset type (call init_asset first)",
                          loader->name(), loader->asset_type_name()));
    std::shared_ptr<const ErasedAssetLoader> kept = loader;
    for (WaitingLoad& waiting : loaders_.add(std::move(loader))) {
        AssetRecord* record = infos_.find(waiting.id);
        if (record && record->generation == waiting.generation)
            queue_job(LoadJob{record->id, record->generation, waiting.sequence, *record->path, record->request, kept,
                              std::move(waiting.ticket)});
        else
            garbage_.tickets.push_back(std::move(waiting.ticket));
    }
}

void AssetServerShared::preregister_loader(std::string name, TypeId asset_type, std::string asset_type_name,
                                           std::vector<std::string> extensions) {
    Locked lock(*this);
    if (!find_type(asset_type))
        fatal(fmt::format("asset loader {} produces {}, which is not a registered asset type (call init_asset first)",
                          name, asset_type_name));
    loaders_.reserve(std::move(name), asset_type, std::move(asset_type_name), std::move(extensions));
}

std::vector<AssetLoaderInfo> AssetServerShared::loaders() {
    Locked lock(*this);
    std::vector<AssetLoaderInfo> infos;
    for (const auto& slot : loaders_.slots())
        infos.push_back({slot->name, slot->asset_type_name, slot->extensions, slot->loader != nullptr});
    return infos;
}

// ---- requests (the caller's thread) --------------------------------------------------------------------------

AssetHandleProvider& AssetServerShared::provider_of(TypeId type, const AssetPath* path) {
    auto it = providers_.find(type);
    if (it == providers_.end())
        fatal(fmt::format("cannot load {}: its asset type is not registered (call init_asset first)",
                          path ? path->to_string() : std::string("an asset")));
    return *it->second;
}

UntypedHandle AssetServerShared::entry_handle(const UntypedAssetId& id, HandleEntry& entry) {
    if (auto alive = entry.handle.lock())
        return UntypedHandle(std::move(alive));
    auto data = providers_.at(id.type)->make_strong(id, entry.path);
    entry.handle = data;
    return UntypedHandle(std::move(data));
}

UntypedHandle AssetServerShared::load(TypeId type, std::string_view text, std::shared_ptr<const LoadRequest> request,
                                      std::shared_ptr<void> guard) {
    auto path = AssetPath::parse(text);
    if (path)
        return this->request(type, std::move(*path), std::nullopt, std::move(request), std::move(guard));
    return this->request(type, std::nullopt,
                         AssetLoadError{AssetLoadError::Kind::MalformedPath, std::string(text),
                                        fmt::format("malformed asset path: it {}", path.error().reason())},
                         std::move(request), std::move(guard));
}

UntypedHandle AssetServerShared::load(TypeId type, const AssetPath& path, std::shared_ptr<const LoadRequest> request,
                                      std::shared_ptr<void> guard) {
    return this->request(type, path, std::nullopt, std::move(request), std::move(guard));
}

UntypedHandle AssetServerShared::request(TypeId type, std::optional<AssetPath> path,
                                         std::optional<AssetLoadError> malformed,
                                         std::shared_ptr<const LoadRequest> load_request, std::shared_ptr<void> guard) {
    std::lock_guard lock(table_mutex_);
    AssetHandleProvider& provider = provider_of(type, path ? &*path : nullptr);
    UntypedAssetId id;
    UntypedHandle handle;
    if (auto known = path ? by_path_.find(PathKey{*path, type}) : by_path_.end(); known != by_path_.end()) {
        id = known->second;
        HandleEntry& entry = entries_.at(id);
        handle = entry_handle(id, entry);
        // Loading or loaded: nothing to do. A guard not kept is let go after the lock, with the parameter.
        if (!entry.forward)
            return handle;
        entry.forward = false;
    } else {
        id = UntypedAssetId{type, provider.reserve()};
        HandleEntry& entry = entries_[id];
        entry.path = path;
        handle = entry_handle(id, entry);
        if (path)
            by_path_.emplace(PathKey{*path, type}, id);
    }
    pending_.push_back(PendingRequest{id, std::move(path), std::move(malformed), std::move(load_request),
                                      std::move(guard), next_sequence_.fetch_add(1)});
    has_pending_.store(true, std::memory_order_release);
    return handle;
}

// ---- settling requests (main lock) ---------------------------------------------------------------------------

void AssetServerShared::drain_requests() {
    if (!has_pending_.load(std::memory_order_acquire))
        return;
    std::vector<PendingRequest> batch;
    std::vector<bool> wanted;
    {
        std::lock_guard table(table_mutex_);
        batch.swap(pending_);
        has_pending_.store(false, std::memory_order_relaxed);
        wanted.reserve(batch.size());
        for (const PendingRequest& pending : batch) {
            auto it = entries_.find(pending.id);
            // A request whose handles all went already is not started; a handle made again asks again.
            bool alive = it != entries_.end() && !it->second.handle.expired();
            if (it != entries_.end() && !alive)
                it->second.forward = true;
            wanted.push_back(alive);
        }
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (wanted[i])
            settle(batch[i]);
        else
            garbage_.guards.push_back(std::move(batch[i].guard));
    }
}

void AssetServerShared::settle(PendingRequest& pending) {
    AssetRecord* record = infos_.find(pending.id);
    if (pending.malformed) {
        if (!record)
            record = &infos_.create(pending.id, std::nullopt);
        fail_later(*record, std::move(*pending.malformed), std::move(pending.guard), pending.sequence);
        return;
    }
    if (!record)
        record = &infos_.create(pending.id, pending.path);
    if (pending.path->label()) {
        load_labeled(*record, std::move(pending.request), std::move(pending.guard), pending.sequence);
    } else if (startable(*record)) {
        record->request = std::move(pending.request);
        start_load(*record, std::move(pending.guard), pending.sequence);
    } else {
        garbage_.guards.push_back(std::move(pending.guard));
    }
}

AssetRecord& AssetServerShared::ensure_record(TypeId type, const AssetPath& path, bool made_by_load) {
    UntypedAssetId id;
    {
        std::lock_guard table(table_mutex_);
        if (auto it = by_path_.find(PathKey{path, type}); it != by_path_.end()) {
            id = it->second;
        } else {
            id = UntypedAssetId{type, provider_of(type, &path).reserve()};
            entries_[id] = HandleEntry{path, {}, made_by_load};
            by_path_.emplace(PathKey{path, type}, id);
        }
    }
    if (AssetRecord* record = infos_.find(id))
        return *record;
    return infos_.create(id, path);
}

AssetRecord* AssetServerShared::find_path(TypeId type, const AssetPath& path) {
    UntypedAssetId id;
    {
        std::lock_guard table(table_mutex_);
        auto it = by_path_.find(PathKey{path, type});
        if (it == by_path_.end())
            return nullptr;
        id = it->second;
    }
    return infos_.find(id);
}

UntypedHandle AssetServerShared::strong_handle(const UntypedAssetId& id) {
    std::lock_guard table(table_mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end()) {
        const AssetRecord* record = infos_.find(id);
        it = entries_.emplace(id, HandleEntry{record ? record->path : std::nullopt, {}, false}).first;
    }
    return entry_handle(id, it->second);
}

void AssetServerShared::set_forward(const UntypedAssetId& id) {
    std::lock_guard table(table_mutex_);
    if (auto it = entries_.find(id); it != entries_.end())
        it->second.forward = true;
}

void AssetServerShared::set_load(AssetRecord& record, LoadState state) {
    bool moved = record.load.kind != state.kind || record.load.error != state.error;
    infos_.set_load(record, std::move(state));
    if (moved) {
        std::vector<UntypedAssetId> ignored;
        infos_.propagate({record.id}, ignored);
    }
}

void AssetServerShared::load_labeled(AssetRecord& labeled, std::shared_ptr<const LoadRequest> request,
                                     std::shared_ptr<void> guard, std::uint64_t sequence) {
    if (labeled.load.kind == LoadStateKind::Loaded) {
        garbage_.guards.push_back(std::move(guard));
        return;
    }
    if (join_running_load(labeled)) {
        garbage_.guards.push_back(std::move(guard));
        return;
    }
    const AssetPath file_path = labeled.path->without_label();
    AssetRecord* file = known_file(labeled);
    if (!file) {
        // The file is loaded by the one asset type whose loaders claim its extension.
        TypeId type = labeled.file_type;
        if (!type) {
            std::vector<TypeId> types = loaders_.types_claiming(file_path);
            if (types.size() != 1) {
                fail_later(labeled,
                           types.empty() ? no_loader_error(labeled.id.type, *labeled.path)
                                         : ambiguous_loader_error(types, *labeled.path),
                           std::move(guard), sequence);
                return;
            }
            type = types.front();
        }
        file = &ensure_record(type, file_path, false);
        if (!request)
            request = labeled.file_request;
    }
    if (startable(*file)) {
        file->request = std::move(request);
        start_load(*file, std::move(guard), sequence);
    } else {
        garbage_.guards.push_back(std::move(guard));
    }
    if (file->load.kind == LoadStateKind::Loading) {
        set_load(labeled, LoadState{LoadStateKind::Loading, nullptr});
        add_label_request(*file, labeled.id);
        hold_file(labeled, *file);
    } else {
        // The file is loaded and made no sub-asset of this label and type.
        fail_later(labeled, missing_label_error(labeled), nullptr, next_sequence_.fetch_add(1));
    }
}

AssetRecord* AssetServerShared::known_file(const AssetRecord& labeled) {
    AssetRecord* file = nullptr;
    for (const UntypedAssetId& id : infos_.files_at(labeled.path->without_label())) {
        AssetRecord* candidate = infos_.find(id);
        if (candidate && (!file || candidate->id.type == labeled.file_type))
            file = candidate;
    }
    return file;
}

bool AssetServerShared::join_running_load(AssetRecord& labeled) {
    if (labeled.load.kind != LoadStateKind::Loading || !labeled.path || !labeled.path->label())
        return false;
    AssetRecord* file = known_file(labeled);
    if (!file || file->load.kind != LoadStateKind::Loading)
        return false;
    // Made by the file's running load: its result, or its failure, must reach this record, and the load must go on
    // when the file's own handles go.
    add_label_request(*file, labeled.id);
    hold_file(labeled, *file);
    return true;
}

void AssetServerShared::hold_file(AssetRecord& labeled, const AssetRecord& file) {
    if (labeled.file_hold.is_strong() && labeled.file_hold.id() == file.id)
        return;
    garbage_.handles.push_back(std::move(labeled.file_hold));
    labeled.file_hold = strong_handle(file.id);
}

UntypedHandle AssetServerShared::labeled_handle(TypeId type, const AssetPath& path) {
    Locked lock(*this);
    AssetRecord& record = ensure_record(type, path, true);
    if (record.load.kind == LoadStateKind::NotLoaded)
        record.load = record.dependencies = record.recursive = LoadState{LoadStateKind::Loading, nullptr};
    return strong_handle(record.id);
}

void AssetServerShared::reload(const AssetPath& path) {
    Locked lock(*this);
    const AssetPath file = path.without_label();
    std::vector<UntypedAssetId> targets = infos_.files_at(file);
    for (const UntypedAssetId& id : infos_.labels_at(file))
        targets.push_back(id);
    reload_records(targets);
}

void AssetServerShared::reload_records(const std::vector<UntypedAssetId>& ids) {
    std::unordered_set<UntypedAssetId> started;
    for (const UntypedAssetId& id : ids) {
        AssetRecord* record = infos_.find(id);
        if (!record || !record->path)
            continue;
        if (!record->path->label()) {
            if (started.insert(id).second)
                start_load(*record, nullptr, next_sequence_.fetch_add(1));
            continue;
        }
        // A sub-asset is reloaded through its file, loaded again when nothing keeps it.
        const AssetPath file_path = record->path->without_label();
        TypeId type = record->file_type;
        if (!type) {
            std::vector<TypeId> types = loaders_.types_claiming(file_path);
            if (types.size() != 1)
                continue;
            type = types.front();
        }
        AssetRecord* file = find_path(type, file_path);
        if (!file) {
            file = &ensure_record(type, file_path, false);
            file->request = record->file_request;
        }
        if (started.insert(file->id).second)
            start_load(*file, nullptr, next_sequence_.fetch_add(1));
        if (record->load.kind != LoadStateKind::Loaded) {
            set_load(*record, LoadState{LoadStateKind::Loading, nullptr});
            add_label_request(*file, record->id);
        }
        hold_file(*record, *file);
    }
}

std::shared_ptr<LoadTicket> AssetServerShared::set_loading(AssetRecord& record, std::shared_ptr<void> guard) {
    ++record.generation;
    // The previous load keeps its own ticket until it ends.
    garbage_.tickets.push_back(std::move(record.ticket));
    record.ticket = std::make_shared<LoadTicket>();
    if (guard)
        record.ticket->guards.push_back(std::move(guard));
    set_load(record, LoadState{LoadStateKind::Loading, nullptr});
    return record.ticket;
}

void AssetServerShared::start_load(AssetRecord& record, std::shared_ptr<void> guard, std::uint64_t sequence) {
    std::shared_ptr<LoadTicket> ticket = set_loading(record, std::move(guard));
    LoaderSlot* slot = loaders_.find(record.id.type, *record.path);
    if (!slot) {
        push_result(LoadResult{record.id,
                               record.generation,
                               sequence,
                               tl::unexpected(no_loader_error(record.id.type, *record.path)),
                               {},
                               std::move(ticket)});
    } else if (!slot->loader) {
        slot->waiting.push_back(WaitingLoad{record.id, record.generation, sequence, std::move(ticket)});
    } else {
        queue_job(LoadJob{record.id, record.generation, sequence, *record.path, record.request, slot->loader,
                          std::move(ticket)});
    }
}

void AssetServerShared::fail_later(AssetRecord& record, AssetLoadError error, std::shared_ptr<void> guard,
                                   std::uint64_t sequence) {
    std::shared_ptr<LoadTicket> ticket = set_loading(record, std::move(guard));
    push_result(
        LoadResult{record.id, record.generation, sequence, tl::unexpected(std::move(error)), {}, std::move(ticket)});
}

// ---- jobs ----------------------------------------------------------------------------------------------------

void AssetServerShared::queue_job(LoadJob job) {
    bool start_runner = false;
    {
        std::lock_guard lock(jobs_mutex_);
        jobs_.push_back(std::move(job));
        max_runners_ = std::max<std::size_t>(1, IoTaskPool::get().thread_count());
        if (runners_ < max_runners_) {
            ++runners_;
            start_runner = true;
        }
    }
    if (start_runner)
        IoTaskPool::get()
            .spawn([weak = weak_from_this()] {
                while (std::shared_ptr<AssetServerShared> self = weak.lock()) {
                    std::optional<LoadJob> job;
                    {
                        std::lock_guard lock(self->jobs_mutex_);
                        if (self->jobs_.empty()) {
                            --self->runners_;
                            return;
                        }
                        job.emplace(std::move(self->jobs_.front()));
                        self->jobs_.pop_front();
                    }
                    self->run_job(*job);
                    job.reset();
                    // Loads this one asked for start now rather than at the next frame.
                    if (self->has_pending_.load(std::memory_order_acquire)) {
                        Locked lock(*self);
                    }
                }
            })
            .detach();
}

void AssetServerShared::run_job(LoadJob& job) {
    if (job.ticket->cancelled.load())
        return;
    std::vector<AssetPath> reads;
    tl::expected<LoadOutput, AssetLoadError> outcome = tl::unexpected(AssetLoadError{});
    try {
        outcome = run_load(job.path, *job.loader, job.request.get(), {}, job.path, reads, job.ticket.get());
    } catch (const std::exception& e) {
        outcome = tl::unexpected(AssetLoadError{AssetLoadError::Kind::LoaderFailed, job.path.to_string(),
                                                fmt::format("the load raised an exception: {}", e.what())});
    } catch (...) {
        outcome = tl::unexpected(
            AssetLoadError{AssetLoadError::Kind::LoaderFailed, job.path.to_string(), "the load raised an exception"});
    }
    // Nothing wants it any more: its result, and the deferred loads it asked for, go now.
    if (job.ticket->cancelled.load())
        return;
    push_result(
        LoadResult{job.id, job.generation, job.sequence, std::move(outcome), std::move(reads), std::move(job.ticket)});
}

void AssetServerShared::push_result(LoadResult result) {
    std::lock_guard lock(results_mutex_);
    results_.push_back(std::move(result));
}

AssetLoadError AssetServerShared::no_loader_error(TypeId type, const AssetPath& path) const {
    std::string_view extension = path.extension();
    if (loaders_.claims_extension(path)) {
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

std::optional<LoadStates> AssetServerShared::load_states(const UntypedAssetId& id) {
    Locked lock(*this);
    const AssetRecord* record = infos_.find(id);
    if (!record)
        return std::nullopt;
    return LoadStates{record->load, record->dependencies, record->recursive};
}

std::optional<UntypedHandle> AssetServerShared::get_path_handle(TypeId type, const AssetPath& path) {
    Locked lock(*this);
    AssetRecord* record = find_path(type, path);
    if (!record)
        return std::nullopt;
    // A sub-asset that a running load has only announced so far is now wanted: that load must settle it.
    join_running_load(*record);
    return strong_handle(record->id);
}

std::optional<UntypedHandle> AssetServerShared::get_id_handle(const UntypedAssetId& id) {
    Locked lock(*this);
    AssetRecord* record = infos_.find(id);
    if (!record)
        return std::nullopt;
    join_running_load(*record);
    return strong_handle(id);
}

std::optional<AssetPath> AssetServerShared::get_path(const UntypedAssetId& id) {
    std::lock_guard table(table_mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end())
        return std::nullopt;
    return it->second.path;
}

std::shared_ptr<const AssetReader> AssetServerShared::reader(const AssetSourceId& id) const {
    for (const auto& [source, reader] : sources_)
        if (source == id)
            return reader;
    return nullptr;
}

// ---- load tasks ----------------------------------------------------------------------------------------------

tl::expected<LoadOutput, AssetLoadError> AssetServerShared::run_load(
    const AssetPath& path, const ErasedAssetLoader& loader, const LoadRequest* request,
    std::vector<AssetPath> direct_chain, const AssetPath& label_root, std::vector<AssetPath>& reads,
    const LoadTicket* ticket) {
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
    // The read may have waited long; a load nothing wants any more does not run its loader.
    if (ticket && ticket->cancelled.load())
        return fail(AssetLoadError::Kind::LoaderFailed, "the load was cancelled");
    std::any settings = loader.default_settings();
    if (request && request->configure_settings) {
        if (request->settings_type != loader.settings_type())
            return fail(AssetLoadError::Kind::SettingsMismatch,
                        fmt::format("loader {} takes settings {}, not {}", loader.name(), loader.settings_type_name(),
                                    request->settings_type_name));
        try {
            request->configure_settings(settings);
        } catch (const std::exception& e) {
            return fail(AssetLoadError::Kind::SettingsFailed,
                        fmt::format("the settings function raised an exception: {}", e.what()));
        } catch (...) {
            return fail(AssetLoadError::Kind::SettingsFailed, "the settings function raised an exception");
        }
    }
    LoadContext context(shared_from_this(), path.without_label(), label_root, std::move(direct_chain),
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
    // Recorded whatever the outcome, so that a failure caused by a missing path is retried when it appears.
    reads = std::move(context.parts_.loader_dependencies);
    context.parts_.loader_dependencies.clear();
    if (!value)
        return fail(AssetLoadError::Kind::LoaderFailed,
                    fmt::format("loader {} failed: {}", loader.name(), value.error().message));
    if (*context.error_)
        return tl::unexpected(std::move(**context.error_));
    return LoadOutput{std::move(*value), std::move(context.parts_)};
}

tl::expected<std::shared_ptr<const ErasedAssetLoader>, AssetLoadError> AssetServerShared::direct_loader(
    TypeId type, const AssetPath& path) {
    Locked lock(*this);
    if (!find_type(type))
        fatal(
            fmt::format("cannot load {}: its asset type is not registered (call init_asset first)", path.to_string()));
    LoaderSlot* slot = loaders_.find(type, path);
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
    { Locked lock(*this); }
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
    Locked lock(*this);
    std::vector<UntypedAssetId> targets;
    std::unordered_set<UntypedAssetId> seen;
    auto add = [&](const UntypedAssetId& id) {
        if (seen.insert(id).second)
            targets.push_back(id);
    };
    for (const auto& [source, event] : events) {
        auto path = AssetPath::parse(event.path);
        if (!path)
            continue;
        AssetPath changed = path->with_source(source);
        for (const UntypedAssetId& id : infos_.files_at(changed))
            add(id);
        for (const UntypedAssetId& id : infos_.labels_at(changed))
            add(id);
        for (const UntypedAssetId& id : infos_.readers_of(changed))
            add(id);
    }
    reload_records(targets);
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
            {
                Locked lock(*this);
                for (const UntypedAssetId& id : dropped) {
                    {
                        std::lock_guard table(table_mutex_);
                        if (auto it = entries_.find(id); it != entries_.end()) {
                            // A handle made again since the drop keeps the asset.
                            if (!it->second.handle.expired())
                                continue;
                            if (it->second.path)
                                if (auto key = by_path_.find(PathKey{*it->second.path, id.type});
                                    key != by_path_.end() && key->second == id)
                                    by_path_.erase(key);
                            entries_.erase(it);
                        }
                    }
                    if (AssetRecord* record = infos_.find(id)) {
                        // Nothing wants its load any more; the load keeps its guards until it has ended.
                        if (record->ticket) {
                            record->ticket->cancelled.store(true);
                            garbage_.tickets.push_back(std::move(record->ticket));
                            forget_waiting_loads(*record);
                        }
                        infos_.erase(id, garbage_.handles);
                    }
                    removed.push_back(id);
                }
            }
            for (const UntypedAssetId& id : removed)
                types_[t].remove_dropped(world, id);
        }
    }
}

void AssetServerShared::forget_waiting_loads(const AssetRecord& record) {
    if (!record.path || record.path->label())
        return;
    LoaderSlot* slot = loaders_.find(record.id.type, *record.path);
    if (!slot || slot->loader)
        return;
    // A load waiting for its loader's registration has not started: it ends now, and its guards go with it.
    std::erase_if(slot->waiting, [&](WaitingLoad& waiting) {
        if (waiting.id != record.id)
            return false;
        garbage_.tickets.push_back(std::move(waiting.ticket));
        return true;
    });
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
        Locked lock(*this);
        std::vector<UntypedAssetId> changed;
        for (LoadResult& result : results)
            apply_result(result, effects, changed);
        infos_.propagate(changed, effects.loaded_with_dependencies);
        for (LoadResult& result : results)
            garbage_.results.push_back(std::move(result));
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
    infos_.set_load(record, LoadState{LoadStateKind::Failed, error});
    effects.failures.emplace_back(record.id, std::move(error));
    garbage_.handles.push_back(std::move(record.file_hold));
    // Asked for again, it is loaded again.
    set_forward(record.id);
}

void AssetServerShared::end_load(AssetRecord& record) {
    garbage_.tickets.push_back(std::move(record.ticket));
    record.ticket = nullptr;
    if (!record.path || record.path->label())
        return;
    // The sub-assets that kept this load going let the file go now.
    for (const UntypedAssetId& id : infos_.labels_at(*record.path)) {
        AssetRecord* labeled = infos_.find(id);
        if (labeled && labeled->file_hold.is_strong() && labeled->file_hold.id() == record.id)
            garbage_.handles.push_back(std::move(labeled->file_hold));
    }
}

void AssetServerShared::apply_result(LoadResult& result, Effects& effects, std::vector<UntypedAssetId>& changed) {
    AssetRecord* record = infos_.find(result.id);
    if (!record || record->generation != result.generation)
        return;
    changed.push_back(record->id);
    end_load(*record);
    std::vector<UntypedAssetId> requests = std::exchange(record->label_requests, {});
    infos_.set_loader_dependencies(*record, std::move(result.reads));
    if (!result.outcome) {
        auto error = std::make_shared<const AssetLoadError>(std::move(result.outcome.error()));
        fail_record(*record, error, effects);
        for (const UntypedAssetId& id : requests) {
            if (AssetRecord* labeled = infos_.find(id)) {
                fail_record(*labeled, error, effects);
                changed.push_back(id);
            }
        }
        watch_file_reads(*record, requests);
        return;
    }
    LoadOutput& output = *result.outcome;
    std::vector<UntypedHandle> held = std::move(output.parts.dependencies);
    std::unordered_set<UntypedAssetId> made;
    for (LabeledAsset& entry : output.parts.labeled) {
        AssetRecord* labeled = infos_.find(entry.handle.id());
        if (!labeled)
            continue;
        infos_.set_dependencies(*labeled, std::move(entry.dependencies), garbage_.handles);
        // What reloads the file reloads its sub-assets, also once they outlive it.
        infos_.set_loader_dependencies(*labeled, record->loader_dependencies);
        labeled->file_type = record->id.type;
        labeled->file_request = record->request;
        infos_.set_load(*labeled, LoadState{LoadStateKind::Loaded, nullptr});
        garbage_.handles.push_back(std::move(labeled->file_hold));
        effects.inserts.emplace_back(labeled->id, std::move(entry.value));
        changed.push_back(labeled->id);
        made.insert(labeled->id);
        // The file keeps its sub-assets while it is kept.
        held.push_back(std::move(entry.handle));
    }
    infos_.set_dependencies(*record, std::move(held), garbage_.handles);
    infos_.set_load(*record, LoadState{LoadStateKind::Loaded, nullptr});
    effects.inserts.emplace_back(record->id, std::move(output.value));
    for (const UntypedAssetId& id : requests) {
        AssetRecord* labeled = infos_.find(id);
        if (!labeled || made.contains(id))
            continue;
        fail_record(*labeled, std::make_shared<const AssetLoadError>(missing_label_error(*labeled)), effects);
        changed.push_back(id);
    }
    watch_file_reads(*record, requests);
}

void AssetServerShared::watch_file_reads(const AssetRecord& file, const std::vector<UntypedAssetId>& requests) {
    // The sub-assets this load did not store may outlive the file's record: what its load read must still reach
    // them, so that the read that failed it (or would add them) loads the file again when it changes.
    for (const UntypedAssetId& id : infos_.labels_at(*file.path)) {
        AssetRecord* labeled = infos_.find(id);
        if (labeled &&
            (labeled->file_type == file.id.type || std::find(requests.begin(), requests.end(), id) != requests.end()))
            infos_.set_loader_dependencies(*labeled, file.loader_dependencies);
    }
}

}  // namespace engine::detail
