#include "game-assets/world_definitions/lower/staff_request_controller_source_lowering.hpp"

#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;

struct CollectedController {
    const OrderedSourceElement* element = nullptr;
    std::optional<DefinitionId> binder_name;
};

WorldDefinitionLoweringError definition_error(const SourceDefinition& definition, std::string message) {
    return new_source_element_error_from_string(definition.document(), definition.element(), std::move(message));
}

std::optional<DefinitionId> optional_key_id(std::optional<std::string_view> text) {
    if (!text || kelvane_fpk::text::trim_white_space(*text).empty())
        return std::nullopt;
    return stable_id_from_source_key(*text);
}

// Controllers below the element, depth first, not looking inside a controller.
void collect_controllers(const OrderedSourceElement& element, const std::optional<DefinitionId>& binder_name,
                         std::vector<CollectedController>& out) {
    for (const OrderedSourceElement& child : element.child_elements()) {
        if (source_names_match_loosely(child.name, "FAAIStaffRequestController"))
            out.push_back({&child, binder_name});
        else
            collect_controllers(child, binder_name, out);
    }
}

// Binder names in normal key form, compared as text: a definition with many declared types meets the same names
// again and again, and only the binders whose controllers are kept need their id.
using SeenBinderNames = std::set<std::string, std::less<>>;

// The controllers under the "instance" children of each binder of the container; a binder whose name was seen
// before is skipped whole.
void collect_binder_staff_request_controllers(const OrderedSourceElement& container, SeenBinderNames& seen,
                                              std::vector<CollectedController>& out) {
    for (const OrderedSourceElement& binder : container.child_elements()) {
        if (!source_names_match_loosely(binder.name, "TQBinder") &&
            !source_names_match_loosely(binder.name, "TQNamedBinder"))
            continue;
        const auto text = find_source_attribute_value(binder, "binderName");
        const bool named = text && !kelvane_fpk::text::trim_white_space(*text).empty();
        if (named && !seen.insert(normalize_source_key(*text)).second)
            continue;
        const std::size_t first = out.size();
        for (const OrderedSourceElement& instance : binder.child_elements())
            if (source_names_match_loosely(instance.name, "instance"))
                collect_controllers(instance, std::nullopt, out);
        if (named && out.size() > first) {
            const DefinitionId id = stable_id_from_source_key(*text);
            for (std::size_t i = first; i < out.size(); ++i)
                out[i].binder_name = id;
        }
    }
}

void collect_binders_of(const OrderedSourceElement& element, SeenBinderNames& seen,
                        std::vector<CollectedController>& out) {
    for (const OrderedSourceElement& child : element.child_elements())
        if (source_names_match_loosely(child.name, "binder"))
            collect_binder_staff_request_controllers(child, seen, out);
}

tl::expected<float, WorldDefinitionLoweringError> read_finite(const SourceDefinition& definition,
                                                              std::string_view value, std::string_view message_head) {
    const auto number = source_document::parse_source_f32(value);
    if (!number || !std::isfinite(*number))
        return tl::unexpected(
            definition_error(definition, fmt::format("{} {} is not a finite number", message_head, value)));
    return *number;
}

tl::expected<void, WorldDefinitionLoweringError> read_request_data(const SourceDefinition& definition,
                                                                   const OrderedSourceElement& controller,
                                                                   StaffRequestControllerDefinition& record) {
    std::size_t position = 0;
    const OrderedSourceElement* data = next_staff_request_data_child(controller.children, position);
    if (data == nullptr)
        return {};
    if (next_staff_request_data_child(controller.children, position) != nullptr)
        return tl::unexpected(definition_error(
            definition, "authored staff request controller declares more than one FAStaffRequestData child"));
    for (const source_document::SourceAttribute& attribute : data->attributes) {
        const std::string_view name = attribute.name.view();
        const std::string_view value = attribute.value.view();
        if (source_names_match_loosely(name, "priority")) {
            const auto priority = read_finite(definition, value, "authored staff request priority");
            if (!priority)
                return tl::unexpected(priority.error());
            record.priority = *priority;
        } else if (source_names_match_loosely(name, "tokenKey")) {
            record.token_key = optional_key_id(value);
        } else if (source_names_match_loosely(name, "subjectType")) {
            record.subject_type = optional_key_id(value);
        } else if (source_names_match_loosely(name, "target")) {
            record.target = optional_key_id(value);
        } else if (source_names_match_loosely(name, "staff")) {
            record.staff = optional_key_id(value);
        } else {
            return tl::unexpected(definition_error(
                definition, fmt::format("authored FAStaffRequestData attribute {} is not supported", name)));
        }
    }
    return {};
}

tl::expected<StaffRequestControllerDefinition, WorldDefinitionLoweringError> lower_controller(
    const SourceDefinition& definition, const CollectedController& collected) {
    static constexpr std::array<std::string_view, 7> kAttributes = {
        "attribName",        "thresholdValue",      "testType", "cancelThresholdValue", "cancelTestType",
        "triggerOnCreation", "triggerOnDestruction"};
    std::array<std::optional<std::string_view>, kAttributes.size()> values;
    for (const source_document::SourceAttribute& attribute : collected.element->attributes) {
        std::size_t matched = 0;
        while (matched < kAttributes.size() && !source_names_match_loosely(attribute.name, kAttributes[matched]))
            ++matched;
        if (matched == kAttributes.size())
            return tl::unexpected(definition_error(
                definition, fmt::format("authored staff request controller attribute {} is not supported",
                                        quote_source_text(attribute.name.view()))));
        values[matched] = attribute.value.view();
    }
    const auto& [attribute_key, threshold, test_type, cancel_threshold, cancel_test_type, on_creation, on_destruction] =
        values;

    StaffRequestControllerDefinition record;
    record.id = stable_id_from_source_key(definition.key);
    record.binder_name = collected.binder_name;
    record.attribute_key = optional_key_id(attribute_key);
    const auto test = parse_staff_request_test_type(definition.document(), definition.element(), test_type, 4);
    if (!test)
        return tl::unexpected(test.error());
    record.test_type = *test;
    const auto cancel_test =
        parse_staff_request_test_type(definition.document(), definition.element(), cancel_test_type, 1);
    if (!cancel_test)
        return tl::unexpected(cancel_test.error());
    record.cancel_test_type = *cancel_test;
    const auto raise_at = parse_staff_request_threshold(definition.document(), definition.element(), "thresholdValue",
                                                        attribute_key, threshold, 101.0F);
    if (!raise_at)
        return tl::unexpected(raise_at.error());
    record.threshold = *raise_at;
    const auto cancel_at = parse_staff_request_threshold(definition.document(), definition.element(),
                                                         "cancelThresholdValue", attribute_key, cancel_threshold, 0.0F);
    if (!cancel_at)
        return tl::unexpected(cancel_at.error());
    record.cancel_threshold = *cancel_at;
    for (const auto& [value, name, flag] :
         {std::tuple{on_creation, "triggerOnCreation", &record.trigger_on_creation},
          std::tuple{on_destruction, "triggerOnDestruction", &record.trigger_on_destruction}}) {
        if (!value)
            continue;
        const auto read = parse_staff_request_flag(definition.document(), definition.element(), name, *value);
        if (!read)
            return tl::unexpected(read.error());
        *flag = *read;
    }
    if (auto data = read_request_data(definition, *collected.element, record); !data)
        return tl::unexpected(std::move(data.error()));
    return record;
}

}  // namespace

bool has_suppressed_staff_request_controllers(std::span<const source_document::OrderedSourceNode> root_children) {
    for (const source_document::OrderedSourceNode& node : root_children) {
        const OrderedSourceElement* child = node.as_element();
        if (child == nullptr || !source_names_match_loosely(child->name, "suppressed"))
            continue;
        // Only the first "suppressed" element counts.
        for (const OrderedSourceElement& suppressed : child->child_elements())
            if (source_names_match_loosely(suppressed.name, "FAAIStaffRequestController"))
                return true;
        return false;
    }
    return false;
}

tl::expected<std::uint8_t, WorldDefinitionLoweringError> parse_staff_request_test_type(
    const source_document::OrderedSourceDocument& document, const OrderedSourceElement& element,
    std::optional<std::string_view> text, std::uint8_t default_code) {
    if (!text)
        return default_code;
    const auto number = source_document::parse_source_i32(*text);
    if (!number)
        return tl::unexpected(new_source_element_error_from_string(
            document, element,
            fmt::format("authored staff request testType {} is not an integer", quote_source_text(*text))));
    if (*number < 0 || *number > 4)
        return tl::unexpected(new_source_element_error_from_string(
            document, element,
            fmt::format("authored staff request testType {} is outside the supported comparison set 0..=4", *number)));
    return static_cast<std::uint8_t>(*number);
}

tl::expected<bool, WorldDefinitionLoweringError> parse_staff_request_flag(
    const source_document::OrderedSourceDocument& document, const OrderedSourceElement& element,
    std::string_view attribute_name, std::string_view text) {
    const std::string word = normalize_source_key(text);
    if (word == "1" || word == "yes" || word == "true")
        return true;
    if (word == "0" || word == "no" || word == "false")
        return false;
    return tl::unexpected(new_source_element_error_from_string(
        document, element,
        fmt::format("authored staff request {} {} is not a boolean", attribute_name, quote_source_text(word))));
}

tl::expected<StaffRequestThreshold, WorldDefinitionLoweringError> parse_staff_request_threshold(
    const source_document::OrderedSourceDocument& document, const OrderedSourceElement& element,
    std::string_view threshold_name, std::optional<std::string_view> attribute_key,
    std::optional<std::string_view> text, float default_number) {
    if (!attribute_key)
        return StaffRequestThreshold::of_number(default_number);
    const auto underscore = attribute_key->find('_');
    const std::string_view prefix =
        underscore == std::string_view::npos ? std::string_view() : attribute_key->substr(0, underscore);
    if (underscore == std::string_view::npos || prefix == "f") {
        if (!text)
            return StaffRequestThreshold::of_number(default_number);
        const auto number = source_document::parse_source_f32(*text);
        if (!number || !std::isfinite(*number))
            return tl::unexpected(
                new_source_element_error_from_string(document, element,
                                                     fmt::format("authored staff request {} {} is not a finite number",
                                                                 threshold_name, quote_source_text(*text))));
        return StaffRequestThreshold::of_number(*number);
    }
    if (prefix == "b") {
        if (!text)
            return StaffRequestThreshold::of_flag(false);
        const auto flag = parse_staff_request_flag(document, element, threshold_name, *text);
        if (!flag)
            return tl::unexpected(flag.error());
        return StaffRequestThreshold::of_flag(*flag);
    }
    return tl::unexpected(new_source_element_error_from_string(
        document, element,
        fmt::format("authored staff request attribute key {} has an unsupported {} prefix; threshold {} does not "
                    "support this attribute type",
                    quote_source_text(*attribute_key), quote_source_text(prefix), threshold_name)));
}

const OrderedSourceElement* next_staff_request_data_child(std::span<const source_document::OrderedSourceNode> children,
                                                          std::size_t& position) {
    while (position < children.size()) {
        const OrderedSourceElement* child = children[position++].as_element();
        if (child != nullptr && source_names_match_loosely(child->name, "FAStaffRequestData"))
            return child;
    }
    return nullptr;
}

tl::expected<void, WorldDefinitionLoweringError> lower_staff_request_controllers(
    const SourceDefinition& definition, std::vector<StaffRequestControllerDefinition>& controllers) {
    SeenBinderNames seen;
    std::vector<CollectedController> collected;
    collect_binders_of(definition.element(), seen, collected);
    if (!has_suppressed_staff_request_controllers(definition.element().children)) {
        // Most types hold neither binders nor a suppression; the set's search table says so without a walk.
        for (const OrderedSourceElement* type : declared_type_elements(definition)) {
            if (set_element_has_descendant_named(definition, *type, "binder"))
                collect_binders_of(*type, seen, collected);
            if (set_element_has_descendant_named(definition, *type, "suppressed") &&
                has_suppressed_staff_request_controllers(type->children))
                break;
        }
    }
    for (const CollectedController& controller : collected) {
        auto record = lower_controller(definition, controller);
        if (!record)
            return tl::unexpected(std::move(record.error()));
        controllers.push_back(std::move(*record));
    }
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
