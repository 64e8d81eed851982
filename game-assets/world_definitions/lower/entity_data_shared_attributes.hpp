// What catalogue-facing lowerings carry over from a definition's classic settings: the merged "b_"/"s_" (and
// "biome") attributes of its "TQAIEntityDataShared" elements, its UI sort text and its binding key. Never fails.
// Pure; any task.
#pragma once

#include <string>
#include <vector>

#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Across the definition and its declared types, the first occurrence of each lower-cased name wins; sorted by
// name, and a name whose kept value is empty is left out.
std::vector<SharedAttribute> merge_entity_data_shared_attributes(const SourceDefinition& definition);

// "s_uisort" of the first entity-data element carrying it, else the inherited "s_uisort", "uiSort", "sortOrder" or
// "order" property; empty when there is none.
std::string read_definition_ui_sort_order(const SourceDefinition& definition);

// The first of "binderType", "typeName", "entityName", "id", "key" on the definition's own element, as written;
// else its index key.
std::string source_binding_key_name(const SourceDefinition& definition);

}  // namespace kelvane_game_assets::world_definitions::lower
