#include "engine/app/time.hpp"

#include "engine/log/log.hpp"

namespace engine {

namespace detail {
void reject_clock_setting(std::string_view setting, double value) {
    log::warn("engine::app", "clock setting refused; the clock keeps its previous value",
              {{"setting", setting}, {"value", value}});
}
}  // namespace detail

namespace {

Duration clamp_to_virtual(const Time<Virtual>& v, Duration real_delta) {
    return std::min(real_delta, v.context().max_delta);
}

// Stores a clock through the write path, so that readers see it changed, but only when it differs.
template <class C>
void store_clock(World& world, const Time<C>& value) {
    world.resource_mut<Time<C>>().set_if_neq(value);
}

void time_system(World& world) {
    const auto& strategy = world.resource<TimeUpdateStrategy>();
    Time<Real> real = world.resource<Time<Real>>();
    Instant now = std::chrono::steady_clock::now();
    Duration real_delta{0};
    if (const auto* manual = std::get_if<TimeUpdateStrategy::ManualDuration>(&strategy.mode)) {
        real_delta = manual->duration;
        // The instants move on by the same duration, starting from start-up.
        if (real_delta.count() > 0) {
            Instant base = real.context().last_update.value_or(real.context().startup.value_or(now));
            now = base + real_delta;
        } else {
            now = real.context().last_update.value_or(real.context().startup.value_or(now));
        }
    } else {
        if (const auto* at = std::get_if<TimeUpdateStrategy::ManualInstant>(&strategy.mode))
            now = at->instant;
        // The first update measures from itself: its delta is zero.
        if (real.context().last_update)
            real_delta = now - *real.context().last_update;
    }
    if (!real.context().first_update)
        real.context_mut().first_update = now;
    real.context_mut().last_update = now;
    // A manual instant before the previous one (or a negative manual duration) must not run the clocks backwards.
    if (real_delta.count() < 0) {
        log::warn("engine::app", "time update went backwards; the clocks stand still for this update",
                  {{"delta_ns", static_cast<std::int64_t>(real_delta.count())}});
        real_delta = Duration(0);
    }
    real.advance_by(real_delta);
    store_clock(world, real);

    Time<Virtual> virt = world.resource<Time<Virtual>>();
    Duration virtual_delta{0};
    if (!virt.context().paused) {
        Duration clamped = clamp_to_virtual(virt, real_delta);
        virtual_delta =
            Duration(static_cast<std::int64_t>(static_cast<double>(clamped.count()) * virt.context().relative_speed));
        virt.context_mut().effective_speed = virt.context().relative_speed;
    } else {
        virt.context_mut().effective_speed = 0.0;
    }
    virt.advance_by(virtual_delta);
    store_clock(world, virt);
    store_clock(world, virt.as_generic());
}

void run_fixed_main_loop(World& world) {
    Duration delta = world.resource<Time<Virtual>>().delta();
    Time<Fixed> fixed = world.resource<Time<Fixed>>();
    fixed.accumulate(delta);
    store_clock(world, fixed);
    bool stepped = false;
    for (;;) {
        fixed = world.resource<Time<Fixed>>();
        if (!fixed.expend())
            break;
        store_clock(world, fixed);
        store_clock(world, fixed.as_generic());
        run_schedule(world, FixedMain);
        ++world.resource<FixedStepCount>().steps;
        stepped = true;
    }
    world.resource<MessageRegistry>().fixed_loop_ran(stepped, delta.count() > 0);
    store_clock(world, world.resource<Time<Virtual>>().as_generic());
}

}  // namespace

void TimePlugin::build(App& app) {
    app.init_resource<Time<>>()
        .init_resource<Time<Real>>()
        .init_resource<Time<Virtual>>()
        .init_resource<Time<Fixed>>()
        .init_resource<TimeUpdateStrategy>()
        .init_resource<FixedStepCount>();
    app.world().resource<Time<Real>>().context_mut().startup = std::chrono::steady_clock::now();
    // With a fixed loop, messages are swapped only after a fixed step has seen them.
    app.world().resource<MessageRegistry>().mode = MessageRegistry::Mode::Waiting;
    app.add_systems(First, into_system(time_system, "engine::time_system"));
    app.add_systems(RunFixedMainLoop, into_system(run_fixed_main_loop, "engine::run_fixed_main_loop"));
}

}  // namespace engine
