#include "game-assets/world_definitions/lower/per_kind_definition_lowerings.hpp"

#include <array>

#include <fmt/format.h>

#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/lower/adoption_slot_policy_lowering.hpp"
#include "game-assets/world_definitions/lower/catalogue_entry_lowering.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/guest_definition_lowering.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/staff_manager_policy_source_lowering.hpp"
#include "game-assets/world_definitions/lower/staff_request_controller_source_lowering.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using Kind = DefinitionLoweringKind;

UnsupportedDefinitionSource unsupported_source(const SourceDefinition& definition, std::string message) {
    return UnsupportedDefinitionSource{source_document::normalized_source_path_string(definition.document()),
                                       source_definition_type_name(definition), std::move(message),
                                       definition.element().span};
}

tl::expected<std::int32_t, WorldDefinitionLoweringError> read_admission_price_cents(const SourceDefinition& definition,
                                                                                    std::string_view name) {
    const auto dollars = read_required_typed_field_f64(definition, std::span<const std::string_view>(&name, 1));
    if (!dollars)
        return tl::unexpected(dollars.error());
    return dollars_to_stored_cents(*dollars, definition.document(), definition.element());
}

// The zoo-status manager's three admission prices.
DefinitionLoweringResult lower_zoo_admission_prices(const SourceDefinition& definition,
                                                    LoweredDefinitionFragment& fragment) {
    ZooAdmissionPriceDefinition prices;
    for (const auto& [name, cents] :
         {std::pair{"admissionCheap", &prices.cheap_cents}, std::pair{"admissionModerate", &prices.moderate_cents},
          std::pair{"admissionExpensive", &prices.expensive_cents}}) {
        const auto read = read_admission_price_cents(definition, name);
        if (!read)
            return tl::unexpected(read.error());
        *cents = *read;
    }
    fragment.zoo_admission = prices;
    return {};
}

// Definitions that are read elsewhere or not at all, except the two managers whose values the hub lowers here.
DefinitionLoweringResult lower_unlowered_definition(const LoweringContext& context,
                                                    LoweredDefinitionFragment& fragment) {
    const std::string type_name = normalize_source_key(source_definition_type_name(context.definition));
    if (type_name == "fastatus")
        return lower_zoo_admission_prices(context.definition, fragment);
    if (type_name == "tqgtraversabilitymgr")
        record_unbuilt_definition_lowering(context.definition, "ground viewing policy", fragment);
    return {};
}

// A keyed element inside a document that names no type is a part of its definition, not a definition of its own.
void record_unsupported_definition(const SourceDefinition& definition, LoweredDefinitionFragment& fragment) {
    constexpr std::array<std::string_view, 3> kTypeAttributes = {"definitionType", "class", "typeName"};
    if (!definition.entry.is_document_root && !find_source_attribute_value(definition.element(), kTypeAttributes))
        return;
    if (!fragment.unsupported_source)
        fragment.unsupported_source = unsupported_source(definition, std::string(kUnsupportedDefinitionSourceMessage));
}

}  // namespace

void record_unbuilt_definition_lowering(const SourceDefinition& definition, std::string_view what,
                                        LoweredDefinitionFragment& fragment) {
    if (!fragment.unsupported_source)
        fragment.unsupported_source =
            unsupported_source(definition, fmt::format("unsupported world-definition lowering {}", what));
}

DefinitionLoweringResult lower_definition_of_kind(DefinitionLoweringKind kind, const LoweringContext& context,
                                                  LoweredDefinitionFragment& fragment) {
    switch (kind) {
        case Kind::Unlowered:
            return lower_unlowered_definition(context, fragment);
        case Kind::Unsupported:
            record_unsupported_definition(context.definition, fragment);
            return {};
        case Kind::CatalogueEntry:
            return lower_catalogue_document(context.definition, fragment);
        case Kind::Guest:
            return lower_guest_definition(context.definition, fragment);
        default:
            record_unbuilt_definition_lowering(
                context.definition, fmt::format("of kind {}", definition_lowering_kind_name(kind)), fragment);
            return {};
    }
}

DefinitionLoweringResult lower_show_manager_element(const SourceDefinition& show_manager,
                                                    LoweredDefinitionFragment& fragment) {
    record_unbuilt_definition_lowering(show_manager, "show manager", fragment);
    return {};
}

DefinitionLoweringResult lower_elevated_curb_purchase_row(const LoweringContext& context,
                                                          LoweredDefinitionFragment& fragment) {
    record_unbuilt_definition_lowering(context.definition, "elevated curb purchase row", fragment);
    return {};
}

DefinitionLoweringResult lower_staff_manager_policy(const LoweringContext& context,
                                                    LoweredDefinitionFragment& fragment) {
    auto policy = lower_staff_manager_policy(context.definition);
    if (!policy)
        return tl::unexpected(std::move(policy.error()));
    fragment.staff_manager = std::move(*policy);
    return {};
}

DefinitionLoweringResult lower_staff_request_controllers(const LoweringContext& context,
                                                         LoweredDefinitionFragment& fragment) {
    return lower_staff_request_controllers(context.definition, fragment.staff_request_controllers);
}

DefinitionLoweringResult lower_adoption_slot_policy(const LoweringContext& context,
                                                    LoweredDefinitionFragment& fragment) {
    auto policy = lower_adoption_slot_policy(context.definition, context.set_definitions);
    if (!policy)
        return tl::unexpected(std::move(policy.error()));
    fragment.animal_adoption_offer_configuration = std::move(*policy);
    return {};
}

DefinitionLoweringResult lower_fences_and_gates(const LoweringContext& context, LoweredDefinitionFragment& fragment) {
    // The fence lowering takes concrete typed binders that declare "fence".
    const SourceDefinition& definition = context.definition;
    if (!source_names_match_loosely(definition.element().name, "TQTypedBinder") ||
        !source_document_declares_type(definition, "fence"))
        return {};
    if (const auto abstract = find_source_attribute_value(definition.element(), "abstract")) {
        const std::string word = normalize_source_key(*abstract);
        if (word == "1" || word == "true")
            return {};
    }
    record_unbuilt_definition_lowering(definition, "fence and gate", fragment);
    return {};
}

DefinitionLoweringResult lower_typed_binder_path(const LoweringContext& context, LoweredDefinitionFragment& fragment) {
    record_unbuilt_definition_lowering(context.definition, "typed-binder path", fragment);
    return {};
}

DefinitionLoweringResult lower_placement_objects(const LoweringContext&, LoweredDefinitionFragment&) {
    // The placement-object lowering comes with the placement subsystem; the object, placeable and facility kinds
    // that carry its records are recorded as unbuilt by the dispatch meanwhile.
    return {};
}

DefinitionLoweringResult lower_vehicle_seats(const LoweringContext& context, LoweredDefinitionFragment& fragment) {
    record_unbuilt_definition_lowering(context.definition, "vehicle seats", fragment);
    return {};
}

DefinitionLoweringResult lower_cloning_center(const LoweringContext& context, LoweredDefinitionFragment& fragment) {
    record_unbuilt_definition_lowering(context.definition, "cloning centre", fragment);
    return {};
}

DefinitionLoweringResult lower_profile_lock_and_research(const LoweringContext&, LoweredDefinitionFragment&) {
    // The profile-lock and research-attribute lowerings come with the catalogue and placement subsystems.
    return {};
}

DefinitionLoweringResult set_object_view_scores_and_water_boundary(const LoweringContext& context,
                                                                   LoweredDefinitionFragment& fragment) {
    if (!fragment.objects.empty())
        record_unbuilt_definition_lowering(context.definition, "object view scores", fragment);
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
