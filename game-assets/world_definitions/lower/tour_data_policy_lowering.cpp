#include "game-assets/world_definitions/lower/tour_data_policy_lowering.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/single_candidate_name.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;
using Result = tl::expected<void, WorldDefinitionLoweringError>;

Result read_f32(const SourceDefinition& definition, std::string_view name, float& out) {
    const auto read = read_required_typed_field_f32(definition, single_name(name));
    if (!read)
        return tl::unexpected(read.error());
    out = *read;
    return {};
}

Result read_pair(const SourceDefinition& definition, std::string_view first, std::string_view second,
                 TourFactorPair& out) {
    if (auto read = read_f32(definition, first, out[0]); !read)
        return read;
    return read_f32(definition, second, out[1]);
}

Result read_u16(const SourceDefinition& definition, std::string_view name, std::uint16_t& out) {
    const auto read = read_required_typed_field_u16(definition, single_name(name));
    if (!read)
        return tl::unexpected(read.error());
    out = *read;
    return {};
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_tour_data_attr_policy(const SourceDefinition& definition,
                                                                             LoweredDefinitionFragment& fragment) {
    TourScoringPolicy policy;
    Result read = read_f32(definition, "SpeciesBaseInducementValue", policy.species_base_inducement_value);
    if (read)
        read = read_pair(definition, "viewEventTourValueMultiplier", "viewEventTourValueExponent",
                         policy.view_event_tour_value);
    if (read)
        read = read_pair(definition, "staticObjectTourValueMultiplier", "staticObjectTourValueExponent",
                         policy.static_object_tour_value);
    if (read)
        read = read_pair(definition, "animalTourValueMultiplier", "animalTourValueExponent", policy.animal_tour_value);
    if (read)
        read = read_u16(definition, "viewTargetMemorySize", policy.view_target_memory_size);
    if (read)
        read = read_u16(definition, "tourHistorySize", policy.tour_history_size);
    if (read)
        read =
            read_pair(definition, "inducementRandMinFactor", "inducementRandMaxFactor", policy.inducement_rand_factors);
    const std::pair<std::string_view, float*> singles[] = {
        {"tourScoreThreshold", &policy.tour_score_threshold},
        {"tourNeedThreshold", &policy.tour_need_threshold},
        {"animalFeedbackProbability", &policy.animal_feedback_probability},
        {"animalFeedbackThreshold", &policy.animal_feedback_threshold},
        {"objectFeedbackNegativeThreshold", &policy.object_feedback_negative_threshold},
        {"objectFeedbackPositiveThreshold", &policy.object_feedback_positive_threshold}};
    for (const auto& [name, value] : singles)
        if (read)
            read = read_f32(definition, name, *value);
    if (!read)
        return read;
    fragment.tour_scoring = std::move(policy);
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_tour_data_values(
    std::span<const source_document::OrderedSourceNode> children, LoweredDefinitionFragment& fragment) {
    for (const OrderedSourceElement& child : source_document::SourceChildElements(children)) {
        const auto value = read_required_child_field_i32(child, single_name("value"));
        if (!value)
            return tl::unexpected(value.error());
        fragment.tour_data_values.push_back(
            TourDataValue{kelvane_game_data::stable_id::stable_id_from_source_key(child.name.view()), *value});
    }
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_tour_rating_sets(const SourceDefinition& definition,
                                                                        LoweredDefinitionFragment& fragment) {
    constexpr std::array<std::string_view, 4> kFields = {"min", "max", "valueMin", "valueMax"};
    for (const OrderedSourceElement* sets :
         collect_inherited_source_elements(definition, single_name("FATourRatingSets")))
        for (const OrderedSourceElement& range : sets->child_elements()) {
            if (normalize_source_key(range.name) != "fatourratingrange")
                continue;
            std::array<float, 4> values{};
            for (std::size_t i = 0; i < kFields.size(); ++i) {
                const auto read = read_required_child_field_f32(range, single_name(kFields[i]));
                if (!read)
                    return tl::unexpected(read.error());
                values[i] = *read;
            }
            fragment.tour_rating_ranges.push_back(TourRatingRange{values[0], values[1], values[2], values[3]});
        }
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
