#include "engine/ecs/storage.hpp"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
std::byte* allocate(std::size_t bytes, std::size_t align) {
    return static_cast<std::byte*>(::operator new (bytes, std::align_val_t{align}));
}
void deallocate(std::byte* p, std::size_t align) {
    if (p)
        ::operator delete (p, std::align_val_t{align});
}
}  // namespace

Column::Column(const ComponentInfo* info)
    : info_(info),
      size_(info->size),
      copy_size_(info->empty ? 0 : info->size),
      trivially_relocatable_(info->trivially_relocatable),
      trivially_destructible_(info->trivially_destructible) {}

Column::Column(Column&& other) noexcept
    : info_(other.info_),
      size_(other.size_),
      copy_size_(other.copy_size_),
      trivially_relocatable_(other.trivially_relocatable_),
      trivially_destructible_(other.trivially_destructible_),
      data_(std::exchange(other.data_, nullptr)),
      len_(std::exchange(other.len_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      added_(std::exchange(other.added_, nullptr)),
      changed_(std::exchange(other.changed_, nullptr)) {}

Column::~Column() {
    if (data_) {
        if (!trivially_destructible_)
            for (std::size_t i = 0; i < len_; ++i)
                info_->destroy(get(i));
        deallocate(data_, info_->align);
    }
    delete[] added_;
}

void Column::grow(std::size_t min_capacity) {
    std::size_t capacity = std::max<std::size_t>({min_capacity, capacity_ * 2, 8});
    if (size_ > 0) {
        std::byte* fresh = allocate(capacity * size_, info_->align);
        if (trivially_relocatable_) {
            if (len_)
                std::memcpy(fresh, data_, len_ * size_);
        } else {
            for (std::size_t i = 0; i < len_; ++i)
                info_->relocate(fresh + i * size_, data_ + i * size_);
        }
        deallocate(data_, info_->align);
        data_ = fresh;
    }
    Tick* ticks = new Tick[2 * capacity];
    if (len_) {
        std::memcpy(ticks, added_, len_ * sizeof(Tick));
        std::memcpy(ticks + capacity, changed_, len_ * sizeof(Tick));
    }
    delete[] added_;
    added_ = ticks;
    changed_ = ticks + capacity;
    capacity_ = capacity;
}

void Column::reserve(std::size_t n) {
    if (n > capacity_)
        grow(n);
}

Archetype::Archetype(ArchetypeId id, std::vector<ComponentId> components,
                     const std::vector<std::unique_ptr<ComponentInfo>>& infos)
    : id_(id), components_(std::move(components)) {
    ComponentId max_id = 0;
    for (ComponentId c : components_)
        max_id = std::max(max_id, c);
    column_of_.assign(components_.empty() ? 0 : max_id + 1, -1);
    columns_.reserve(components_.size());
    for (std::size_t i = 0; i < components_.size(); ++i) {
        column_of_[components_[i]] = static_cast<int>(i);
        columns_.emplace_back(infos[components_[i]].get());
    }
}

}  // namespace engine
