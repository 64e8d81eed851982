#include "game-assets/world_definitions/lower/staff_manager_policy_source_lowering.hpp"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;
using Result = tl::expected<void, WorldDefinitionLoweringError>;

WorldDefinitionLoweringError definition_error(const SourceDefinition& definition, std::string message) {
    return new_source_element_error_from_string(definition.document(), definition.element(), std::move(message));
}

// The debug form of an id in messages: "AssetId([b0, b1, ..., b15])".
std::string asset_id_debug(const DefinitionId& id) {
    return fmt::format("AssetId([{}])", fmt::join(id.bytes, ", "));
}

// None when absent or blank, else the stable id of the normal key form.
std::optional<DefinitionId> optional_key_id(std::optional<std::string_view> text) {
    if (!text || kelvane_fpk::text::trim_white_space(*text).empty())
        return std::nullopt;
    return stable_id_from_source_key(*text);
}

// The element's own attributes by loose name against the candidates; the index of the first match, or none.
template <std::size_t N>
std::optional<std::size_t> match_attribute(std::string_view name, const std::array<std::string_view, N>& candidates) {
    for (std::size_t i = 0; i < N; ++i)
        if (source_names_match_loosely(name, candidates[i]))
            return i;
    return std::nullopt;
}

Result read_token(const SourceDefinition& definition, const OrderedSourceElement& token_element,
                  std::vector<StaffTokenEntry>& tokens) {
    const DefinitionId token_key = stable_id_from_source_key(token_element.name.view());
    const std::string key_text = asset_id_debug(token_key);
    const OrderedSourceElement* list = nullptr;
    for (const OrderedSourceElement& child : token_element.child_elements()) {
        if (list != nullptr)
            return tl::unexpected(definition_error(
                definition,
                fmt::format("authored staff token {} declares more than one TQAITokenList child", key_text)));
        list = &child;
    }
    if (list == nullptr)
        return tl::unexpected(
            definition_error(definition, fmt::format("authored staff token {} has no TQAITokenList child", key_text)));
    if (!source_names_match_loosely(list->name, "TQAITokenList"))
        return tl::unexpected(definition_error(
            definition, fmt::format("authored staff token {} child {} is not supported", key_text, list->name.view())));

    static constexpr std::array<std::string_view, 4> kAttributes = {"Name", "GiveTo", "Payload", "Force"};
    for (const OrderedSourceElement& token : list->child_elements()) {
        if (!source_names_match_loosely(token.name, "TQAIToken"))
            return tl::unexpected(definition_error(
                definition, fmt::format("authored TQAITokenList child {} on staff token {} is not supported",
                                        token.name.view(), key_text)));
        StaffTokenEntry entry;
        entry.token_key = token_key;
        for (const source_document::SourceAttribute& attribute : token.attributes) {
            const std::string_view value = attribute.value.view();
            switch (match_attribute(attribute.name.view(), kAttributes).value_or(kAttributes.size())) {
                case 0:
                    entry.name = optional_key_id(value);
                    break;
                case 1:
                    entry.give_to = optional_key_id(value);
                    break;
                case 2:
                    entry.payload = optional_key_id(value);
                    break;
                case 3: {
                    const std::string word = normalize_source_key(value);
                    if (word == "1" || word == "yes" || word == "true")
                        entry.force = true;
                    else if (word == "0" || word == "no" || word == "false")
                        entry.force = false;
                    else
                        return tl::unexpected(definition_error(
                            definition, fmt::format("authored TQAIToken Force {} on staff token {} is not a boolean",
                                                    value, key_text)));
                    break;
                }
                default:
                    return tl::unexpected(definition_error(
                        definition, fmt::format("authored TQAIToken attribute {} on staff token {} is not supported",
                                                attribute.name.view(), key_text)));
            }
        }
        tokens.push_back(entry);
    }
    return {};
}

}  // namespace

tl::expected<float, WorldDefinitionLoweringError> parse_staff_manager_number(
    const source_document::OrderedSourceDocument& document, const OrderedSourceElement& element,
    std::string_view attribute_name, std::string_view text) {
    const auto number = source_document::parse_source_f32(text);
    if (!number || !std::isfinite(*number))
        return tl::unexpected(
            new_source_element_error_from_string(document, element,
                                                 fmt::format("authored staff manager {} {} is not a finite number",
                                                             attribute_name, quote_source_text(text))));
    return *number;
}

WorldDefinitionLoweringError new_time_category_duration_error(const source_document::OrderedSourceDocument& document,
                                                              const OrderedSourceElement& element,
                                                              std::string_view text) {
    return new_source_element_error_from_string(
        document, element,
        fmt::format("authored staff manager TimeCategoryDuration {} is not an integer", quote_source_text(text)));
}

tl::expected<StaffManagerPolicy, WorldDefinitionLoweringError> lower_staff_manager_policy(
    const SourceDefinition& definition) {
    enum Attribute : std::size_t {
        LogRequests,
        LogAssignments,
        JobSafeDistance,
        StealJobThreshold,
        BadEntityCleanupInterval,
        PaleontologistSearchDelay,
        TimeCategoryDuration,
        DisplacementX,
        DisplacementY,
    };
    static constexpr std::array<std::string_view, 9> kAttributes = {"LogRequests",
                                                                    "LogAssignments",
                                                                    "jobSafeDistance",
                                                                    "stealJobThreshold",
                                                                    "badEntityCleanupInterval",
                                                                    "PaleontologistSearchDelay",
                                                                    "TimeCategoryDuration",
                                                                    "DisplacementX",
                                                                    "DisplacementY"};

    StaffManagerPolicy policy;
    policy.definition_id = stable_id_from_source_key(definition.key);
    for (const source_document::SourceAttribute& attribute : definition.element().attributes) {
        const std::string_view name = attribute.name.view();
        const std::string_view value = attribute.value.view();
        const auto matched = match_attribute(name, kAttributes);
        if (!matched)
            return tl::unexpected(definition_error(
                definition, fmt::format("authored staff manager attribute {} is not supported", name)));
        float* number = nullptr;
        switch (*matched) {
            case LogRequests:
            case LogAssignments:
                continue;
            case TimeCategoryDuration: {
                const auto duration = source_document::parse_source_i32(value);
                if (!duration)
                    return tl::unexpected(
                        new_time_category_duration_error(definition.document(), definition.element(), value));
                policy.time_category_duration = *duration;
                continue;
            }
            case JobSafeDistance:
                number = &policy.job_safe_distance;
                break;
            case StealJobThreshold:
                number = &policy.steal_job_threshold;
                break;
            case BadEntityCleanupInterval:
                number = &policy.bad_entity_cleanup_interval;
                break;
            case PaleontologistSearchDelay:
                number = &policy.paleontologist_search_delay;
                break;
            case DisplacementX:
                number = &policy.displacement_x;
                break;
            default:
                number = &policy.displacement_y;
                break;
        }
        const auto parsed = parse_staff_manager_number(definition.document(), definition.element(), name, value);
        if (!parsed)
            return tl::unexpected(parsed.error());
        *number = *parsed;
    }

    for (const OrderedSourceElement& child : definition.element().child_elements()) {
        if (source_names_match_loosely(child.name, "typesThatStaffCareAbout")) {
            for (const OrderedSourceElement& type : child.child_elements())
                policy.types_that_staff_care_about.push_back(stable_id_from_source_key(type.name.view()));
        } else if (source_names_match_loosely(child.name, "StaffTokens")) {
            for (const OrderedSourceElement& token : child.child_elements())
                if (auto read = read_token(definition, token, policy.tokens); !read)
                    return tl::unexpected(std::move(read.error()));
        } else {
            return tl::unexpected(definition_error(
                definition, fmt::format("authored staff manager child {} is not supported", child.name.view())));
        }
    }
    return policy;
}

}  // namespace kelvane_game_assets::world_definitions::lower
