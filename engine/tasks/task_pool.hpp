// Task pools: a fixed set of worker threads running spawned tasks and scoped parallel work. The engine keeps three,
// for I/O, compute and async compute; tests make their own.
//
//     engine::Task<int> task = engine::AsyncComputeTaskPool::get().spawn([] { return 6 * 7; });
//     if (std::optional<int> answer = task.poll()) { ... }
//
//     std::vector<int> squares = engine::ComputeTaskPool::get().scope([&](engine::Scope<int>& s) {
//         for (int i = 0; i < 8; ++i) s.spawn([i] { return i * i; });
//     });
#pragma once

#include "engine/tasks/task.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class R>
class Scope;

namespace tasks_detail {

// Counts the outstanding work of one scope; the non-template half of Scope.
class ScopeCore {
public:
    explicit ScopeCore(TaskPool& pool) noexcept : pool_(pool) {}

    TaskPool& pool() const noexcept { return pool_; }
    void submit(std::shared_ptr<Job> job);
    void job_done() noexcept;
    // Returns once every submitted job ran or was cancelled; the calling thread runs the pool's queued jobs meanwhile.
    void wait();

private:
    TaskPool& pool_;
    std::atomic<std::size_t> pending_{0};
};

template <class R>
struct ScopeSlot {
    std::optional<R> value;
    std::exception_ptr failure;
};
template <>
struct ScopeSlot<void> {
    std::exception_ptr failure;
};

template <class R, class F>
class ScopeJob final : public Job {
public:
    template <class G>
    ScopeJob(G&& fn, ScopeSlot<R>& slot, ScopeCore& core) : fn_(std::forward<G>(fn)), slot_(slot), core_(core) {}

    void run() noexcept override {
        try {
            if constexpr (std::is_void_v<R>) {
                std::invoke(std::move(*fn_));
            } else {
                slot_.value.emplace(std::invoke(std::move(*fn_)));
            }
        } catch (...) {
            slot_.failure = std::current_exception();
        }
        finish();
    }

    void cancel() noexcept override {
        slot_.failure = std::make_exception_ptr(TaskCancelled());
        finish();
    }

private:
    // The callable goes first: once the scope is told, its captures may refer to a stack that is gone.
    void finish() noexcept {
        fn_.reset();
        core_.job_done();
    }

    std::optional<F> fn_;
    ScopeSlot<R>& slot_;
    ScopeCore& core_;
};

// What a scope body's `Scope<R>&` parameter says R is; void for generic bodies.
struct DeduceScopeResult {};

template <class S>
struct scope_value {};
template <class R>
struct scope_value<Scope<R>&> {
    using type = R;
};

template <class M>
struct body_parameter {};
template <class C, class Ret, class A>
struct body_parameter<Ret (C::*)(A)> {
    using type = A;
};
template <class C, class Ret, class A>
struct body_parameter<Ret (C::*)(A) const> {
    using type = A;
};
template <class C, class Ret, class A>
struct body_parameter<Ret (C::*)(A) noexcept> {
    using type = A;
};
template <class C, class Ret, class A>
struct body_parameter<Ret (C::*)(A) const noexcept> {
    using type = A;
};

template <class B, class = void>
struct deduced_scope_result {
    using type = void;
};
template <class B>
struct deduced_scope_result<
    B, std::void_t<typename scope_value<typename body_parameter<decltype(&B::operator())>::type>::type>> {
    using type = typename scope_value<typename body_parameter<decltype(&B::operator())>::type>::type;
};

template <class R, class Body>
using scope_result_t = std::conditional_t<std::is_same_v<R, DeduceScopeResult>,
                                          typename deduced_scope_result<std::remove_cvref_t<Body>>::type, R>;

template <class R>
struct scope_output {
    using type = std::vector<R>;
};
template <>
struct scope_output<void> {
    using type = void;
};

}  // namespace tasks_detail

// A fixed set of worker threads sharing one queue. Destroying the pool cancels queued work (collecting it raises
// TaskCancelled), lets running work end and joins the threads. All members may be called from any thread.
class TaskPool {
public:
    // Larger requests are clamped, so a bad size cannot exhaust the machine.
    static constexpr std::size_t max_threads = 256;

    // Starts `threads` workers, clamped to [1, max_threads] with a warning.
    TaskPool(std::size_t threads, std::string name);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    std::size_t thread_count() const noexcept;
    const std::string& name() const noexcept;

    // Queues `fn`, callable as `R()` or `R(std::stop_token)`, and returns the handle of its result.
    template <class F>
    Task<tasks_detail::task_result_t<F>> spawn(F&& fn) {
        using T = tasks_detail::task_result_t<F>;
        auto state = std::make_shared<tasks_detail::TaskState<T, std::decay_t<F>>>(*this, std::forward<F>(fn));
        submit(state);
        return Task<T>(std::move(state));
    }

    // Runs `body(scope)`, whose spawns may borrow from the caller's stack, and returns once all of them ended. The
    // calling thread runs queued work meanwhile. With `Scope<R>` the results come back in spawn order; the first
    // exception in spawn order is re-raised after all work ended (an exception of `body` itself comes first).
    // R is taken from the body's parameter type, or given explicitly for generic bodies; it defaults to void.
    template <class R = tasks_detail::DeduceScopeResult, class Body>
    typename tasks_detail::scope_output<tasks_detail::scope_result_t<R, Body>>::type scope(Body&& body) {
        Scope<tasks_detail::scope_result_t<R, Body>> work(*this);
        std::forward<Body>(body)(work);
        return work.finish();
    }

private:
    friend class tasks_detail::TaskStateBase;
    friend class tasks_detail::ScopeCore;
    struct Impl;

    void submit(std::shared_ptr<tasks_detail::Job> job);
    // Runs queued jobs on the calling thread, or sleeps, until `done(context)`.
    void help_until(bool (*done)(const void*), const void* context);
    // The pool whose job the calling thread runs, or nullptr.
    static const TaskPool* current() noexcept;
    const std::shared_ptr<const std::string>& shared_name() const noexcept;

    std::unique_ptr<Impl> impl_;
};

// Scoped parallel work on one pool, made by TaskPool::scope. R is the result of each spawn, or void.
template <class R>
class Scope {
public:
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    // Waits for the spawned work, also when the body left by an exception.
    ~Scope() { core_.wait(); }

    TaskPool& pool() const noexcept { return core_.pool(); }

    // Queues `fn`, callable as `R()`. May also be called from work spawned in this scope.
    template <class F>
    void spawn(F&& fn) {
        using Fn = std::decay_t<F>;
        static_assert(std::is_invocable_v<Fn&&>, "scoped work is callable with no argument");
        if constexpr (!std::is_void_v<R>) {
            static_assert(std::is_convertible_v<std::invoke_result_t<Fn&&>, R>, "scoped work returns the scope's R");
        }
        tasks_detail::ScopeSlot<R>* slot = nullptr;
        {
            std::lock_guard lock(mutex_);
            slot = &slots_.emplace_back();
        }
        core_.submit(std::make_shared<tasks_detail::ScopeJob<R, Fn>>(std::forward<F>(fn), *slot, core_));
    }

private:
    friend class TaskPool;

    explicit Scope(TaskPool& pool) : core_(pool) {}

    typename tasks_detail::scope_output<R>::type finish() {
        core_.wait();
        for (const auto& slot : slots_) {
            if (slot.failure) {
                std::rethrow_exception(slot.failure);
            }
        }
        if constexpr (!std::is_void_v<R>) {
            std::vector<R> results;
            results.reserve(slots_.size());
            for (auto& slot : slots_) {
                results.push_back(std::move(*slot.value));
            }
            return results;
        }
    }

    tasks_detail::ScopeCore core_;
    std::mutex mutex_;
    // A deque, so that a slot stays put while later spawns append.
    std::deque<tasks_detail::ScopeSlot<R>> slots_;
};

// Calls `fn(begin, end)` over [0, count) in batches of `batch` indices on `pool`, and returns when all ran. A batch of
// 0 splits the range evenly over the pool's threads. The first exception stops handing out batches and is re-raised.
template <class Fn>
void parallel_for(TaskPool& pool, std::size_t count, std::size_t batch, Fn&& fn) {
    if (count == 0) {
        return;
    }
    const std::size_t threads = pool.thread_count();
    if (batch == 0) {
        batch = count / threads + (count % threads != 0 ? 1 : 0);
    }
    const std::size_t batches = count / batch + (count % batch != 0 ? 1 : 0);
    // A few runners pull batches from a counter, so a huge count costs no more memory than a small one.
    std::atomic<std::size_t> next{0};
    pool.scope([&](Scope<void>& s) {
        for (std::size_t runner = 0; runner < std::min(batches, threads); ++runner) {
            s.spawn([&] {
                for (std::size_t b = next.fetch_add(1, std::memory_order_relaxed); b < batches;
                     b = next.fetch_add(1, std::memory_order_relaxed)) {
                    const std::size_t begin = b * batch;
                    try {
                        fn(begin, begin + std::min(batch, count - begin));
                    } catch (...) {
                        next.store(batches, std::memory_order_relaxed);
                        throw;
                    }
                }
            });
        }
    });
}

// How many threads one of the engine's pools gets: `share` of the machine's threads, rounded, then clamped to
// [min_threads, max_threads]. A share outside [0, 1] is clamped to it, min_threads is at least 1 and max_threads at
// least min_threads, and no pool exceeds TaskPool::max_threads.
struct TaskPoolShare {
    double share = 0.25;
    std::size_t min_threads = 1;
    std::size_t max_threads = 4;

    std::size_t threads_for(std::size_t total_threads) const noexcept;
};

// How the machine's threads are split between the engine's three pools. By default compute gets about half of
// them, async compute and I/O about a quarter each, every pool at least one.
struct TaskPoolOptions {
    // Threads to split; 0 means std::thread::hardware_concurrency(), at least 1.
    std::size_t total_threads = 0;
    TaskPoolShare io{0.25, 1, 4};
    TaskPoolShare async_compute{0.25, 1, 4};
    TaskPoolShare compute{0.5, 1, TaskPool::max_threads};

    std::size_t resolved_total_threads() const noexcept;
};

// Makes those of the three pools that do not exist yet; pools already made keep their size.
// Called once by the application's task-pool plugin.
void init_task_pools(const TaskPoolOptions& options);

// The engine's pools, made with default options on first use unless init_task_pools ran first.
// Blocking reads and writes of files and sockets.
class IoTaskPool {
public:
    IoTaskPool() = delete;
    static TaskPool& get();
};

// Work the current frame waits for.
class ComputeTaskPool {
public:
    ComputeTaskPool() = delete;
    static TaskPool& get();
};

// Work that may span frames, polled for its result.
class AsyncComputeTaskPool {
public:
    AsyncComputeTaskPool() = delete;
    static TaskPool& get();
};

}  // namespace engine
