// Clocks: real time, virtual time (scaled, pausable, with a largest step) and the fixed-step clock that drives the
// fixed loop. `Time<>` is the clock of the running context: fixed inside the fixed loop, virtual elsewhere.
#pragma once

#include <chrono>
#include <cmath>
#include <optional>
#include <string_view>
#include <variant>

#include "engine/app/app.hpp"

namespace engine {

using Duration = std::chrono::nanoseconds;
using Instant = std::chrono::steady_clock::time_point;

struct Real {
    std::optional<Instant> startup;
    std::optional<Instant> first_update;
    std::optional<Instant> last_update;
    friend bool operator==(const Real&, const Real&) = default;
};

struct Virtual {
    Duration max_delta = std::chrono::milliseconds(250);
    bool paused = false;
    double relative_speed = 1.0;
    double effective_speed = 1.0;
    friend bool operator==(const Virtual&, const Virtual&) = default;
};

struct Fixed {
    Duration timestep = Duration(15'625'000);  // 64 Hz
    Duration overstep{0};
    friend bool operator==(const Fixed&, const Fixed&) = default;
};

struct GenericClock {
    friend bool operator==(const GenericClock&, const GenericClock&) = default;
};

namespace detail {
// Logs that a clock setting was refused and the clock kept its previous value.
void reject_clock_setting(std::string_view setting, double value);
}  // namespace detail

template <class Context = GenericClock>
class Time {
public:
    Time() = default;
    explicit Time(Context context) : context_(std::move(context)) {}

    Duration delta() const { return delta_; }
    double delta_secs() const { return std::chrono::duration<double>(delta_).count(); }
    float delta_secs_f32() const { return static_cast<float>(delta_secs()); }
    Duration elapsed() const { return elapsed_; }
    double elapsed_secs() const { return std::chrono::duration<double>(elapsed_).count(); }
    // Elapsed time modulo the wrap period, for shaders and periodic effects that need small values.
    Duration elapsed_wrapped() const { return wrapped_; }
    Duration wrap_period() const { return wrap_period_; }
    void set_wrap_period(Duration period) { wrap_period_ = period; }

    const Context& context() const { return context_; }
    Context& context_mut() { return context_; }

    void advance_by(Duration delta) {
        delta_ = delta;
        elapsed_ += delta;
        wrapped_ = wrap_period_.count() > 0 ? Duration(elapsed_.count() % wrap_period_.count()) : elapsed_;
    }
    // The same clock without its context, as the generic `Time<>` shows it.
    Time<GenericClock> as_generic() const {
        Time<GenericClock> t;
        t.copy_from(delta_, elapsed_, wrapped_, wrap_period_);
        return t;
    }
    void copy_from(Duration delta, Duration elapsed, Duration wrapped, Duration period) {
        delta_ = delta;
        elapsed_ = elapsed;
        wrapped_ = wrapped;
        wrap_period_ = period;
    }

    // ---- virtual clock ----
    // A negative or non-finite speed is refused (logged); the clock keeps its speed.
    void set_relative_speed(double speed) requires std::is_same_v<Context, Virtual> {
        if (!std::isfinite(speed) || speed < 0.0)
            return detail::reject_clock_setting("relative_speed", speed);
        context_.relative_speed = speed;
    }
    double relative_speed() const requires std::is_same_v<Context, Virtual> { return context_.relative_speed; }
    void pause() requires std::is_same_v<Context, Virtual> { context_.paused = true; }
    void unpause() requires std::is_same_v<Context, Virtual> { context_.paused = false; }
    bool is_paused() const requires std::is_same_v<Context, Virtual> { return context_.paused; }
    // A largest step that is not positive is refused (logged); the clock keeps its largest step.
    void set_max_delta(Duration max) requires std::is_same_v<Context, Virtual> {
        if (max.count() <= 0)
            return detail::reject_clock_setting("max_delta_ns", static_cast<double>(max.count()));
        context_.max_delta = max;
    }
    Duration max_delta() const requires std::is_same_v<Context, Virtual> { return context_.max_delta; }

    // ---- fixed clock ----
    // A step that is not positive (or, in seconds, not finite or beyond the nanosecond range) is refused
    // (logged); the clock keeps its step.
    void set_timestep(Duration step) requires std::is_same_v<Context, Fixed> {
        if (step.count() <= 0)
            return detail::reject_clock_setting("timestep_ns", static_cast<double>(step.count()));
        context_.timestep = step;
    }
    void set_timestep_seconds(double seconds) requires std::is_same_v<Context, Fixed> {
        double nanos = seconds * 1e9 + 0.5;
        if (!std::isfinite(nanos) || nanos < 1.0 || nanos >= 9.2e18)
            return detail::reject_clock_setting("timestep_secs", seconds);
        set_timestep(Duration(static_cast<std::int64_t>(nanos)));
    }
    void set_timestep_hz(double hz) requires std::is_same_v<Context, Fixed> { set_timestep_seconds(1.0 / hz); }
    Duration timestep() const requires std::is_same_v<Context, Fixed> { return context_.timestep; }
    Duration overstep() const requires std::is_same_v<Context, Fixed> { return context_.overstep; }
    double overstep_fraction() const requires std::is_same_v<Context, Fixed> {
        return static_cast<double>(context_.overstep.count()) / static_cast<double>(context_.timestep.count());
    }
    void accumulate(Duration delta) requires std::is_same_v<Context, Fixed> { context_.overstep += delta; }
    // Takes one step from the accumulated time when enough has accumulated.
    bool expend() requires std::is_same_v<Context, Fixed> {
        if (context_.overstep < context_.timestep)
            return false;
        context_.overstep -= context_.timestep;
        advance_by(context_.timestep);
        return true;
    }

    friend bool operator==(const Time&, const Time&) = default;

private:
    Duration delta_{0};
    Duration elapsed_{0};
    Duration wrapped_{0};
    Duration wrap_period_ = std::chrono::seconds(3600);
    Context context_{};
};

// How the clocks advance each update: measured, set to a given instant, or by a fixed duration (headless runs).
// A fixed duration also moves the real clock's update instants on by that duration from its start-up.
struct TimeUpdateStrategy {
    struct Automatic {};
    struct ManualInstant {
        Instant instant;
    };
    struct ManualDuration {
        Duration duration;
    };
    std::variant<Automatic, ManualInstant, ManualDuration> mode = Automatic{};
};

// Counts the fixed steps run so far; for tests and diagnostics.
struct FixedStepCount {
    std::uint64_t steps = 0;
};

// Installs the clocks, advances them in First and runs the fixed loop in RunFixedMainLoop. Each clock resource is
// marked changed (for `Res<Time<…>>::is_changed()`) whenever its value changes.
class TimePlugin final : public Plugin {
public:
    void build(App& app) override;
};

}  // namespace engine
