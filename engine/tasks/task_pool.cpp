// Worker threads over one locked queue. Threads waiting on work of their own pool run queued jobs instead of
// sleeping, which keeps pools whose tasks wait on each other from deadlocking, even with a single thread.
#include "engine/tasks/task_pool.hpp"

#include "engine/log/log.hpp"

#include <array>
#include <cmath>
#include <condition_variable>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <pthread.h>
#endif

namespace engine {

namespace {

constexpr std::string_view kLogTarget = "engine::tasks";

// The pool whose job this thread is running; nested when a waiting thread runs jobs itself.
thread_local const TaskPool* t_running_pool = nullptr;

void name_this_thread([[maybe_unused]] const std::string& pool_name, [[maybe_unused]] std::size_t index) {
#if defined(__linux__)
    // Linux keeps 15 bytes of a thread name.
    std::string name = pool_name.substr(0, 11) + "-" + std::to_string(index);
    name.resize(std::min<std::size_t>(name.size(), 15));
    pthread_setname_np(pthread_self(), name.c_str());
#endif
}

}  // namespace

struct TaskPool::Impl {
    std::shared_ptr<const std::string> name;
    std::mutex mutex;
    // Wakes idle workers for new work and waiting threads for finished work.
    std::condition_variable wake;
    std::deque<std::shared_ptr<tasks_detail::Job>> queue;
    std::size_t waiting = 0;  // threads inside help_until
    bool stopping = false;
    std::vector<std::thread> threads;

    void run(const TaskPool& pool, tasks_detail::Job& job) {
        const TaskPool* outer = t_running_pool;
        t_running_pool = &pool;
        job.run();
        t_running_pool = outer;
    }

    std::shared_ptr<tasks_detail::Job> pop() {
        auto job = std::move(queue.front());
        queue.pop_front();
        return job;
    }

    void work(const TaskPool& pool) {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || !queue.empty(); });
            if (queue.empty()) {
                return;
            }
            auto job = pop();
            lock.unlock();
            run(pool, *job);
            job.reset();
            lock.lock();
            if (waiting > 0) {
                wake.notify_all();
            }
        }
    }
};

TaskPool::TaskPool(std::size_t threads, std::string name) : impl_(std::make_unique<Impl>()) {
    impl_->name = std::make_shared<const std::string>(std::move(name));
    const std::size_t count = std::clamp<std::size_t>(threads, 1, max_threads);
    if (count != threads) {
        log::warn(kLogTarget, "task pool thread count clamped",
                  {{"pool", *impl_->name}, {"requested_threads", threads}, {"threads", count}});
    }
    impl_->threads.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        try {
            impl_->threads.emplace_back([this, i] {
                name_this_thread(*impl_->name, i);
                impl_->work(*this);
            });
        } catch (const std::system_error& e) {
            if (impl_->threads.empty()) {
                throw;
            }
            log::warn(kLogTarget, "task pool started fewer threads than requested",
                      {{"pool", *impl_->name},
                       {"requested_threads", count},
                       {"threads", impl_->threads.size()},
                       {"error", e.what()}});
            break;
        }
    }
}

TaskPool::~TaskPool() {
    std::deque<std::shared_ptr<tasks_detail::Job>> cancelled;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
        cancelled.swap(impl_->queue);
    }
    for (auto& job : cancelled) {
        job->cancel();
    }
    cancelled.clear();
    {
        // Under the lock, so that a thread between checking its wait condition and sleeping cannot miss it.
        std::lock_guard lock(impl_->mutex);
        impl_->wake.notify_all();
    }
    for (auto& thread : impl_->threads) {
        thread.join();
    }
}

std::size_t TaskPool::thread_count() const noexcept {
    return impl_->threads.size();
}

const std::string& TaskPool::name() const noexcept {
    return *impl_->name;
}

const std::shared_ptr<const std::string>& TaskPool::shared_name() const noexcept {
    return impl_->name;
}

const TaskPool* TaskPool::current() noexcept {
    return t_running_pool;
}

void TaskPool::submit(std::shared_ptr<tasks_detail::Job> job) {
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->stopping) {
            impl_->queue.push_back(std::move(job));
            impl_->wake.notify_one();
            return;
        }
    }
    // Work spawned while the pool shuts down (by its last running jobs) is cancelled at once.
    job->cancel();
}

void TaskPool::help_until(bool (*done)(const void*), const void* context) {
    Impl& impl = *impl_;
    std::unique_lock lock(impl.mutex);
    ++impl.waiting;
    while (!done(context)) {
        if (impl.queue.empty()) {
            impl.wake.wait(lock);
            continue;
        }
        auto job = impl.pop();
        lock.unlock();
        impl.run(*this, *job);
        job.reset();
        lock.lock();
        if (impl.waiting > 1) {
            impl.wake.notify_all();
        }
    }
    --impl.waiting;
    // This thread may have taken the wake-up meant for queued work.
    if (!impl.queue.empty()) {
        impl.wake.notify_one();
    }
}

namespace tasks_detail {

void ScopeCore::submit(std::shared_ptr<Job> job) {
    pending_.fetch_add(1, std::memory_order_relaxed);
    try {
        pool_.submit(std::move(job));
    } catch (...) {
        job_done();
        throw;
    }
}

void ScopeCore::job_done() noexcept {
    pending_.fetch_sub(1, std::memory_order_acq_rel);
}

void ScopeCore::wait() {
    pool_.help_until(
        [](const void* self) {
            return static_cast<const ScopeCore*>(self)->pending_.load(std::memory_order_acquire) == 0;
        },
        this);
}

}  // namespace tasks_detail

std::size_t TaskPoolShare::threads_for(std::size_t total_threads) const noexcept {
    const double fraction = std::isnan(share) ? 0.0 : std::clamp(share, 0.0, 1.0);
    const double exact = std::min(static_cast<double>(total_threads) * fraction, double{TaskPool::max_threads});
    const auto wanted = static_cast<std::size_t>(std::lround(exact));
    const std::size_t low = std::clamp<std::size_t>(min_threads, 1, TaskPool::max_threads);
    const std::size_t high = std::clamp<std::size_t>(max_threads, low, TaskPool::max_threads);
    return std::clamp(wanted, low, high);
}

std::size_t TaskPoolOptions::resolved_total_threads() const noexcept {
    if (total_threads != 0) {
        return total_threads;
    }
    return std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
}

namespace {

enum class PoolKind : std::size_t { Io, Compute, AsyncCompute };

constexpr std::array<std::string_view, 3> kPoolNames = {"io", "compute", "async_compute"};

struct GlobalPool {
    std::atomic<TaskPool*> ready{nullptr};
    std::unique_ptr<TaskPool> owned;
};

// Destroyed at exit, which cancels queued work and joins the threads.
struct GlobalPools {
    std::mutex mutex;
    std::array<GlobalPool, 3> pools;
};

GlobalPools& global_pools() {
    static GlobalPools pools;
    return pools;
}

const TaskPoolShare& share_of(const TaskPoolOptions& options, PoolKind kind) {
    switch (kind) {
        case PoolKind::Io:
            return options.io;
        case PoolKind::Compute:
            return options.compute;
        case PoolKind::AsyncCompute:
            break;
    }
    return options.async_compute;
}

// Makes the pool under the caller's lock of the registry, unless it exists.
TaskPool& make_pool(GlobalPool& slot, PoolKind kind, const TaskPoolOptions& options) {
    if (slot.owned == nullptr) {
        const std::size_t threads = share_of(options, kind).threads_for(options.resolved_total_threads());
        slot.owned = std::make_unique<TaskPool>(threads, std::string(kPoolNames[static_cast<std::size_t>(kind)]));
        slot.ready.store(slot.owned.get(), std::memory_order_release);
    }
    return *slot.owned;
}

TaskPool& global_pool(PoolKind kind) {
    GlobalPools& registry = global_pools();
    GlobalPool& slot = registry.pools[static_cast<std::size_t>(kind)];
    if (TaskPool* pool = slot.ready.load(std::memory_order_acquire)) {
        return *pool;
    }
    std::lock_guard lock(registry.mutex);
    return make_pool(slot, kind, TaskPoolOptions{});
}

}  // namespace

void init_task_pools(const TaskPoolOptions& options) {
    GlobalPools& registry = global_pools();
    std::lock_guard lock(registry.mutex);
    for (const PoolKind kind : {PoolKind::Io, PoolKind::Compute, PoolKind::AsyncCompute}) {
        GlobalPool& slot = registry.pools[static_cast<std::size_t>(kind)];
        if (slot.owned != nullptr) {
            log::debug(kLogTarget, "task pool already made", {{"pool", kPoolNames[static_cast<std::size_t>(kind)]}});
            continue;
        }
        make_pool(slot, kind, options);
    }
}

TaskPool& IoTaskPool::get() {
    return global_pool(PoolKind::Io);
}

TaskPool& ComputeTaskPool::get() {
    return global_pool(PoolKind::Compute);
}

TaskPool& AsyncComputeTaskPool::get() {
    return global_pool(PoolKind::AsyncCompute);
}

}  // namespace engine
