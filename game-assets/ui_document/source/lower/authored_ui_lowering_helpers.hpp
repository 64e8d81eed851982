// Small operations of the user-interface lowering that the reference resolution and the visual lowering use:
// dependency registration and template row paths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <tl/expected.hpp>

#include "game-assets/ui_document/source/lower/authored_ui_lowering_types.hpp"
#include "game-assets/ui_document/source/ui_source_attribute_readers.hpp"

namespace kelvane_game_assets::ui_document::source::lower {

// The stable id of a non-empty winner, added to `referenced_asset_ids`; the all-zero id for an empty winner.
StableId register_ui_dependency_winner(std::string_view winner, UiLoweringState& state);

// "ui/template/", the name with backslashes turned to "/", leading "/" dropped and ASCII letters lower-cased,
// then "#row".
std::string ui_template_row_path(std::string_view template_name);

}  // namespace kelvane_game_assets::ui_document::source::lower
