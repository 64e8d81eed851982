// The life of one task: queued, then run or cancelled, then collected through its handle, dropped or detached.
#include "engine/tasks/task.hpp"

#include "engine/log/log.hpp"
#include "engine/tasks/task_pool.hpp"

namespace engine::tasks_detail {

namespace {

constexpr std::string_view kLogTarget = "engine::tasks";

bool is_settled(TaskStatus status) noexcept {
    return status == TaskStatus::Finished || status == TaskStatus::Cancelled;
}

}  // namespace

TaskStateBase::TaskStateBase(TaskPool& pool, bool takes_stop_token)
    : pool_(&pool),
      pool_name_(pool.shared_name()),
      // Only tasks that read a stop token pay for its shared state.
      stop_(takes_stop_token ? std::stop_source() : std::stop_source(std::nostopstate)) {}

void TaskStateBase::run() noexcept {
    auto expected = TaskStatus::Queued;
    if (!status_.compare_exchange_strong(expected, TaskStatus::Running, std::memory_order_acq_rel)) {
        return;  // dropped before it started
    }
    try {
        execute(stop_.get_token());
    } catch (...) {
        failure_ = std::current_exception();
    }
    discard();
    status_.store(TaskStatus::Finished, std::memory_order_release);
    status_.notify_all();
    if (failure_ && (ownership_.fetch_or(kFailed, std::memory_order_acq_rel) & kDetached) != 0) {
        report_detached_failure();
    }
}

void TaskStateBase::cancel() noexcept {
    auto expected = TaskStatus::Queued;
    if (status_.compare_exchange_strong(expected, TaskStatus::Cancelled, std::memory_order_acq_rel)) {
        discard();
        status_.notify_all();
    }
}

void TaskStateBase::wait() const {
    if (is_settled(status())) {
        return;
    }
    if (TaskPool::current() == pool_) {
        pool_->help_until(
            [](const void* self) { return is_settled(static_cast<const TaskStateBase*>(self)->status()); }, this);
        return;
    }
    for (auto status = this->status(); !is_settled(status); status = this->status()) {
        status_.wait(status, std::memory_order_acquire);
    }
}

void TaskStateBase::drop() noexcept {
    stop_.request_stop();
    auto expected = TaskStatus::Queued;
    if (status_.compare_exchange_strong(expected, TaskStatus::Cancelled, std::memory_order_acq_rel)) {
        discard();
    }
}

void TaskStateBase::detach() noexcept {
    if ((ownership_.fetch_or(kDetached, std::memory_order_acq_rel) & kFailed) != 0) {
        report_detached_failure();
    }
}

void TaskStateBase::rethrow_failure() const {
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

void TaskStateBase::report_detached_failure() const noexcept {
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(failure_);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    log::error(kLogTarget, "detached task failed", {{"pool", *pool_name_}, {"error", what}});
}

}  // namespace engine::tasks_detail
