#include "game-assets/world_definitions/lower/show_and_training_source_lowering/trick_catalogue_and_fossil_placement_assembly.hpp"

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

#include "fpk/text/unicode_text.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::StableId;

// Display order: tricks with a sort key first, by key bytes; then by document order; then by id.
bool shown_before(const BehaviorAuxiliaryTrick& a, const BehaviorAuxiliaryTrick& b) {
    if (a.sort_key.has_value() != b.sort_key.has_value())
        return a.sort_key.has_value();
    if (a.sort_key && *a.sort_key != *b.sort_key)
        return *a.sort_key < *b.sort_key;
    if (a.document_order != b.document_order)
        return a.document_order < b.document_order;
    return a.trick_id < b.trick_id;
}

bool levels_are_valid(const std::vector<BehaviorAuxiliaryTrickLevel>& levels) {
    if (levels.empty())
        return false;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto& level = levels[i];
        if (i > 0 && level.min_score <= levels[i - 1].min_score)
            return false;
        if (level.chance_fail_percent > 100 || level.chance_succeed_percent > 100 ||
            level.chance_critical_percent > 100)
            return false;
    }
    return true;
}

void sort_unique(std::vector<StableId>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

tl::expected<void, WorldDefinitionLoweringError> fail(std::string_view message) {
    return tl::unexpected(new_world_definition_document_error(message));
}

tl::expected<void, WorldDefinitionLoweringError> merge_compiled_tricks(
    const std::vector<BehaviorAuxiliaryTrick>& tricks, WorldDefinitionAsset& definition) {
    std::vector<std::size_t> shown(tricks.size());
    std::iota(shown.begin(), shown.end(), std::size_t{0});
    std::sort(shown.begin(), shown.end(),
              [&](std::size_t a, std::size_t b) { return shown_before(tricks[a], tricks[b]); });
    std::vector<std::int32_t> display_order(tricks.size());
    for (std::size_t position = 0; position < shown.size(); ++position)
        display_order[shown[position]] = static_cast<std::int32_t>(position);

    std::vector<StableId> compiled_ids;
    compiled_ids.reserve(tricks.size());
    for (const auto& trick : tricks)
        compiled_ids.push_back(trick.trick_id);
    std::sort(compiled_ids.begin(), compiled_ids.end());

    // The first record of each id in the table, found once rather than per trick.
    std::map<StableId, std::size_t> record_of;
    for (std::size_t i = 0; i < definition.tricks.size(); ++i)
        record_of.emplace(definition.tricks[i].id, i);

    for (std::size_t i = 0; i < tricks.size(); ++i) {
        const BehaviorAuxiliaryTrick& trick = tricks[i];
        if (trick.prerequisite &&
            !std::binary_search(compiled_ids.begin(), compiled_ids.end(), trick.prerequisite->prerequisite_trick_id))
            return fail("behavior auxiliary trick prerequisite does not resolve to a compiled trick");
        if (!levels_are_valid(trick.levels))
            return fail("behavior auxiliary contains invalid trick proficiency levels");
        if (trick.eligible_species_ids.empty())
            return fail("behavior auxiliary trick has no eligible species");
        std::vector<StableId> species = trick.eligible_species_ids;
        sort_unique(species);

        const auto [found, added] = record_of.emplace(trick.trick_id, definition.tricks.size());
        if (added) {
            definition.tricks.emplace_back();
            definition.tricks.back().id = trick.trick_id;
        }
        TrickDefinition& record = definition.tricks[found->second];
        record.eligible_species = std::move(species);
        record.levels = trick.levels;
        record.name_id = trick.display_name_id;
        record.icon_id = trick.icon_id;
        record.target_id = trick.prop_id;
        record.prerequisite = trick.prerequisite;
        record.popularity_q16 = trick.popularity_multiplier_q16;
        record.display_order = display_order[i];
        record.difficulty = trick.difficulty;

        if (!trick.outcome_tokens)
            return fail("behavior auxiliary reached the world catalogue without materialized trick outcome tokens");
        definition.trick_outcome_tokens.push_back({trick.trick_id, trick.outcome_tokens->failure_token_id,
                                                   trick.outcome_tokens->success_token_id,
                                                   trick.outcome_tokens->critical_token_id});
    }
    return {};
}

bool lists_overlap(const std::vector<StableId>& a, const std::vector<StableId>& b) {
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end()) {
        if (*i == *j)
            return true;
        if (*i < *j)
            ++i;
        else
            ++j;
    }
    return false;
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> assemble_tricks_and_fossil_placement(
    const BehaviorAuxiliaryDefinitions& auxiliary, WorldDefinitionAsset& definition) {
    if (auto merged = merge_compiled_tricks(auxiliary.tricks, definition); !merged)
        return merged;
    if (!auxiliary.puzzle_manager)
        return {};
    const PuzzleManagerDefinition& manager = *auxiliary.puzzle_manager;
    if (definition.fossil_placement)
        return fail("duplicate fossil placement policy");
    if (kelvane_fpk::text::trim_white_space(manager.puzzle_root).empty() ||
        kelvane_fpk::text::trim_white_space(manager.entity_root).empty())
        return fail("fossil placement policy has an empty authored root");
    FossilPlacementPolicy policy;
    policy.placeable_object_ids = manager.placeable_object_ids;
    policy.non_placeable_object_ids = manager.non_placeable_object_ids;
    sort_unique(policy.placeable_object_ids);
    sort_unique(policy.non_placeable_object_ids);
    if (policy.placeable_object_ids.empty() || policy.non_placeable_object_ids.empty() ||
        lists_overlap(policy.placeable_object_ids, policy.non_placeable_object_ids))
        return fail("fossil placement policy lists are empty or overlap");
    policy.puzzle_root_id = kelvane_game_data::stable_id::stable_id_from_name(manager.puzzle_root);
    policy.entity_root_id = kelvane_game_data::stable_id::stable_id_from_name(manager.entity_root);
    policy.fossil_finding_mode = manager.fossil_finding_mode;
    definition.fossil_placement = std::move(policy);
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
