#include "game-assets/world_definitions/lower/guest_need_definitions.hpp"

#include <array>
#include <optional>

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/classic_need_scale.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;

template <std::size_t N>
using Names = std::array<std::string_view, N>;

// A threshold on the classic scale, times ten; none when the attribute is absent.
tl::expected<std::optional<double>, WorldDefinitionLoweringError> read_scaled_threshold(
    const SourceDefinition& definition, const OrderedSourceElement& state, std::string_view name,
    std::string_view label) {
    const auto text = find_source_attribute_value(state, name);
    if (!text)
        return std::nullopt;
    const auto value = parse_typed_field_f64(*text, definition.document(), definition.element(), label);
    if (!value)
        return tl::unexpected(value.error());
    return *value * 10.0;
}

// The first adjust element without a "Name" attribute that carries the need's attribute; 0 when none does.
tl::expected<double, WorldDefinitionLoweringError> read_classic_adjustment(
    const SourceDefinition& definition, std::span<const OrderedSourceElement* const> adjust_elements,
    std::string_view need_name) {
    for (const OrderedSourceElement* adjust : adjust_elements) {
        if (find_source_attribute_value(*adjust, "Name"))
            continue;
        if (const auto text = find_source_attribute_value(*adjust, need_name))
            return parse_typed_field_f64(*text, definition.document(), definition.element(), need_name);
    }
    return 0.0;
}

tl::expected<GuestNeedDefinition, WorldDefinitionLoweringError> lower_classic_guest_need(
    const SourceDefinition& definition, std::span<const OrderedSourceElement* const> states,
    std::span<const OrderedSourceElement* const> adjust_elements, GuestNeedKind kind, std::string_view name) {
    const OrderedSourceElement* state = nullptr;
    for (const OrderedSourceElement* candidate : states) {
        const auto state_name = find_source_attribute_value(*candidate, "Name");
        if (state_name && source_names_match_loosely(*state_name, name)) {
            state = candidate;
            break;
        }
    }
    if (state == nullptr)
        return tl::unexpected(new_source_element_error_from_string(definition.document(), definition.element(),
                                                                   fmt::format("Guest need {} has no state", name)));

    // Start values on the classic scale: one "Value", else a "ValueMin".."ValueMax" range that never fails.
    double low = 0.0;
    double high = 0.0;
    const auto value_text = find_source_attribute_value(*state, "Value");
    if (value_text && !kelvane_fpk::text::trim_white_space(*value_text).empty()) {
        const auto value = parse_typed_field_f64(*value_text, definition.document(), definition.element(), name);
        if (!value)
            return tl::unexpected(value.error());
        low = high = *value;
    } else {
        const auto parse_bound = [&](std::string_view attribute) -> std::optional<double> {
            const auto text = find_source_attribute_value(*state, attribute);
            return text ? source_document::parse_source_f64(*text) : std::nullopt;
        };
        low = parse_bound("ValueMin").value_or(0.0);
        high = parse_bound("ValueMax").value_or(low);
    }

    const auto adjustment = read_classic_adjustment(definition, adjust_elements, name);
    if (!adjustment)
        return tl::unexpected(adjustment.error());
    const auto trigger = read_scaled_threshold(definition, *state, "TriggerThreshold", "guest need trigger threshold");
    if (!trigger)
        return tl::unexpected(trigger.error());
    const auto critical =
        read_scaled_threshold(definition, *state, "CriticalThreshold", "guest need critical threshold");
    if (!critical)
        return tl::unexpected(critical.error());
    const auto cessation =
        read_scaled_threshold(definition, *state, "CessationThreshold", "guest need cessation threshold");
    if (!cessation)
        return tl::unexpected(cessation.error());

    // Start values run the other way on the permille scale; thresholds keep the classic direction.
    GuestNeedDefinition need;
    need.kind = kind;
    need.minimum_initial_permille = clamped_permille(1000.0 - 10.0 * high, 0.0, 1000.0);
    need.maximum_initial_permille = clamped_permille(1000.0 - 10.0 * low, 0.0, 1000.0);
    need.adjustment_q16 = classic_need_adjustment_q16(*adjustment);
    need.reconsider_threshold_permille = clamped_permille(trigger->value_or(0.0), 0.0, 1000.0);
    need.critical_threshold_permille = clamped_permille(critical->value_or(1010.0), 0.0, 1010.0);
    if (*cessation)
        need.cessation_threshold_permille = clamped_permille(**cessation, 0.0, 1000.0);
    return need;
}

}  // namespace

tl::expected<GuestNeedDefinition, WorldDefinitionLoweringError> lower_authored_guest_need(
    const SourceDefinition& definition, const OrderedSourceElement& element) {
    static constexpr Names<2> kKind = {"kind", "name"};
    static constexpr Names<2> kInitial = {"initialPermille", "initial"};
    static constexpr Names<1> kMinimum = {"minimumInitialPermille"};
    static constexpr Names<1> kMaximum = {"maximumInitialPermille"};
    static constexpr Names<1> kAdjustment = {"adjustmentQ16"};
    static constexpr Names<2> kReconsider = {"reconsiderThreshold", "threshold"};
    static constexpr Names<1> kCritical = {"criticalThreshold"};

    const auto word = read_required_child_field_text(element, kKind);
    if (!word)
        return tl::unexpected(word.error());
    const auto kind = parse_guest_need(*word);
    if (!kind)
        return tl::unexpected(kind.error());
    const auto initial = read_child_field_u16(element, kInitial, 1000);
    if (!initial)
        return tl::unexpected(initial.error());

    GuestNeedDefinition need;
    need.kind = static_cast<GuestNeedKind>(*kind);
    const auto minimum = read_child_field_u16(element, kMinimum, *initial);
    if (!minimum)
        return tl::unexpected(minimum.error());
    need.minimum_initial_permille = *minimum;
    const auto maximum = read_child_field_u16(element, kMaximum, *initial);
    if (!maximum)
        return tl::unexpected(maximum.error());
    need.maximum_initial_permille = *maximum;
    const auto adjustment = read_child_field_i32(element, kAdjustment, 0);
    if (!adjustment)
        return tl::unexpected(adjustment.error());
    need.adjustment_q16 = *adjustment;
    const auto reconsider = read_child_field_u16(element, kReconsider, 0);
    if (!reconsider)
        return tl::unexpected(reconsider.error());
    need.reconsider_threshold_permille = *reconsider;
    if (const auto text = find_source_attribute_value(element, "cessationThreshold")) {
        const auto cessation =
            parse_typed_field_u16(*text, definition.document(), definition.element(), "guest need cessation threshold");
        if (!cessation)
            return tl::unexpected(cessation.error());
        need.cessation_threshold_permille = *cessation;
    }
    const auto critical = read_child_field_u16(element, kCritical, 1000);
    if (!critical)
        return tl::unexpected(critical.error());
    need.critical_threshold_permille = *critical;
    return need;
}

tl::expected<std::vector<GuestNeedDefinition>, WorldDefinitionLoweringError> lower_classic_guest_needs(
    const SourceDefinition& definition, std::span<const OrderedSourceElement* const> adjust_elements,
    std::span<const std::pair<GuestNeedKind, std::string_view>> needs) {
    const auto states = collect_all_source_elements_across_types(definition, "TQAIStateVar");
    std::vector<GuestNeedDefinition> lowered;
    lowered.reserve(needs.size());
    for (const auto& [kind, name] : needs) {
        auto need = lower_classic_guest_need(definition, states, adjust_elements, kind, name);
        if (!need)
            return tl::unexpected(std::move(need.error()));
        lowered.push_back(*need);
    }
    return lowered;
}

}  // namespace kelvane_game_assets::world_definitions::lower
