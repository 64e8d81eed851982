// A queue of deferred world operations, applied in the order they were pushed.
//
// Commands are stored in place in blocks of bytes that never move and are kept after the queue empties, so
// queueing a command neither allocates (once the blocks have grown) nor moves commands already queued, which
// therefore may push more commands while they run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class World;

class CommandQueue {
public:
    CommandQueue() = default;
    CommandQueue(CommandQueue&& other) noexcept;
    CommandQueue& operator=(CommandQueue&& other) noexcept;
    ~CommandQueue();

    // Queues `f(World&)`.
    template <class F>
    void push(F&& f) {
        using C = std::decay_t<F>;
        if constexpr (alignof(C) > kAlign) {
            // The blocks hold only the fundamental alignment: an over-aligned command (one holding an
            // over-aligned component) lives on the heap.
            push([c = std::make_unique<C>(std::forward<F>(f))](World& world) { (*c)(world); });
        } else {
            constexpr std::size_t bytes = kHeader + (sizeof(C) + kAlign - 1) / kAlign * kAlign;
            std::byte* at = allocate(bytes);
            ::new (at) Header{&operate<C>, static_cast<std::uint32_t>(bytes)};
            ::new (at + kHeader) C(std::forward<F>(f));
            ++pending_;
        }
    }
    // Applies every queued command in order. A command queued while applying runs as soon as the command that is
    // applying it (through a nested `apply`) ends, or else after the commands taken before it.
    void apply(World& world);
    // Moves every command of `other` to the end of this queue.
    void append(CommandQueue& other);
    bool empty() const { return pending_ == 0; }
    std::size_t size() const { return pending_; }
    // Drops the commands not yet taken by `apply`.
    void clear();

private:
    enum class Op { Run, Destroy, MoveTo };
    struct Header {
        // Run: runs the command on (World*)arg and destroys it; Destroy: destroys it; MoveTo: relocates it into
        // (CommandQueue*)arg.
        void (*operate)(Op op, void* command, void* arg);
        std::uint32_t bytes;
    };
    static constexpr std::size_t kAlign = alignof(std::max_align_t);
    static constexpr std::size_t kHeader = (sizeof(Header) + kAlign - 1) / kAlign * kAlign;
    static constexpr std::size_t kBlockBytes = 16 * 1024;

    template <class C>
    static void operate(Op op, void* command, void* arg) {
        C* c = static_cast<C*>(command);
        switch (op) {
            case Op::Run: {
                struct Destroy {
                    C* c;
                    ~Destroy() { c->~C(); }
                } destroy{c};
                (*c)(*static_cast<World*>(arg));
                break;
            }
            case Op::Destroy:
                c->~C();
                break;
            case Op::MoveTo:
                static_cast<CommandQueue*>(arg)->push(std::move(*c));
                c->~C();
                break;
        }
    }

    struct Block {
        std::unique_ptr<std::byte[]> data;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    // A position in the blocks.
    struct Cursor {
        std::size_t block = 0;
        std::size_t offset = 0;
        friend bool operator==(const Cursor&, const Cursor&) = default;
    };

    std::byte* allocate(std::size_t bytes) {
        if (write_ < blocks_.size()) {
            Block& b = blocks_[write_];
            if (b.capacity - b.used >= bytes) {
                std::byte* at = b.data.get() + b.used;
                b.used += bytes;
                return at;
            }
        }
        return allocate_slow(bytes);
    }
    std::byte* allocate_slow(std::size_t bytes);
    Cursor end() const { return write_ < blocks_.size() ? Cursor{write_, blocks_[write_].used} : Cursor{write_, 0}; }
    // Calls op on every command in [from, to) and returns how many there were.
    std::size_t for_each(Cursor from, Cursor to, Op op, void* arg);
    void reset();

    std::vector<Block> blocks_;
    // The block being written.
    std::size_t write_ = 0;
    // Commands before this position have been taken by an `apply` that is running or has run.
    Cursor taken_;
    std::size_t pending_ = 0;
    int applying_ = 0;
};

}  // namespace engine
