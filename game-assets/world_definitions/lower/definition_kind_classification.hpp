// Which lowering a classic definition goes to: the camera test that sets the initial kind, then the document tests
// and the table of type names, applied only while the kind is still Unsupported. Pure; any task.
#pragma once

#include <string_view>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Camera for a "tqphysobj" definition with an overhead, first-person or plain camera component; else Unsupported.
DefinitionLoweringKind initial_definition_lowering_kind(std::string_view type_name, const SourceDefinition& definition);

// Refines an Unsupported kind by the document tests and the type-name table; any other kind is returned as it is.
// `type_name` is the definition's type name in normal key form. A weather definition or ambient spawn written inside
// an environment is Unlowered: its environment lowers it.
DefinitionLoweringKind classify_definition_kind(DefinitionLoweringKind initial, std::string_view type_name,
                                                const SourceDefinition& definition);

}  // namespace kelvane_game_assets::world_definitions::lower
