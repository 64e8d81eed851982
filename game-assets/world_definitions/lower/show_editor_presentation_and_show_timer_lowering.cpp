#include "game-assets/world_definitions/lower/show_editor_presentation_and_show_timer_lowering.hpp"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/single_candidate_name.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::stable_id_from_source_key;
using source_document::OrderedSourceElement;

// An icon's image is the first attribute loosely named "icon"; a blank one means none, whatever follows it.
DefinitionId icon_image_of(const OrderedSourceElement& icon) {
    for (const auto& attribute : icon.attributes) {
        if (!source_names_match_loosely(attribute.name, "icon"))
            continue;
        if (kelvane_fpk::text::trim_white_space(attribute.value.view()).empty())
            return {};
        return stable_id_from_source_key(attribute.value.view());
    }
    return {};
}

tl::expected<std::uint64_t, WorldDefinitionLoweringError> read_update_interval(const SourceDefinition& definition) {
    const auto seconds = read_required_typed_field_f64(definition, single_name("update"));
    if (!seconds)
        return tl::unexpected(seconds.error());
    return seconds_to_stored_duration_nanos(*seconds, definition.document(), definition.element());
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_show_mixer_manager(const SourceDefinition& definition,
                                                                          LoweredDefinitionFragment& fragment) {
    std::vector<ShowPresentationIcon> icons;
    for (const OrderedSourceElement* list : collect_inherited_source_elements(definition, single_name("Icons")))
        for (const OrderedSourceElement& icon : list->child_elements())
            icons.push_back(ShowPresentationIcon{stable_id_from_source_key(icon.name.view()), icon_image_of(icon)});

    const auto colours = collect_inherited_source_elements(definition, single_name("HighlightColor"));
    if (colours.empty())
        return tl::unexpected(new_source_element_error(definition.document(), definition.element(),
                                                       "show editor presentation is missing HighlightColor"));

    const auto interval = read_update_interval(definition);
    if (!interval)
        return tl::unexpected(interval.error());
    fragment.show_editor_interval_nanos = *interval;

    ShowEditorPresentationPolicy policy;
    const std::pair<std::string_view, std::uint16_t*> unsigned_fields[] = {
        {"showScorePipsDimension", &policy.show_score_pips_dimension},
        {"showScoreScaledWidth", &policy.show_score_scaled_width},
        {"animalScorePipsDimension", &policy.animal_score_pips_dimension},
        {"animalScoreScaledWidth", &policy.animal_score_scaled_width},
    };
    for (const auto& [name, value] : unsigned_fields) {
        const auto read = read_required_typed_field_u16(definition, single_name(name));
        if (!read)
            return tl::unexpected(read.error());
        *value = *read;
    }
    const auto droplist = read_required_typed_field_i16(definition, single_name("droplistZAdjustment"));
    if (!droplist)
        return tl::unexpected(droplist.error());
    policy.droplist_z_adjustment = *droplist;
    const auto max_animals = read_required_typed_field_u16(definition, single_name("maxAnimalsInShow"));
    if (!max_animals)
        return tl::unexpected(max_animals.error());
    policy.max_animals_in_show = *max_animals;
    const auto dropdown = read_required_typed_field_i16(definition, single_name("trickDropdownXAdjustment"));
    if (!dropdown)
        return tl::unexpected(dropdown.error());
    policy.trick_dropdown_x_adjustment = *dropdown;

    constexpr std::string_view kChannels[] = {"r", "g", "b"};
    for (std::size_t channel = 0; channel < 3; ++channel) {
        const auto read = read_required_child_field_u8(*colours.front(), single_name(kChannels[channel]));
        if (!read)
            return tl::unexpected(read.error());
        policy.highlight_color[channel] = *read;
    }

    for (const ShowPresentationIcon& icon : icons)
        policy.icon_names.push_back(icon.id);
    fragment.show_editor_presentation = std::move(policy);
    fragment.show_presentation_icons.insert(fragment.show_presentation_icons.end(), icons.begin(), icons.end());
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_show_timer_manager(const SourceDefinition& definition,
                                                                          LoweredDefinitionFragment& fragment) {
    const auto interval = read_update_interval(definition);
    if (!interval)
        return tl::unexpected(interval.error());
    fragment.show_presentation_interval_nanos = *interval;
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
