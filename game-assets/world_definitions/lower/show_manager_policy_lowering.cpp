#include "game-assets/world_definitions/lower/show_manager_policy_lowering.hpp"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/single_candidate_name.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::stable_id_from_source_key;
using source_document::OrderedSourceElement;
using Result = tl::expected<void, WorldDefinitionLoweringError>;

std::vector<const OrderedSourceElement*> inherited_elements(const SourceDefinition& definition, std::string_view name) {
    return collect_inherited_source_elements(definition, single_name(name));
}

// A song is keyed by its "songName" or "name", else by its element name.
void lower_show_songs(const SourceDefinition& definition, std::vector<ShowAudioCue>& cues) {
    constexpr std::array<std::string_view, 2> kSongNames = {"songName", "name"};
    constexpr std::array<std::string_view, 2> kSoundNames = {"Sound", "sound"};
    for (const OrderedSourceElement* songs : inherited_elements(definition, "ShowSongs")) {
        for (const OrderedSourceElement& song : songs->child_elements()) {
            const auto key = find_source_attribute_value(song, kSongNames);
            ShowAudioCue cue{stable_id_from_source_key(key ? *key : song.name.view()), {}};
            if (const auto sound = find_source_attribute_value(song, kSoundNames))
                cue.sound_id = stable_id_from_source_key(*sound);
            cues.push_back(cue);
        }
    }
}

Result lower_score_table(const SourceDefinition& definition, std::vector<ShowScoreRow>& rows) {
    for (const OrderedSourceElement* table : inherited_elements(definition, "ScoreTable")) {
        for (const OrderedSourceElement& row : table->child_elements()) {
            if (normalize_source_key(row.name) != "row")
                continue;
            const auto min_tricks = read_required_child_field_u16(row, single_name("MinTricks"));
            if (!min_tricks)
                return tl::unexpected(min_tricks.error());
            for (const OrderedSourceElement& entry : row.child_elements()) {
                if (normalize_source_key(entry.name) != "entry")
                    continue;
                const auto min_score = read_required_child_field_f32(entry, single_name("MinScore"));
                if (!min_score)
                    return tl::unexpected(min_score.error());
                const auto show_score = read_required_child_field_f32(entry, single_name("ShowScore"));
                if (!show_score)
                    return tl::unexpected(show_score.error());
                rows.push_back(ShowScoreRow{*min_score, *show_score, *min_tricks});
            }
        }
    }
    return {};
}

Result lower_show_size_table(const SourceDefinition& definition, std::vector<ShowSizeEntry>& entries) {
    constexpr std::array<std::string_view, 2> kMinGuests = {"MinGuests", "NumGuests"};
    constexpr std::array<std::string_view, 2> kMaxGuests = {"MaxGuests", "NumGuests"};
    for (const OrderedSourceElement* table : inherited_elements(definition, "ShowSizeTable")) {
        for (const OrderedSourceElement& child : table->child_elements()) {
            const auto min_guests = read_child_field_u16(child, kMinGuests, 0);
            if (!min_guests)
                return tl::unexpected(min_guests.error());
            const auto min_show_score = read_required_child_field_f32(child, single_name("MinShowScore"));
            if (!min_show_score)
                return tl::unexpected(min_show_score.error());
            const auto max_guests = read_child_field_u16(child, kMaxGuests, *min_guests);
            if (!max_guests)
                return tl::unexpected(max_guests.error());
            entries.push_back(ShowSizeEntry{*min_show_score, *min_guests, *max_guests});
        }
    }
    return {};
}

Result read_durations(const SourceDefinition& settings,
                      std::span<const std::pair<std::string_view, std::uint64_t*>> fields) {
    for (const auto& [name, nanos] : fields) {
        const auto read = read_typed_field_duration_nanos(settings, name);
        if (!read)
            return tl::unexpected(read.error());
        *nanos = *read;
    }
    return {};
}

Result lower_show_presentation(const SourceDefinition& settings, LoweredDefinitionFragment& fragment) {
    ShowPresentationPolicy policy;
    const std::pair<std::string_view, DefinitionId*> ids[] = {
        {"showFeedback", &policy.show_feedback},
        {"ShowCancelledFeedback", &policy.show_cancelled_feedback},
        {"SummonAnimalTokenName", &policy.summon_animal_token},
        {"ReturnAnimalTokenName", &policy.return_animal_token},
        {"DefaultBehaviorTokenName", &policy.default_behavior_token},
        {"FailureTreatTokenName", &policy.failure_treat_token},
        {"SuccessTreatTokenName", &policy.success_treat_token},
        {"CriticalSuccessTreatTokenName", &policy.critical_success_treat_token},
        {"MCSpawnNodeName", &policy.mc_spawn_node},
        {"MCTypeName", &policy.mc_type},
        {"MCPrepareShowTokenName", &policy.mc_prepare_show_token},
        {"MCExecuteShowTokenName", &policy.mc_execute_show_token},
        {"MCCleanUpShowTokenName", &policy.mc_clean_up_show_token},
        {"MCIdleTokenName", &policy.mc_idle_token},
        {"MCReplacePropTokenName", &policy.mc_replace_prop_token},
        {"NeedAdjustmentCategoryName", &policy.need_adjustment_category},
    };
    for (const auto& [name, id] : ids)
        *id = read_typed_field_stable_id(settings, single_name(name));
    const std::pair<std::string_view, std::uint64_t*> durations[] = {
        {"MCFadeInTime", &policy.mc_fade_in_nanos},
        {"MCReplacePropTimeout", &policy.mc_replace_prop_timeout_nanos},
    };
    if (auto read = read_durations(settings, durations); !read)
        return read;
    fragment.show_presentation = policy;
    return {};
}

Result lower_show_scheduling(const SourceDefinition& settings, LoweredDefinitionFragment& fragment) {
    ShowSchedulingPolicy policy;
    const std::pair<std::string_view, std::uint64_t*> durations[] = {
        {"TimeCategoryDuration", &policy.time_category_duration_nanos},
        {"DonationTokenTimeout", &policy.donation_token_timeout_nanos},
        {"SummonDismissTimeout", &policy.summon_dismiss_timeout_nanos},
        {"DoTrickGetTreatTimeout", &policy.do_trick_get_treat_timeout_nanos},
        {"BetweenShowsTimeBlock", &policy.between_shows_time_block_nanos},
        {"PreShowTime", &policy.pre_show_time_nanos},
        {"PostShowTime", &policy.post_show_time_nanos},
        {"MaxAdmittingGuestsTime", &policy.max_admitting_guests_time_nanos},
    };
    if (auto read = read_durations(settings, durations); !read)
        return read;
    const auto metres_per_second = read_max_travel_dist_per_second(settings);
    if (!metres_per_second)
        return tl::unexpected(metres_per_second.error());
    const auto cm_per_second =
        metres_to_stored_centimetres(*metres_per_second, settings.document(), settings.element());
    if (!cm_per_second)
        return tl::unexpected(cm_per_second.error());
    policy.max_travel_cm_per_second = *cm_per_second < 1 ? 0 : *cm_per_second;
    const auto timeslots = read_typed_field_u16_or(settings, single_name("TimeslotsPerShow"), 0);
    if (!timeslots)
        return tl::unexpected(timeslots.error());
    policy.timeslots_per_show = *timeslots;
    fragment.show_scheduling = policy;
    return {};
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_show_manager_policy(const SourceDefinition& definition,
                                                                           LoweredDefinitionFragment& fragment) {
    // The settings may sit in a "General" element; the tables always hang off the manager itself.
    SourceDefinition settings = definition;
    if (const OrderedSourceElement* general = find_inherited_source_element(definition, "General")) {
        settings.entry.element = general;
        settings.entry.is_document_root = false;
    }
    lower_show_songs(definition, fragment.show_audio_cues);
    ShowScoringPolicy scoring;
    if (auto read = lower_score_table(definition, scoring.score_rows); !read)
        return read;
    if (auto read = lower_show_size_table(definition, scoring.size_entries); !read)
        return read;
    if (auto read = lower_show_presentation(settings, fragment); !read)
        return read;
    if (auto read = lower_show_scheduling(settings, fragment); !read)
        return read;
    const std::pair<std::string_view, float*> factors[] = {
        {"MinShowScore", &scoring.min_show_score},
        {"PercentTricksToScore", &scoring.percent_tricks_to_score},
        {"ShowScoreUpdateFactor", &scoring.show_score_update_factor},
    };
    for (const auto& [name, factor] : factors) {
        const auto read = read_typed_field_f32_or(settings, single_name(name), 0.0F);
        if (!read)
            return tl::unexpected(read.error());
        *factor = *read;
    }
    fragment.show_scoring = std::move(scoring);
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
