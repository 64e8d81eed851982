// Where the lowering hub hands a definition on: the lowering of each definition kind, and the feature steps that
// the hub runs before the dispatch. A lowering appends its records to the fragment or returns the first error.
//
// A kind or step whose lowering is not built yet records the definition in the fragment's unsupported-source slot
// (the message names what is missing), so the driver fails the document visibly instead of dropping its records.
// A new lowering plugs in by replacing that in its case of `lower_definition_of_kind`, or in the body of its step
// function below, with a call to its own function.
#pragma once

#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using DefinitionLoweringResult = tl::expected<void, WorldDefinitionLoweringError>;

// The lowering of the definition's kind.
DefinitionLoweringResult lower_definition_of_kind(DefinitionLoweringKind kind, const LoweringContext& context,
                                                  LoweredDefinitionFragment& fragment);

// Fills the unsupported-source slot, unless already filled, with "unsupported world-definition lowering {what}".
void record_unbuilt_definition_lowering(const SourceDefinition& definition, std::string_view what,
                                        LoweredDefinitionFragment& fragment);

// ---- feature steps, in the hub's order; each runs only where the hub says, unless it says "every" ----

// `show_manager` is the definition re-rooted at its "FAAIShowMgr" element.
DefinitionLoweringResult lower_show_manager_element(const SourceDefinition& show_manager,
                                                    LoweredDefinitionFragment& fragment);
DefinitionLoweringResult lower_elevated_curb_purchase_row(const LoweringContext& context,
                                                          LoweredDefinitionFragment& fragment);
DefinitionLoweringResult lower_staff_manager_policy(const LoweringContext& context,
                                                    LoweredDefinitionFragment& fragment);
// Every definition but the staff manager.
DefinitionLoweringResult lower_staff_request_controllers(const LoweringContext& context,
                                                         LoweredDefinitionFragment& fragment);
DefinitionLoweringResult lower_adoption_slot_policy(const LoweringContext& context,
                                                    LoweredDefinitionFragment& fragment);
// Every definition.
DefinitionLoweringResult lower_fences_and_gates(const LoweringContext& context, LoweredDefinitionFragment& fragment);
DefinitionLoweringResult lower_typed_binder_path(const LoweringContext& context, LoweredDefinitionFragment& fragment);
// Every definition.
DefinitionLoweringResult lower_placement_objects(const LoweringContext& context, LoweredDefinitionFragment& fragment);
DefinitionLoweringResult lower_vehicle_seats(const LoweringContext& context, LoweredDefinitionFragment& fragment);
DefinitionLoweringResult lower_cloning_center(const LoweringContext& context, LoweredDefinitionFragment& fragment);
// Every definition without a developer component.
DefinitionLoweringResult lower_profile_lock_and_research(const LoweringContext& context,
                                                         LoweredDefinitionFragment& fragment);
// Every object record of the fragment, in order.
DefinitionLoweringResult set_object_view_scores_and_water_boundary(const LoweringContext& context,
                                                                   LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
