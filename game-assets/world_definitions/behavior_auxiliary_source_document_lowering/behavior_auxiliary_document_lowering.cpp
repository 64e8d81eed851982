#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_document_lowering.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/animal_trick_lowering.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/fossil_finding_mode_lowering.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/gesture_and_emoticon_checks.hpp"

namespace kelvane_game_assets::world_definitions {

namespace {

void append(BehaviorAuxiliaryErrors& errors, BehaviorAuxiliaryErrors more) {
    errors.insert(errors.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// By path bytes, then errors without a span before those with one, then by span start.
bool error_before(const BehaviorAuxiliaryLoweringError& a, const BehaviorAuxiliaryLoweringError& b) {
    if (a.path != b.path)
        return a.path < b.path;
    if (a.span.has_value() != b.span.has_value())
        return !a.span.has_value();
    return a.span && a.span->start < b.span->start;
}

}  // namespace

tl::expected<BehaviorAuxiliaryDefinitions, BehaviorAuxiliaryErrors> lower_behavior_auxiliary_documents(
    const source_document::OrderedSourceDocument* requested, const source_document::OrderedSourceDocument* modes) {
    BehaviorAuxiliaryErrors errors;
    BehaviorAuxiliaryDefinitions definitions;

    std::optional<FossilFindingModeDefinition> mode;
    if (const source_document::OrderedSourceDocument* searched = modes != nullptr ? modes : requested) {
        auto lowered = lower_fossil_finding_mode(*searched);
        if (lowered)
            mode = *lowered;
        else
            append(errors, std::move(lowered.error()));
    }

    if (requested != nullptr) {
        const std::string_view root = requested->root.name.view();
        if (root == "Tricks") {
            definitions.tricks = lower_tricks_document(*requested, errors);
        } else if (root == "FAPuzzleMgr") {
            definitions.puzzle_manager = lower_puzzle_manager_document(*requested, mode, errors);
        } else if (root == "gestures") {
            check_gesture_library_document(*requested, errors);
        } else if (root == "FAGestureMgr") {
            append(errors, check_gesture_manager_document(*requested));
        } else if (root == "TQParticleDictionary") {
            check_emoticon_dictionary_document(*requested, errors);
        } else if (!source_document_names_element(*requested, "FAFossilFindingMode")) {
            errors.push_back({requested->root.span, source_document::normalized_source_path_string(*requested),
                              UnsupportedRoot{std::string(root)}});
        }
    }

    resolve_default_tricks(definitions.tricks, errors);
    if (!errors.empty()) {
        std::stable_sort(errors.begin(), errors.end(), error_before);
        return tl::unexpected(std::move(errors));
    }
    std::sort(definitions.tricks.begin(), definitions.tricks.end(),
              [](const BehaviorAuxiliaryTrick& a, const BehaviorAuxiliaryTrick& b) { return a.trick_id < b.trick_id; });
    return definitions;
}

}  // namespace kelvane_game_assets::world_definitions
