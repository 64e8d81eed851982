#include "engine/app/state.hpp"

namespace engine {

void StatesPlugin::build(App& app) {
    app.init_resource<StatesInstalled>();
    auto& order = app.world().resource<MainScheduleOrder>();
    order.insert_after(PreUpdate, StateTransition);
    order.insert_startup_before(PreStartup, StateTransition);
    app.configure_sets(StateTransition,
                       sets(StateTransitionSteps::TakeRequests, StateTransitionSteps::Transitions).chain());
}

namespace detail {
void states_plugin_missing(std::string_view state) {
    fatal(fmt::format("state {} was registered before the states plugin was added", state));
}
}  // namespace detail

}  // namespace engine
