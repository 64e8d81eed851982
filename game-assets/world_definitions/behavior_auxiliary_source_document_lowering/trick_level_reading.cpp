#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/trick_level_reading.hpp"

#include <string>
#include <utility>

#include "fpk/archive/archive_path_key.hpp"

namespace kelvane_game_assets::world_definitions {

namespace {

// The level with every read made in order; nothing at the first read that fails.
std::optional<BehaviorAuxiliaryTrickLevel> read_level(const source_document::OrderedSourceDocument& document,
                                                      const source_document::OrderedSourceElement& element,
                                                      std::string_view owner, BehaviorAuxiliaryErrors& errors) {
    BehaviorAuxiliaryTrickLevel level;
    const auto min_score = read_required_u16_attribute(document, element, owner, "minScore", errors);
    if (!min_score)
        return std::nullopt;
    level.min_score = *min_score;
    for (auto [name, field] : {std::pair{"chanceFail", &BehaviorAuxiliaryTrickLevel::chance_fail_percent},
                               std::pair{"chanceSucceed", &BehaviorAuxiliaryTrickLevel::chance_succeed_percent},
                               std::pair{"chanceCritical", &BehaviorAuxiliaryTrickLevel::chance_critical_percent}}) {
        const auto chance = read_required_percentage_attribute(document, element, owner, name, errors);
        if (!chance)
            return std::nullopt;
        level.*field = *chance;
    }
    if (const source_document::SourceText* gesture = element.attribute("gesture"))
        level.gesture_id = kelvane_game_data::stable_id::stable_id_from_name(*gesture);
    if (element.attribute("learningDelta") != nullptr) {
        const auto delta = read_required_u16_attribute(document, element, owner, "learningDelta", errors);
        if (!delta)
            return std::nullopt;
        level.learning_delta = *delta;
    }
    for (auto [name, field] : {std::pair{"staffCanTrain", &BehaviorAuxiliaryTrickLevel::staff_can_train},
                               std::pair{"canPerform", &BehaviorAuxiliaryTrickLevel::can_perform}}) {
        const auto flag = read_optional_flag_attribute(document, element, owner, name, false, errors);
        if (!flag)
            return std::nullopt;
        level.*field = *flag;
    }
    return level;
}

}  // namespace

std::optional<BehaviorAuxiliaryTrickLevel> read_trick_level(TrickLevelReader& reader) {
    while (!reader.remaining.empty()) {
        const source_document::OrderedSourceNode& node = reader.remaining.front();
        reader.remaining = reader.remaining.subspan(1);
        const source_document::OrderedSourceElement* element = node.as_element();
        if (element == nullptr || element->name.view() != "FAAITrickLevel")
            continue;
        if (auto level = read_level(*reader.document, *element, reader.owner, *reader.errors))
            return level;
    }
    return std::nullopt;
}

std::optional<std::uint8_t> read_required_percentage_attribute(const source_document::OrderedSourceDocument& document,
                                                               const source_document::OrderedSourceElement& element,
                                                               std::string_view owner, std::string_view name,
                                                               BehaviorAuxiliaryErrors& errors) {
    const auto text = read_required_attribute(document, element, name, errors);
    if (!text)
        return std::nullopt;
    const auto value = parse_unsigned_whole_number(*text, 255);
    if (!value) {
        errors.emplace_back(new_invalid_field_error(document, element.span, owner, name, *text));
        return std::nullopt;
    }
    if (*value > 100) {
        errors.emplace_back(new_invalid_field_error(document, element.span, owner, name, std::to_string(*value)));
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(*value);
}

std::optional<bool> read_optional_flag_attribute(const source_document::OrderedSourceDocument& document,
                                                 const source_document::OrderedSourceElement& element,
                                                 std::string_view owner, std::string_view name, bool default_value,
                                                 BehaviorAuxiliaryErrors& errors) {
    const source_document::SourceText* value = element.attribute(name);
    if (value == nullptr)
        return default_value;
    using kelvane_fpk::archive::equals_ignore_ascii_case;
    if (equals_ignore_ascii_case(*value, "1") || equals_ignore_ascii_case(*value, "true"))
        return true;
    if (equals_ignore_ascii_case(*value, "0") || equals_ignore_ascii_case(*value, "false"))
        return false;
    errors.emplace_back(new_invalid_field_error(document, element.span, owner, name, *value));
    return std::nullopt;
}

}  // namespace kelvane_game_assets::world_definitions
