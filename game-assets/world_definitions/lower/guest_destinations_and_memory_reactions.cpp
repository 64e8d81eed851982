#include "game-assets/world_definitions/lower/guest_destinations_and_memory_reactions.hpp"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

template <std::size_t N>
using Names = std::array<std::string_view, N>;

// The word's place in the table, compared in normal key form; "unknown {label} {word}" otherwise.
template <typename Enum, std::size_t N>
tl::expected<Enum, WorldDefinitionLoweringError> parse_table_word(std::string_view text, std::string_view label,
                                                                  const std::array<std::string_view, N>& words) {
    const std::string word = normalize_source_key(text);
    for (std::size_t i = 0; i < N; ++i)
        if (word == words[i])
            return static_cast<Enum>(i);
    return tl::unexpected(new_world_definition_document_error_from_string(fmt::format("unknown {} {}", label, word)));
}

constexpr std::array<std::string_view, 10> kPurposeWords = {"view",      "food", "drink", "restroom", "rest",
                                                            "education", "shop", "exit",  "show",     "tour"};
constexpr std::array<std::string_view, 9> kMemoryWords = {"animalview", "facility", "education", "crowding", "litter",
                                                          "scenery",    "danger",   "show",      "tour"};

}  // namespace

tl::expected<GuestDestinationWeight, WorldDefinitionLoweringError> lower_guest_destination_weight(
    const source_document::OrderedSourceElement& element) {
    static constexpr Names<2> kPurpose = {"purpose", "kind"};
    static constexpr Names<1> kWeight = {"weight"};
    static constexpr Names<1> kMinimumNeed = {"minimumNeed"};
    static constexpr Names<2> kRadius = {"radiusCm", "radius"};

    const auto purpose_word = read_required_child_field_text(element, kPurpose);
    if (!purpose_word)
        return tl::unexpected(purpose_word.error());
    const auto purpose = parse_table_word<GuestDestinationPurpose>(*purpose_word, "guest purpose", kPurposeWords);
    if (!purpose)
        return tl::unexpected(purpose.error());
    const auto weight = read_child_field_i16(element, kWeight, 0);
    if (!weight)
        return tl::unexpected(weight.error());
    const auto need = parse_guest_need(find_source_attribute_value(element, "need").value_or("social"));
    if (!need)
        return tl::unexpected(need.error());
    const auto minimum_need = read_child_field_u16(element, kMinimumNeed, 0);
    if (!minimum_need)
        return tl::unexpected(minimum_need.error());
    const auto radius = read_child_field_u32(element, kRadius, 0);
    if (!radius)
        return tl::unexpected(radius.error());
    return GuestDestinationWeight{*purpose, *weight, static_cast<GuestNeedKind>(*need), *minimum_need, *radius};
}

tl::expected<GuestMemoryReaction, WorldDefinitionLoweringError> lower_guest_memory_reaction(
    const source_document::OrderedSourceElement& element) {
    static constexpr Names<2> kKind = {"kind", "memory"};
    static constexpr Names<1> kSatisfaction = {"satisfactionDelta"};
    static constexpr Names<1> kEducation = {"educationDelta"};
    static constexpr Names<1> kRetention = {"retentionTicks"};

    const auto kind_word = read_required_child_field_text(element, kKind);
    if (!kind_word)
        return tl::unexpected(kind_word.error());
    const auto kind = parse_table_word<GuestMemoryKind>(*kind_word, "guest memory", kMemoryWords);
    if (!kind)
        return tl::unexpected(kind.error());
    const auto satisfaction = read_child_field_i16(element, kSatisfaction, 0);
    if (!satisfaction)
        return tl::unexpected(satisfaction.error());
    const auto education = read_child_field_i16(element, kEducation, 0);
    if (!education)
        return tl::unexpected(education.error());
    const auto retention = read_child_field_u64(element, kRetention, 0);
    if (!retention)
        return tl::unexpected(retention.error());
    return GuestMemoryReaction{*kind, *satisfaction, *education, *retention};
}

}  // namespace kelvane_game_assets::world_definitions::lower
