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

Column::Column(Column&& other) noexcept
    : info_(other.info_),
      data_(std::exchange(other.data_, nullptr)),
      len_(std::exchange(other.len_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      added_(std::move(other.added_)),
      changed_(std::move(other.changed_)) {}

Column::~Column() {
    if (!data_)
        return;
    for (std::size_t i = 0; i < len_; ++i)
        info_->destroy(get(i));
    deallocate(data_, info_->align);
}

void Column::grow(std::size_t min_capacity) {
    std::size_t capacity = std::max<std::size_t>({min_capacity, capacity_ * 2, 8});
    std::size_t size = info_->size;
    if (size > 0) {
        std::byte* fresh = allocate(capacity * size, info_->align);
        if (info_->trivially_relocatable) {
            if (len_)
                std::memcpy(fresh, data_, len_ * size);
        } else {
            for (std::size_t i = 0; i < len_; ++i)
                info_->relocate(fresh + i * size, data_ + i * size);
        }
        deallocate(data_, info_->align);
        data_ = fresh;
    }
    capacity_ = capacity;
    added_.reserve(capacity);
    changed_.reserve(capacity);
}

void Column::reserve(std::size_t n) {
    if (n > capacity_)
        grow(n);
}

void Column::push_relocate(void* value, Tick added, Tick changed) {
    if (len_ == capacity_)
        grow(len_ + 1);
    if (info_->size > 0)
        relocate_one(data_ + len_ * info_->size, static_cast<std::byte*>(value));
    else
        info_->destroy(value);
    added_.push_back(added);
    changed_.push_back(changed);
    ++len_;
}

void Column::swap_remove_forget(std::size_t row) {
    std::size_t last = len_ - 1;
    if (row != last && info_->size > 0)
        relocate_one(data_ + row * info_->size, data_ + last * info_->size);
    added_[row] = added_[last];
    changed_[row] = changed_[last];
    added_.pop_back();
    changed_.pop_back();
    --len_;
}

void Column::swap_remove_destroy(std::size_t row) {
    info_->destroy(get(row));
    swap_remove_forget(row);
}

void Column::swap_remove_relocate_to(std::size_t row, Column& dst) {
    dst.push_relocate(get(row), added_[row], changed_[row]);
    swap_remove_forget(row);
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
