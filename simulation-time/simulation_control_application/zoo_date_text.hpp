// The zoo date (month name and year) in the player's language, written into every text node bound to it whenever
// the date or the language changes or a node newly gets the binding.
#pragma once

#include <optional>
#include <string>

#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ui/ui_text.hpp"
#include "game-assets/localization/localization_asset_types.hpp"
#include "game-assets/localization/localization_precedence_index.hpp"
#include "ui/authored_ui_text_content_binding.hpp"
#include "world-state/simulation_time/simulation_clock_types.hpp"

namespace kelvane_simulation_time::simulation_control_application {

// The date text in the format of the highest-precedence catalogue that has one, with that catalogue's month name;
// empty when no catalogue has a format or its catalogue lacks the month.
std::string zoo_date_text(const kelvane_world_state::simulation_time::ZooCalendar& date,
                          const kelvane_game_assets::localization::LocalizationPrecedenceIndex& index,
                          const engine::Assets<kelvane_game_assets::localization::LocalizationAsset>& catalogues);

// Rewrites the date nodes when the date, a node's binding or the precedence index changed. While the index is being
// rebuilt, or has no catalogues, texts keep their old content until the rebuilt index arrives.
void project_zoo_date_text(engine::Res<kelvane_world_state::simulation_time::ZooCalendar> calendar,
                           engine::Res<kelvane_game_assets::localization::LocalizationPrecedenceIndex> index,
                           engine::Res<engine::Assets<kelvane_game_assets::localization::LocalizationAsset>> catalogues,
                           engine::Query<engine::Ref<kelvane_ui::UiTextBinding>, engine::Mut<engine::Text>> texts);

}  // namespace kelvane_simulation_time::simulation_control_application
