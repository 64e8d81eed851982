#include "game-assets/world_definitions/lower/rating_award_and_fame_source_lowering.hpp"

#include <array>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/single_candidate_name.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;

constexpr std::array<std::string_view, 2> kInputElements = {"input", "ratingInput"};
constexpr std::array<std::string_view, 2> kConditionElements = {"condition", "awardCondition"};
constexpr std::array<std::string_view, 2> kInputKind = {"kind", "type"};
constexpr std::array<std::string_view, 2> kMinimum = {"minimum", "min"};
constexpr std::array<std::string_view, 2> kMaximum = {"maximum", "max"};
constexpr std::array<std::string_view, 2> kComparison = {"comparison", "operator"};
constexpr std::array<std::string_view, 2> kThreshold = {"value", "threshold"};
constexpr std::array<std::string_view, 3> kAwardName = {"nameKey", "nameToken", "locid"};
constexpr std::array<std::string_view, 2> kAwardDescription = {"descriptionKey", "descriptionToken"};
constexpr std::array<std::string_view, 2> kReward = {"rewardCents", "cashReward"};
constexpr std::array<std::string_view, 2> kLevel = {"level", "halfStars"};
constexpr std::array<std::string_view, 2> kMinimumRating = {"minimumRating", "rating"};
constexpr std::array<std::string_view, 2> kMinimumGuests = {"minimumGuests", "guests"};
constexpr std::string_view kWeight = "weight";
constexpr std::string_view kDurationTicks = "durationTicks";
constexpr std::string_view kSmoothingTicks = "smoothingTicks";
constexpr std::string_view kUnlocks = "unlocks";

tl::expected<RatingInput, WorldDefinitionLoweringError> read_rating_input(const OrderedSourceElement& element) {
    const auto word = read_required_child_field_text(element, kInputKind);
    if (!word)
        return tl::unexpected(word.error());
    const auto input = parse_rating_input(*word);
    if (!input)
        return tl::unexpected(input.error());
    return static_cast<RatingInput>(*input);
}

tl::expected<RatingInputWeight, WorldDefinitionLoweringError> read_rating_input_weight(
    const OrderedSourceElement& element) {
    const auto input = read_rating_input(element);
    if (!input)
        return tl::unexpected(input.error());
    const auto weight = read_required_child_field_i16(element, single_name(kWeight));
    if (!weight)
        return tl::unexpected(weight.error());
    const auto minimum = read_child_field_i32(element, kMinimum);
    if (!minimum)
        return tl::unexpected(minimum.error());
    const auto maximum = read_required_child_field_i32(element, kMaximum);
    if (!maximum)
        return tl::unexpected(maximum.error());
    return RatingInputWeight{*minimum, *maximum, *weight, *input};
}

tl::expected<AwardCondition, WorldDefinitionLoweringError> read_award_condition(const OrderedSourceElement& element) {
    const auto input = read_rating_input(element);
    if (!input)
        return tl::unexpected(input.error());
    const auto comparison_word = read_required_child_field_text(element, kComparison);
    if (!comparison_word)
        return tl::unexpected(comparison_word.error());
    const auto comparison = parse_rating_comparison(*comparison_word);
    if (!comparison)
        return tl::unexpected(comparison.error());
    const auto threshold = read_required_child_field_i32(element, kThreshold);
    if (!threshold)
        return tl::unexpected(threshold.error());
    const auto duration = read_child_field_u64(element, single_name(kDurationTicks));
    if (!duration)
        return tl::unexpected(duration.error());
    return AwardCondition{*duration, *threshold, *input, *comparison};
}

// The records read from each of the root's child elements so named (those of the nearest base when the root has
// none); the first failing element ends the reading.
template <class Record, class Read>
tl::expected<std::vector<Record>, WorldDefinitionLoweringError> read_each_element(
    const SourceDefinition& definition, std::span<const std::string_view> names, Read read) {
    std::vector<Record> records;
    for (const OrderedSourceElement* element : collect_inherited_source_elements(definition, names)) {
        auto record = read(*element);
        if (!record)
            return tl::unexpected(std::move(record.error()));
        records.push_back(std::move(*record));
    }
    return records;
}

// The property parsed when present, else the default.
template <class T, class Parse>
tl::expected<T, WorldDefinitionLoweringError> read_optional_typed_field(const SourceDefinition& definition,
                                                                        std::span<const std::string_view> candidates,
                                                                        T default_value, Parse parse) {
    const auto text = find_inherited_source_property(definition, candidates);
    if (!text)
        return default_value;
    return parse(*text, definition.document(), definition.element(), candidates.front());
}

}  // namespace

tl::expected<RatingComparison, WorldDefinitionLoweringError> parse_rating_comparison(std::string_view text) {
    const std::string word = normalize_source_key(text);
    if (word == "atleast" || word == "greaterthanorequal")
        return RatingComparison::AtLeast;
    if (word == "atmost" || word == "lessthanorequal")
        return RatingComparison::AtMost;
    if (word == "equal")
        return RatingComparison::Equal;
    return tl::unexpected(
        new_world_definition_document_error_from_string(fmt::format("unknown {} {}", "comparison", word)));
}

tl::expected<void, WorldDefinitionLoweringError> lower_rating_definition(const SourceDefinition& definition,
                                                                         LoweredDefinitionFragment& fragment) {
    auto inputs = read_each_element<RatingInputWeight>(definition, kInputElements, read_rating_input_weight);
    if (!inputs)
        return tl::unexpected(std::move(inputs.error()));
    RatingDefinition rating;
    rating.inputs = std::move(*inputs);
    rating.id = kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
    const auto minimum = read_optional_typed_field<std::uint16_t>(definition, kMinimum, 0, parse_typed_field_u16);
    if (!minimum)
        return tl::unexpected(minimum.error());
    const auto maximum = read_required_typed_field_u16(definition, kMaximum);
    if (!maximum)
        return tl::unexpected(maximum.error());
    const auto smoothing =
        read_optional_typed_field<std::uint32_t>(definition, single_name(kSmoothingTicks), 0, parse_typed_field_u32);
    if (!smoothing)
        return tl::unexpected(smoothing.error());
    rating.minimum = *minimum;
    rating.maximum = *maximum;
    rating.smoothing_ticks = *smoothing;
    fragment.rating_definitions.push_back(std::move(rating));
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_award_definition(const SourceDefinition& definition,
                                                                        LoweredDefinitionFragment& fragment) {
    auto conditions = read_each_element<AwardCondition>(definition, kConditionElements, read_award_condition);
    if (!conditions)
        return tl::unexpected(std::move(conditions.error()));
    AwardDefinition award;
    award.conditions = std::move(*conditions);
    award.unlocks = collect_source_stable_id_list(find_inherited_source_property(definition, kUnlocks));
    award.id = kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
    award.name_id = read_typed_field_stable_id(definition, kAwardName);
    award.description_id = read_typed_field_stable_id(definition, kAwardDescription);
    const auto reward = read_optional_typed_field<std::int64_t>(definition, kReward, 0, parse_typed_field_price_cents);
    if (!reward)
        return tl::unexpected(reward.error());
    award.reward_cents = *reward;
    fragment.awards.push_back(std::move(award));
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_fame_threshold(const SourceDefinition& definition,
                                                                      LoweredDefinitionFragment& fragment) {
    FameThreshold threshold;
    threshold.unlocks = collect_source_stable_id_list(find_inherited_source_property(definition, kUnlocks));
    const auto level = read_required_typed_field_u16(definition, kLevel);
    if (!level)
        return tl::unexpected(level.error());
    const auto rating = read_required_typed_field_u16(definition, kMinimumRating);
    if (!rating)
        return tl::unexpected(rating.error());
    const auto guests = read_optional_typed_field<std::uint32_t>(definition, kMinimumGuests, 0, parse_typed_field_u32);
    if (!guests)
        return tl::unexpected(guests.error());
    threshold.level_half_stars = *level;
    threshold.minimum_rating = *rating;
    threshold.minimum_guests = *guests;
    fragment.fame_thresholds.push_back(std::move(threshold));
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
