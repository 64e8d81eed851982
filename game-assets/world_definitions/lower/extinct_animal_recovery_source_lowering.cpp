#include "game-assets/world_definitions/lower/extinct_animal_recovery_source_lowering.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/single_candidate_name.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_search_predicates.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::stable_id_from_source_key;
using source_document::OrderedSourceElement;

const OrderedSourceElement* first_child_named(const OrderedSourceElement& element, std::string_view name) {
    for (const OrderedSourceElement& child : element.child_elements())
        if (source_names_match_loosely(child.name, name))
            return &child;
    return nullptr;
}

// Decimal digits with an optional leading "+", fitting the width.
template <class T>
std::optional<T> parse_plain_decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        if (value > std::numeric_limits<T>::max())
            return std::nullopt;
    }
    return static_cast<T>(value);
}

// The number of a "level{N}" child, N fitting u8.
std::optional<std::uint8_t> difficulty_level_number(const OrderedSourceElement& element) {
    const std::string name = normalize_source_key(element.name);
    if (name.size() < 5 || !name.starts_with("level"))
        return std::nullopt;
    return parse_plain_decimal<std::uint8_t>(std::string_view(name).substr(5));
}

class CloningCenterReader {
public:
    explicit CloningCenterReader(const SourceDefinition& definition) : definition_(definition) {}

    tl::unexpected<WorldDefinitionLoweringError> fail(std::string message) const {
        return tl::unexpected(
            new_source_element_error_from_string(definition_.document(), definition_.element(), std::move(message)));
    }

    tl::expected<std::vector<CloningFailureOutcome>, WorldDefinitionLoweringError> read_failure_outcomes(
        const OrderedSourceElement& component) const {
        constexpr std::array<std::string_view, 2> kWeight = {"weight", "need"};
        const OrderedSourceElement* animals = first_child_named(component, "FailureAnimals");
        if (animals == nullptr)
            return fail("cloning component has no FailureAnimals policy");
        std::vector<CloningFailureOutcome> outcomes;
        for (const OrderedSourceElement& animal : animals->child_elements()) {
            const std::string_view name = kelvane_fpk::text::trim_white_space(animal.name.view());
            if (name.empty())
                return fail("cloning failure outcome has no definition identity");
            CloningFailureOutcome outcome;
            outcome.outcome_id = stable_id_from_source_key(name);
            const auto test_type = find_source_attribute_value(animal, "testType");
            outcome.definition_id = stable_id_from_source_key(test_type ? *test_type : name);
            const auto weight = read_required_child_field_u16(animal, kWeight);
            if (!weight)
                return tl::unexpected(weight.error());
            const auto limit = read_child_field_u16(animal, single_name("limit"), 0);
            if (!limit)
                return tl::unexpected(limit.error());
            outcome.weight = *weight;
            outcome.limit = *limit;
            outcomes.push_back(outcome);
        }
        return outcomes;
    }

    tl::expected<std::vector<DefinitionId>, WorldDefinitionLoweringError> read_gesture_pool(
        const OrderedSourceElement& level, unsigned number) const {
        const OrderedSourceElement* gestures = find_gestures_child_element(level.children);
        if (gestures == nullptr)
            return fail(fmt::format("cloning difficulty level {} has no gesture pool", number));
        std::vector<GesturePoolEntry> pool;
        for (const auto& attribute : gestures->attributes) {
            const std::string name = normalize_source_key(attribute.name);
            if (!name.starts_with("g"))
                continue;
            if (const auto gesture = parse_plain_decimal<std::uint16_t>(std::string_view(name).substr(1)))
                pool.emplace_back(*gesture, kelvane_fpk::text::trim_white_space(attribute.value.view()));
        }
        std::sort(pool.begin(), pool.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const bool repeated = gesture_pool_has_duplicate_key(pool);
        const bool blank =
            std::any_of(pool.begin(), pool.end(), [](const auto& gesture) { return gesture.second.empty(); });
        if (pool.empty() || repeated || blank)
            return fail(fmt::format("cloning difficulty level {} has an invalid gesture pool", number));
        std::vector<DefinitionId> ids;
        for (const auto& gesture : pool)
            ids.push_back(kelvane_game_data::stable_id::stable_id_from_name(gesture.second));
        return ids;
    }

    tl::expected<CloningDifficultyLevel, WorldDefinitionLoweringError> read_level(const OrderedSourceElement& level,
                                                                                  std::uint8_t number) const {
        CloningDifficultyLevel lowered;
        lowered.level = number;
        auto gestures = read_gesture_pool(level, number);
        if (!gestures)
            return tl::unexpected(std::move(gestures.error()));
        lowered.gesture_ids = std::move(*gestures);
        const auto research_time = read_required_child_field_f64(level, single_name("researchTime"));
        if (!research_time)
            return tl::unexpected(research_time.error());
        const auto speed = read_required_child_field_f32(level, single_name("traceSpeed"));
        if (!speed)
            return tl::unexpected(speed.error());
        const auto increment = read_required_child_field_f32(level, single_name("traceSpeedIncrement"));
        if (!increment)
            return tl::unexpected(increment.error());
        if (!std::isfinite(*speed) || *speed <= 0.0F || !std::isfinite(*increment) || *increment < 0.0F)
            return fail(fmt::format("cloning difficulty level {} has invalid trace speed", number));
        lowered.trace_speed = *speed;
        lowered.trace_speed_increment = *increment;
        const auto num_gestures = read_required_child_field_u8(level, single_name("numGestures"));
        if (!num_gestures)
            return tl::unexpected(num_gestures.error());
        lowered.num_gestures = *num_gestures;
        const auto nanos =
            seconds_to_stored_duration_nanos(*research_time, definition_.document(), definition_.element());
        if (!nanos)
            return tl::unexpected(nanos.error());
        lowered.research_time_nanos = *nanos;
        const auto counter = read_required_child_field_u16(level, single_name("traceSpeedCounter"));
        if (!counter)
            return tl::unexpected(counter.error());
        lowered.trace_speed_counter = *counter;
        return lowered;
    }

private:
    const SourceDefinition& definition_;
};

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_cloning_center_component(const SourceDefinition& definition,
                                                                                LoweredDefinitionFragment& fragment) {
    const OrderedSourceElement* component = find_inherited_source_element(definition, "FACloningCenterComponent");
    if (component == nullptr)
        return {};
    const CloningCenterReader reader(definition);
    CloningCenterDefinition center;
    auto outcomes = reader.read_failure_outcomes(*component);
    if (!outcomes)
        return tl::unexpected(std::move(outcomes.error()));
    center.failure_outcomes = std::move(*outcomes);

    const OrderedSourceElement* difficulty = first_child_named(*component, "Difficulty");
    if (difficulty == nullptr)
        return reader.fail("cloning component has no Difficulty policy");
    std::array<std::uint16_t, 3> thresholds{};
    constexpr std::array<std::string_view, 3> kThresholds = {"sicklyThreshold", "normalThreshold", "superThreshold"};
    for (std::size_t i = 0; i < kThresholds.size(); ++i) {
        const auto read = read_required_child_field_u16(*difficulty, single_name(kThresholds[i]));
        if (!read)
            return tl::unexpected(read.error());
        thresholds[i] = *read;
    }
    if (!(thresholds[0] < thresholds[1] && thresholds[1] < thresholds[2]))
        return reader.fail("cloning score thresholds are not strictly increasing");
    center.sickly_threshold = thresholds[0];
    center.normal_threshold = thresholds[1];
    center.super_threshold = thresholds[2];

    for (const OrderedSourceElement& level : difficulty->child_elements()) {
        const auto number = difficulty_level_number(level);
        if (!number)
            continue;
        auto lowered = reader.read_level(level, *number);
        if (!lowered)
            return tl::unexpected(std::move(lowered.error()));
        center.difficulty_levels.push_back(std::move(*lowered));
    }
    center.id = kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
    center.definition_id = center.id;
    fragment.cloning_centers.push_back(std::move(center));
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
