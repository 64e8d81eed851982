#include "game-assets/source_document/source_text.hpp"

#include <atomic>
#include <cstring>
#include <new>
#include <ostream>

namespace kelvane_game_assets::source_document {

// The shared storage of a long text: the count of texts that share it, the length, then the bytes.
struct SourceText::SharedBlock {
    std::atomic<std::size_t> references;
    std::size_t size;

    char* bytes() noexcept { return reinterpret_cast<char*>(this + 1); }
};

SourceText::SourceText() noexcept : storage_{} {}

SourceText::SourceText(std::string_view text) : storage_{} {
    if (text.size() <= kInlineCapacity) {
        if (!text.empty())
            std::memcpy(storage_, text.data(), text.size());
        storage_[kTagByte] = static_cast<unsigned char>(text.size());
        return;
    }
    void* memory = ::operator new(sizeof(SharedBlock) + text.size());
    auto* block = new (memory) SharedBlock{{1}, text.size()};
    std::memcpy(block->bytes(), text.data(), text.size());
    std::memcpy(storage_, &block, sizeof(block));
    storage_[kTagByte] = kSharedTag;
}

SourceText::SourceText(const SourceText& other) noexcept {
    std::memcpy(storage_, other.storage_, sizeof(storage_));
    if (is_shared())
        shared()->references.fetch_add(1, std::memory_order_relaxed);
}

SourceText::SourceText(SourceText&& other) noexcept {
    std::memcpy(storage_, other.storage_, sizeof(storage_));
    std::memset(other.storage_, 0, sizeof(other.storage_));
}

SourceText& SourceText::operator=(const SourceText& other) noexcept {
    if (this != &other) {
        SourceText copy(other);
        *this = std::move(copy);
    }
    return *this;
}

SourceText& SourceText::operator=(SourceText&& other) noexcept {
    if (this != &other) {
        release();
        std::memcpy(storage_, other.storage_, sizeof(storage_));
        std::memset(other.storage_, 0, sizeof(other.storage_));
    }
    return *this;
}

SourceText::~SourceText() {
    release();
}

SourceText::SharedBlock* SourceText::shared() const noexcept {
    SharedBlock* block = nullptr;
    std::memcpy(&block, storage_, sizeof(block));
    return block;
}

void SourceText::release() noexcept {
    if (!is_shared())
        return;
    SharedBlock* block = shared();
    if (block->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~SharedBlock();
        ::operator delete(block);
    }
    std::memset(storage_, 0, sizeof(storage_));
}

std::string_view SourceText::view() const noexcept {
    if (is_shared()) {
        SharedBlock* block = shared();
        return std::string_view(block->bytes(), block->size);
    }
    return std::string_view(reinterpret_cast<const char*>(storage_), storage_[kTagByte]);
}

std::ostream& operator<<(std::ostream& out, const SourceText& text) {
    return out << text.view();
}

}  // namespace kelvane_game_assets::source_document
