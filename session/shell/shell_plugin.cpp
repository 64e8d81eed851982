#include "session/shell/shell_plugin.hpp"

#include "zoo-state/program_system_sets/program_system_sets.hpp"
#include "zoo-state/program_system_sets/shared_zoo_system_sets.hpp"

namespace kelvane_session::shell {

void ShellPlugin::build(engine::App& app) {
    app.configure_sets(engine::Update,
                       engine::sets(kelvane_zoo_state::program_system_sets::ShellNavigationAfterSettings{})
                           .in_set(kelvane_zoo_state::program_system_sets::FramePhaseSet::Intent));
}

}  // namespace kelvane_session::shell
