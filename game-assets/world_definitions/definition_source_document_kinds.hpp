// The definition-document kind of a parsed classic document, decided from its root element and its lookup key.
// Only the kinds that other readers select by are told apart; every other document is `None`.
#pragma once

#include <cstdint>
#include <string_view>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::world_definitions {

enum class DefinitionSourceDocumentKind : std::uint8_t {
    UserInterface = 0,   // layouts and the application document: roots "ui", "faapp"
    PhysicalObject = 4,  // root "tqphysobj" outside the "entities/" folder
    Environment = 8,     // world environment, water, lights, crowd, sky, level-of-detail, biome, suspense roots
    Manager = 10,        // roots naming one of the classic managers
    Binder = 11,         // root "binder", and documents below "xpinfo/"
    None = 13,
};

// Root names compared without regard to ASCII case. Pure; never fails.
DefinitionSourceDocumentKind classify_definition_source_document(const source_document::SourceDocument& document);

// Whether the element or any element below it has the name, compared without regard to ASCII case.
bool source_element_contains_named(const source_document::SourceElement& element, std::string_view name);

}  // namespace kelvane_game_assets::world_definitions
