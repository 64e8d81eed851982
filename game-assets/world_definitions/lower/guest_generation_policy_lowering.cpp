#include "game-assets/world_definitions/lower/guest_generation_policy_lowering.hpp"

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

#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;
using Result = tl::expected<void, WorldDefinitionLoweringError>;

template <typename T>
using Read = tl::expected<T, WorldDefinitionLoweringError>;

std::span<const std::string_view> one(const std::string_view& name) {
    return {&name, 1};
}

WorldDefinitionLoweringError definition_error(const SourceDefinition& definition, std::string message) {
    return new_source_element_error_from_string(definition.document(), definition.element(), std::move(message));
}

// The AI configuration document by its key, else the set's document at that path (its root may carry a key of its
// own); one pass over the set at most, once per guest manager.
std::optional<SourceDefinition> find_ai_configuration(const SourceDefinition& guest_manager,
                                                      std::span<const SourceDefinition> set_definitions) {
    if (auto found = find_source_document_by_path(*guest_manager.index, kAiConfigurationDocumentPath))
        return found;
    for (const SourceDefinition& definition : set_definitions)
        if (definition.entry.is_document_root &&
            source_document::normalized_source_path_string(definition.document()) == kAiConfigurationDocumentPath)
            return definition;
    return std::nullopt;
}

Result lower_general_policies(const SourceDefinition& guest_manager, const OrderedSourceElement& general,
                              LoweredDefinitionFragment& fragment) {
    static constexpr std::string_view kLowScore = "LowScore";
    static constexpr std::string_view kOutsideRange = "OutsideRangeNeedValue";
    static constexpr std::string_view kAiOn = "AI_On";
    static constexpr std::string_view kInterval = "StateThinkerInterval";
    static constexpr std::string_view kNeedAdjustOn = "Need_Adjust_On";

    BehaviorSelectionPolicy selection;
    const auto low_score = read_required_child_field_f32(general, one(kLowScore));
    if (!low_score)
        return tl::unexpected(low_score.error());
    const auto outside_range = read_required_child_field_f32(general, one(kOutsideRange));
    if (!outside_range)
        return tl::unexpected(outside_range.error());
    if (!std::isfinite(*low_score) || !std::isfinite(*outside_range))
        return tl::unexpected(definition_error(guest_manager, "non-finite behavior selection policy"));
    selection.low_score = *low_score;
    selection.outside_range_need_value = *outside_range;
    const auto ai_on = read_child_field_bool(general, one(kAiOn), true);
    if (!ai_on)
        return tl::unexpected(ai_on.error());
    selection.ai_enabled = *ai_on;
    fragment.behavior_selection_policy = selection;

    const auto interval = read_required_child_field_u32(general, one(kInterval));
    if (!interval)
        return tl::unexpected(interval.error());
    if (*interval == 0 || *interval > 2147483647U)
        return tl::unexpected(definition_error(guest_manager, "invalid StateThinkerInterval"));
    const auto need_adjust_on = read_child_field_bool(general, one(kNeedAdjustOn), true);
    if (!need_adjust_on)
        return tl::unexpected(need_adjust_on.error());
    fragment.need_adjustment = NeedAdjustmentPolicy{*interval * 2U, *need_adjust_on};
    return {};
}

Read<std::vector<GuestPriceEffect>> read_price_effects(const SourceDefinition& guest_manager) {
    static constexpr std::array<std::string_view, 1> kPriceEffects = {"FASpawnPriceEffects"};
    static constexpr std::array<std::string_view, 4> kFields = {"PercentRangeMin", "PercentRangeMax", "PercentDelta",
                                                                "PercentAdjust"};
    std::vector<GuestPriceEffect> effects;
    for (const OrderedSourceElement* element : collect_inherited_source_elements(guest_manager, kPriceEffects))
        for (const OrderedSourceElement& adjust : element->child_elements()) {
            if (normalize_source_key(adjust.name) != "tqpercentadjust")
                continue;
            std::array<float, 4> values{};
            for (std::size_t i = 0; i < kFields.size(); ++i) {
                const auto value = read_required_child_field_f32(adjust, one(kFields[i]));
                if (!value)
                    return tl::unexpected(value.error());
                values[i] = *value;
            }
            effects.push_back(GuestPriceEffect{values[0], values[1], values[2], values[3]});
        }
    return effects;
}

// The first such element of the guest manager or its nearest base that has one; "FAAIGuestMgr is missing {name}".
Read<const OrderedSourceElement*> first_spawn_effects(const SourceDefinition& guest_manager, std::string_view name) {
    const auto elements = collect_inherited_source_elements(guest_manager, one(name));
    if (elements.empty())
        return tl::unexpected(definition_error(guest_manager, fmt::format("FAAIGuestMgr is missing {}", name)));
    return elements.front();
}

Read<std::uint8_t> read_monitored_survey_signals(const SourceDefinition& guest_manager,
                                                 const OrderedSourceElement& need_effects) {
    static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 5> kSignals = {{
        {"hunger", monitored_guest_survey_signal::kHunger},
        {"thirst", monitored_guest_survey_signal::kThirst},
        {"dessert", monitored_guest_survey_signal::kDessert},
        {"gift", monitored_guest_survey_signal::kGift},
        {"bathroom", monitored_guest_survey_signal::kBathroom},
    }};
    const OrderedSourceElement* monitored = nullptr;
    for (const OrderedSourceElement& child : need_effects.child_elements())
        if (normalize_source_key(child.name) == "famonitoredneeds") {
            monitored = &child;
            break;
        }
    if (monitored == nullptr)
        return tl::unexpected(definition_error(guest_manager, "FASpawnNeedEffects is missing FAMonitoredNeeds"));
    std::uint8_t signals = 0;
    for (const source_document::SourceAttribute& attribute : monitored->attributes) {
        const std::string name = normalize_source_key(attribute.name);
        const auto* signal =
            std::find_if(kSignals.begin(), kSignals.end(), [&](const auto& entry) { return entry.first == name; });
        if (signal == kSignals.end())
            return tl::unexpected(
                definition_error(guest_manager, fmt::format("unsupported monitored guest survey signal {}", name)));
        signals |= signal->second;
    }
    return signals;
}

// Reads one required typed field into `out`; the first failure is kept in `failure`, and later reads are skipped.
class TypedFieldReads {
public:
    explicit TypedFieldReads(const SourceDefinition& definition) : definition_(definition) {}

    template <typename T, typename Reader>
    void into(T& out, Reader reader) {
        if (failure_)
            return;
        auto value = reader(definition_);
        if (!value)
            failure_ = std::move(value.error());
        else
            out = static_cast<T>(*value);
    }
    void boolean(bool& out, std::string_view name) {
        into(out, [name](const SourceDefinition& d) { return read_required_typed_field_bool(d, name); });
    }
    void u32(std::uint32_t& out, const std::string_view& name) {
        into(out, [&name](const SourceDefinition& d) { return read_required_typed_field_u32(d, one(name)); });
    }
    void u16(std::uint16_t& out, const std::string_view& name) {
        into(out, [&name](const SourceDefinition& d) { return read_required_typed_field_u16(d, one(name)); });
    }
    void f32(float& out, const std::string_view& name) {
        into(out, [&name](const SourceDefinition& d) { return read_required_typed_field_f32(d, one(name)); });
    }
    void f32_pair(std::array<float, 2>& out, std::string_view first, std::string_view second) {
        into(out, [&](const SourceDefinition& d) { return read_required_typed_field_f32_pair(d, first, second); });
    }
    // Seconds as stored nanoseconds.
    void nanos(std::uint64_t& out, const std::string_view& name) {
        into(out, [&name](const SourceDefinition& d) -> Read<std::uint64_t> {
            const auto seconds = read_required_typed_field_f64(d, one(name));
            if (!seconds)
                return tl::unexpected(seconds.error());
            return seconds_to_stored_duration_nanos(*seconds, d.document(), d.element());
        });
    }
    // Dollars as stored cents.
    void cents(std::int32_t& out, const std::string_view& name) {
        into(out, [&name](const SourceDefinition& d) -> Read<std::int32_t> {
            const auto dollars = read_required_typed_field_f64(d, one(name));
            if (!dollars)
                return tl::unexpected(dollars.error());
            return dollars_to_stored_cents(*dollars, d.document(), d.element());
        });
    }
    // A percentage as stored permille.
    void permille(std::uint16_t& out, const std::string_view& name) {
        into(out, [&name](const SourceDefinition& d) -> Read<std::uint16_t> {
            const auto percent = read_required_typed_field_f64(d, one(name));
            if (!percent)
                return tl::unexpected(percent.error());
            return percent_to_stored_permille(*percent, d.document(), d.element());
        });
    }

    Result result() && {
        if (failure_)
            return tl::unexpected(std::move(*failure_));
        return {};
    }

private:
    const SourceDefinition& definition_;
    std::optional<WorldDefinitionLoweringError> failure_;
};

Result read_guest_manager_fields(const SourceDefinition& guest_manager, GuestGenerationPolicy& policy) {
    static constexpr std::string_view kMaxGuestsBase = "MaxGuestsBase";
    static constexpr std::string_view kMaxGuestsPerStar = "MaxGuestsPerStar";
    static constexpr std::string_view kMinDelay = "MinDelaySecs";
    static constexpr std::string_view kMaxDelay = "MaxDelaySecs";
    static constexpr std::string_view kStaggerSquare = "StaggerSquare";
    static constexpr std::string_view kBaseProbability = "BaseSpawnProbability";
    static constexpr std::string_view kMinSpawnRate = "MinSpawnRate";
    static constexpr std::string_view kAdultAdmission = "NormalAdultAdmission";
    static constexpr std::string_view kChildAdmission = "NormalChildAdmission";
    static constexpr std::string_view kFameRate = "ZooFamePercentRateIncreasePerStar";
    static constexpr std::string_view kRare = "RareThreshold";
    static constexpr std::string_view kUncommon = "UncommonThreshold";

    TypedFieldReads read(guest_manager);
    read.boolean(policy.enabled, "On");
    read.boolean(policy.use_ai_test_type, "UseAITestType");
    read.u32(policy.max_guests_base, kMaxGuestsBase);
    read.u32(policy.max_guests_per_half_star, kMaxGuestsPerStar);
    read.boolean(policy.spawn_at_entrance, "SpawnAtEntrance");
    read.f32_pair(policy.arrival_displacement, "DisplacementX", "DisplacementY");
    read.f32_pair(policy.leave_displacement, "DisplacementXLeave", "DisplacementYLeave");
    read.nanos(policy.min_spawn_delay_nanos, kMinDelay);
    read.nanos(policy.max_spawn_delay_nanos, kMaxDelay);
    read.f32_pair(policy.default_emitter, "DefaultEmitterX", "DefaultEmitterY");
    read.boolean(policy.stagger_xy, "StaggerXY");
    read.f32(policy.stagger_square, kStaggerSquare);
    read.f32(policy.base_spawn_probability, kBaseProbability);
    read.f32(policy.min_spawn_rate, kMinSpawnRate);
    read.cents(policy.adult_admission_cents, kAdultAdmission);
    read.cents(policy.child_admission_cents, kChildAdmission);
    read.permille(policy.fame_rate_increase_per_half_star_permille, kFameRate);
    read.u16(policy.rare_threshold, kRare);
    read.u16(policy.uncommon_threshold, kUncommon);
    return std::move(read).result();
}

Result read_spawn_effect_fields(const SourceDefinition& guest_manager, const OrderedSourceElement& animal_effects,
                                const OrderedSourceElement& need_effects, GuestGenerationPolicy& policy) {
    static constexpr std::string_view kNumSpecies = "NumSpeciesPerAdjust";
    static constexpr std::string_view kPercentPerSpecies = "PercentAdjustPerNumSpecies";
    static constexpr std::string_view kMaxPercent = "MaxPercentAdjust";
    static constexpr std::string_view kCriticalInterval = "CriticalCheckInterval";
    static constexpr std::array<std::pair<std::string_view, std::uint16_t GuestGenerationPolicy::*>, 3> kNeedCounts = {{
        {"MaxCriticalNeedHitsPerMonth", &GuestGenerationPolicy::max_critical_need_hits_per_month},
        {"MaxEduPointsPerView", &GuestGenerationPolicy::max_education_points_per_view},
        {"MaxEntPointsPerView", &GuestGenerationPolicy::max_entertainment_points_per_view},
    }};

    const auto species = read_required_child_field_u16(animal_effects, one(kNumSpecies));
    if (!species)
        return tl::unexpected(species.error());
    policy.num_species_per_adjust = *species;
    const auto per_species = read_required_child_field_f32(animal_effects, one(kPercentPerSpecies));
    if (!per_species)
        return tl::unexpected(per_species.error());
    policy.percent_adjust_per_num_species = *per_species;
    const auto max_percent = read_required_child_field_f32(animal_effects, one(kMaxPercent));
    if (!max_percent)
        return tl::unexpected(max_percent.error());
    policy.max_percent_adjust = *max_percent;

    const auto seconds = read_required_child_field_f64(need_effects, one(kCriticalInterval));
    if (!seconds)
        return tl::unexpected(seconds.error());
    const auto nanos = seconds_to_stored_duration_nanos(*seconds, guest_manager.document(), guest_manager.element());
    if (!nanos)
        return tl::unexpected(nanos.error());
    policy.critical_check_interval_nanos = *nanos;
    for (const auto& [name, field] : kNeedCounts) {
        const auto count = read_required_child_field_u16(need_effects, one(name));
        if (!count)
            return tl::unexpected(count.error());
        policy.*field = *count;
    }
    return {};
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_guest_generation_policy(
    const SourceDefinition& guest_manager, std::span<const SourceDefinition> set_definitions,
    LoweredDefinitionFragment& fragment) {
    if (fragment.guest_generation)
        return tl::unexpected(definition_error(guest_manager, "duplicate resolved FAAIGuestMgr policy"));
    const auto configuration = find_ai_configuration(guest_manager, set_definitions);
    const OrderedSourceElement* general =
        configuration ? find_inherited_source_element(*configuration, "General") : nullptr;
    if (general == nullptr)
        return tl::unexpected(definition_error(guest_manager, "guest policy is missing ai/faai.xml General"));
    if (auto general_policies = lower_general_policies(guest_manager, *general, fragment); !general_policies)
        return general_policies;

    GuestGenerationPolicy policy;
    auto price_effects = read_price_effects(guest_manager);
    if (!price_effects)
        return tl::unexpected(std::move(price_effects.error()));
    policy.price_effects = std::move(*price_effects);
    const auto animal_effects = first_spawn_effects(guest_manager, "FASpawnAnimalEffects");
    if (!animal_effects)
        return tl::unexpected(animal_effects.error());
    const auto need_effects = first_spawn_effects(guest_manager, "FASpawnNeedEffects");
    if (!need_effects)
        return tl::unexpected(need_effects.error());
    const auto signals = read_monitored_survey_signals(guest_manager, **need_effects);
    if (!signals)
        return tl::unexpected(signals.error());
    policy.monitored_survey_signals = *signals;
    if (auto fields = read_guest_manager_fields(guest_manager, policy); !fields)
        return fields;
    if (auto fields = read_spawn_effect_fields(guest_manager, **animal_effects, **need_effects, policy); !fields)
        return fields;

    // Authored per star; stored per half star.
    policy.max_guests_per_half_star >>= 1U;
    policy.fame_rate_increase_per_half_star_permille =
        static_cast<std::uint16_t>(policy.fame_rate_increase_per_half_star_permille >> 1U);
    fragment.guest_generation = std::move(policy);
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
