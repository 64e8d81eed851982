#include "engine/ecs/entity.hpp"

namespace engine {

Entity Entities::take_slot() {
    if (!free_.empty()) {
        std::uint32_t index = free_.back();
        free_.pop_back();
        return Entity{index, meta_[index].generation};
    }
    meta_.emplace_back();
    return Entity{static_cast<std::uint32_t>(meta_.size() - 1), 0};
}

Entity Entities::alloc() {
    Entity e = take_slot();
    meta_[e.index].alive = true;
    ++live_;
    return e;
}

Entity Entities::reserve() {
    Entity e = take_slot();
    meta_[e.index].reserved = true;
    pending_.push_back(e);
    ++live_;
    return e;
}

std::vector<Entity> Entities::take_pending() {
    std::vector<Entity> out;
    out.swap(pending_);
    return out;
}

bool Entities::resolve_index(std::uint32_t index, Entity& out) const {
    if (index >= meta_.size() || !meta_[index].alive)
        return false;
    out = Entity{index, meta_[index].generation};
    return true;
}

void Entities::free(Entity e) {
    Meta& m = meta_[e.index];
    m.alive = false;
    m.reserved = false;
    ++m.generation;
    free_.push_back(e.index);
    --live_;
}

}  // namespace engine
