// The economy transactions of an object: the "FATransaction" (or "TQGTransaction") children of the
// "FAEconomyComponent" elements of a definition and its declared types, lowered into the ordered list of
// `AuthoredTransaction` records its object record carries. Errors name the definition's document and blame the
// definition's element. Pure; any task.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// One record per distinct transaction name (the first element of a name decides its place), each attribute taken
// from the first element of that name carrying it; then every "nextTransaction" chain must end at a record.
tl::expected<std::vector<AuthoredTransaction>, WorldDefinitionLoweringError> lower_economy_component_transactions(
    const SourceDefinition& definition);

// The attribute of the first element whose "name" loosely matches the transaction name and that carries it.
std::optional<std::string_view> find_transaction_attribute(
    std::span<const source_document::OrderedSourceElement* const> elements, std::string_view transaction_name,
    std::string_view attribute_name);

// The attribute as a finite amount; 0 when absent; "invalid transaction {name} {attribute}" otherwise.
tl::expected<float, WorldDefinitionLoweringError> read_transaction_amount(
    const SourceDefinition& definition, std::span<const source_document::OrderedSourceElement* const> elements,
    std::string_view transaction_name, std::string_view attribute_name);

}  // namespace kelvane_game_assets::world_definitions::lower
