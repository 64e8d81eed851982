#include "ui/game_ui_plugin.hpp"

#include "zoo-state/program_system_sets/program_system_sets.hpp"

namespace kelvane_ui {

using kelvane_zoo_state::program_system_sets::FramePhaseSet;
using kelvane_zoo_state::program_system_sets::UiPipelineSet;

void GameUiPlugin::build(engine::App& app) {
    app.configure_sets(engine::Update,
                       engine::sets(UiPipelineSet::Projection, UiPipelineSet::DomainProjection,
                                    UiPipelineSet::Interaction, UiPipelineSet::Routing, UiPipelineSet::Commands,
                                    UiPipelineSet::Behavior, UiPipelineSet::Notifications)
                           .chain()
                           .in_set(FramePhaseSet::Ui));
}

}  // namespace kelvane_ui
