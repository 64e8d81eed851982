#include "engine/asset/handle.hpp"

namespace engine {

detail::StrongHandleData::~StrongHandleData() {
    provider->report_drop(id);
}

AssetHandleProvider::AssetHandleProvider(TypeId type, std::string type_name)
    : type_(type), type_name_(std::move(type_name)) {}

AssetIndex AssetHandleProvider::reserve() {
    std::lock_guard lock(mutex_);
    if (!free_.empty()) {
        std::uint32_t slot = free_.back();
        free_.pop_back();
        released_[slot] = false;
        return AssetIndex{slot, generations_[slot]};
    }
    generations_.push_back(0);
    released_.push_back(false);
    return AssetIndex{static_cast<std::uint32_t>(generations_.size() - 1), 0};
}

void AssetHandleProvider::release(AssetIndex index) {
    std::lock_guard lock(mutex_);
    if (index.index >= generations_.size() || released_[index.index] || generations_[index.index] != index.generation)
        return;
    ++generations_[index.index];
    released_[index.index] = true;
    free_.push_back(index.index);
}

bool AssetHandleProvider::is_live(AssetIndex index) const {
    std::lock_guard lock(mutex_);
    return index.index < generations_.size() && !released_[index.index] &&
           generations_[index.index] == index.generation;
}

std::shared_ptr<const detail::StrongHandleData> AssetHandleProvider::make_strong(UntypedAssetId id,
                                                                                 std::optional<AssetPath> path) {
    return std::make_shared<const detail::StrongHandleData>(std::move(id), std::move(path), shared_from_this());
}

void AssetHandleProvider::report_drop(UntypedAssetId id) {
    std::lock_guard lock(mutex_);
    dropped_.push_back(std::move(id));
}

std::vector<UntypedAssetId> AssetHandleProvider::take_dropped() {
    std::lock_guard lock(mutex_);
    return std::exchange(dropped_, {});
}

}  // namespace engine
