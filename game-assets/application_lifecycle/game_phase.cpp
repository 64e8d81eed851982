#include "game-assets/application_lifecycle/game_phase.hpp"

#include "engine/app/state.hpp"
#include "engine/reflect/type_registry.hpp"

namespace kelvane_game_assets::application_lifecycle {

void register_game_phase(engine::App& app) {
    app.init_state<GamePhase>(GamePhase::Boot);
    engine::register_type<GamePhase>(app);
}

}  // namespace kelvane_game_assets::application_lifecycle
