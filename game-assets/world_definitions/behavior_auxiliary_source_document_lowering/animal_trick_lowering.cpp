#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/animal_trick_lowering.hpp"

#include <array>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/trick_level_reading.hpp"

namespace kelvane_game_assets::world_definitions {

namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::StableId;
using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

constexpr std::array<std::string_view, 1> kRootChildren = {"FAAITrickData"};
constexpr std::array<std::string_view, 8> kTrickChildren = {"Data",   "Animals", "Prerequisite", "FAAITrickTargetData",
                                                            "Levels", "Failure", "Success",      "Critical"};

// The trick id's bytes as "[0a, ff, ...]", naming a trick in errors that concern the whole list.
std::string trick_id_list(const StableId& id) {
    return fmt::format("[{:02x}]", fmt::join(id.bytes, ", "));
}

BehaviorAuxiliaryLoweringError default_inheritance_error(std::string_view message, const StableId& trick_id) {
    return {std::nullopt, std::string(),
            InvalidField{"trick default inheritance", "defaultTrick",
                         fmt::format("{}: {}", message, trick_id_list(trick_id))}};
}

// One "FAAITrickData" element; nothing when the trick is skipped (its errors are in `errors`).
std::optional<BehaviorAuxiliaryTrick> lower_trick(const OrderedSourceDocument& document,
                                                  const OrderedSourceElement& element, std::uint32_t document_order,
                                                  BehaviorAuxiliaryErrors& errors) {
    auto unsupported = collect_unsupported_child_errors(document, element, "FAAITrickData", kTrickChildren);
    errors.insert(errors.end(), std::make_move_iterator(unsupported.begin()),
                  std::make_move_iterator(unsupported.end()));

    const OrderedSourceElement* data = find_child_element_exact(element, "Data");
    if (data == nullptr) {
        errors.push_back(new_missing_field_error(document, element.span, "FAAITrickData", "Data"));
        return std::nullopt;
    }
    const auto name = read_required_attribute(document, *data, "name", errors);
    const auto locname = read_required_attribute(document, *data, "locname", errors);
    const auto icon = read_required_attribute(document, *data, "icon", errors);
    if (!name || !locname || !icon)
        return std::nullopt;

    BehaviorAuxiliaryTrick trick;
    trick.trick_id = stable_id_from_name(*name);
    trick.display_name_id = stable_id_from_name(*locname);
    trick.icon_id = stable_id_from_name(*icon);
    trick.document_order = document_order;
    const auto difficulty = read_required_u16_attribute(document, *data, *name, "Difficulty", errors);
    const auto popularity = read_required_q16_attribute(document, *data, *name, "PopularityMult", errors);
    if (!difficulty || !popularity)
        return std::nullopt;
    trick.difficulty = *difficulty;
    trick.popularity_multiplier_q16 = *popularity;

    const OrderedSourceElement* animals = find_child_element_exact(element, "Animals");
    if (animals == nullptr) {
        errors.push_back(new_missing_field_error(document, element.span, *name, "Animals"));
        return std::nullopt;
    }
    for (const auto& species : animals->child_elements())
        trick.eligible_species_ids.push_back(stable_id_from_name(species.name));
    if (trick.eligible_species_ids.empty())
        errors.push_back(new_missing_field_error(document, animals->span, *name, "eligible animal"));

    if (const OrderedSourceElement* prerequisite = find_child_element_exact(element, "Prerequisite"))
        trick.prerequisite = read_trick_prerequisite(document, *prerequisite, *name, errors);

    const OrderedSourceElement* target = find_child_element_exact(element, "FAAITrickTargetData");
    if (target == nullptr) {
        errors.push_back(new_missing_field_error(document, element.span, *name, "FAAITrickTargetData"));
        return std::nullopt;
    }
    const auto prop = read_required_attribute(document, *target, "Prop", errors);
    if (!prop)
        return std::nullopt;
    trick.prop_id = stable_id_from_name(*prop);

    if (const source_document::SourceText* default_trick = data->attribute("defaultTrick"))
        trick.default_trick_id = stable_id_from_name(*default_trick);

    if (const OrderedSourceElement* levels = find_child_element_exact(element, "Levels")) {
        TrickLevelReader reader{levels->children, &document, *name, &errors};
        while (auto level = read_trick_level(reader))
            trick.levels.push_back(std::move(*level));
    }
    if (trick.levels.empty() && !trick.default_trick_id)
        errors.push_back(new_missing_field_error(document, element.span, *name, "Levels"));

    const bool failure_present = find_child_element_exact(element, "Failure") != nullptr;
    const bool success_present = find_child_element_exact(element, "Success") != nullptr;
    const bool critical_present = find_child_element_exact(element, "Critical") != nullptr;
    const auto failure = read_outcome_token_child(document, element, "Failure", errors);
    const auto success = read_outcome_token_child(document, element, "Success", errors);
    const auto critical = read_outcome_token_child(document, element, "Critical", errors);
    if (failure && success && critical) {
        trick.outcome_tokens = TrickOutcomeTokenSet{*failure, *success, *critical};
    } else if (failure_present || success_present || critical_present || !trick.default_trick_id) {
        errors.push_back(new_missing_field_error(document, element.span, *name, "complete outcome token set"));
    }

    if (const source_document::SourceText* sort_key = data->attribute("sortKey"))
        trick.sort_key = sort_key->str();
    return trick;
}

}  // namespace

std::vector<BehaviorAuxiliaryTrick> lower_tricks_document(const OrderedSourceDocument& document,
                                                          BehaviorAuxiliaryErrors& errors) {
    BehaviorAuxiliaryErrors local = collect_unsupported_child_errors(document, document.root, "Tricks", kRootChildren);
    std::vector<BehaviorAuxiliaryTrick> tricks;
    std::uint32_t document_order = 0;
    for (const auto& child : document.root.child_elements()) {
        if (child.name.view() != "FAAITrickData")
            continue;
        if (auto trick = lower_trick(document, child, document_order, local))
            tricks.push_back(std::move(*trick));
        ++document_order;
    }
    if (!local.empty()) {
        errors.insert(errors.end(), std::make_move_iterator(local.begin()), std::make_move_iterator(local.end()));
        return {};
    }

    std::vector<BehaviorAuxiliaryTrick> kept;
    std::set<StableId> seen;
    for (auto& trick : tricks) {
        if (seen.insert(trick.trick_id).second) {
            kept.push_back(std::move(trick));
            continue;
        }
        errors.push_back({std::nullopt, source_document::normalized_source_path_string(document),
                          DuplicateDefinition{"trick", trick.trick_id}});
    }
    return kept;
}

std::optional<TrickPrerequisite> read_trick_prerequisite(const OrderedSourceDocument& document,
                                                         const OrderedSourceElement& prerequisite,
                                                         std::string_view owner, BehaviorAuxiliaryErrors& errors) {
    const auto name = read_required_attribute(document, prerequisite, "name", errors);
    const auto min_score = read_required_u16_attribute(document, prerequisite, owner, "minScore", errors);
    if (!name || !min_score)
        return std::nullopt;
    return TrickPrerequisite{stable_id_from_name(*name), *min_score};
}

std::optional<StableId> read_outcome_token_child(const OrderedSourceDocument& document,
                                                 const OrderedSourceElement& trick, std::string_view name,
                                                 BehaviorAuxiliaryErrors& errors) {
    const OrderedSourceElement* outcome = find_child_element_exact(trick, name);
    if (outcome == nullptr)
        return std::nullopt;
    const source_document::SourceText* token = outcome->attribute("token");
    if (token == nullptr) {
        errors.push_back(new_missing_field_error(document, outcome->span, name, "token"));
        return std::nullopt;
    }
    return stable_id_from_name(*token);
}

void resolve_default_tricks(std::vector<BehaviorAuxiliaryTrick>& tricks, BehaviorAuxiliaryErrors& errors) {
    std::map<StableId, std::size_t> position_of;
    for (std::size_t i = 0; i < tricks.size(); ++i)
        position_of.emplace(tricks[i].trick_id, i);
    for (auto& trick : tricks) {
        if (!trick.default_trick_id)
            continue;
        const auto found = position_of.find(*trick.default_trick_id);
        if (found == position_of.end()) {
            errors.push_back(default_inheritance_error("missing defaultTrick", trick.trick_id));
            continue;
        }
        const BehaviorAuxiliaryTrick& base = tricks[found->second];
        if (&base == &trick)
            continue;
        if (trick.levels.empty())
            trick.levels = base.levels;
        if (!trick.outcome_tokens)
            trick.outcome_tokens = base.outcome_tokens;
    }
    for (const auto& trick : tricks) {
        if (trick.levels.empty() || !trick.outcome_tokens)
            errors.push_back(default_inheritance_error("incomplete defaultTrick", trick.trick_id));
    }
}

}  // namespace kelvane_game_assets::world_definitions
