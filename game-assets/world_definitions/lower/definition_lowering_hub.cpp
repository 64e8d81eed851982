#include "game-assets/world_definitions/lower/definition_lowering_hub.hpp"

#include <string>

#include "game-assets/world_definitions/lower/definition_kind_classification.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/per_kind_definition_lowerings.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

bool element_is_typed_binder(const SourceDefinition& definition) {
    return source_names_match_loosely(definition.element().name, "TQTypedBinder");
}

bool is_concrete_viewing_area(const SourceDefinition& definition) {
    if (!source_document_declares_type(definition, "ViewingArea"))
        return false;
    const auto abstract = find_inherited_source_property(definition, "abstract");
    if (!abstract)
        return true;
    const std::string word = normalize_source_key(*abstract);
    return word != "1" && word != "yes" && word != "true";
}

DefinitionLoweringResult lower_viewing_area(const LoweringContext& context, LoweredDefinitionFragment& fragment) {
    const SourceDefinition& definition = context.definition;
    if (context.viewing_area_template == nullptr)
        return tl::unexpected(new_source_element_error(definition.document(), definition.element(),
                                                       "concrete ViewingArea has no resolved authored slot template"));
    fragment.viewing_opportunities.push_back(ViewingOpportunityDefinition{
        context.viewing_area_template->slots, kelvane_game_data::stable_id::stable_id_from_source_key(definition.key),
        context.viewing_area_template->value});
    return {};
}

// The steps before the kind is known, in order; the first error ends them.
DefinitionLoweringResult run_feature_steps(const LoweringContext& context, std::string_view type_name,
                                           LoweredDefinitionFragment& fragment) {
    const SourceDefinition& definition = context.definition;
    if (type_name == "faaimgr") {
        if (const auto* show_manager = find_inherited_source_element(definition, "FAAIShowMgr")) {
            SourceDefinition rooted = definition;
            rooted.entry.element = show_manager;
            rooted.entry.is_document_root = false;
            if (auto lowered = lower_show_manager_element(rooted, fragment); !lowered)
                return lowered;
        }
    }
    if (element_is_typed_binder(definition) && source_document_declares_type(definition, "elevatedcurb"))
        if (auto lowered = lower_elevated_curb_purchase_row(context, fragment); !lowered)
            return lowered;
    if (auto lowered = type_name == "faaistaffmgr" ? lower_staff_manager_policy(context, fragment)
                                                   : lower_staff_request_controllers(context, fragment);
        !lowered)
        return lowered;
    if (source_names_match_loosely(definition.element().name, "FAAdoptionSlotMgr"))
        if (auto lowered = lower_adoption_slot_policy(context, fragment); !lowered)
            return lowered;
    if (auto lowered = lower_fences_and_gates(context, fragment); !lowered)
        return lowered;
    if (element_is_typed_binder(definition) && source_document_declares_type(definition, "path"))
        if (auto lowered = lower_typed_binder_path(context, fragment); !lowered)
            return lowered;
    if (auto lowered = lower_placement_objects(context, fragment); !lowered)
        return lowered;
    if (element_is_typed_binder(definition) && source_document_declares_type(definition, "vehicle"))
        if (auto lowered = lower_vehicle_seats(context, fragment); !lowered)
            return lowered;
    if (find_inherited_source_element(definition, "FACloningCenterComponent") != nullptr)
        if (auto lowered = lower_cloning_center(context, fragment); !lowered)
            return lowered;
    if (is_concrete_viewing_area(definition))
        return lower_viewing_area(context, fragment);
    return {};
}

// The steps after the dispatch: developer definitions never reach the catalogue, every row learns where it came
// from, and object records receive their view scores.
DefinitionLoweringResult run_closing_steps(const LoweringContext& context, LoweredDefinitionFragment& fragment) {
    const SourceDefinition& definition = context.definition;
    if (!collect_source_elements_across_types(definition, "FADevComponent").empty()) {
        fragment.catalogue.clear();
    } else if (auto lowered = lower_profile_lock_and_research(context, fragment); !lowered) {
        return lowered;
    }
    for (CatalogueEntry& row : fragment.catalogue)
        row.ordering = {context.catalogue_source[0], context.catalogue_source[1], definition.element().span.start};
    return set_object_view_scores_and_water_boundary(context, fragment);
}

}  // namespace

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_source_definition(
    const LoweringContext& context) {
    LoweredDefinitionFragment fragment;
    const std::string type_name = normalize_source_key(source_definition_type_name(context.definition));
    if (auto steps = run_feature_steps(context, type_name, fragment); !steps)
        return tl::unexpected(std::move(steps.error()));
    const DefinitionLoweringKind kind = classify_definition_kind(
        initial_definition_lowering_kind(type_name, context.definition), type_name, context.definition);
    if (auto lowered = lower_definition_of_kind(kind, context, fragment); !lowered)
        return tl::unexpected(std::move(lowered.error()));
    if (auto closed = run_closing_steps(context, fragment); !closed)
        return tl::unexpected(std::move(closed.error()));
    return fragment;
}

}  // namespace kelvane_game_assets::world_definitions::lower
