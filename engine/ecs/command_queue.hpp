// A queue of deferred world operations, applied in the order they were pushed.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class World;

class CommandQueue {
public:
    CommandQueue() = default;
    CommandQueue(CommandQueue&&) noexcept = default;
    CommandQueue& operator=(CommandQueue&&) noexcept = default;

    // Queues `f(World&)`.
    template <class F>
    void push(F&& f) {
        commands_.push_back(std::make_unique<Impl<std::decay_t<F>>>(std::forward<F>(f)));
    }
    // Applies every queued command in order, including commands queued here while applying.
    void apply(World& world);
    void append(CommandQueue& other);
    bool empty() const { return commands_.empty(); }
    std::size_t size() const { return commands_.size(); }
    void clear() { commands_.clear(); }

private:
    struct Command {
        virtual ~Command() = default;
        virtual void apply(World& world) = 0;
    };
    template <class F>
    struct Impl final : Command {
        explicit Impl(F f) : f(std::move(f)) {}
        void apply(World& world) override { f(world); }
        F f;
    };
    std::vector<std::unique_ptr<Command>> commands_;
};

}  // namespace engine
