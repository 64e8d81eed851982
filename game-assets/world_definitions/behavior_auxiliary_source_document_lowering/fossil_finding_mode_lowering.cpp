#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/fossil_finding_mode_lowering.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include "game-assets/text_numbers/standard_number_syntax.hpp"
#include "game-assets/world_definitions/lower/source_search_predicates.hpp"

namespace kelvane_game_assets::world_definitions {

namespace {

using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

constexpr std::string_view kModeElement = "FAFossilFindingMode";

}  // namespace

const OrderedSourceElement* find_fossil_finding_mode_element(const OrderedSourceElement& element) {
    if (element.name.view() == kModeElement)
        return &element;
    for (const auto& child : element.child_elements()) {
        if (const OrderedSourceElement* found = find_fossil_finding_mode_element(child))
            return found;
    }
    return nullptr;
}

std::optional<float> read_fossil_finding_mode_number(const OrderedSourceDocument& document,
                                                     const OrderedSourceElement& mode, std::string_view name,
                                                     BehaviorAuxiliaryErrors& errors) {
    const source_document::SourceText* text = mode.attribute(name);
    if (text == nullptr) {
        errors.push_back(new_missing_field_error(document, mode.span, kModeElement, name));
        return std::nullopt;
    }
    const auto value = text_numbers::parse_standard_f32(*text);
    if (!value || !std::isfinite(*value)) {
        errors.push_back(new_invalid_field_error(document, mode.span, kModeElement, name, *text));
        return std::nullopt;
    }
    return value;
}

tl::expected<std::optional<FossilFindingModeDefinition>, BehaviorAuxiliaryErrors> lower_fossil_finding_mode(
    const OrderedSourceDocument& document) {
    const OrderedSourceElement* mode = nullptr;
    for (const auto& child : document.root.child_elements()) {
        mode = find_fossil_finding_mode_element(child);
        if (mode != nullptr)
            break;
    }
    if (mode == nullptr)
        return std::nullopt;

    BehaviorAuxiliaryErrors errors;
    const auto min_distance = read_fossil_finding_mode_number(document, *mode, "minDistance", errors);
    const auto max_distance = read_fossil_finding_mode_number(document, *mode, "maxDistance", errors);
    const auto sonar_view_cone = read_fossil_finding_mode_number(document, *mode, "sonarViewCone", errors);
    const auto dig_distance = read_fossil_finding_mode_number(document, *mode, "digDistance", errors);
    if (!errors.empty())
        return tl::unexpected(std::move(errors));
    // The cone is authored in degrees and its half angle's cosine is computed in single precision.
    const float half_angle = *sonar_view_cone * 0.017453292F * 0.5F;
    return FossilFindingModeDefinition{*min_distance * *min_distance, *max_distance * *max_distance,
                                       std::cos(half_angle), *dig_distance};
}

std::optional<PuzzleManagerDefinition> lower_puzzle_manager_document(
    const OrderedSourceDocument& document, const std::optional<FossilFindingModeDefinition>& mode,
    BehaviorAuxiliaryErrors& errors) {
    BehaviorAuxiliaryErrors local;
    const OrderedSourceElement& root = document.root;
    const auto puzzle_root = read_required_attribute(document, root, "puzzleRoot", local);
    const auto entity_root = read_required_attribute(document, root, "entityRoot", local);
    const auto placeable = read_required_attribute(document, root, "placeableObjects", local);
    const auto non_placeable = read_required_attribute(document, root, "nonPlaceableObjects", local);
    if (!mode)
        local.push_back(new_missing_field_error(document, root.span, kModeElement,
                                                "minDistance/maxDistance/sonarViewCone/digDistance"));
    auto unsupported = collect_unsupported_child_errors(document, root, "FAPuzzleMgr", {});
    local.insert(local.end(), std::make_move_iterator(unsupported.begin()), std::make_move_iterator(unsupported.end()));
    if (!local.empty()) {
        errors.insert(errors.end(), std::make_move_iterator(local.begin()), std::make_move_iterator(local.end()));
        return std::nullopt;
    }
    return PuzzleManagerDefinition{std::string(*puzzle_root), std::string(*entity_root),
                                   lower::stable_ids_from_whitespace_list(*placeable),
                                   lower::stable_ids_from_whitespace_list(*non_placeable), *mode};
}

}  // namespace kelvane_game_assets::world_definitions
