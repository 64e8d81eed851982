#include "engine/asset/memory_source.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

namespace engine {

struct MemoryAssetSource::State {
    using Bytes = std::shared_ptr<const std::vector<std::byte>>;

    mutable std::mutex mutex;
    std::map<std::string, Bytes, std::less<>> files;
    std::map<std::string, Bytes, std::less<>> meta;
    std::optional<AssetSourceEventSender> sender;
    std::uint64_t watcher_generation = 0;
};

namespace {

using State = MemoryAssetSource::State;

// A file path: normalised, and not the root.
std::optional<std::string> file_key(std::string_view path) {
    auto normalized = AssetPath::normalize_relative(path);
    if (!normalized || normalized->empty())
        return std::nullopt;
    return std::move(*normalized);
}

class MemoryReader final : public AssetReader {
public:
    explicit MemoryReader(std::shared_ptr<State> state) : state_(std::move(state)) {}

    tl::expected<std::unique_ptr<Reader>, AssetReaderError> read(std::string_view path) const override {
        return open(state_->files, path);
    }

    tl::expected<std::unique_ptr<Reader>, AssetReaderError> read_meta(std::string_view path) const override {
        return open(state_->meta, path);
    }

    bool is_directory(std::string_view path) const override {
        auto folder = AssetPath::normalize_relative(path);
        if (!folder)
            return false;
        std::lock_guard lock(state_->mutex);
        if (folder->empty())
            return true;
        std::string prefix = *folder + "/";
        auto it = state_->files.lower_bound(prefix);
        return it != state_->files.end() && it->first.starts_with(prefix);
    }

    tl::expected<std::vector<std::string>, AssetReaderError> read_directory(std::string_view path) const override {
        auto folder = AssetPath::normalize_relative(path);
        if (!folder)
            return tl::unexpected(AssetReaderError::io(std::string(path), folder.error().message()));
        std::string prefix = folder->empty() ? std::string() : *folder + "/";
        std::vector<std::string> children;
        {
            std::lock_guard lock(state_->mutex);
            // Keys that share a prefix are contiguous in the ordered map.
            for (auto it = state_->files.lower_bound(prefix);
                 it != state_->files.end() && it->first.starts_with(prefix); ++it) {
                std::string_view rest = std::string_view(it->first).substr(prefix.size());
                std::string child = prefix + std::string(rest.substr(0, rest.find('/')));
                if (children.empty() || children.back() != child)
                    children.push_back(std::move(child));
            }
        }
        if (children.empty() && !folder->empty())
            return tl::unexpected(AssetReaderError::not_found(std::string(path)));
        std::sort(children.begin(), children.end());
        return children;
    }

private:
    tl::expected<std::unique_ptr<Reader>, AssetReaderError> open(
        const std::map<std::string, State::Bytes, std::less<>>& from, std::string_view path) const {
        auto key = file_key(path);
        if (!key)
            return tl::unexpected(AssetReaderError::io(std::string(path), "not a relative file path"));
        State::Bytes bytes;
        {
            std::lock_guard lock(state_->mutex);
            auto it = from.find(*key);
            if (it == from.end())
                return tl::unexpected(AssetReaderError::not_found(std::string(path)));
            bytes = it->second;
        }
        return std::make_unique<BytesReader>(std::move(bytes));
    }

    std::shared_ptr<State> state_;
};

// Keeps the sender in the source's slot while alive; a later watcher replaces it.
class MemoryWatcher final : public AssetWatcher {
public:
    MemoryWatcher(std::weak_ptr<State> state, std::uint64_t generation)
        : state_(std::move(state)), generation_(generation) {}
    ~MemoryWatcher() override {
        if (auto state = state_.lock()) {
            std::lock_guard lock(state->mutex);
            if (state->watcher_generation == generation_)
                state->sender.reset();
        }
    }

private:
    std::weak_ptr<State> state_;
    std::uint64_t generation_;
};

}  // namespace

MemoryAssetSource::MemoryAssetSource() : state_(std::make_shared<State>()) {}

bool MemoryAssetSource::insert(std::string_view path, std::vector<std::byte> bytes) const {
    auto key = file_key(path);
    if (!key)
        return false;
    auto shared = std::make_shared<const std::vector<std::byte>>(std::move(bytes));
    std::optional<AssetSourceEventSender> sender;
    bool replaced = false;
    {
        std::lock_guard lock(state_->mutex);
        auto [it, inserted] = state_->files.insert_or_assign(*key, std::move(shared));
        replaced = !inserted;
        sender = state_->sender;
    }
    if (sender)
        sender->send({replaced ? AssetSourceEventKind::Modified : AssetSourceEventKind::Added, *key});
    return true;
}

bool MemoryAssetSource::insert(std::string_view path, std::string_view text) const {
    return insert(path, to_bytes(text));
}

bool MemoryAssetSource::insert_meta(std::string_view path, std::vector<std::byte> bytes) const {
    auto key = file_key(path);
    if (!key)
        return false;
    std::lock_guard lock(state_->mutex);
    state_->meta.insert_or_assign(*key, std::make_shared<const std::vector<std::byte>>(std::move(bytes)));
    return true;
}

bool MemoryAssetSource::remove(std::string_view path) const {
    auto key = file_key(path);
    if (!key)
        return false;
    std::optional<AssetSourceEventSender> sender;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->files.erase(*key) == 0)
            return false;
        state_->meta.erase(*key);
        sender = state_->sender;
    }
    if (sender)
        sender->send({AssetSourceEventKind::Removed, *key});
    return true;
}

bool MemoryAssetSource::contains(std::string_view path) const {
    auto key = file_key(path);
    if (!key)
        return false;
    std::lock_guard lock(state_->mutex);
    return state_->files.contains(*key);
}

std::unique_ptr<AssetReader> MemoryAssetSource::reader() const {
    return std::make_unique<MemoryReader>(state_);
}

AssetSourceBuilder MemoryAssetSource::builder() const {
    AssetSourceBuilder builder;
    builder.reader = [state = state_] { return std::make_unique<MemoryReader>(state); };
    builder.watcher = [state = state_](AssetSourceEventSender sender) -> std::unique_ptr<AssetWatcher> {
        std::lock_guard lock(state->mutex);
        state->sender = std::move(sender);
        std::uint64_t generation = ++state->watcher_generation;
        return std::make_unique<MemoryWatcher>(state, generation);
    };
    return builder;
}

}  // namespace engine
