// Task pools: polling and collecting results, cancellation, failures, waits that must not deadlock, scoped work,
// parallel loops, shutdown and the engine's three pools.
#include "engine/tasks/task_pool.hpp"

#include "engine/log/log.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <latch>
#include <limits>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Keeps the only worker of a one-thread pool busy until released, so that later spawns stay queued.
class Blocker {
public:
    explicit Blocker(TaskPool& pool)
        : task_(pool.spawn([this] {
              started_.count_down();
              gate_.wait();
          })) {
        started_.wait();
    }
    Blocker(const Blocker&) = delete;
    Blocker& operator=(const Blocker&) = delete;
    ~Blocker() { release(); }

    void release() {
        if (!released_) {
            released_ = true;
            gate_.count_down();
            task_.get();
        }
    }

private:
    std::latch started_{1};
    std::latch gate_{1};
    bool released_ = false;
    Task<void> task_;
};

class OneThreadPool : public ::testing::Test {
protected:
    // Runs every job queued so far: the single worker takes them in order.
    void drain() {
        pool.spawn([] {}).get();
    }

    TaskPool pool{1, "one"};
};

void expect_failure(const std::function<void()>& collect, const std::string& message) {
    try {
        collect();
        ADD_FAILURE() << "expected the task's exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), message);
    }
}

TEST(TaskPoolShare, SplitsTheMachineThreadsWithClamping) {
    struct Case {
        const char* what;
        TaskPoolShare share;
        std::size_t total_threads;
        std::size_t expected;
    };
    const std::size_t huge = std::numeric_limits<std::size_t>::max();
    const Case cases[] = {
        {"a quarter", {0.25, 1, 4}, 8, 2},
        {"a half", {0.5, 1, 256}, 8, 4},
        {"rounded to the nearest", {0.25, 1, 4}, 6, 2},
        {"at least one on one core", {0.25, 1, 4}, 1, 1},
        {"capped by max_threads", {0.25, 1, 4}, 64, 4},
        {"raised to min_threads", {0.25, 3, 8}, 4, 3},
        {"min_threads of zero counts as one", {0.0, 0, 4}, 8, 1},
        {"max_threads below min_threads", {0.25, 3, 1}, 4, 3},
        {"share above one", {2.0, 1, 256}, 8, 8},
        {"negative share", {-1.0, 1, 4}, 8, 1},
        {"share not a number", {std::nan(""), 1, 4}, 8, 1},
        {"huge machine and bounds", {0.5, 1, huge}, huge, TaskPool::max_threads},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.share.threads_for(c.total_threads), c.expected);
    }
}

TEST(TaskPoolOptions, DefaultsGiveComputeHalfAndTheOthersAQuarter) {
    struct Case {
        std::size_t total_threads;
        std::size_t io;
        std::size_t async_compute;
        std::size_t compute;
    };
    for (const Case c : {Case{16, 4, 4, 8}, Case{8, 2, 2, 4}, Case{4, 1, 1, 2}, Case{1, 1, 1, 1}}) {
        SCOPED_TRACE(c.total_threads);
        const TaskPoolOptions options{.total_threads = c.total_threads};
        const std::size_t total = options.resolved_total_threads();
        EXPECT_EQ(options.io.threads_for(total), c.io);
        EXPECT_EQ(options.async_compute.threads_for(total), c.async_compute);
        EXPECT_EQ(options.compute.threads_for(total), c.compute);
    }
    EXPECT_GE(TaskPoolOptions{}.resolved_total_threads(), 1u);
}

TEST(TaskPool, ReportsItsSizeAndName) {
    TaskPool pool(3, "workers");
    EXPECT_EQ(pool.thread_count(), 3u);
    EXPECT_EQ(pool.name(), "workers");
}

TEST(TaskPool, ZeroThreadsBecomeOneWithAWarning) {
    log::CaptureSink sink;
    TaskPool pool(0, "empty");
    EXPECT_EQ(pool.thread_count(), 1u);
    EXPECT_EQ(pool.spawn([] { return 5; }).get(), 5);
    const auto events = sink.find("task pool thread count clamped");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].level, log::Level::Warn);
    EXPECT_EQ(*events[0].field("requested_threads"), "0");
}

TEST_F(OneThreadPool, PollIsEmptyUntilFinishedThenYieldsTheValueOnce) {
    Blocker blocker(pool);
    auto task = pool.spawn([] { return 42; });
    EXPECT_FALSE(task.is_finished());
    EXPECT_EQ(task.poll(), std::nullopt);

    blocker.release();
    task.wait();
    EXPECT_TRUE(task.is_finished());
    EXPECT_EQ(task.poll(), 42);
    EXPECT_EQ(task.poll(), std::nullopt);
    EXPECT_TRUE(task.is_finished());
    EXPECT_THROW(task.get(), std::logic_error);
}

TEST_F(OneThreadPool, PollOfATaskWithoutResultTellsWhetherItFinished) {
    Blocker blocker(pool);
    auto task = pool.spawn([] {});
    EXPECT_FALSE(task.poll());
    blocker.release();
    task.wait();
    EXPECT_TRUE(task.poll());
    EXPECT_TRUE(task.poll());
}

TEST_F(OneThreadPool, GetReturnsMoveOnlyResultsOfMoveOnlyCallables) {
    auto task = pool.spawn([p = std::make_unique<int>(7)]() mutable { return std::move(p); });
    EXPECT_EQ(*task.get(), 7);
    EXPECT_EQ(block_on(pool.spawn([] { return std::string("zebra"); })), "zebra");
}

TEST_F(OneThreadPool, TheTaskExceptionIsReRaisedWhereTheResultIsCollected) {
    const std::pair<const char*, std::function<void(Task<int>&)>> ways[] = {
        {"poll",
         [](Task<int>& t) {
             t.wait();
             (void)t.poll();
         }},
        {"get", [](Task<int>& t) { (void)t.get(); }},
        {"block_on", [](Task<int>& t) { (void)block_on(std::move(t)); }},
    };
    for (const auto& [name, collect] : ways) {
        SCOPED_TRACE(name);
        auto task = pool.spawn([]() -> int { throw std::runtime_error("keeper bitten"); });
        expect_failure([&] { collect(task); }, "keeper bitten");
    }
}

TEST_F(OneThreadPool, TheExceptionOfATaskWithoutResultIsReRaisedOnce) {
    auto task = pool.spawn([] { throw std::runtime_error("fence down"); });
    task.wait();
    expect_failure([&] { (void)task.poll(); }, "fence down");
    EXPECT_TRUE(task.poll());
    EXPECT_NO_THROW(task.get());
}

TEST_F(OneThreadPool, AQueuedTaskLetGoOfNeverRunsAndReleasesItsCaptures) {
    const std::pair<const char*, std::function<void(Task<void>&)>> ways[] = {
        {"destroyed", [](Task<void>& t) { Task<void> gone = std::move(t); }},
        {"assigned over", [](Task<void>& t) { t = Task<void>(); }},
    };
    for (const auto& [name, let_go] : ways) {
        SCOPED_TRACE(name);
        std::atomic<bool> ran{false};
        auto witness = std::make_shared<int>(0);
        {
            Blocker blocker(pool);
            auto task = pool.spawn([&ran, witness] { ran = true; });
            let_go(task);
            EXPECT_FALSE(task.valid());
            EXPECT_EQ(witness.use_count(), 1);
        }
        drain();
        EXPECT_FALSE(ran);
    }
}

TEST_F(OneThreadPool, ARunningTaskLetGoOfSeesItsStopRequested) {
    std::latch started{1};
    std::latch done{1};
    std::atomic<bool> saw_stop{false};
    {
        auto task = pool.spawn([&](std::stop_token stop) {
            std::latch stopped{1};
            std::stop_callback on_stop(stop, [&] { stopped.count_down(); });
            started.count_down();
            stopped.wait();
            saw_stop = stop.stop_requested();
            done.count_down();
        });
        started.wait();
        EXPECT_FALSE(task.is_finished());
    }
    done.wait();
    EXPECT_TRUE(saw_stop);
}

TEST_F(OneThreadPool, AHeldTaskSeesNoStopRequest) {
    EXPECT_FALSE(pool.spawn([](std::stop_token stop) { return stop.stop_requested(); }).get());
}

TEST_F(OneThreadPool, ADetachedTaskRunsToItsEnd) {
    std::latch ran{1};
    Blocker blocker(pool);
    auto task = pool.spawn([&] { ran.count_down(); });
    task.detach();
    EXPECT_FALSE(task.valid());
    blocker.release();
    ran.wait();
}

TEST_F(OneThreadPool, OnlyADetachedFailureIsLogged) {
    enum class Release { DetachBeforeItFails, DetachAfterItFailed, Drop };
    struct Case {
        const char* what;
        Release release;
        std::size_t expected_events;
    };
    const Case cases[] = {
        {"detached before it fails", Release::DetachBeforeItFails, 1},
        {"detached after it failed", Release::DetachAfterItFailed, 1},
        {"dropped after it failed", Release::Drop, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log::CaptureSink sink;
        {
            Blocker blocker(pool);
            auto task = pool.spawn([] { throw std::runtime_error("escaped"); });
            if (c.release == Release::DetachBeforeItFails) {
                task.detach();
            }
            blocker.release();
            drain();
            if (c.release == Release::DetachAfterItFailed) {
                ASSERT_TRUE(task.is_finished());
                task.detach();
            }
        }
        const auto events = sink.find("detached task failed");
        ASSERT_EQ(events.size(), c.expected_events);
        if (!events.empty()) {
            EXPECT_EQ(events[0].level, log::Level::Error);
            EXPECT_EQ(events[0].target, "engine::tasks");
            EXPECT_EQ(*events[0].field("pool"), "one");
            EXPECT_EQ(*events[0].field("error"), "escaped");
        }
    }
}

TEST(TaskHandle, AnEmptyHandleRaisesALogicError) {
    Task<int> task;
    EXPECT_FALSE(task.valid());
    EXPECT_FALSE(task.is_finished());
    EXPECT_FALSE(task.is_cancelled());
    EXPECT_THROW(task.poll(), std::logic_error);
    EXPECT_THROW(task.get(), std::logic_error);
    EXPECT_THROW(task.wait(), std::logic_error);
    task.detach();

    TaskPool pool(1, "moves");
    auto first = pool.spawn([] { return 1; });
    Task<int> second = std::move(first);
    EXPECT_FALSE(first.valid());
    EXPECT_EQ(second.get(), 1);
}

TEST(TaskPoolNesting, TasksWaitingOnTasksOfTheirOwnOneThreadPoolDoNotDeadlock) {
    TaskPool pool(1, "nested");
    std::function<int(int)> fibonacci = [&](int n) {
        if (n < 2) {
            return n;
        }
        auto a = pool.spawn([&, n] { return fibonacci(n - 1); });
        auto b = pool.spawn([&, n] { return fibonacci(n - 2); });
        return a.get() + b.get();
    };
    EXPECT_EQ(pool.spawn([&] { return fibonacci(10); }).get(), 55);
}

TEST(TaskPoolNesting, AScopeInsideATaskOfItsOwnOneThreadPoolDoesNotDeadlock) {
    TaskPool pool(1, "nested");
    auto task = pool.spawn([&] {
        const auto parts = pool.scope([](Scope<int>& s) {
            for (int i = 0; i < 8; ++i) {
                s.spawn([i] { return i; });
            }
        });
        return std::accumulate(parts.begin(), parts.end(), 0);
    });
    EXPECT_EQ(task.get(), 28);
}

TEST(TaskPoolScope, ResultsComeBackInSpawnOrder) {
    for (const std::size_t threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        TaskPool pool(threads, "scope");
        std::vector<int> input(200);
        std::iota(input.begin(), input.end(), 0);
        const auto doubled = pool.scope([&](Scope<int>& s) {
            for (std::size_t i = 0; i < input.size(); ++i) {
                s.spawn([&input, i] { return input[i] * 2; });
            }
        });
        ASSERT_EQ(doubled.size(), input.size());
        for (std::size_t i = 0; i < input.size(); ++i) {
            EXPECT_EQ(doubled[i], input[i] * 2);
        }

        const auto names = pool.scope<std::unique_ptr<std::string>>([](auto& s) {
            s.spawn([] { return std::make_unique<std::string>("lion"); });
            s.spawn([] { return std::make_unique<std::string>("okapi"); });
        });
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(*names[0], "lion");
        EXPECT_EQ(*names[1], "okapi");

        EXPECT_TRUE(pool.scope([](Scope<int>&) {}).empty());
    }
}

TEST(TaskPoolScope, WorkMaySpawnMoreWorkIntoItsScope) {
    TaskPool pool(2, "scope");
    std::atomic<int> leaves{0};
    pool.scope([&](Scope<void>& s) {
        for (int branch = 0; branch < 4; ++branch) {
            s.spawn([&] {
                for (int leaf = 0; leaf < 4; ++leaf) {
                    s.spawn([&] { ++leaves; });
                }
            });
        }
    });
    EXPECT_EQ(leaves, 16);
}

TEST(TaskPoolScope, TheFirstFailureInSpawnOrderIsReRaisedAfterAllWorkEnded) {
    TaskPool pool(2, "scope");
    std::latch seventh_failed{1};
    std::atomic<int> finished{0};
    expect_failure(
        [&] {
            pool.scope([&](Scope<void>& s) {
                for (int i = 0; i < 10; ++i) {
                    s.spawn([&, i] {
                        if (i == 3) {
                            // Fails only after the later spawn failed, so spawn order and not time decides.
                            seventh_failed.wait();
                            throw std::runtime_error("third");
                        }
                        if (i == 7) {
                            seventh_failed.count_down();
                            throw std::runtime_error("seventh");
                        }
                        ++finished;
                    });
                }
            });
        },
        "third");
    EXPECT_EQ(finished, 8);
}

TEST(TaskPoolScope, AFailingBodyStillWaitsForItsWork) {
    TaskPool pool(2, "scope");
    std::atomic<int> finished{0};
    expect_failure(
        [&] {
            pool.scope([&](Scope<void>& s) {
                for (int i = 0; i < 16; ++i) {
                    s.spawn([&] { ++finished; });
                }
                throw std::runtime_error("body");
            });
        },
        "body");
    EXPECT_EQ(finished, 16);
}

TEST(ParallelFor, CoversEveryIndexExactlyOnceInBatches) {
    struct Case {
        std::size_t threads;
        std::size_t count;
        std::size_t batch;
        std::size_t expected_batch;  // every batch but the last has this size
    };
    const Case cases[] = {
        {1, 0, 4, 4}, {1, 1, 1, 1}, {2, 10, 3, 3}, {4, 1000, 7, 7}, {3, 100, 0, 34}, {2, 5, 100, 5}, {4, 3, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.threads << " threads, " << c.count << " by " << c.batch);
        TaskPool pool(c.threads, "loop");
        std::vector<std::atomic<int>> hits(c.count);
        std::atomic<int> bad_batches{0};
        parallel_for(pool, c.count, c.batch, [&](std::size_t begin, std::size_t end) {
            if (begin >= end || end > c.count || (end - begin != c.expected_batch && end != c.count)) {
                ++bad_batches;
                return;
            }
            for (std::size_t i = begin; i < end; ++i) {
                ++hits[i];
            }
        });
        EXPECT_EQ(bad_batches, 0);
        for (std::size_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(hits[i], 1) << "index " << i;
        }
    }
}

TEST(ParallelFor, ReRaisesAFailureOfABatch) {
    TaskPool pool(3, "loop");
    expect_failure(
        [&] {
            parallel_for(pool, 1000, 10, [](std::size_t begin, std::size_t) {
                if (begin == 500) {
                    throw std::runtime_error("batch 50");
                }
            });
        },
        "batch 50");
}

TEST(TaskPoolShutdown, QueuedWorkIsCancelledAndTheDestructorReturns) {
    auto pool = std::make_unique<TaskPool>(1, "closing");
    TaskPool* const closing = pool.get();
    std::latch started{1};
    std::latch gate{1};
    std::atomic<int> ran{0};
    auto running = pool->spawn([&] {
        started.count_down();
        gate.wait();
        // The pool is shutting down by now: this spawn is cancelled at once, so waiting on it cannot hang.
        auto late = closing->spawn([&] { ++ran; });
        late.wait();
        return late.is_cancelled();
    });
    started.wait();
    std::vector<Task<void>> queued;
    for (int i = 0; i < 10; ++i) {
        queued.push_back(pool->spawn([&] { ++ran; }));
    }

    std::thread closer([&] { pool.reset(); });
    for (auto& task : queued) {
        task.wait();  // returns once the destructor cancelled it
    }
    gate.count_down();
    closer.join();

    EXPECT_EQ(ran, 0);
    for (auto& task : queued) {
        EXPECT_TRUE(task.is_cancelled());
        EXPECT_FALSE(task.is_finished());
        EXPECT_THROW(task.poll(), TaskCancelled);
        EXPECT_THROW(task.get(), TaskCancelled);
    }
    EXPECT_TRUE(running.get());
}

TEST(EnginePools, InitSizesEachPoolOnceAndGetReturnsTheSamePool) {
    init_task_pools(TaskPoolOptions{.total_threads = 8});
    TaskPool& io = IoTaskPool::get();
    TaskPool& compute = ComputeTaskPool::get();
    TaskPool& async_compute = AsyncComputeTaskPool::get();
    EXPECT_EQ(io.thread_count(), 2u);
    EXPECT_EQ(compute.thread_count(), 4u);
    EXPECT_EQ(async_compute.thread_count(), 2u);
    EXPECT_EQ(io.name(), "io");
    EXPECT_EQ(compute.name(), "compute");
    EXPECT_EQ(async_compute.name(), "async_compute");

    init_task_pools(TaskPoolOptions{.total_threads = 32});
    EXPECT_EQ(&ComputeTaskPool::get(), &compute);
    EXPECT_EQ(compute.thread_count(), 4u);
    EXPECT_EQ(compute.spawn([] { return 3; }).get(), 3);
}

}  // namespace
}  // namespace engine
