#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/gesture_and_emoticon_checks.hpp"

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "fpk/archive/archive_path_key.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/text_numbers/standard_number_syntax.hpp"

namespace kelvane_game_assets::world_definitions {

namespace {

using kelvane_fpk::archive::equals_ignore_ascii_case;
using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

constexpr std::array<std::string_view, 3> kGestureChildren = {"traceScoreDistance", "point", "event"};
constexpr std::array<std::string_view, 1> kGestureManagerChildren = {"gestureEditing"};

// The first element among the nodes whose name equals `name` without regard to ASCII case; the nodes up to and
// including it are consumed.
const OrderedSourceElement* take_element_named(std::span<const source_document::OrderedSourceNode>& nodes,
                                               std::string_view name) {
    while (!nodes.empty()) {
        const OrderedSourceElement* element = nodes.front().as_element();
        nodes = nodes.subspan(1);
        if (element != nullptr && equals_ignore_ascii_case(element->name, name))
            return element;
    }
    return nullptr;
}

// The rules of one emoticon entry; the first failing rule ends them.
void check_emoticon_entry(const OrderedSourceDocument& document, const OrderedSourceElement& entry,
                          BehaviorAuxiliaryErrors& errors) {
    ConditionsParticleDefinitionScan scan{entry.children, {}};
    const OrderedSourceElement* definition = nullptr;
    std::size_t count = 0;
    while (const OrderedSourceElement* found = next_conditions_particle_definition(scan)) {
        definition = found;
        ++count;
    }
    const std::string_view owner = entry.name.view();
    if (count != 1) {
        errors.push_back(new_invalid_field_error(document, entry.span, owner, "Conditions/TQParticleDefinition",
                                                 fmt::format("{} definitions", count)));
        return;
    }
    if (definition->attribute("xmlFile") == nullptr) {
        errors.push_back(new_missing_field_error(document, definition->span, owner, "xmlFile"));
        return;
    }
    const source_document::SourceText* remove_time = definition->attribute("removeTime");
    if (remove_time == nullptr) {
        errors.push_back(new_missing_field_error(document, definition->span, owner, "removeTime"));
        return;
    }
    const auto seconds = text_numbers::parse_standard_f64(*remove_time);
    if (!seconds || !std::isfinite(*seconds) || !(*seconds > 0.0))
        errors.push_back(new_invalid_field_error(document, definition->span, owner, "removeTime", *remove_time));
}

}  // namespace

void check_gesture_library_document(const OrderedSourceDocument& document, BehaviorAuxiliaryErrors& errors) {
    for (const auto& child : document.root.child_elements()) {
        if (child.name.view() != "gesture") {
            errors.push_back({child.span, source_document::normalized_source_path_string(document),
                              UnsupportedChild{"gestures", child.name.str()}});
            continue;
        }
        auto unsupported = collect_unsupported_child_errors(document, child, "gesture", kGestureChildren);
        errors.insert(errors.end(), std::make_move_iterator(unsupported.begin()),
                      std::make_move_iterator(unsupported.end()));
    }
}

BehaviorAuxiliaryErrors check_gesture_manager_document(const OrderedSourceDocument& document) {
    const OrderedSourceElement* editing = find_child_element_exact(document.root, "gestureEditing");
    if (editing == nullptr)
        return {new_missing_field_error(document, std::nullopt, "FAGestureMgr", "gestureEditing")};
    BehaviorAuxiliaryErrors errors =
        collect_unsupported_child_errors(document, document.root, document.root.name.view(), kGestureManagerChildren);
    read_required_attribute(document, *editing, "directory", errors);
    read_required_attribute(document, *editing, "fileToEdit", errors);
    return errors;
}

void check_emoticon_dictionary_document(const OrderedSourceDocument& document, BehaviorAuxiliaryErrors& errors) {
    BehaviorAuxiliaryErrors local;
    for (const auto& entry : document.root.child_elements()) {
        if (!equals_ignore_ascii_case(entry.name, "dictionarydir"))
            check_emoticon_entry(document, entry, local);
    }
    errors.insert(errors.end(), std::make_move_iterator(local.begin()), std::make_move_iterator(local.end()));
}

const OrderedSourceElement* next_conditions_particle_definition(ConditionsParticleDefinitionScan& scan) {
    while (true) {
        if (const OrderedSourceElement* definition =
                take_element_named(scan.conditions_children, "TQParticleDefinition"))
            return definition;
        const OrderedSourceElement* conditions = take_element_named(scan.entry_children, "Conditions");
        if (conditions == nullptr)
            return nullptr;
        scan.conditions_children = conditions->children;
    }
}

}  // namespace kelvane_game_assets::world_definitions
