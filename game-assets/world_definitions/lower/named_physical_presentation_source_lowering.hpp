// The sub-models of a placeable object that hang on its named binders. A definition without a model of its own is
// drawn by its binders standing on their own (the physical form); one with a model of its own shows only the
// binders a "parentObj" entry attaches to a node of the main model (the parented form). Only reads; any task.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

inline constexpr std::string_view kNamedPhysicalPresentationSourceLoweringTarget =
    "kelvane_game_assets::world_definitions::lower::named_physical_presentation_source_lowering";

// One record per binder name (the first binder of a name wins) that has a scene-graph component. Fails with
// "physical binder {name} has an unsupported required value", "physical binder {name} references unresolved scene
// {model}" or "physical binder scale must be positive".
tl::expected<std::vector<NamedPhysicalPresentation>, WorldDefinitionLoweringError> lower_physical_binder_presentations(
    const SourceDefinition& definition, const ModelSceneTable& model_scenes);

// One record per "parentObj" entry on "mainObj" whose child binder is required, unclaimed by any other element and
// has a resolved non-actor scene; an unresolved one is left out with a warning. Fails with "parented binder scale
// must be positive".
tl::expected<std::vector<NamedPhysicalPresentation>, WorldDefinitionLoweringError> lower_parented_binder_presentations(
    const SourceDefinition& definition, const ModelSceneTable& model_scenes);

// Adds the normal key form of the "child" attribute of every element below the given one that is not a "parentObj".
void collect_claimed_child_names(const source_document::OrderedSourceElement& element,
                                 std::set<std::string, std::less<>>& claimed);

}  // namespace kelvane_game_assets::world_definitions::lower
