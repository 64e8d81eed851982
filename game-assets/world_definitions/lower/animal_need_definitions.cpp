#include "game-assets/world_definitions/lower/animal_need_definitions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/classic_need_scale.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;
using Elements = std::vector<const OrderedSourceElement*>;

// The state-variable attributes that accumulate, in reading order.
enum Field : std::size_t { Value, ValueMin, ValueMax, Cessation, Trigger, Critical, Display, Pressing, kFieldCount };
constexpr std::array<std::string_view, kFieldCount> kFieldNames = {"Value",
                                                                   "ValueMin",
                                                                   "ValueMax",
                                                                   "CessationThreshold",
                                                                   "TriggerThreshold",
                                                                   "CriticalThreshold",
                                                                   "DisplayThreshold",
                                                                   "PressingThreshold"};

struct NeedAccumulator {
    bool state_found = false;
    std::array<std::optional<double>, kFieldCount> fields;
    bool advanced = false;
    double adjustment = 0.0;
    std::vector<BiomeNeedSensitivity> sensitivities;
};

// The declared types, base-most first, that the index holds (the definition's own key excepted), then the
// definition itself; later ones override earlier ones.
std::vector<SourceDefinition> definition_sequence(const SourceDefinition& definition) {
    std::vector<SourceDefinition> sequence;
    for (const std::string& name : collect_inherited_declared_types(definition)) {
        if (source_names_match_loosely(name, definition.key))
            continue;
        if (const auto type = find_source_document_by_path(*definition.index, name))
            sequence.push_back(*type);
    }
    sequence.push_back(definition);
    return sequence;
}

Elements descendants_named(const OrderedSourceElement& element, std::string_view name) {
    Elements out;
    collect_source_descendant_elements(element, name, out);
    return out;
}

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool is_blank(std::string_view text) {
    return kelvane_fpk::text::trim_white_space(text).empty();
}

tl::expected<void, WorldDefinitionLoweringError> read_biome_sensitivities(const SourceDefinition& species,
                                                                          const OrderedSourceElement& element,
                                                                          std::vector<BiomeNeedSensitivity>& out) {
    for (const OrderedSourceElement* biomes : descendants_named(element, "TQGBiomeData")) {
        for (const OrderedSourceElement& biome : biomes->child_elements()) {
            const auto text = find_source_attribute_value(biome, "sensitivity");
            if (!text)
                continue;
            const auto value = source_document::parse_source_i16(*text);
            if (!value || *value < -10 || *value > 10)
                return tl::unexpected(new_source_element_error_from_string(
                    species.document(), species.element(),
                    fmt::format("biome {} has invalid sensitivity {}", biome.name.view(), *text)));
            const auto id = kelvane_game_data::stable_id::stable_id_from_name(ascii_lower(biome.name.view()));
            const BiomeNeedSensitivity entry{id, *value, 0, AnimalNeedKind::Environment};
            auto existing = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.biome_id == id; });
            if (existing != out.end())
                *existing = entry;
            else
                out.push_back(entry);
        }
    }
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> read_adjustments(const SourceDefinition& species,
                                                                  const OrderedSourceElement& element,
                                                                  std::string_view word, double& adjustment) {
    for (const OrderedSourceElement* adjusts : descendants_named(element, "TQAINeedAdjusts")) {
        const auto name = find_source_attribute_value(*adjusts, "Name");
        if (name && !is_blank(*name))
            continue;
        const auto text = find_source_attribute_value(*adjusts, word);
        if (!text)
            continue;
        const auto value = read_animal_need_value(species.document(), species.element(), word, "adjustment", *text);
        if (!value)
            return tl::unexpected(value.error());
        adjustment = *value;
    }
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> read_state_variables(const SourceDefinition& species,
                                                                      const OrderedSourceElement& element,
                                                                      std::string_view word, NeedAccumulator& need) {
    for (const OrderedSourceElement* state : descendants_named(element, "TQAIStateVar")) {
        const auto name = find_source_attribute_value(*state, "Name");
        if (!name || !source_names_match_loosely(*name, word))
            continue;
        need.state_found = true;
        for (std::size_t field = 0; field < kFieldCount; ++field) {
            const auto text = find_source_attribute_value(*state, kFieldNames[field]);
            if (!text)
                continue;
            // An empty attribute clears what a declared type set.
            if (is_blank(*text)) {
                need.fields[field].reset();
                continue;
            }
            const auto value =
                read_animal_need_value(species.document(), species.element(), word, kFieldNames[field], *text);
            if (!value)
                return tl::unexpected(value.error());
            need.fields[field] = *value;
        }
        if (const auto advanced = find_source_attribute_value(*state, "Advanced"))
            need.advanced = is_source_boolean_word_true(*advanced);
    }
    return {};
}

std::uint16_t inverted_permille(double classic) noexcept {
    return clamped_permille(1000.0 - 10.0 * classic, 0.0, 65535.0);
}

tl::expected<std::uint16_t, WorldDefinitionLoweringError> initial_permille(const SourceDefinition& species,
                                                                           std::string_view word, double classic) {
    if (!(classic >= 0.0 && classic <= 100.0))
        return tl::unexpected(new_source_element_error_from_string(
            species.document(), species.element(),
            fmt::format("animal need {} initial value {} is outside 0..100", word, classic)));
    return inverted_permille(classic);
}

std::optional<std::uint16_t> threshold_permille(const std::optional<double>& classic) noexcept {
    if (!classic || !(*classic >= 0.0 && *classic <= 100.0))
        return std::nullopt;
    return inverted_permille(*classic);
}

tl::expected<AnimalNeedDefinition, WorldDefinitionLoweringError> lower_animal_need(
    const SourceDefinition& species, std::span<const SourceDefinition> sequence, AnimalNeedKind kind,
    std::string_view word) {
    NeedAccumulator need;
    for (const SourceDefinition& definition : sequence) {
        if (kind == AnimalNeedKind::Environment) {
            if (auto read = read_biome_sensitivities(species, definition.element(), need.sensitivities); !read)
                return tl::unexpected(std::move(read.error()));
        }
        if (auto read = read_adjustments(species, definition.element(), word, need.adjustment); !read)
            return tl::unexpected(std::move(read.error()));
        if (auto read = read_state_variables(species, definition.element(), word, need); !read)
            return tl::unexpected(std::move(read.error()));
    }
    if (!need.state_found)
        return tl::unexpected(new_source_element_error_from_string(
            species.document(), species.element(),
            fmt::format("animal need {} has no source-backed TQAIStateVar", word)));

    const auto& fields = need.fields;
    const double high = fields[Value].value_or(fields[ValueMax].value_or(fields[ValueMin].value_or(0.0)));
    const double low = fields[Value].value_or(fields[ValueMin].value_or(0.0));
    AnimalNeedDefinition lowered;
    lowered.kind = kind;
    const auto minimum = initial_permille(species, word, high);
    if (!minimum)
        return tl::unexpected(minimum.error());
    const auto maximum = initial_permille(species, word, low);
    if (!maximum)
        return tl::unexpected(maximum.error());
    lowered.minimum_initial_permille = *minimum;
    lowered.maximum_initial_permille = *maximum;
    lowered.cessation_threshold_permille = threshold_permille(fields[Cessation]);
    lowered.trigger_threshold_permille = threshold_permille(fields[Trigger]);
    lowered.critical_threshold_permille = threshold_permille(fields[Critical]);
    lowered.display_threshold_permille = threshold_permille(fields[Display]);
    lowered.pressing_threshold_permille = threshold_permille(fields[Pressing]);
    lowered.adjustment_q16 = classic_need_adjustment_q16(need.adjustment);
    lowered.advanced = need.advanced;
    lowered.biome_sensitivities = std::move(need.sensitivities);
    return lowered;
}

}  // namespace

tl::expected<double, WorldDefinitionLoweringError> read_animal_need_value(
    const source_document::OrderedSourceDocument& document, const OrderedSourceElement& element,
    std::string_view need_word, std::string_view field_name, std::string_view text) {
    const auto value = source_document::parse_source_f64(text);
    if (!value || !std::isfinite(*value))
        return tl::unexpected(new_source_element_error_from_string(
            document, element, fmt::format("animal need {} has invalid {} {}", need_word, field_name, text)));
    return *value;
}

tl::expected<std::vector<AnimalNeedDefinition>, WorldDefinitionLoweringError> lower_animal_need_definitions(
    const SourceDefinition& definition, std::span<const std::pair<AnimalNeedKind, std::string_view>> needs) {
    const std::vector<SourceDefinition> sequence = definition_sequence(definition);
    std::vector<AnimalNeedDefinition> lowered;
    lowered.reserve(needs.size());
    for (const auto& [kind, word] : needs) {
        auto need = lower_animal_need(definition, sequence, kind, word);
        if (!need)
            return tl::unexpected(std::move(need.error()));
        lowered.push_back(std::move(*need));
    }
    return lowered;
}

}  // namespace kelvane_game_assets::world_definitions::lower
