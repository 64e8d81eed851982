// Typed messages: double-buffered per type with a running count. A message lives for two buffer swaps; each reader
// keeps its own cursor (the number of messages it has consumed) and reads the unread ones oldest first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

template <class M>
class Messages {
public:
    // Appends a message; returns its id (the running count before it).
    std::uint64_t write(M message) {
        newer_.push_back(std::move(message));
        return count_++;
    }
    template <class It>
    void write_batch(It first, It last) {
        for (; first != last; ++first)
            write(*first);
    }

    // Drops the older buffer and makes the newer one older. Called once per frame.
    void update() {
        older_.clear();
        std::swap(older_, newer_);
        older_start_ = newer_start_;
        newer_start_ = count_;
    }

    // Total number of messages ever written.
    std::uint64_t count() const { return count_; }
    // Id of the oldest message still held.
    std::uint64_t oldest_id() const { return older_.empty() ? newer_start_ : older_start_; }
    std::size_t len() const { return older_.size() + newer_.size(); }
    bool empty() const { return len() == 0; }

    std::span<const M> older() const { return older_; }
    std::span<const M> newer() const { return newer_; }
    std::uint64_t older_start() const { return older_start_; }
    std::uint64_t newer_start() const { return newer_start_; }

    // The message with this id, or nullptr when it is no longer (or not yet) held.
    const M* find(std::uint64_t id) const {
        if (id >= newer_start_ && id < count_)
            return &newer_[id - newer_start_];
        if (id >= older_start_ && id < older_start_ + older_.size())
            return &older_[id - older_start_];
        return nullptr;
    }

    // Removes every held message, returning them oldest first. Readers' cursors stay valid.
    std::vector<M> drain() {
        std::vector<M> out;
        out.reserve(len());
        for (auto& m : older_)
            out.push_back(std::move(m));
        for (auto& m : newer_)
            out.push_back(std::move(m));
        clear();
        return out;
    }
    void clear() {
        older_.clear();
        newer_.clear();
        older_start_ = newer_start_ = count_;
    }

private:
    std::vector<M> older_;
    std::vector<M> newer_;
    std::uint64_t older_start_ = 0;
    std::uint64_t newer_start_ = 0;
    std::uint64_t count_ = 0;
};

// The unread messages of one reader, oldest first. Taking a message (dereferencing the iterator) consumes it:
// the cursor moves past it, so a reader that stops early sees the rest on its next run.
template <class M>
class MessageRange {
public:
    class iterator {
    public:
        using value_type = M;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const Messages<M>* messages, std::uint64_t* cursor, std::uint64_t id)
            : messages_(messages), cursor_(cursor), id_(id) {}
        const M& operator*() const {
            *cursor_ = std::max(*cursor_, id_ + 1);
            return *messages_->find(id_);
        }
        const M* operator->() const { return &**this; }
        iterator& operator++() {
            *cursor_ = std::max(*cursor_, id_ + 1);
            ++id_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& o) const { return id_ == o.id_; }
        // The id of the message under the iterator.
        std::uint64_t id() const { return id_; }

    private:
        const Messages<M>* messages_ = nullptr;
        std::uint64_t* cursor_ = nullptr;
        std::uint64_t id_ = 0;
    };

    MessageRange(const Messages<M>* messages, std::uint64_t* cursor) : messages_(messages), cursor_(cursor) {
        // A cursor past the count belongs to a buffer that has since been replaced; read the new one from its start.
        if (*cursor_ > messages_->count())
            *cursor_ = 0;
        // Messages the reader never saw and that are no longer held are skipped.
        *cursor_ = std::max(*cursor_, messages_->oldest_id());
        begin_ = *cursor_;
    }
    iterator begin() const { return iterator(messages_, cursor_, begin_); }
    iterator end() const { return iterator(messages_, cursor_, messages_->count()); }
    std::size_t size() const { return static_cast<std::size_t>(messages_->count() - begin_); }
    bool empty() const { return size() == 0; }

private:
    const Messages<M>* messages_;
    std::uint64_t* cursor_;
    std::uint64_t begin_ = 0;
};

}  // namespace engine
