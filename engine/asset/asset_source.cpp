#include "engine/asset/asset_source.hpp"

namespace engine {

bool AssetSourceEventSender::send(AssetSourceEvent event) const {
    std::shared_ptr<detail::AssetSourceEventQueue> queue = queue_.lock();
    if (!queue)
        return false;
    std::lock_guard lock(queue->mutex);
    queue->events.emplace_back(source_, std::move(event));
    return true;
}

void AssetSourceBuilders::insert(AssetSourceId id, AssetSourceBuilder builder) {
    for (auto& [existing, b] : builders) {
        if (existing == id) {
            b = std::move(builder);
            return;
        }
    }
    builders.emplace_back(std::move(id), std::move(builder));
}

const AssetSourceBuilder* AssetSourceBuilders::find(const AssetSourceId& id) const {
    for (const auto& [existing, b] : builders)
        if (existing == id)
            return &b;
    return nullptr;
}

}  // namespace engine
