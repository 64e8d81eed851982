// Tasks: work handed to a task pool and observed through a move-only handle. A handle polls without blocking,
// cancels its work when dropped, and re-raises the work's exception where the result is collected.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

class TaskPool;

// Raised where a task is collected when its pool shut down before the task started.
class TaskCancelled : public std::runtime_error {
public:
    TaskCancelled() : std::runtime_error("task was cancelled before it ran") {}
};

namespace tasks_detail {

// A unit of queued work. The pool calls exactly one of `run` and `cancel`; `cancel` when it shuts down first.
class Job {
public:
    virtual ~Job() = default;
    virtual void run() noexcept = 0;
    virtual void cancel() noexcept = 0;
};

enum class TaskStatus : std::uint32_t { Queued, Running, Finished, Cancelled };

// The part of a task shared by its handle and its pool that does not depend on the result type.
class TaskStateBase : public Job {
public:
    TaskStateBase(TaskPool& pool, bool takes_stop_token);

    void run() noexcept final;
    void cancel() noexcept final;

    TaskStatus status() const noexcept { return status_.load(std::memory_order_acquire); }
    // Blocks until finished or cancelled. A thread running a job of the task's pool runs that pool's queued jobs
    // meanwhile, so tasks waiting on tasks of their own pool never starve it.
    void wait() const;
    // The handle is gone: a queued task never runs, a running one has its stop token requested.
    void drop() noexcept;
    // The handle is gone but the task runs on; a failure is logged instead of re-raised.
    void detach() noexcept;
    // Re-raises the task's exception, if it failed. Only after `status()` is `Finished`.
    void rethrow_failure() const;

protected:
    // Runs the callable once and keeps its result.
    virtual void execute(std::stop_token stop) = 0;
    // Destroys the callable, releasing its captures.
    virtual void discard() noexcept = 0;

private:
    static constexpr std::uint8_t kFailed = 1;
    static constexpr std::uint8_t kDetached = 2;

    void report_detached_failure() const noexcept;

    TaskPool* pool_;
    std::shared_ptr<const std::string> pool_name_;
    std::stop_source stop_;
    std::exception_ptr failure_;
    std::atomic<TaskStatus> status_{TaskStatus::Queued};
    // kFailed and kDetached, so that exactly one of the worker and the detaching thread logs a failure.
    std::atomic<std::uint8_t> ownership_{0};
};

template <class T>
class TaskResult : public TaskStateBase {
public:
    using TaskStateBase::TaskStateBase;
    std::optional<T> value;
};

template <>
class TaskResult<void> : public TaskStateBase {
public:
    using TaskStateBase::TaskStateBase;
};

template <class F>
inline constexpr bool takes_stop_token_v = std::is_invocable_v<F&&, std::stop_token>;

template <class F, bool = takes_stop_token_v<F>>
struct task_result {
    using type = std::invoke_result_t<F&&, std::stop_token>;
};
template <class F>
struct task_result<F, false> {
    static_assert(std::is_invocable_v<F&&>, "a task is callable with no argument or with a std::stop_token");
    using type = std::invoke_result_t<F&&>;
};

// What a task yields: its callable's result, by value.
template <class F>
using task_result_t = std::remove_cvref_t<typename task_result<std::decay_t<F>>::type>;

template <class T, class F>
class TaskState final : public TaskResult<T> {
public:
    template <class G>
    TaskState(TaskPool& pool, G&& fn) : TaskResult<T>(pool, takes_stop_token_v<F>), fn_(std::forward<G>(fn)) {}

private:
    void execute(std::stop_token stop) override {
        auto call = [&]() -> decltype(auto) {
            if constexpr (takes_stop_token_v<F>) {
                return std::invoke(std::move(*fn_), std::move(stop));
            } else {
                return std::invoke(std::move(*fn_));
            }
        };
        if constexpr (std::is_void_v<T>) {
            call();
        } else {
            this->value.emplace(call());
        }
    }
    void discard() noexcept override { fn_.reset(); }

    std::optional<F> fn_;
};

template <class T>
struct poll_result {
    using type = std::optional<T>;
};
template <>
struct poll_result<void> {
    using type = bool;
};

}  // namespace tasks_detail

// The handle of work spawned on a task pool. Move-only; one thread uses a handle at a time.
// Dropping a handle of unfinished work cancels it: queued work never runs, running work sees its stop token requested.
template <class T>
class Task {
public:
    // `std::optional<T>`, or `bool` for a task without a result.
    using Poll = typename tasks_detail::poll_result<T>::type;

    Task() = default;
    Task(Task&& other) noexcept : state_(std::move(other.state_)), collected_(other.collected_) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            release();
            state_ = std::move(other.state_);
            collected_ = other.collected_;
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { release(); }

    // False for a default-made, moved-from or detached handle.
    bool valid() const noexcept { return state_ != nullptr; }

    // True once the work has run to its end, also after its result was collected. Never blocks.
    bool is_finished() const noexcept {
        return state_ != nullptr && state_->status() == tasks_detail::TaskStatus::Finished;
    }

    // True when the pool shut down before the work started.
    bool is_cancelled() const noexcept {
        return state_ != nullptr && state_->status() == tasks_detail::TaskStatus::Cancelled;
    }

    // Never blocks. With a result: the value once, moved out, then std::nullopt. Without one: whether it finished.
    // Re-raises the work's exception when collecting it; raises TaskCancelled when the pool dropped the work.
    Poll poll() {
        const auto status = state().status();
        if (status == tasks_detail::TaskStatus::Cancelled) {
            throw TaskCancelled();
        }
        const bool finished = status == tasks_detail::TaskStatus::Finished;
        if constexpr (std::is_void_v<T>) {
            if (finished && !collected_) {
                collected_ = true;
                state_->rethrow_failure();
            }
            return finished;
        } else {
            if (!finished || collected_) {
                return std::nullopt;
            }
            return collect();
        }
    }

    // Blocks until the work finished or was cancelled, without collecting the result.
    void wait() const { state().wait(); }

    // Blocks until the work finished and returns its result, re-raising its exception.
    T get() {
        state().wait();
        if (state_->status() == tasks_detail::TaskStatus::Cancelled) {
            throw TaskCancelled();
        }
        if constexpr (std::is_void_v<T>) {
            if (!collected_) {
                collected_ = true;
                state_->rethrow_failure();
            }
        } else {
            if (collected_) {
                throw std::logic_error("task result already collected");
            }
            return collect();
        }
    }

    // Lets the work run to its end without a handle. Its exception, if any, is logged at error level.
    void detach() noexcept {
        if (state_ != nullptr) {
            state_->detach();
            state_.reset();
        }
    }

private:
    friend class TaskPool;

    explicit Task(std::shared_ptr<tasks_detail::TaskResult<T>> state) : state_(std::move(state)) {}

    tasks_detail::TaskResult<T>& state() const {
        if (state_ == nullptr) {
            throw std::logic_error("task handle is empty");
        }
        return *state_;
    }

    T collect() requires(!std::is_void_v<T>) {
        collected_ = true;
        state_->rethrow_failure();
        T out(std::move(*state_->value));
        state_->value.reset();
        return out;
    }

    void release() noexcept {
        if (state_ != nullptr) {
            state_->drop();
            state_.reset();
        }
    }

    std::shared_ptr<tasks_detail::TaskResult<T>> state_;
    bool collected_ = false;
};

// Blocks until the task finished and returns its result; the handle is consumed.
template <class T>
T block_on(Task<T> task) {
    return task.get();
}

}  // namespace engine
