// Application states: a current value, a request slot and a record of transitions, applied once per frame by
// the StateTransition schedule (directly after PreUpdate, and once at start-up before any start-up schedule).
//
// Each transition step, per state type: (1) apply: take the request, if any; store it when it differs from the
// current value (only then does the state count as changed) and write the record (left, entered) in any case;
// (2) run OnExit(left) for the newest unseen record; (3) run OnTransition(left, entered); (4) run
// OnEnter(entered). The requests of every state type are taken before any transition runs, so a request made
// while the step runs waits for the next frame. Hooks with nothing attached are skipped.
#pragma once

#include <functional>
#include <optional>

#include "engine/app/app.hpp"

namespace engine {

// The current value of state S. Written only by the transition step.
template <class S>
struct State {
    S current{};
    const S& get() const { return current; }
    friend bool operator==(const State& a, const State& b) { return a.current == b.current; }
};

// The request slot of state S: the value to move to at the next transition step. A new request overwrites one
// still waiting.
template <class S>
struct NextState {
    std::optional<S> pending;
    void set(S value) { pending = std::move(value); }
    void reset() { pending.reset(); }
};

// The record written for every applied request (and once at registration, with no left value).
template <class S>
struct StateTransitionEvent {
    std::optional<S> exited;
    std::optional<S> entered;
};

namespace schedule_tags {
template <class S>
struct OnEnter;
template <class S>
struct OnExit;
template <class S>
struct OnTransition;
}  // namespace schedule_tags

namespace detail {
template <class S>
std::uint64_t state_key(const S& s) {
    if constexpr (std::is_enum_v<S>)
        return static_cast<std::uint64_t>(s);
    else
        return static_cast<std::uint64_t>(std::hash<S>{}(s));
}
template <class S>
std::string state_text(const S& s) {
    if constexpr (std::is_enum_v<S>)
        return enum_name(s);
    else
        return std::to_string(state_key(s));
}
}  // namespace detail

template <class S>
ScheduleLabel OnEnter(const S& value) {
    return make_schedule_label<schedule_tags::OnEnter<S>>(fmt::format("OnEnter({})", detail::state_text(value)),
                                                          detail::state_key(value));
}
template <class S>
ScheduleLabel OnExit(const S& value) {
    return make_schedule_label<schedule_tags::OnExit<S>>(fmt::format("OnExit({})", detail::state_text(value)),
                                                         detail::state_key(value));
}
template <class S>
ScheduleLabel OnTransition(const S& from, const S& to) {
    return make_schedule_label<schedule_tags::OnTransition<S>>(
        fmt::format("OnTransition({}, {})", detail::state_text(from), detail::state_text(to)),
        detail::state_key(from) * 1000003ULL ^ detail::state_key(to));
}

// Run condition: the current value of S equals `value` (false while S is not registered).
template <class S>
Condition in_state(S value) {
    return Condition([value](OptRes<State<S>> state) { return state && state.get().current == value; });
}

// Run condition: a transition of S was applied in this frame's step.
template <class S>
Condition state_changed() {
    return Condition([](OptRes<State<S>> state) { return state && state.is_changed(); });
}

// Installs the StateTransition schedule in the frame (after PreUpdate) and at start-up (before PreStartup).
class StatesPlugin final : public Plugin {
public:
    void build(App& app) override;
};

// Marks that the StateTransition schedule is installed.
struct StatesInstalled {};

// The two phases of the transition step: every state type's request is taken first, then each type's transition
// runs. A request made while transitions run (by an OnEnter system, say) is not taken until the next frame.
enum class StateTransitionSteps { TakeRequests, Transitions };

namespace detail {
[[noreturn]] void states_plugin_missing(std::string_view state);

// The request of S taken at the start of the current transition step.
template <class S>
struct TakenStateRequest {
    std::optional<S> value;
};

template <class S>
void take_state_request(ResMut<NextState<S>> next, ResMut<TakenStateRequest<S>> taken) {
    if (!next->pending)
        return;
    taken.write().value = std::move(next.write().pending);
    next.write().pending.reset();
}

template <class S>
void apply_state_transition(World& world, Local<std::uint64_t> cursor) {
    // Apply.
    auto& taken = world.resource<TakenStateRequest<S>>();
    if (taken.value) {
        S requested = std::move(*taken.value);
        taken.value.reset();
        auto current = world.resource_mut<State<S>>();
        S left = current.get().current;
        if (!(requested == left))
            current.write().current = requested;
        world.resource<Messages<StateTransitionEvent<S>>>().write(StateTransitionEvent<S>{left, requested});
    }
    // Exit, transition, enter: for the newest record not seen yet.
    auto& records = world.resource<Messages<StateTransitionEvent<S>>>();
    std::optional<StateTransitionEvent<S>> newest;
    for (const auto& record : MessageRange<StateTransitionEvent<S>>(&records, &*cursor))
        newest = record;
    if (!newest)
        return;
    if (newest->exited)
        run_schedule(world, OnExit(*newest->exited));
    if (newest->exited && newest->entered)
        run_schedule(world, OnTransition(*newest->exited, *newest->entered));
    if (newest->entered)
        run_schedule(world, OnEnter(*newest->entered));
}
}  // namespace detail

template <class S>
App& App::init_state(S initial) {
    if (!world().contains_resource<StatesInstalled>())
        detail::states_plugin_missing(type_name<S>());
    if (world().contains_resource<State<S>>())
        return *this;
    world().insert_resource(State<S>{initial});
    world().insert_resource(NextState<S>{});
    world().insert_resource(detail::TakenStateRequest<S>{});
    add_message<StateTransitionEvent<S>>();
    world().write_message(StateTransitionEvent<S>{std::nullopt, initial});
    add_systems(StateTransition, system(into_system(&detail::take_state_request<S>,
                                                    fmt::format("engine::take_state_request<{}>", type_name<S>())))
                                     .in_set(StateTransitionSteps::TakeRequests));
    add_systems(StateTransition, system(into_system(&detail::apply_state_transition<S>,
                                                    fmt::format("engine::apply_state_transition<{}>", type_name<S>())))
                                     .in_set(StateTransitionSteps::Transitions));
    return *this;
}

}  // namespace engine
