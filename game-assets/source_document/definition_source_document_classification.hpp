// The class of a parsed classic document, so that readers scanning whole document sets can pick what they need:
// user-interface layouts, string tables, behaviour tasks, entity definitions, managers and the rest. Decided by a
// fixed, ordered rule list over the document kind, the lookup key, the root element and its descendants.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::source_document {

enum class DefinitionSourceDocumentClass : std::uint8_t {
    UserInterface = 0,
    LocalizedStrings = 1,
    BehaviorTasks = 2,
    TextKeys = 3,
    EntityDefinitions = 4,
    ScenariosAndMaps = 5,
    Sound = 6,
    Terrain = 7,
    WorldSettings = 8,
    ParticleEffects = 9,
    Managers = 10,
    BindersAndExpansionInfo = 11,
    SchemasAndMovieLists = 12,
    Unclassified = 13,
};

// The first rule that holds decides; the root's own name is never searched for the tell-tale child names. Pure.
DefinitionSourceDocumentClass classify_definition_source_document(const OrderedSourceDocument& document);

// Whether any element among the nodes has the name itself or below it (ASCII case ignored); other nodes skipped.
bool any_child_element_contains_named(std::span<const OrderedSourceNode> nodes, std::string_view name);

}  // namespace kelvane_game_assets::source_document
